// The wide result table: one row per problem or sweep, with the columns problem, sweep,
// title and one per quantity and name ("molality:Ca+2", "pH"), in the order they first
// occur in the run; a cell that a row does not have stays empty.
//   1. Where a problem is solved its values are formatted into cells, each with its key.
//   2. The run places each row's cells in their columns: a row whose keys are those of the
//      row before takes the columns of that row, any other key is looked up (a new key
//      gets the next column). A pair that a problem lists twice gets a second column,
//      "name#2".
//   3. The rows wait in a spool file beside the table (one without a name, removed by the
//      system whatever happens), since the header row is known only at the end; at close
//      the header is written and the rows after it, those made before the last columns
//      were found given empty cells for them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "model/report/result_tables.h"

namespace model {

namespace {

constexpr std::size_t kSpoolBlock = 1 << 20;  // bytes gathered before a write to the spool

// An unnamed file in the folder of `path` for the rows; -1 when the system offers none.
int open_spool(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
#ifdef O_TMPFILE
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    return -1;
#endif
}

}  // namespace

void format_wide_cells(const ProblemValues& v, WideCells& cells) {
    cells.clear();
    cells.problem = v.problem;
    cells.sweep = v.sweep;
    cells.title = v.title;
    const std::size_t n = v.head.size() + v.body.size();
    cells.text.resize(n * (kNumberRoom + 1));
    char* const begin = cells.text.data();
    char* p = begin;
    v.for_each([&](const ResultValue& r) {
        cells.keys.push_back(WideKey{r.quantity, 0, r.name});
        *p++ = '\t';
        p = put_table_number(p, r.value);
        cells.ends.push_back(static_cast<std::uint32_t>(p - begin));
    });
    cells.text.resize(static_cast<std::size_t>(p - begin));
}

std::size_t WideTable::KeyHash::operator()(const WideKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.quantity) * 31u + k.occurrence;
    for (char c : k.name.c) h = h * 131u + static_cast<unsigned char>(c);
    return h;
}

WideTable::~WideTable() {
    if (spool_fd_ >= 0) ::close(spool_fd_);
}

bool WideTable::open(const std::filesystem::path& path) {
    if (!file_.open(path, common::OutputFile::Mode::replace, "")) return false;
    spool_fd_ = open_spool(path);  // without one the rows wait in memory
    return true;
}

void WideTable::fail(int err) {
    if (!error_) error_ = err;
}

std::uint32_t WideTable::column_of(const WideKey& key) {
    const auto [at, added] = column_index_.emplace(key, static_cast<std::uint32_t>(columns_.size()));
    if (added) columns_.push_back(key);
    return at->second;
}

void WideTable::add(const WideCells& cells) {
    if (!is_open()) return;
    ++row_no_;
    const std::size_t n = cells.keys.size();
    // Step 2: the column of each cell.
    std::size_t same = 0;  // cells whose keys are those of the row before, from the first
    while (same < n && same < last_keys_.size() && cells.keys[same] == last_keys_[same]) ++same;
    last_columns_.resize(n);
    for (std::size_t k = same; k < n; ++k) {
        WideKey key = cells.keys[k];
        std::uint32_t c = column_of(key);
        while (c < stamp_.size() && stamp_[c] == row_no_) {  // the pair again in this row
            ++key.occurrence;
            c = column_of(key);
        }
        if (stamp_.size() < columns_.size()) stamp_.resize(columns_.size(), 0);
        stamp_[c] = row_no_;
        last_columns_[k] = c;
    }
    if (stamp_.size() < columns_.size()) stamp_.resize(columns_.size(), 0);
    for (std::size_t k = 0; k < same; ++k) stamp_[last_columns_[k]] = row_no_;
    last_keys_.assign(cells.keys.begin(), cells.keys.end());
    bool in_order = true;  // the cells fill the first n columns in order
    for (std::size_t k = 0; k < n && in_order; ++k) in_order = last_columns_[k] == k;

    // The row.
    char start[kRowStartRoom];
    const std::size_t start_size = static_cast<std::size_t>(put_row_start(start, cells.problem, cells.sweep, cells.title) - start);
    row_.assign(start, start_size - 1);  // the tab after the title comes with the first cell
    const std::size_t width = columns_.size();
    if (in_order) {
        row_.append(cells.text);
        row_.append(width - n, '\t');
    } else {
        cell_of_.assign(width, -1);
        for (std::size_t k = 0; k < n; ++k) cell_of_[last_columns_[k]] = static_cast<long>(k);
        for (std::size_t c = 0; c < width; ++c) {
            const long k = cell_of_[c];
            if (k < 0) {
                row_ += '\t';
                continue;
            }
            const std::size_t from = k == 0 ? 0 : cells.ends[static_cast<std::size_t>(k - 1)];
            row_.append(cells.text, from, cells.ends[static_cast<std::size_t>(k)] - from);
        }
    }
    row_ += '\n';
    spool(row_);
    if (runs_.empty() || runs_.back().second != width) runs_.emplace_back(rows_end_, static_cast<std::uint32_t>(width));
    else runs_.back().first = rows_end_;
}

void WideTable::spool(std::string_view bytes) {
    pending_.append(bytes);
    rows_end_ += bytes.size();
    if (spool_fd_ < 0 || !spool_writable_ || pending_.size() < kSpoolBlock) return;
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t w = ::write(spool_fd_, pending_.data() + done, pending_.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {  // the spool keeps what it took; the rest waits in memory
            spool_writable_ = false;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    spooled_ += done;
    pending_.erase(0, done);
}

// Bytes [from, from + size) of the rows, from the spool and what waits in memory.
bool WideTable::read_rows(std::uint64_t from, char* to, std::size_t size) {
    while (size > 0 && from < spooled_) {
        const std::size_t here = static_cast<std::size_t>(std::min<std::uint64_t>(size, spooled_ - from));
        const ssize_t r = ::pread(spool_fd_, to, here, static_cast<off_t>(from));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            fail(r < 0 ? errno : EIO);
            return false;
        }
        from += static_cast<std::uint64_t>(r);
        to += r;
        size -= static_cast<std::size_t>(r);
    }
    if (size > 0) std::memcpy(to, pending_.data() + (from - spooled_), size);
    return true;
}

bool WideTable::copy_rows() {
    const std::uint32_t width = static_cast<std::uint32_t>(columns_.size());
    std::string chunk, padded;
    std::uint64_t at = 0;
    for (const auto& [end, run_width] : runs_) {
        const std::string pad(width - run_width, '\t');
        std::size_t block = kSpoolBlock;
        while (at < end) {
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(block, end - at));
            chunk.resize(size);
            if (!read_rows(at, chunk.data(), size)) return false;
            std::size_t used = size;
            if (!pad.empty()) {  // whole rows only, each given its empty cells
                const std::size_t last = chunk.rfind('\n');
                if (last == std::string::npos) {  // a row longer than the block
                    block *= 2;
                    continue;
                }
                used = last + 1;
                padded.clear();
                for (std::size_t from = 0; from < used;) {
                    const std::size_t nl = chunk.find('\n', from);
                    padded.append(chunk, from, nl - from);
                    padded.append(pad);
                    padded += '\n';
                    from = nl + 1;
                }
                file_.put_block(padded);
            } else {
                file_.put_block(std::string_view(chunk.data(), size));
            }
            at += used;
        }
    }
    return true;
}

bool WideTable::close() {
    if (!is_open()) return error_ == 0;
    // Step 3: the header, then the rows.
    std::string header = "problem\tsweep\ttitle";
    char name[64];
    for (const WideKey& k : columns_) {
        header += '\t';
        header += quantity_name(k.quantity);
        char* const end = put_table_text(name, k.name.view());
        if (end != name) {
            header += ':';
            header.append(name, end);
        }
        if (k.occurrence > 0) {
            header += '#';
            char digits[8];
            header.append(digits, std::to_chars(digits, digits + sizeof digits, k.occurrence + 1).ptr);
        }
    }
    header += '\n';
    file_.put_record(header);
    copy_rows();
    if (spool_fd_ >= 0) ::close(spool_fd_);
    spool_fd_ = -1;
    const bool closed = file_.close();
    return closed && error_ == 0;
}

}  // namespace model
