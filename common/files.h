// File utilities: names matched without regard to case in the working directory, the
// file-existence check with its two messages, whole-file loading and record output files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads a whole file into memory; false when it cannot be read, with the errno of the
// failure in `error` when it is given.
bool load_file(const std::filesystem::path& path, std::string& content, int* error = nullptr);

// True for the name (letter case aside) of a file of the suite's database: the text and
// unformatted species files, the other database files and the adsorption database. No
// program writes into such a file.
bool is_database_file_name(std::string_view name);

// Why an open, write or close failed, for a message: the system's text for the error
// number, or what it means here (a symbolic link refused, a file in use).
std::string failure_text(int err);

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
    std::string_view text() const { return {buf_.data(), used_}; }  // the whole records held
    std::size_t size() const { return used_; }
    bool building() const { return building_; }
    // Everything forgotten; the buffer keeps its size (at least `keep` characters).
    void clear(std::size_t keep = 0);
    // The record begun is left out; those delivered meanwhile are kept.
    void drop_record_begun();

private:
    // Room for n more characters after what the buffer holds (and the record begun).
    char* room_at_end(std::size_t n);
    void end_record_after_held(std::size_t length);
    void put_eol(char* p) const;

    std::string buf_;        // kept at its size; used_ characters hold records
    std::size_t used_ = 0;
    bool building_ = false;  // a record is being built at buf_[used_]
    std::string held_;       // records delivered while another was being built
    std::string eol_;
};

// An output file receiving records, each ended by `eol`, written in large blocks. Records
// already delivered reach the file at the latest in flush() or close(). A symbolic link is
// never followed. With `exclusive`, the file is locked (an advisory lock) for as long as it
// is open, and opening fails when another run holds it (error() is then EWOULDBLOCK);
// a file to be replaced is emptied only once the lock is held. A failed write takes back
// the part of its block that was written, and nothing more is written after it, so the
// file ends with the last whole block of records before the failure. Writers build
// their records straight into its buffer.
class OutputFile : public fio::RecordSink {
public:
    enum class Mode { replace, append, create_new };
    OutputFile() = default;
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(const std::filesystem::path& path, Mode mode, std::string_view eol, bool exclusive = false);
    bool is_open() const { return fd_ >= 0; }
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
    // Writes the parts at the end of the file; a failure takes back what was written of them.
    static bool is_empty(int fd);
    void write_out(const std::string_view* parts, std::size_t count);

    static constexpr std::size_t kBlock = 1 << 18;  // bytes collected before a write
    int fd_ = -1;
    RecordBuffer buf_;       // the records not yet written
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace common
