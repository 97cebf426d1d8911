// The builder's dialogue with the user. Every screen line goes to the console and to the
// transcript SAMPLE.QUE; a prompt leaves the cursor at its end, and its line is copied to
// the transcript followed by one blank and the answer as typed. Answers follow one set of
// rules: one line per answer; a one-character answer is column 1, folded to upper case;
// ENTER takes the default a prompt shows (a prompt without one asks again); numbers are
// read in free form, and one that cannot be read asks again; file names and titles are
// the first columns of the line; a number that cannot be read gets a line saying what the
// prompt takes. When the keyboard input ends, or the screen is gone, EndOfInput is thrown
// and the run stops in order. The transcript is written out before every answer is
// awaited, so that it holds the session up to the last prompt; when it cannot be, the
// screen says so once.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/files.h"
#include "common/fio.h"

namespace builder {

// The keyboard input ended while an answer was awaited, or the screen is gone.
struct EndOfInput {
    bool screen_lost = false;  // the screen could not be written
};

// The numbers a numeric prompt takes.
struct Range {
    double low = -std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
    bool above_low = false;    // low itself is refused
    bool below_high = false;   // high itself is refused
    std::string_view refusal;  // the line shown for a number outside; empty: the prompt again only
    bool holds(double v) const;
};

class Dialogue : public fio::RecordSink {
public:
    explicit Dialogue(common::Console& console) : console_(console), screen_(console) {}

    // The transcript, locked for the session; false (transcript_error()) when the file is in
    // use, is not a plain file or cannot be written.
    bool open_transcript(const std::filesystem::path& path);
    int transcript_error() const { return transcript_.error(); }
    // Writes out what the transcript holds; false once anything of it could not be written.
    bool save_transcript();
    bool close_transcript();

    // Screen output, copied to the transcript.
    void put_record(std::string_view line) override;
    void line(std::string_view text = {}) { put_record(text); }
    void lines(std::initializer_list<std::string_view> texts);
    template <class... A>
    void show(const fio::Format& f, const A&... a) { fio::write(*this, f, a...); }
    // A message of any length as lines of at most 80 columns, broken between words (and at
    // each newline); the lines after the first of a line are indented as the first.
    void wrapped(std::string_view text);
    // Screen only: the screen clear and display attributes.
    void clear();
    void attributes(std::string_view escape_sequence);

    // The answer line to a prompt, as typed. A prompt of several lines shows all but its
    // last as screen lines; the last is the prompt line.
    std::string ask(std::string_view prompt);
    // A one-character answer: column 1, folded to upper case; ENTER gives `deflt` (0: no
    // default). Nothing when the answer is not offered.
    std::optional<char> letter(std::string_view prompt, std::string_view offered, char deflt = 0);
    // The same, asked until the answer is offered.
    char choose(std::string_view prompt, std::string_view offered, char deflt = 0);
    // A free-form number within `r` that the builder can keep (storable), asked until one
    // is given.
    double number(std::string_view prompt, const Range& r = {});
    // A whole number within `r`, asked until one is given.
    long whole(std::string_view prompt, const Range& r = {});
    // An integer read from the first `width` columns (blank = 0); nothing when unreadable.
    std::optional<int> columns(std::string_view prompt, int width);
    // The first `width` columns of the answer, trailing blanks removed.
    std::string text(std::string_view prompt, std::size_t width);
    // "Press ENTER to continue" and any line.
    void pause(std::string_view text = " Press ENTER to continue");

    common::Console& console() { return console_; }
    // The transcript alone (listings that do not go to the screen).
    fio::RecordSink& transcript() { return transcript_; }

private:
    // The line that says what a numeric prompt takes, for an answer that is no number.
    void expected(const Range& r, bool whole_number);

    common::Console& console_;
    common::ScreenSink screen_;
    common::OutputFile transcript_;
    std::string transcript_name_;  // its file name, for the message that it is lost
    bool transcript_lost_ = false; // a write of the transcript failed (the screen said so)
};

// False for a number the builder cannot keep because it is too small: it stores its reals
// in single precision, where a value below 1.2E-38 in magnitude would become 0 or lose its
// digits. (The upper end, 3.4E+38, is each prompt's range.) A number answer must be 0 or
// at least that large.
bool storable(double v);
constexpr std::string_view kUnstorable = " The value must be 0 or at least 1.2E-38 in magnitude.";

// Free-form reading of one number; false when the answer is empty, unreadable or not finite.
bool read_number(std::string_view answer, double& value);

}  // namespace builder
