/*
 * Moves screen text to the process's streams or through a filter for plain output, and brings
 * answer lines back. Text bound for a log passes through PlainConsole, which gathers it into whole
 * lines before handing them to the console it wraps. ScreenSink turns formatted records into
 * console writes, either ready made or built in its own buffer by begin, extend and end in that
 * order.
 */
#include "common/console.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>

namespace common {

StdConsole::~StdConsole() { flush(); }

void StdConsole::write(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) lost_ = true;
    // The age is tested only when something is written, so text followed by a long silence needs
    // an explicit flush to appear.
    if (std::chrono::steady_clock::now() - last_flush_ >= std::chrono::milliseconds(100)) flush();
}

void StdConsole::flush() {
    // Buffered text may fail only here, after fwrite has accepted it.
    if (std::fflush(stdout) != 0) lost_ = true;
    last_flush_ = std::chrono::steady_clock::now();
}

void StdConsole::write_error(std::string_view text) {
    // Screen text written earlier comes out before the message.
    flush();
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool StdConsole::read_line(std::string& line) {
    flush();
    if (!std::getline(std::cin, line)) return false;
    // A line ended by CR LF still holds its CR after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool StdConsole::interactive() const { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool StdConsole::terminal() const { return isatty(STDOUT_FILENO); }

PlainConsole::~PlainConsole() { end_line(); }

// An escape sequence is ESC and one character, or ESC "[" up to the first character from
// '@' to '~' (the H of a cursor place, the m of a colour, the J of a cleared screen).
void PlainConsole::write(std::string_view text) {
    // The state outlasts the call, so a sequence split over two writes is still dropped. For ESC
    // "[2;5HpH", the H after 5 ends the sequence and "pH" is kept.
    for (const char c : text) {
        switch (escape_) {
            // '[' itself lies between '@' and '~', so it needs this step of its own or it would
            // end the sequence at once.
            case Escape::started: escape_ = c == '[' ? Escape::sequence : Escape::none; continue;
            case Escape::sequence:
                if (c >= '@' && c <= '~') escape_ = Escape::none;
                continue;
            case Escape::none: break;
        }
        if (c == kEsc) escape_ = Escape::started;
        else if (c == '\n') end_line();
        else line_ += c;
    }
}

// Inner blanks stay: "  a b \r" goes on as "a b".
void PlainConsole::end_line() {
    const std::size_t first = line_.find_first_not_of(" \r");
    if (first != std::string::npos) {
        const std::size_t last = line_.find_last_not_of(" \r");
        to_.write(std::string_view(line_).substr(first, last - first + 1));
        to_.write("\n");
    }
    line_.clear();
}

bool PlainConsole::read_line(std::string& line) {
    end_line();  // the question, when it does not end its line
    return to_.read_line(line);
}

bool ScriptedConsole::read_line(std::string& line) {
    if (answers_.empty()) return false;
    line = std::move(answers_.front());
    answers_.pop_front();
    return true;
}

// Goes out at once, so a record put while another is being built appears before it.
void ScreenSink::put_record(std::string_view record) {
    console_.write(record);
    console_.write("\n");
}

char* ScreenSink::begin_record(std::size_t room) {
    if (building_) return nullptr;  // a statement within another builds its own
    building_ = true;
    return extend_record(room);
}

char* ScreenSink::extend_record(std::size_t room) {
    // The extra character is for the newline that end_record adds.
    if (line_.size() < room + 1) line_.resize(room + 1);
    // Growing may move the text, so a pointer from an earlier call must be replaced by this one.
    return &line_[0];
}

// The length must not exceed the room last asked for.
void ScreenSink::end_record(std::size_t length) {
    building_ = false;
    line_[length] = '\n';
    console_.write(std::string_view(line_.data(), length + 1));
}

// Row 2, column 15 gives ESC "[2;15H". to_chars writes no terminator, so its end pointer bounds
// each append.
std::string cursor_at(int row, int column) {
    std::string s = {kEsc, '['};
    char digits[16];
    s.append(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
    s += ';';
    s.append(digits, std::to_chars(digits, digits + sizeof digits, column).ptr);
    s += 'H';
    return s;
}

void CLRSCR(fio::RecordSink& unit) {
    // A4 holds exactly the four characters ESC, '[', '2' and 'J'.
    static const fio::Format& f = fio::layout("(1X,A4)");
    fio::write(unit, f, std::string(1, kEsc) + "[2J");
}

}  // namespace common
