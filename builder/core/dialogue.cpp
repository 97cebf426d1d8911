// The builder's dialogue layer: screen and transcript output, prompts and the answer rules.
#include "builder/core/dialogue.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace builder {

namespace {

constexpr std::size_t kScreenWidth = 80;  // columns of the console

// Splits at the last newline, which goes to neither part: "a\nb\nc" gives "c" and leaves "a\nb" in
// `before`. Both results are views into the caller's prompt, so they last only as long as its text
// does.
std::string_view last_line(std::string_view prompt, std::string_view& before) {
    const std::size_t nl = prompt.rfind('\n');
    if (nl == std::string_view::npos) {
        before = {};
        return prompt;
    }
    before = prompt.substr(0, nl);
    return prompt.substr(nl + 1);
}

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string_view without_blanks_after(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Both ends belong to the range unless their flag excludes them. A NaN would pass each of these
// comparisons, so callers must refuse one first, as read_number does.
bool Range::holds(double v) const {
    if (v < low || v > high) return false;
    if (above_low && v == low) return false;
    if (below_high && v == high) return false;
    return true;
}

bool Dialogue::open_transcript(const std::filesystem::path& path) {
    transcript_name_ = path.filename().string();
    transcript_lost_ = false;
    return transcript_.open(path, common::OutputFile::Mode::replace, "\n", common::OutputFile::Guard{true, true});
}

bool Dialogue::save_transcript() {
    if (transcript_lost_) return false;
    if (!transcript_.is_open() || transcript_.flush()) return true;
    // Set before the message goes out, so that later calls return at the top and the loss is
    // announced only once.
    transcript_lost_ = true;
    wrapped(" " + transcript_name_ + " could not be written (" + common::failure_text(transcript_.error()) +
            "): the record of this session ends before this point.");
    return false;
}

bool Dialogue::close_transcript() {
    const bool saved = save_transcript();
    // close() stands first in the condition so that the file is closed even when the save failed.
    return transcript_.close() && saved;
}

void Dialogue::put_record(std::string_view line) {
    screen_.put_record(line);
    transcript_.put_record(line);
}

void Dialogue::lines(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) put_record(t);
}

void Dialogue::wrapped(std::string_view text) {
    // Each piece before a newline is wrapped by a call of its own and so gets its own indentation;
    // the loop below handles what follows the last newline.
    for (std::size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n')) {
        wrapped(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    // Text with nothing but blanks has no first non-blank; the minimum then gives its length, and
    // one empty line is shown.
    const std::size_t indent = std::min(text.find_first_not_of(' '), text.size());
    std::string_view rest = without_blanks_after(text);
    std::string prefix;  // blank for the first line, the indentation for the others
    for (;;) {
        if (prefix.size() + rest.size() <= kScreenWidth) {
            put_record(prefix + std::string(rest));
            return;
        }
        const std::size_t room = kScreenWidth - prefix.size();
        // The search includes the position just past the last free column, so a word may end
        // exactly at the edge: with an indentation of 2, room is 78 and a blank at index 78 still
        // gives a full line of 80.
        std::size_t cut = rest.rfind(' ', room);
        // On the first line a blank inside the indentation is no place to break, since cutting
        // there would put out an empty line.
        if (cut == std::string_view::npos || cut <= (prefix.empty() ? indent : 0)) cut = room;  // one long word
        put_record(prefix + std::string(without_blanks_after(rest.substr(0, cut))));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        prefix.assign(indent, ' ');
    }
}

void Dialogue::clear() { common::CLRSCR(screen_); }

void Dialogue::attributes(std::string_view escape_sequence) {
    console_.write(escape_sequence);
    console_.write("\n");
}

std::string Dialogue::ask(std::string_view prompt) {
    std::string_view before;
    const std::string_view shown = last_line(prompt, before);
    // A prompt such as "\nName?" also leaves `before` empty, but its blank line must still be
    // shown; hence the second test.
    if (!before.empty() || prompt.find('\n') != std::string_view::npos) {
        std::size_t start = 0;
        // With <= an empty `before`, or one that ends in a newline, still yields its final empty
        // line.
        while (start <= before.size()) {
            const std::size_t nl = before.find('\n', start);
            const std::size_t end = nl == std::string_view::npos ? before.size() : nl;
            put_record(before.substr(start, end - start));
            if (nl == std::string_view::npos) break;
            start = nl + 1;
        }
    }
    save_transcript();  // before the prompt shows: what a user sees is saved
    console_.write(shown);
    console_.flush();
    if (console_.screen_lost()) {
        // The unanswered prompt is recorded on its own, so the transcript shows where the session
        // stopped.
        transcript_.put_record(shown);
        throw EndOfInput{true};
    }
    std::string answer;
    if (!console_.read_line(answer)) {
        transcript_.put_record(shown);
        console_.write("\n");
        throw EndOfInput{};
    }
    if (!console_.interactive()) {  // no echo of the typed line: show it
        console_.write(answer);
        console_.write("\n");
    }
    // Goes to the transcript alone, because the console already shows both prompt and answer.
    std::string record(shown);
    record += ' ';
    record += answer;
    transcript_.put_record(record);
    return answer;
}

std::optional<char> Dialogue::letter(std::string_view prompt, std::string_view offered, char deflt) {
    const std::string a = ask(prompt);
    char c = a.empty() ? ' ' : a[0];
    // A blank in column 1 counts as ENTER, whatever follows it. The default is returned without
    // being checked against `offered`.
    if (c == ' ') {
        if (deflt == 0) return std::nullopt;
        return deflt;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (offered.find(c) == std::string_view::npos) return std::nullopt;
    return c;
}

char Dialogue::choose(std::string_view prompt, std::string_view offered, char deflt) {
    for (;;)
        if (auto c = letter(prompt, offered, deflt)) return *c;
}

void Dialogue::expected(const Range& r, bool whole_number) {
    // The limits are named only when they fit a long; those of a default Range are far too large
    // to convert.
    if (whole_number && r.refusal.empty() && r.low >= -2.0e9 && r.high <= 2.0e9) {
        // An excluded whole limit moves by one, a fractional one to the nearest whole number
        // inside: above 0 gives 1, below 10 gives 9, below 10.5 gives 10.
        const long low = static_cast<long>(r.above_low ? std::floor(r.low) + 1.0 : std::ceil(r.low));
        const long high = static_cast<long>(r.below_high ? std::ceil(r.high) - 1.0 : std::floor(r.high));
        line(" A whole number from " + std::to_string(low) + " to " + std::to_string(high) + " is expected here.");
        return;
    }
    line(whole_number ? " A whole number is expected here." : " A number is expected here.");
    if (!r.refusal.empty()) line(r.refusal);
}

double Dialogue::number(std::string_view prompt, const Range& r) {
    for (;;) {
        double v = 0.0;
        const std::string a = ask(prompt);
        if (!read_number(a, v)) {
            if (!is_blank(a)) expected(r, false);
            continue;
        }
        // Both tests are needed: 1E-40 may lie within the range and still be too small to keep,
        // which gets its own message.
        if (r.holds(v) && storable(v)) return v;
        if (!r.holds(v)) {
            if (!r.refusal.empty()) line(r.refusal);
        } else {
            line(kUnstorable);
        }
    }
}

long Dialogue::whole(std::string_view prompt, const Range& r) {
    for (;;) {
        double v = 0.0;
        const std::string a = ask(prompt);
        // The bound of 2.0e9 keeps the conversion below within even a 32-bit long. An answer such
        // as 3.5 is handled like an unreadable one, while 3.0 is accepted.
        if (!read_number(a, v) || v != std::floor(v) || std::fabs(v) > 2.0e9) {
            if (!is_blank(a)) expected(r, true);
            continue;
        }
        if (r.holds(v)) return static_cast<long>(v);
        if (!r.refusal.empty()) line(r.refusal);
    }
}

// Asks only once and leaves any repetition to the caller. With width 3 the answer "12345" is read
// as 123.
std::optional<int> Dialogue::columns(std::string_view prompt, int width) {
    const std::string a = ask(prompt);
    const std::string_view field = std::string_view(a).substr(0, static_cast<std::size_t>(width));
    if (is_blank(field)) return 0;
    long long v = 0;
    if (!fio::parse_int(field, v)) return std::nullopt;
    return static_cast<int>(v);
}

std::string Dialogue::text(std::string_view prompt, std::size_t width) {
    std::string a = ask(prompt);
    // Cut before trimming, so that blanks the cut leaves at the end go too: "AB   CD" at width 5
    // becomes "AB".
    if (a.size() > width) a.resize(width);
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.pop_back();
    return a;
}

void Dialogue::pause(std::string_view text) { ask(text); }

bool storable(double v) {
    const float kept = static_cast<float>(v);
    // Zero needs its own test because it is not a normal number. 1E-50 turns into 0 and 1E-40 into
    // a subnormal, so both are refused; infinity passes here, which leaves the upper end to the
    // Range.
    return v == 0.0 || std::isnormal(kept) || std::isinf(kept);
}

// `value` is set only on success; otherwise the caller's number stays as it was.
bool read_number(std::string_view answer, double& value) {
    if (is_blank(answer)) return false;
    double v = 0.0;
    if (!fio::read_list_number(answer, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace builder
