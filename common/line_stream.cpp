// The streamed text file:
//   1. the file is read a chunk at a time; the complete lines of each chunk (with the
//      start of a line left over from the chunk before) form one block;
//   2. a line is found in the block that holds it, reading more blocks as needed;
//   3. blocks whose lines are all released are dropped.
#include "common/line_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace common {

LineStream::~LineStream() { close(); }

void LineStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LineStream::open(const std::filesystem::path& path) {
    close();
    blocks_.clear();
    partial_.clear();
    next_line_ = 1;
    failed_ = false;
    error_ = 0;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    at_end_ = fd_ < 0;
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    read_more();  // a file that cannot be read at all is refused here
    return !failed_;
}

void LineStream::assign(std::string_view text) {
    close();
    blocks_.clear();
    partial_.clear();
    next_line_ = 1;
    failed_ = false;
    error_ = 0;
    at_end_ = true;
    Block b;
    b.first = next_line_;
    add_lines(b, text, true);
    if (!b.starts.empty()) blocks_.push_back(std::move(b));
}

void LineStream::add_lines(Block& b, std::string_view text, bool at_end) {
    b.text.assign(text);
    std::size_t p = 0;
    while (p < b.text.size()) {
        const std::size_t nl = b.text.find('\n', p);
        if (nl == std::string::npos && !at_end) break;
        const std::size_t e = nl == std::string::npos ? b.text.size() : nl;
        const std::size_t ee = (e > p && b.text[e - 1] == '\r') ? e - 1 : e;
        b.starts.push_back(p);
        b.ends.push_back(ee);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    next_line_ = b.first + static_cast<long>(b.starts.size());
}

bool LineStream::read_more() {
    while (!at_end_) {
        chunk_.resize(chunk_size_);
        const ssize_t n = ::read(fd_, chunk_.data(), chunk_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed_ = true;
            error_ = errno;
        }
        Block b;
        b.first = next_line_;
        if (n <= 0) {  // the end of the file: what is left is the last line
            at_end_ = true;
            close();
            add_lines(b, partial_, true);
            partial_.clear();
        } else {
            const std::string_view got(chunk_.data(), static_cast<std::size_t>(n));
            const std::size_t last_lf = got.rfind('\n');
            if (last_lf == std::string_view::npos) {  // no line ends in this chunk
                partial_.append(got);
                continue;
            }
            std::string text = std::move(partial_);
            text.append(got.substr(0, last_lf + 1));
            partial_.assign(got.substr(last_lf + 1));
            add_lines(b, text, false);
        }
        if (b.starts.empty()) continue;
        blocks_.push_back(std::move(b));
        return true;
    }
    return false;
}

bool LineStream::line(long n, std::string_view& text) {
    if (n < 1) return false;
    while (blocks_.empty() || n > blocks_.back().last())
        if (!read_more()) return false;
    for (const Block& b : blocks_) {
        if (n > b.last()) continue;
        if (n < b.first) return false;  // released
        const std::size_t k = static_cast<std::size_t>(n - b.first);
        text = std::string_view(b.text.data() + b.starts[k], b.ends[k] - b.starts[k]);
        return true;
    }
    return false;
}

void LineStream::release_before(long n) {
    while (!blocks_.empty() && blocks_.front().last() < n) blocks_.pop_front();
}

bool StreamCursor::next_line(std::string_view& line) {
    if (!s_->line(last_ + 1, line)) return false;
    ++last_;
    return true;
}

}  // namespace common
