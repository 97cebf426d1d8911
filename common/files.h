// File utilities: names matched without regard to case in the working directory, the
// file-existence check with its two messages, whole-file loading, record output files and
// files replaced whole.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "common/fio.h"

namespace common {

// True for a name that designates a file in the working directory itself: not empty, no
// directory separators, not "." or "..". Other names are never looked up or created.
bool is_plain_file_name(std::string_view name);

// The existing file in `dir` whose name equals `name` without regard to case (an exact
// match is preferred); nothing when there is none or the name is not a plain file name.
// Trailing and leading blanks of `name` are ignored.
std::optional<std::filesystem::path> find_file(const std::filesystem::path& dir,
                                               std::string_view name);

// The path to use for a file that may not exist yet: the existing file under any case,
// else `name` (trimmed) as given. Nothing when the name is not a plain file name.
std::optional<std::filesystem::path> file_path(const std::filesystem::path& dir,
                                               std::string_view name);

// File-existence check. must_exist true: fails when the file is absent; false: fails when
// it is present. On failure `fail` becomes 'Y' and, with print 'Y', the matching message
// is written on `unit`; on success `fail` is left alone.
void ENQUIRE(const std::filesystem::path& dir, std::string_view name, bool must_exist, char& fail,
             fio::RecordSink& unit, char print);

// The running program's own file (for the folders installed beside it); nothing when the
// system does not tell.
std::optional<std::filesystem::path> program_file();

// The database of an installed suite: share/corvane beside the program's bin folder; empty
// when the program's own file is not known.
std::filesystem::path installed_database();

// Reads a whole file into memory; false when it cannot be read, with the errno of the
// failure in `error` when it is given.
bool load_file(const std::filesystem::path& path, std::string& content, int* error = nullptr);

// True for the name (letter case aside) of a file of the suite's database: the text and
// unformatted species files, the other database files and the adsorption database. No
// program writes into such a file.
bool is_database_file_name(std::string_view name);

// Why an open, write or close failed, for a message: the system's text for the error
// number, or what it means here (a symbolic link refused, a file in use, a file refused
// for what it is).
std::string failure_text(int err);

// The error of a file refused for what it is, where the system reports none.
constexpr int kNotPlainFile = -1;  // a FIFO, device, socket or folder
constexpr int kLinkedFile = -2;    // a file with more names than this one (a hard link)

// Whole records taken out of a buffer.
struct HeldRecords {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::string_view text() const { return {bytes.get(), size}; }
};

// Records held in memory, each followed by `eol`. Formatted writers build each record in
// place in its buffer; a record delivered while another is being built goes before it.
class RecordBuffer : public fio::RecordSink {
public:
    explicit RecordBuffer(std::string_view eol = {}) : eol_(eol) {}
    void set_eol(std::string_view eol) { eol_.assign(eol); }
    void put_record(std::string_view record) override;
    char* begin_record(std::size_t room) override;
    char* extend_record(std::size_t room) override;
    void end_record(std::size_t length) override;
    // Bytes that already hold whole records with their terminators, taken as they stand.
    void put_block(std::string_view bytes);
    std::string_view text() const { return {buf_.get(), used_}; }  // the whole records held
    std::size_t size() const { return used_; }
    bool building() const { return building_; }
    // Everything forgotten; the buffer keeps its size (at least `keep` characters).
    void clear(std::size_t keep = 0);
    // The whole records held, taken out without a copy (none may be being built); the
    // buffer starts again empty, with room for `keep` characters.
    HeldRecords take(std::size_t keep);
    // The record begun is left out; those delivered meanwhile are kept.
    void drop_record_begun();

private:
    // Room for n more characters after what the buffer holds (and the record begun).
    char* room_at_end(std::size_t n);
    void end_record_after_held(std::size_t length);
    void put_eol(char* p) const;

    std::unique_ptr<char[]> buf_;  // room_ characters, kept; used_ of them hold records
    std::size_t room_ = 0;
    std::size_t used_ = 0;
    bool building_ = false;  // a record is being built at buf_[used_]
    std::string held_;       // records delivered while another was being built
    std::string eol_;
};

// An output file receiving records, each ended by `eol`, written in large blocks. Records
// already delivered reach the file at the latest in flush() or close(). A symbolic link is
// never followed. With `exclusive`, the file is locked (an advisory lock) for as long as it
// is open, and opening fails when another run holds it (error() is then EWOULDBLOCK);
// with `plain`, only a regular file with no other name is opened (error() kNotPlainFile
// or kLinkedFile), and a FIFO is refused without waiting for a reader. A file to be
// replaced is emptied only once the lock is held and the file found plain; a long one is
// emptied by a thread of its own while the run goes on, and nothing is written into it
// before it is empty, so it never holds what it held before (for a very long one, the
// blocks of records filled meanwhile wait in memory, up to kMostWaiting bytes). A failed
// write takes back the part of its block that was written, and nothing more is written
// after it, so the file ends with the last whole block of records before the failure.
// Records go out in blocks of 256 KB, of 1 MB once the file is long. Writers build their
// records straight into its buffer.
class OutputFile : public fio::RecordSink {
public:
    enum class Mode { replace, append, create_new };
    // What open() asks of the file besides being writable.
    struct Guard {
        bool exclusive = false;  // locked for as long as it is open
        bool plain = false;      // a regular file with this one name
    };
    OutputFile() = default;
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(const std::filesystem::path& path, Mode mode, std::string_view eol, Guard guard);
    bool open(const std::filesystem::path& path, Mode mode, std::string_view eol, bool exclusive = false) {
        return open(path, mode, eol, Guard{exclusive, false});
    }
    bool is_open() const { return fd_ >= 0; }
    // Empties the file that is open, records not yet written included (a file opened to
    // append is then written from its start); false when that fails.
    bool empty();
    void put_record(std::string_view record) override;
    char* begin_record(std::size_t room) override;
    char* extend_record(std::size_t room) override;
    void end_record(std::size_t length) override;
    // Bytes that already hold whole records with their terminators, written as they stand.
    void put_block(std::string_view bytes);
    // Several such blocks, after what was delivered before, in one write without a copy.
    void put_blocks(const std::vector<std::string_view>& blocks);
    bool flush();
    bool close();                              // false when any write or the close failed
    bool failed() const { return failed_; }
    int error() const { return error_; }       // errno of the first failure, 0 when none
    bool in_use() const;                       // the open failed because another run holds it

private:
    void fail(int err);
    bool usable() const { return fd_ >= 0 && !failed_; }
    int empty_file();       // the file emptied, at once or by a thread of its own (see there)
    void emptied();         // waits until the file is empty (a failure to empty it is a failure)
    // The buffer holds a block: written, or kept while the file is being emptied.
    void block_filled();
    // The blocks kept and then the parts, at the end of the file; a failure takes back
    // what was written of them.
    void write_out(const std::string_view* parts, std::size_t count);
    void write_parts(const std::string_view* parts, std::size_t count);

    // Bytes collected before a write: small blocks for a short file, large ones (fewer
    // writes, each of which costs the file system its own bookkeeping) for a long one.
    static constexpr std::size_t kFirstBlock = 1 << 18, kLongBlock = 1 << 20;
    static constexpr std::size_t kLongFile = std::size_t{4} << 20;  // written before the blocks grow
    static constexpr off_t kEmptiedApart = 1 << 20; // a file this long is emptied by a thread of its own
    static constexpr off_t kHeldWhileEmptying = off_t{32} << 20;  // blocks wait for a file this long ...
    static constexpr std::size_t kMostWaiting = std::size_t{64} << 20;  // ... up to so many bytes of them
    int fd_ = -1;
    std::size_t block_ = kFirstBlock;  // bytes collected before a write
    std::size_t written_ = 0;          // bytes written since the file was opened
    std::thread emptying_;   // empties the file being replaced
    int empty_error_ = 0;    // errno of its failure, 0 when none
    std::atomic<bool> emptying_over_{false};  // set by that thread when it is done
    bool hold_while_emptying_ = false;        // blocks wait in memory until then
    std::vector<HeldRecords> waiting_;        // blocks of whole records kept until the file is empty
    std::size_t waiting_bytes_ = 0;
    RecordBuffer buf_;       // the records not yet written
    bool failed_ = false;
    int error_ = 0;
};

// A file replaced whole each time it is written: a new file beside it is written, closed
// and renamed to its name, so that the file never holds part of a content, a failed write
// leaves it as it was, and a hard link to it is never written through. The version that
// bears the name is locked (an advisory lock) from claim() or replace() to release().
class ReplacedFile {
public:
    ReplacedFile() = default;
    ~ReplacedFile() { release(); }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Locks the file at `path` as it stands, when there is one; false (error()) when it is
    // in use, is not a regular file or has other names.
    bool claim(const std::filesystem::path& path);
    // The records that `write` delivers, each ended by `eol`, become the file's content;
    // false (error()) when they cannot, the file then as it was.
    bool replace(const std::filesystem::path& path, std::string_view eol,
                 const std::function<void(fio::RecordSink&)>& write);
    void release();
    int error() const { return error_; }  // errno (or kNotPlainFile, kLinkedFile) of the last failure

private:
    int held_ = -1;  // the version locked
    int error_ = 0;
};

}  // namespace common
