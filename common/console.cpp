/*
 * Carries screen text out and answers in, and turns formatted records into newline-ended lines.
 * Standard output is buffered and flushed by elapsed time, before input or an error message, and
 * on destruction. ScreenSink lends its own buffer for a record: begin_record, extend_record when
 * more room is needed, then end_record, which sends it.
 */
#include "common/console.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>

namespace common {

StdConsole::~StdConsole() { flush(); }

void StdConsole::write(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    // The time is checked only during a write: text written 40 ms after a flush stays buffered
    // until a later write comes due or something else flushes.
    if (std::chrono::steady_clock::now() - last_flush_ >= std::chrono::milliseconds(100)) flush();
}

void StdConsole::flush() {
    std::fflush(stdout);
    last_flush_ = std::chrono::steady_clock::now();
}

void StdConsole::write_error(std::string_view text) {
    flush();
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool StdConsole::read_line(std::string& line) {
    flush();
    if (!std::getline(std::cin, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool StdConsole::interactive() const { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool ScriptedConsole::read_line(std::string& line) {
    if (answers_.empty()) return false;
    line = std::move(answers_.front());
    answers_.pop_front();
    return true;
}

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
    // The extra character is for the newline end_record adds, so room 80 needs 81. Growing keeps
    // the text already built but can move it, so callers must continue with the returned pointer.
    if (line_.size() < room + 1) line_.resize(room + 1);
    return &line_[0];
}

void ScreenSink::end_record(std::size_t length) {
    building_ = false;
    line_[length] = '\n';
    console_.write(std::string_view(line_.data(), length + 1));
}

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
    static const fio::Format& f = fio::layout("(1X,A4)");
    fio::write(unit, f, std::string(1, kEsc) + "[2J");
}

}  // namespace common
