// Problems solved side by side: worker threads, each with a model state of its own, solve
// the problems of the file ahead of the run, and the run writes them in file order, byte
// for byte as if it had solved them itself.
//   0. The run solves the first problem itself, as a run in one piece would: a file of
//      one problem (or of a few) starts no thread.
//   1. The lines of the next problems are found ahead (problem_extent) and handed out with
//      their problem numbers: a few per worker at a time, whatever the length of the file.
//      A worker is started for every so much work found ahead (as long as the run's own
//      problems took), up to the run's number.
//   2. A worker solves its problem (run_problem) into buffers of its own: the report, the
//      import rows, the table values and the screen with its pauses. It opens no file and
//      shows nothing, so a problem solved ahead leaves no trace until it is written. A
//      problem that no worker has taken yet when the run comes to it, the run solves the
//      same way, with a model state of its own for such problems.
//   3. The run takes the problems in file order. A problem is taken over when what its
//      worker could not know holds: it read exactly its own lines, its import file opens
//      now, and its import rows took no value captured by an earlier problem. Its buffers
//      then go to the screen and the files (the reports of several problems in one
//      write, and so the long table's rows, each file by a thread of its own), and its
//      errors, its last error and the import values it captured to the run. Otherwise
//      the run, once the reports before are written, solves that problem itself, as a run
//      in one piece would, and finds the problems after it anew if it ended elsewhere.
//   4. An error that ends the run, the end of the file (met by the run itself, so that the
//      end-of-run screen counts every error) and an interrupt end it; the problems solved
//      ahead of that point are dropped unwritten.
#include "model/driver/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/files.h"
#include "common/interrupt.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kProblemsPerWorker = 8;              // problems handed out ahead, per worker
constexpr std::size_t kUnitsPerWakeUp = 8;        // problems of a batch per worker woken for it
constexpr std::chrono::microseconds kFirstWorker{4000};   // work ahead that starts the first worker
constexpr std::chrono::microseconds kWorkPerWorker{1000};  // and one more for each so much beyond it
constexpr std::size_t kMostFoundAhead = 4096;             // problems found ahead before the first worker
constexpr unsigned kOwnThreads = 2;               // the run's reading and writing threads, beside the workers
constexpr auto kInterruptPoll = std::chrono::milliseconds(20);  // how often a wait looks at Ctrl-C

// The screen of one problem, kept until its report is written: the text, and the pauses
// in it (the offset of the text before each, and its seconds).
class ScreenLog : public common::Console {
public:
    void write(std::string_view text) override {
        if (keep) this->text.append(text);
    }
    bool read_line(std::string&) override { return false; }
    bool interactive() const override { return person_watching; }
    std::string text;
    std::vector<std::pair<std::size_t, int>> pauses;
    bool keep = true;             // false in a run without status screen
    bool person_watching = false; // as the run's own console says
};

// The system clock for a worker: the time as it is, a pause kept in the screen log.
class LogClock : public common::Clock {
public:
    common::DateTime now() const override { return real->now(); }
    void sleep_seconds(int seconds) override { log->pauses.emplace_back(log->text.size(), seconds); }
    const common::Clock* real = nullptr;
    ScreenLog* log = nullptr;
};

// The lines of one problem, numbered as in the file. Reading past them is noted: the
// problem did not end where it was thought to.
class UnitLines : public fio::LineSource {
public:
    void assign(common::LineStream& file, long first, long last) {
        text_.clear();
        ends_.clear();
        first_ = first;
        std::string_view line;
        for (long n = first; n <= last && file.line(n, line); ++n) {
            text_.append(line);
            ends_.push_back(text_.size());
        }
        next_ = 0;
        overran_ = false;
    }
    bool next_line(std::string_view& line) override {
        if (next_ >= ends_.size()) {
            overran_ = true;
            return false;
        }
        const std::size_t start = next_ == 0 ? 0 : ends_[next_ - 1];
        line = std::string_view(text_.data() + start, ends_[next_] - start);
        ++next_;
        return true;
    }
    int line_number() const override { return static_cast<int>(first_ - 1 + static_cast<long>(next_)); }
    bool overran() const { return overran_; }

private:
    std::string text_;
    std::vector<std::size_t> ends_;  // end of each line in text_
    long first_ = 1;
    std::size_t next_ = 0;           // lines returned so far
    bool overran_ = false;
};

// One problem handed to a worker, with everything its solution gives.
struct Unit {
    // What the worker is given.
    long first = 0, last = 0;  // its lines in the file
    int problem_no = 0;
    UnitLines lines;
    // What it gives back.
    common::RecordBuffer report{"\r\n"};
    common::RecordBuffer import{"\r\n"};
    TableBuffers tables;
    ScreenLog screen_log;
    common::ScreenSink screen{screen_log};
    LogClock clock;
    bool goes_on = false;              // the run goes on after it
    bool import_named = false;         // its problem input opened an import file ...
    common::Text<12> import_name;      // ... of this name
    int errors = 0;                    // errors it reported
    int error_no = 0;                  // its error at the end, 0 when none
    Matrix1<double, IMPORT_SLOTS, 3> import_value{};
    Matrix1<bool, IMPORT_SLOTS, 3> import_unknown{};
    bool import_unknown_used = false;
    std::exception_ptr failure;        // what the worker threw, thrown again where it is written
    std::atomic<int> writes_left{0};   // the output files' threads not yet done with it
    // Its place in the pool (under the pool's lock).
    bool done = false;
    bool dropped = false;

    void clear_results() {
        report.clear();
        import.clear();
        screen_log.text.clear();
        screen_log.pauses.clear();
        import_named = false;
        failure = nullptr;
    }
};

// The unit the worker thread is solving, for the import-file hook.
thread_local Unit* t_unit = nullptr;

// A worker's problem input names an import file: its rows are kept with the problem, and
// the file is opened when the problem is written.
bool defer_import(Model& w, const std::filesystem::path* path) {
    w.io.import = nullptr;
    if (!path) return false;
    t_unit->import_named = true;
    t_unit->import_name = w.import_file;
    w.io.import = &t_unit->import;
    return true;
}

// The forms of the result table that the run writes.
struct TableForms {
    bool long_form = false, wide_form = false;
};

// The start-up state of the run that a worker needs: machine constants, databases,
// folders and settings, the names of the run's files, the hooks. It is taken from the
// run's model state once, when the first worker starts, so that each worker sets up a
// model state of its own from it while the run goes on.
struct WorkerSetup {
    common::MachineConstants mc;
    double tiny = 0.0;
    float tiny_r4 = 0.0f;
    Io io;
    Hooks hooks;
    common::Text<12> problem_name, output_name;
    ResultRows table_rows;                 // only whether a table is written
    bool screen_shown = true;
    const common::Clock* clock = nullptr;  // the run's clock (none in a test without one)
    bool watching = false;                 // a person watches the run's console
    TableForms forms;
};

// The start-up state, field by field: from the run's model state to the setup, and from
// the setup to a worker's.
template <class To, class From>
void copy_start_up(To& to, const From& from) {
    to.mc = from.mc;
    to.tiny = from.tiny;
    to.tiny_r4 = from.tiny_r4;
    to.io = from.io;
    to.hooks = from.hooks;
    to.problem_name = from.problem_name;
    to.output_name = from.output_name;
    to.table_rows.on = from.table_rows.on;
    to.screen_shown = from.screen_shown;
}

std::unique_ptr<WorkerSetup> take_setup(const Model& m) {
    auto s = std::make_unique<WorkerSetup>();
    copy_start_up(*s, m);
    s->hooks.open_import = defer_import;
    s->clock = m.io.clock;
    s->watching = m.io.console && m.io.console->interactive();
    s->forms = {m.files.tables.long_open(), m.files.tables.wide_open()};
    return s;
}

std::unique_ptr<Model> worker_model(const WorkerSetup& s) {
    auto w = std::make_unique<Model>();
    copy_start_up(*w, s);
    return w;
}

void solve(Model& w, Unit& u, const WorkerSetup& s) {
    u.clear_results();
    u.tables.start(s.forms.long_form, s.forms.wide_form);
    u.screen_log.keep = w.screen_shown;
    u.screen_log.person_watching = s.watching;
    u.clock.real = s.clock;
    u.clock.log = &u.screen_log;
    w.io.problem = &u.lines;
    w.io.output = &u.report;
    w.io.import = nullptr;
    w.io.results = w.table_rows.on ? &u.tables : nullptr;
    w.io.console = &u.screen_log;
    w.io.screen = &u.screen;
    w.io.clock = s.clock ? &u.clock : nullptr;
    w.problem_no = u.problem_no - 1;
    w.error_count = 0;
    w.error_no = 0;
    w.stop_flag = 'n';
    w.import_unknown.fill(true);
    w.import_unknown_used = false;
    t_unit = &u;
    try {
        u.goes_on = run_problem(w);
    } catch (...) {
        u.failure = std::current_exception();
    }
    t_unit = nullptr;
    u.errors = w.error_count;
    u.error_no = w.error_no;
    u.import_value = w.import_value;
    u.import_unknown = w.import_unknown;
    u.import_unknown_used = w.import_unknown_used;
}

// The worker threads and the units they solve. No worker is started before there is
// work ahead for it; each sets up its own model state. Units are handed out in batches,
// so that the run wakes the workers once for many problems, and a worker wakes the run
// only for the unit it waits for. A unit that no worker has taken yet when the run comes
// to it, the run takes back and solves as a worker would.
class Pool {
public:
    Pool(const Model& m, int max_workers) : m_(m), max_workers_(max_workers) {}
    ~Pool() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        work_ready_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    int workers() const { return static_cast<int>(threads_.size()); }

    // Workers started until there are n (at most the run's number of them).
    void grow(int n) {
        n = std::min(n, max_workers_);
        if (n <= workers()) return;
        if (!setup_) setup_ = take_setup(m_);
        while (workers() < n) threads_.emplace_back([this] { work(); });
    }

    Unit& take() {
        std::lock_guard<std::mutex> hold(free_lock_);
        if (free_.empty()) {
            owned_.push_back(std::make_unique<Unit>());
            return *owned_.back();
        }
        Unit* u = free_.back();
        free_.pop_back();
        return *u;
    }

    // Wakes only as many idle workers as the batch keeps busy: each wake-up costs the run
    // more than a worker's taking several units in turn.
    void submit(const std::vector<Unit*>& batch) {
        if (batch.empty()) return;
        std::size_t wake = 0;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (Unit* u : batch) {
                u->done = u->dropped = false;
                queue_.push_back(u);
            }
            wake = std::min(static_cast<std::size_t>(idle_), (batch.size() + kUnitsPerWakeUp - 1) / kUnitsPerWakeUp);
        }
        for (std::size_t k = 0; k < wake; ++k) work_ready_.notify_one();
    }

    // The unit solved, by a worker or by the run; false when an interrupt came first.
    // While a worker solves it, the run solves the next unit that no worker has taken yet
    // (as a worker would, with a model state of its own for such units) rather than wait.
    bool wait(Unit& u) {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            while (!queue_.empty() && queue_.front()->dropped) {  // no worker need take these
                queue_.front()->done = true;
                give_back(*queue_.front());
                queue_.pop_front();
            }
            if (u.done) return true;
            if (queue_.empty()) break;
            Unit& next = *queue_.front();  // u itself when no worker has taken it yet
            queue_.pop_front();
            hold.unlock();
            if (!own_) own_ = worker_model(*setup_);
            solve(*own_, next, *setup_);
            hold.lock();
            next.done = true;
            if (common::interrupt_requested()) return u.done;
        }
        awaited_ = &u;
        while (!u.done) {
            if (common::interrupt_requested()) break;
            unit_done_.wait_for(hold, kInterruptPoll);
        }
        awaited_ = nullptr;
        return u.done;
    }

    // The unit goes back for another problem (a dropped one once its worker is done with it).
    void release(Unit& u) {
        std::lock_guard<std::mutex> hold(lock_);
        if (u.done) give_back(u);
        else u.dropped = true;
    }

    void release(std::deque<Unit*>& units) {
        for (Unit* u : units) release(*u);
        units.clear();
    }

private:
    void give_back(Unit& u) {
        std::lock_guard<std::mutex> hold(free_lock_);
        free_.push_back(&u);
    }

    void work() {
        const std::unique_ptr<Model> w = worker_model(*setup_);
        for (;;) {
            Unit* u = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock_);
                ++idle_;
                work_ready_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
                --idle_;
                if (stopping_) return;
                u = queue_.front();
                queue_.pop_front();
                if (u->dropped) {
                    u->done = true;
                    give_back(*u);
                    continue;
                }
            }
            solve(*w, *u, *setup_);
            bool awaited = false;
            {
                std::lock_guard<std::mutex> hold(lock_);
                u->done = true;
                if (u->dropped) give_back(*u);
                awaited = u == awaited_;
            }
            if (awaited) unit_done_.notify_one();
        }
    }

    const Model& m_;
    const int max_workers_;
    std::unique_ptr<WorkerSetup> setup_;  // taken when the first worker starts
    std::unique_ptr<Model> own_;          // the run's model state for the units it takes back
    std::vector<std::thread> threads_;
    std::vector<std::unique_ptr<Unit>> owned_;  // every unit; with free_ under free_lock_
    std::vector<Unit*> free_;
    std::mutex free_lock_;
    std::deque<Unit*> queue_;
    Unit* awaited_ = nullptr;  // the unit the run waits for
    int idle_ = 0;             // workers waiting for a unit
    std::mutex lock_;
    std::condition_variable work_ready_, unit_done_;
    bool stopping_ = false;
};

// The screen of a problem as it was drawn, with its pauses.
void show_screen(Model& m, const ScreenLog& log) {
    if (!m.io.console) return;
    std::string_view text = log.text;
    std::size_t at = 0;
    for (const auto& [offset, seconds] : log.pauses) {
        m.io.console->write(text.substr(at, offset - at));
        at = offset;
        m.io.console->flush();
        if (m.io.clock) common::DELAY(*m.io.clock, seconds);
    }
    m.io.console->write(text.substr(at));
}

// What the problems taken over give one output file (the report, or the long result
// table), written together once they fill a block: the units wait, holding their text,
// until then. A thread of its own writes the blocks, in the order they are handed to it,
// while the run goes on taking problems over; before the run writes to the file itself,
// drain() waits until every block handed over is written. Only a few blocks wait at a
// time; the thread starts with the first of them. A unit goes back to the pool once every
// file's thread is done with it.
class BlockWriter {
public:
    using Part = std::string_view (*)(const Unit&);
    BlockWriter(common::OutputFile& file, Part part, Pool& pool) : file_(file), part_(part), pool_(pool) {}
    ~BlockWriter() {
        write();
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void add(Unit& u) {
        const std::string_view text = part_(u);
        open_.units.push_back(&u);
        open_.parts.push_back(text);
        bytes_ += text.size();
        if (bytes_ >= (handed_ < kLongFile ? kFirstBlock : kLongBlock)) write();
    }
    // Hands the block gathered so far to the writing thread.
    void write() {
        if (open_.units.empty()) return;
        if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        {
            std::unique_lock<std::mutex> hold(lock_);
            written_.wait(hold, [this] { return waiting_.size() < kBlocksWaiting; });
            waiting_.push_back(std::move(open_));
        }
        ready_.notify_one();
        open_ = Block{};
        handed_ += bytes_;
        bytes_ = 0;
    }
    // Every block handed over written, and the file the run's own again.
    void drain() {
        write();
        std::unique_lock<std::mutex> hold(lock_);
        written_.wait(hold, [this] { return waiting_.empty() && !busy_; });
    }

private:
    struct Block {
        std::vector<Unit*> units;
        std::vector<std::string_view> parts;
    };
    // Small blocks for a short file, so that its writing starts early; large ones (fewer
    // writes, each of which costs the file system its own bookkeeping) for a long one.
    static constexpr std::size_t kFirstBlock = 1 << 18, kLongBlock = 1 << 20;
    static constexpr std::size_t kLongFile = std::size_t{4} << 20;  // handed over before the blocks grow
    static constexpr std::size_t kBlocksWaiting = 4;

    void work() {
        for (;;) {
            Block b;
            {
                std::unique_lock<std::mutex> hold(lock_);
                ready_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
                if (waiting_.empty()) return;  // stopping, with nothing left to write
                b = std::move(waiting_.front());
                waiting_.pop_front();
                busy_ = true;
            }
            file_.put_blocks(b.parts);
            for (Unit* u : b.units)
                if (u->writes_left.fetch_sub(1) == 1) pool_.release(*u);
            {
                std::lock_guard<std::mutex> hold(lock_);
                busy_ = false;
            }
            written_.notify_all();
        }
    }

    common::OutputFile& file_;
    Part part_;
    Pool& pool_;
    Block open_;                 // the block being gathered (the run's own)
    std::size_t bytes_ = 0;      // its bytes
    std::size_t handed_ = 0;     // bytes of the blocks handed over
    std::deque<Block> waiting_;  // handed over, not yet written
    bool busy_ = false;          // a block is being written
    bool stopping_ = false;
    std::mutex lock_;
    std::condition_variable ready_, written_;
    std::thread thread_;         // the writing thread, once there is a block to write
};

// The files written by threads of their own: the report, and the long result table when
// the run writes one.
class OutputWriters {
public:
    OutputWriters(Model& m, Pool& pool)
        : report_(m.report_file, [](const Unit& u) { return u.report.text(); }, pool) {
        if (m.files.tables.long_open())
            table_ = std::make_unique<BlockWriter>(m.files.tables.long_file(),
                                                   [](const Unit& u) { return u.tables.long_text(); }, pool);
    }
    void add(Unit& u) {
        u.writes_left = table_ ? 2 : 1;
        report_.add(u);
        if (table_) table_->add(u);
    }
    void drain() {
        report_.drain();
        if (table_) table_->drain();
    }

private:
    BlockWriter report_;
    std::unique_ptr<BlockWriter> table_;
};

// The problems the run solves itself, timed: what a problem costs, for the number of
// workers worth starting (the time decides nothing that is written).
// The first problem of a run costs more than the others (the caches are cold, the
// tables of the model state are touched the first time), so no worker is started on its
// time alone: a problem costs the shortest time of those after the first.
class OwnProblems {
public:
    bool solve(Model& m) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool goes_on = run_problem(m);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - t0;
        if (++count_ == 2 || (count_ > 2 && took < least_)) least_ = took;
        return goes_on;
    }
    std::chrono::duration<double, std::micro> per_problem() const { return least_; }

private:
    std::chrono::duration<double, std::micro> least_{0};  // the shortest after the first
    int count_ = 0;
};

// The workers worth starting, by the work the problems are (as long as the run's own
// problems took): the first once the problems found ahead are kFirstWorker, which pays
// for its start (its thread, its model state, the run's waiting on it), and one more for
// every kWorkPerWorker beyond that in the problems handed out and found so far, `in_all`:
// a long file shows its length as the run goes on.
int workers_for(const Model& m, const OwnProblems& own, int workers, std::size_t ahead, std::size_t in_all) {
    if (ahead == 0) return workers;
    if (m.workers_at_once) return m.threads;
    const double per = own.per_problem().count();
    if (workers == 0 && per * static_cast<double>(ahead) < kFirstWorker.count()) return 0;
    const double more = (per * static_cast<double>(in_all) - kFirstWorker.count()) / kWorkPerWorker.count();
    return static_cast<int>(std::min(1.0 + std::max(more, 0.0), static_cast<double>(m.threads)));
}

// The problems to find ahead: a few per worker, and before the first worker as many as
// the work that starts it, when they are there (at most kMostFoundAhead).
std::size_t lookahead(const Model& m, const OwnProblems& own, int workers) {
    const std::size_t per_worker = static_cast<std::size_t>(kProblemsPerWorker) * static_cast<std::size_t>(m.threads);
    const double per = own.per_problem().count();
    if (workers > 0 || per <= 0.0) return per_worker;
    const double first = std::ceil(kFirstWorker.count() / per);
    return std::max(per_worker, static_cast<std::size_t>(std::min(first, static_cast<double>(kMostFoundAhead))));
}

// Step 3: the unit taken over as the run's next problem (its report and long table rows to
// `writers`); false when the run must solve it itself.
bool take_over(Model& m, Unit& u, OutputWriters& writers) {
    if (u.failure) std::rethrow_exception(u.failure);
    if (u.lines.overran() || (u.goes_on && u.lines.line_number() != u.last) || u.import_unknown_used)
        return false;
    if (u.import_named) {
        const auto path = import_path(m, u.import_name.view());
        if (!open_import(m, path ? &*path : nullptr)) return false;
        m.import_file = u.import_name;
    }
    show_screen(m, u.screen_log);
    if (u.import.size() > 0 && m.io.import == &m.files.import) m.files.import.put_block(u.import.text());
    if (m.io.results == &m.files.tables) m.files.tables.take_wide(u.tables);  // the long rows go with the report
    m.error_count += u.errors;
    m.error_no = u.error_no;
    m.problem_no = u.problem_no;
    for (int k = 1; k <= IMPORT_SLOTS; ++k)
        for (int q = 1; q <= 3; ++q)
            if (!u.import_unknown(k, q)) m.import_value(k, q) = u.import_value(k, q);
    writers.add(u);
    return true;
}

}  // namespace

int default_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n <= kOwnThreads ? 1 : static_cast<int>(n - kOwnThreads);
}

void run_side_by_side(Model& m) {
    Pool pool(m, m.threads);
    OutputWriters writers(m, pool);
    common::StreamCursor& here = m.problem_lines;  // where the run itself reads
    common::StreamCursor ahead(m.problem_file);    // where the problems ahead are found
    std::deque<Unit*> flight;                      // handed out, in file order
    std::deque<std::pair<long, long>> found;       // the lines of problems found ahead, not handed out
    bool finding = false;      // the first problem is the run's own, as in a run in one piece
    int next_no = 0;           // the number of the first problem not handed out
    std::size_t handed_out = 0;
    OwnProblems own;           // how long the run's own problems took
    const auto find_from_here = [&] {
        finding = true;
        found.clear();
        ahead.seek(here.position());
        next_no = m.problem_no + 1;
    };
    std::vector<Unit*> batch;
    for (;;) {
        const std::size_t window = lookahead(m, own, pool.workers());
        if (finding && flight.size() + found.size() <= window / 2) {  // step 1
            while (flight.size() + found.size() < window) {
                const long first = ahead.position() + 1;
                if (problem_extent(ahead) != Extent::problem) {
                    finding = false;
                    break;
                }
                found.emplace_back(first, ahead.position());
            }
        }
        // Handed out once there are workers for them; until the work ahead is worth one,
        // the run solves the problems itself.
        pool.grow(workers_for(m, own, pool.workers(), found.size(), handed_out + found.size()));
        if (!found.empty() && pool.workers() > 0) {
            batch.clear();
            for (const auto& [first, last] : found) {
                Unit& u = pool.take();
                u.first = first;
                u.last = last;
                u.problem_no = next_no++;
                u.lines.assign(m.problem_file, u.first, u.last);
                batch.push_back(&u);
                flight.push_back(&u);
            }
            handed_out += found.size();
            found.clear();
            pool.submit(batch);
        }
        bool goes_on = true;
        if (flight.empty()) {  // a problem not handed out, or the end of the file
            writers.drain();
            goes_on = own.solve(m);
            if (!found.empty() && here.position() == found.front().second) {  // as it was found
                found.pop_front();
                ++next_no;
            } else {
                find_from_here();
            }
        } else {
            Unit& u = *flight.front();
            if (!pool.wait(u)) {
                m.interrupted = true;
                break;
            }
            flight.pop_front();
            if (take_over(m, u, writers)) {
                here.seek(u.last);
                goes_on = u.goes_on;
            } else {
                writers.drain();
                here.seek(u.first - 1);
                m.problem_no = u.problem_no - 1;
                goes_on = own.solve(m);
                if (here.position() != u.last) {  // the problems ahead start elsewhere
                    pool.release(flight);
                    find_from_here();
                }
                pool.release(u);
            }
        }
        m.problem_file.release_before(here.position() + 1);
        if (!goes_on) break;
        if (common::interrupt_requested()) {
            m.interrupted = true;
            break;
        }
    }
    writers.drain();
    pool.release(flight);
}

}  // namespace model
