// The console: screen output as text (ANSI escape sequences included) and keyboard input
// one line at a time. Programs talk to a Console so that tests drive them headless with
// scripted answers.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "common/fio.h"

namespace common {

class Console {
public:
    virtual ~Console() = default;
    // Writes raw text (no terminator is added).
    virtual void write(std::string_view text) = 0;
    // Reads one answer line without its terminator; false at end of input.
    virtual bool read_line(std::string& line) = 0;
    // True when a person is watching (pauses are only for them).
    virtual bool interactive() const = 0;
    // True when the screen is a terminal, which draws the escape sequences as the layout
    // they place; false for a log file or a pipe, which would only keep them.
    virtual bool terminal() const { return true; }
    // Makes everything written so far visible.
    virtual void flush() {}
    // A message about the program's use (wrong arguments), apart from the screen; by
    // default it goes where the screen goes.
    virtual void write_error(std::string_view text) { write(text); }
    // True once something written could not be shown (the screen is gone, as a closed
    // pipe is).
    virtual bool screen_lost() const { return false; }
};

// The process's standard input and output. Output is buffered and shown at least every
// tenth of a second, before every answer is read and at the end, so that a fast run does
// not pay a system call for every status line.
class StdConsole : public Console {
public:
    ~StdConsole() override;
    void write(std::string_view text) override;
    bool read_line(std::string& line) override;
    bool interactive() const override;
    bool terminal() const override;  // standard output is one
    void flush() override;
    void write_error(std::string_view text) override;  // standard error
    bool screen_lost() const override { return lost_; }

private:
    std::chrono::steady_clock::time_point last_flush_ = std::chrono::steady_clock::now();
    bool lost_ = false;  // a write to standard output failed
};

// Answers given in advance; everything written is kept in `output`.
class ScriptedConsole : public Console {
public:
    ScriptedConsole() = default;
    explicit ScriptedConsole(std::initializer_list<std::string> answers) : answers_(answers) {}
    void add_answer(std::string a) { answers_.push_back(std::move(a)); }
    void write(std::string_view text) override { output.append(text); }
    bool read_line(std::string& line) override;
    bool interactive() const override { return false; }
    bool terminal() const override { return is_terminal; }
    void write_error(std::string_view text) override { errors.append(text); }
    std::string output;
    std::string errors;
    bool is_terminal = true;  // false: the output stands for a log file or a pipe

private:
    std::deque<std::string> answers_;
};

// A console that shows nothing and has no keyboard (a run without status screen).
class SilentConsole : public Console {
public:
    void write(std::string_view) override {}
    bool read_line(std::string&) override { return false; }
    bool interactive() const override { return false; }
};

// The screen's text for a console that is no terminal (a log file, a pipe): escape
// sequences are left out, and each line is passed on without its leading and trailing
// blanks, or not at all when nothing else is left of it (a colour, a cleared row). Reads,
// the error output and the pauses go to the console it writes to.
class PlainConsole : public Console {
public:
    explicit PlainConsole(Console& to) : to_(to) {}
    ~PlainConsole() override;  // a last line without its newline is passed on
    PlainConsole(const PlainConsole&) = delete;
    PlainConsole& operator=(const PlainConsole&) = delete;
    void write(std::string_view text) override;
    bool read_line(std::string& line) override;
    bool interactive() const override { return to_.interactive(); }
    bool terminal() const override { return false; }
    void flush() override { to_.flush(); }
    void write_error(std::string_view text) override { to_.write_error(text); }

private:
    void end_line();
    enum class Escape { none, started, sequence };  // where an escape sequence is read

    Console& to_;
    std::string line_;  // the text of the line so far, without escape sequences
    Escape escape_ = Escape::none;
};

// Formatted records to the screen: each record is followed by a newline.
class ScreenSink : public fio::RecordSink {
public:
    explicit ScreenSink(Console& c) : console_(c) {}
    void put_record(std::string_view record) override;
    // A record built in place goes to the console with its newline in one write.
    char* begin_record(std::size_t room) override;
    char* extend_record(std::size_t room) override;
    void end_record(std::size_t length) override;
    Console& console() { return console_; }

private:
    Console& console_;
    std::string line_;       // the record being built (kept at its size)
    bool building_ = false;  // a record is being built in line_
};

// Escape character and the cursor sequence ESC "[row;colH".
constexpr char kEsc = '\x1b';
std::string cursor_at(int row, int column);

// Clears the screen: one record whose text is ESC "[2J".
void CLRSCR(fio::RecordSink& unit);

}  // namespace common
