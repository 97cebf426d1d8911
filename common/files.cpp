// File utilities.
#include "common/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <sys/uio.h>
#include <unistd.h>

#include "common/text.h"

namespace common {

namespace {

// Matches plain file names without regard to letter case inside one directory, loads whole files,
// and gathers output records in memory so that they reach the disk in large blocks. A lookup
// passes through trim() and is_plain_file_name() before the directory is touched. Output runs from
// open() through the record calls into buf_, then by flush() to write_out(). A record under
// construction sits at buf_[used_] without being counted in used_, while records delivered
// meanwhile wait in held_. The first failure sets failed_, and nothing further is written until
// another open().
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Why the file open at fd is no plain file (kNotPlainFile, kLinkedFile or the errno of the
// inquiry); 0 when it is one.
int plain_file_fault(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return kNotPlainFile;
    if (st.st_nlink > 1) return kLinkedFile;
    return 0;
}

// Takes an advisory lock on fd without waiting; the errno when it cannot (EWOULDBLOCK for
// a file that another run holds), else 0.
int lock_fault(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    return errno == EWOULDBLOCK || errno == EAGAIN ? EWOULDBLOCK : errno;
}

// Empties the file open at fd; the errno of a failure, 0 when none. The file system takes
// a file emptied to nothing as one being replaced and writes all of it out when it is
// closed, which costs a long report a good part of its writing time: the file is opened
// and closed once more while it is still empty, which settles that, so that the new
// content goes out as that of any new file.
int empty_now(int fd) {
    if (::ftruncate(fd, 0) != 0) return errno;
    const std::string again = "/proc/self/fd/" + std::to_string(fd);
    const int other = ::open(again.c_str(), O_RDONLY | O_CLOEXEC);
    if (other >= 0) ::close(other);
    return 0;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
    name = trim(name);
    if (name.empty() || name == "." || name == "..") return false;
    // A NUL inside the name is refused as well, because c_str() would end the path there and a
    // different file would be opened. The colon and the backslash are refused on every platform.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

std::optional<std::filesystem::path> find_file(const std::filesystem::path& dir,
                                               std::string_view name) {
    name = trim(name);
    if (!is_plain_file_name(name)) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path exact = dir / std::string(name);
    // The exact spelling is tried first, which saves the scan and lets it win over other
    // spellings.
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    const std::string want = upper(name);
    std::optional<std::filesystem::path> best;
    // With the error code given, a directory that cannot be opened yields an empty loop, so the
    // result is simply no file.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string fn = e.path().filename().string();
        if (upper(fn) != want) continue;
        std::error_code ec2;
        if (!e.is_regular_file(ec2)) continue;
        // Directory order is arbitrary, so among several spellings the smallest in byte order
        // wins. Asked for "A.dat" with "a.dat" and "A.DAT" present, the result is "A.DAT", since
        // capitals sort before small letters.
        if (!best || fn < best->filename().string()) best = e.path();
    }
    return best;
}

std::optional<std::filesystem::path> file_path(const std::filesystem::path& dir,
                                               std::string_view name) {
    name = trim(name);
    if (!is_plain_file_name(name)) return std::nullopt;
    // Reusing the existing spelling keeps a second file that differs only in case from appearing
    // beside the first.
    if (auto p = find_file(dir, name)) return p;
    return dir / std::string(name);
}

void ENQUIRE(const std::filesystem::path& dir, std::string_view name, bool must_exist, char& fail,
             fio::RecordSink& unit, char print) {
    // A name that is not a plain file name finds nothing and therefore counts as absent.
    const bool exists = find_file(dir, name).has_value();
    if (exists == must_exist) return;
    fail = 'Y';
    if (print != 'Y') return;
    // The layouts are static references, so each is looked up once, on the first message printed.
    static const fio::Format& absent = fio::layout(
        "(' THE REQUIRED FILE ',A12,' IS NOT PRESENT IN THIS SUB-','DIRECTORY.',/,"
        "' CONSULT THE INSTALLATION INSTRUCTIONS (READ.ME).   ')");
    static const fio::Format& present = fio::layout(
        "(' THE FILE ',A12,' ALREADY EXISTS IN THIS SUB-DIRECTORY.',' RENAME IT TO SOME',/,"
        "' OTHER NAME OR MOVE IT TO A DIFFERENT DIRECTORY AND',' TRY AGAIN.')");
    fio::write(unit, must_exist ? absent : present, Text<12>(name));
}

std::optional<std::filesystem::path> program_file() {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || p.empty()) return std::nullopt;
    return p;
}

std::filesystem::path installed_database() {
    const auto program = program_file();
    if (!program) return {};
    return (program->parent_path().parent_path() / "share" / "corvane").lexically_normal();
}

bool load_file(const std::filesystem::path& path, std::string& content, int* error) {
    // Cleared so that a later nonzero errno belongs to this call; a read error that leaves it at
    // zero is reported as EIO.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = errno;
        return false;
    }
    // Emptied only after the open succeeded: a file that cannot be opened leaves the caller's text
    // alone, while a read error leaves the part read so far.
    content.clear();
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
    const bool ok = !std::ferror(f);
    if (!ok && error) *error = errno ? errno : EIO;
    std::fclose(f);
    return ok;
}

bool is_database_file_name(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "THERMO.DBS", "THERMO.UNF", "TYPE6.DBS",   "TYPE6.UNF", "COMP.DBS",   "COMPLIG.DBS",
        "GASES.DBS",  "REDOX.DBS",  "ALK.DBS",     "ANALYT.DBS", "ERROR.DBS", "HFODLM.ADS"};
    const std::string want = upper(trim(name));
    for (std::string_view n : kNames)
        if (want == n) return true;
    return false;
}

std::string failure_text(int err) {
    if (err == ELOOP) return "it is a symbolic link";
    if (err == EWOULDBLOCK) return "it is in use by another run";
    if (err == kNotPlainFile) return "it is not a plain file";
    if (err == kLinkedFile) return "it has other names (a hard link)";
    return std::strerror(err);
}

// Room that no record has used yet is left as the system gives it: a large buffer costs
// only the pages its records reach.
char* RecordBuffer::room_at_end(std::size_t n) {
    if (used_ + n > room_) {
        const std::size_t room = std::max(used_ + n, 2 * room_);
        std::unique_ptr<char[]> larger(new char[room]);
        if (room_ > 0) std::memcpy(larger.get(), buf_.get(), room_);  // a record being built with them
        buf_ = std::move(larger);
        room_ = room;
    }
    return buf_.get() + used_;
}

void RecordBuffer::put_record(std::string_view record) {
    if (building_) {  // another statement's record is in the buffer: this one goes first
        held_.append(record);
        held_.append(eol_);
        return;
    }
    char* p = room_at_end(record.size() + eol_.size());
    if (!record.empty()) std::memcpy(p, record.data(), record.size());
    std::memcpy(p + record.size(), eol_.data(), eol_.size());
    used_ += record.size() + eol_.size();
}

// Returns null while a record is in progress, as there is only one building place. The
// terminator's room is reserved here too, and used_ stays put until end_record().
char* RecordBuffer::begin_record(std::size_t room) {
    if (building_) return nullptr;
    building_ = true;
    return room_at_end(room + eol_.size());
}

// The returned pointer replaces the earlier one. It is again the start of the record, with the
// characters built so far preserved.
char* RecordBuffer::extend_record(std::size_t room) { return building_ ? room_at_end(room + eol_.size()) : nullptr; }

void RecordBuffer::end_record(std::size_t length) {
    if (!building_) return;
    building_ = false;
    if (!held_.empty()) return end_record_after_held(length);
    put_eol(buf_.get() + used_ + length);
    used_ += length + eol_.size();
}

// Records delivered while this one was built come before it.
void RecordBuffer::end_record_after_held(std::size_t length) {
    char* p = room_at_end(held_.size() + length + eol_.size());
    std::memmove(p + held_.size(), p, length);
    std::memcpy(p, held_.data(), held_.size());
    used_ += held_.size();
    p += held_.size();
    held_.clear();
    put_eol(p + length);
    used_ += length + eol_.size();
}

// The terminator at p: one or two characters, copied without a library call.
void RecordBuffer::put_eol(char* p) const {
    const char* const e = eol_.data();
    const std::size_t n = eol_.size();
    if (n == 2) {
        const char first = e[0], second = e[1];
        p[0] = first;
        p[1] = second;
        return;
    }
    for (std::size_t k = 0; k < n; ++k) p[k] = e[k];
}

void RecordBuffer::put_block(std::string_view bytes) {
    if (building_) {
        held_.append(bytes);
        return;
    }
    if (!bytes.empty()) std::memcpy(room_at_end(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
}

void RecordBuffer::clear(std::size_t keep) {
    if (room_ < keep) {
        buf_.reset(new char[keep]);
        room_ = keep;
    }
    used_ = 0;
    building_ = false;
    held_.clear();
}

HeldRecords RecordBuffer::take(std::size_t keep) {
    HeldRecords records{std::move(buf_), used_};
    buf_.reset(new char[keep]);
    room_ = keep;
    used_ = 0;
    return records;
}

void RecordBuffer::drop_record_begun() {
    if (!building_) return;
    building_ = false;
    // The held records are copied over the abandoned one, whose characters were never counted.
    std::memcpy(room_at_end(held_.size()), held_.data(), held_.size());
    used_ += held_.size();
    held_.clear();
}

OutputFile::~OutputFile() { close(); }

void OutputFile::fail(int err) {
    // Later errors are often consequences of the first, so only the first number is kept.
    if (!failed_) error_ = err;
    failed_ = true;
}

bool OutputFile::in_use() const { return fd_ < 0 && failed_ && error_ == EWOULDBLOCK; }

bool OutputFile::open(const std::filesystem::path& path, Mode mode, std::string_view eol, Guard guard) {
    close();
    buf_.set_eol(eol);
    failed_ = false;
    error_ = 0;
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;  // a file replaced is emptied once found fit
    if (mode == Mode::append) flags |= O_APPEND;
    else if (mode == Mode::create_new) flags |= O_EXCL;  // never replaces a file that appeared after the check
    if (guard.plain) flags |= O_NONBLOCK;  // a FIFO without a reader is refused at once
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        fail(guard.plain && errno == ENXIO ? kNotPlainFile : errno);
        return false;
    }
    int fault = guard.plain ? plain_file_fault(fd_) : 0;
    if (fault == 0 && guard.plain && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) fault = errno;
    if (fault == 0 && guard.exclusive) fault = lock_fault(fd_);
    if (fault == 0 && mode == Mode::replace) fault = empty_file();
    if (fault != 0) {
        fail(fault);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    block_ = kFirstBlock;
    written_ = 0;
    buf_.clear(kFirstBlock + kFirstBlock / 4);
    return true;
}

bool OutputFile::empty() {
    if (fd_ < 0) return false;
    emptied();
    buf_.clear();
    waiting_.clear();
    waiting_bytes_ = 0;
    struct stat st {};
    if (!failed_ && ::fstat(fd_, &st) == 0 && st.st_size > 0)
        if (const int err = empty_now(fd_)) fail(err);
    return !failed_;
}

// Emptying a long file costs the system a while (every page of it is given up), so it is
// done beside the run; the error of emptying it at once, 0 when none (or when it is
// emptied beside the run, whose error emptied() takes).
int OutputFile::empty_file() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    if (st.st_size == 0) return 0;  // nothing to give up
    if (st.st_size < kEmptiedApart) return empty_now(fd_);
    empty_error_ = 0;
    emptying_over_ = false;
    hold_while_emptying_ = st.st_size >= kHeldWhileEmptying;
    emptying_ = std::thread([fd = fd_, &error = empty_error_, &over = emptying_over_] {
        error = empty_now(fd);
        over.store(true, std::memory_order_release);
    });
    return 0;
}

void OutputFile::emptied() {
    if (!emptying_.joinable()) return;
    emptying_.join();
    if (empty_error_ != 0) fail(empty_error_);
}

// While a file long enough that emptying it takes a while is being emptied, a full block
// waits in memory rather than the run (in fresh memory: for a shorter one, waiting costs less).
void OutputFile::block_filled() {
    if (hold_while_emptying_ && emptying_.joinable() && !emptying_over_.load(std::memory_order_acquire) && !buf_.building() &&
        waiting_bytes_ + buf_.size() <= kMostWaiting) {
        waiting_bytes_ += buf_.size();
        waiting_.push_back(buf_.take(block_ + block_ / 4));
        return;
    }
    flush();
}

void OutputFile::put_record(std::string_view record) {
    if (!usable()) return;
    buf_.put_record(record);
    if (buf_.size() >= block_) block_filled();
}

char* OutputFile::begin_record(std::size_t room) { return usable() ? buf_.begin_record(room) : nullptr; }

char* OutputFile::extend_record(std::size_t room) { return buf_.extend_record(room); }

void OutputFile::end_record(std::size_t length) {
    buf_.end_record(length);
    if (buf_.size() >= block_) block_filled();
}

void OutputFile::put_block(std::string_view bytes) {
    if (!usable()) return;
    if (!buf_.building() && buf_.size() + bytes.size() > block_) {
        flush();
        if (bytes.size() >= block_) {  // a large block goes out without a copy
            write_out(&bytes, 1);
            return;
        }
    }
    buf_.put_block(bytes);
}

void OutputFile::put_blocks(const std::vector<std::string_view>& blocks) {
    if (!usable()) return;
    if (buf_.building()) {
        for (std::string_view b : blocks) buf_.put_block(b);
        return;
    }
    flush();
    write_out(blocks.data(), blocks.size());
}

void OutputFile::write_out(const std::string_view* parts, std::size_t count) {
    emptied();
    if (waiting_.empty()) return write_parts(parts, count);
    const std::vector<HeldRecords> kept = std::move(waiting_);  // alive until written
    waiting_.clear();
    waiting_bytes_ = 0;
    std::vector<std::string_view> all;
    for (const HeldRecords& r : kept) all.push_back(r.text());
    all.insert(all.end(), parts, parts + count);
    write_parts(all.data(), all.size());
}

void OutputFile::write_parts(const std::string_view* parts, std::size_t count) {
    std::size_t total = 0;
    for (std::size_t k = 0; k < count; ++k) total += parts[k].size();
    struct stat before {};
    const bool sized = total > 0 && ::fstat(fd_, &before) == 0;
    std::size_t done = 0;  // bytes written
    std::size_t part = 0, offset = 0;  // where the next byte is: parts[part], offset in it
    iovec io[64];
    while (!failed_ && done < total) {
        int n_io = 0;
        for (std::size_t k = part, off = offset; k < count && n_io < 64; ++k, off = 0) {
            if (parts[k].size() == off) continue;
            io[n_io].iov_base = const_cast<char*>(parts[k].data() + off);
            io[n_io].iov_len = parts[k].size() - off;
            ++n_io;
        }
        const ssize_t n = ::writev(fd_, io, n_io);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            // The blocks' records are whole or absent: the part that did fit is taken
            // back, so the file ends after the last record of the blocks before.
            if (sized && done > 0) {
                const int undone = ::ftruncate(fd_, before.st_size);
                static_cast<void>(undone);  // the failure is reported already
            }
            break;
        }
        done += static_cast<std::size_t>(n);
        for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t here = std::min(left, parts[part].size() - offset);
            left -= here;
            offset += here;
            if (offset == parts[part].size()) ++part, offset = 0;
        }
        while (part < count && parts[part].size() == offset) ++part, offset = 0;
    }
    if (failed_) return;
    written_ += done;
    if (written_ >= kLongFile) block_ = kLongBlock;
}

bool OutputFile::flush() {
    if (fd_ < 0) return false;
    if (buf_.building()) return !failed_;  // the record begun is written with the next block
    const std::string_view pending = buf_.text();
    write_out(&pending, 1);
    // Emptied after a failure too, since those records are not tried again.
    buf_.clear();
    return !failed_;
}

bool OutputFile::close() {
    if (fd_ < 0) return !failed_;
    buf_.drop_record_begun();  // a record never delivered is left out
    emptied();
    flush();
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    return !failed_;
}

bool ReplacedFile::claim(const std::filesystem::path& path) {
    release();
    error_ = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;  // nothing to hold until the first version
        error_ = errno;
        return false;
    }
    error_ = plain_file_fault(fd);
    if (error_ == 0) error_ = lock_fault(fd);
    if (error_ != 0) {
        ::close(fd);
        return false;
    }
    held_ = fd;
    return true;
}

bool ReplacedFile::replace(const std::filesystem::path& path, std::string_view eol,
                           const std::function<void(fio::RecordSink&)>& write) {
    error_ = 0;
    // The new version, under a name of its own beside the file.
    const std::string stem = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-";
    std::filesystem::path part;
    OutputFile out;
    for (int n = 0;; ++n) {
        part = path.parent_path() / (stem + std::to_string(n));
        if (out.open(part, OutputFile::Mode::create_new, eol)) break;
        if (out.error() != EEXIST || n == 99) {
            error_ = out.error();
            return false;
        }
    }
    write(out);
    int fd = -1;
    if (!out.close()) error_ = out.error();
    else if ((fd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) < 0) error_ = errno;
    else if ((error_ = lock_fault(fd)) == 0 && ::rename(part.c_str(), path.c_str()) != 0) error_ = errno;
    if (error_ != 0) {
        if (fd >= 0) ::close(fd);
        ::unlink(part.c_str());
        return false;
    }
    release();
    held_ = fd;
    return true;
}

void ReplacedFile::release() {
    if (held_ >= 0) ::close(held_);
    held_ = -1;
}

}  // namespace common
