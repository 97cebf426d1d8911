// A text file read line by line as a run goes: only the lines still needed are held in
// memory, from the oldest one a reader may come back to up to the last one read ahead, so
// that a file of any length costs the same memory. Lines are split as fio::LineBuffer
// splits them (at LF, a CR before the LF dropped, a last line without LF kept).
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio.h"

namespace common {

class LineStream {
public:
    // `chunk`: bytes read from the file at a time.
    explicit LineStream(std::size_t chunk = kDefaultChunk) : chunk_size_(chunk < 1 ? 1 : chunk) {}
    ~LineStream();
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

    // Opens the file and starts again at its first line; false (errno in error()) when it
    // cannot be opened or its first piece cannot be read.
    bool open(const std::filesystem::path& path);
    // The lines of a text held in memory instead of a file.
    void assign(std::string_view text);
    void close();

    // Line n (1-based) without its terminator; false beyond the last line (or after a read
    // failure). The text stays valid until the line is released.
    bool line(long n, std::string_view& text);
    // Lines before n are no longer needed.
    void release_before(long n);
    // A read of the file failed (the lines before the failure are kept).
    bool failed() const { return failed_; }
    int error() const { return error_; }  // errno of the failure, 0 when none

private:
    // Whole lines of one piece of the file, the lines first .. first + count - 1.
    struct Block {
        long first = 1;
        std::string text;
        std::vector<std::size_t> starts, ends;
        long last() const { return first + static_cast<long>(starts.size()) - 1; }
    };
    bool read_more();  // the next block; false at the end of the file
    void add_lines(Block& b, std::string_view text, bool at_end);

    static constexpr std::size_t kDefaultChunk = 1 << 17;
    std::size_t chunk_size_;
    int fd_ = -1;
    bool at_end_ = true;      // nothing more to read
    bool failed_ = false;
    int error_ = 0;
    long next_line_ = 1;      // number of the first line not yet in a block
    std::string partial_;     // the start of a line whose end has not been read yet
    std::deque<Block> blocks_;
    std::vector<char> chunk_;
};

// A reading position in a LineStream: the lines from the one after `position` on, as the
// formatted readers take them. Several cursors may read the same stream.
class StreamCursor : public fio::LineSource {
public:
    explicit StreamCursor(LineStream& s) : s_(&s) {}
    bool next_line(std::string_view& line) override;
    int line_number() const override { return static_cast<int>(last_); }
    long position() const { return last_; }    // the line returned last (0 before the first)
    void seek(long last) { last_ = last; }     // the next line returned is last + 1

private:
    LineStream* s_;
    long last_ = 0;
};

}  // namespace common
