// Layouts: parsing a layout text into steps, compiling the steps into a write plan, and
// the cache that parses each layout text once for the whole run.
//
// Outline:
//  1. Parsing turns a layout text into a tree of nodes (descriptors and groups with their
//     repeat counts), then flattens it into a list of steps; the start of the last
//     top-level group is remembered as the reversion point.
//  2. Compiling cuts the steps at the data fields: the controls before each field become
//     one plan entry, with plain controls (literals, X, P) joined into one fixed text.
//  3. A layout without data fields writes the same records every time: they are made
//     once, here.
//  4. The cache keeps every parsed layout; a layout text is parsed once.
#include "common/fio.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "common/fio_detail.h"

namespace fio {

void detail::layout_fault(const std::string& text, const char* what) {
    throw std::logic_error(std::string("layout ") + text + ": " + what);
}

namespace {

// One node of the tree. A group uses `repeat` and `children`; any other node uses `repeat` and
// `step`. A repeat of 0 is allowed and makes the node expand to nothing.
struct Node {
    bool group = false;
    int repeat = 1;
    Step step{Step::Lit};
    std::vector<Node> children;
};

// Recursive descent over the text with one cursor, i_: parse() takes the outer parenthesis, list()
// the items up to the matching ')', and item() calls list() again for a nested group. Literal
// texts go into the caller's string, which must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, std::string& literals) : s_(text), lits_(literals) {}

    std::vector<Node> parse() {
        skip_blanks();
        if (!eat('(')) fail("must start with '('");
        std::vector<Node> nodes = list();
        skip_blanks();
        if (i_ != s_.size()) fail("text after the closing ')'");
        return nodes;
    }

private:
    std::vector<Node> list() {
        std::vector<Node> out;
        for (;;) {
            skip_blanks();
            if (i_ >= s_.size()) fail("missing ')'");
            char ch = s_[i_];
            // The ')' is consumed here, so whoever called list() must have consumed the matching
            // '(' and continues right behind the pair.
            if (ch == ')') {
                ++i_;
                return out;
            }
            // Separators are skipped wherever they stand, so items may follow each other without a
            // comma, and a ':' leaves no step behind.
            if (ch == ',' || ch == ':') {
                ++i_;
                continue;
            }
            item(out);
        }
    }

    void item(std::vector<Node>& out) {
        char ch = s_[i_];
        // Quotes are looked for before any count is read, so a count in front of a quoted text
        // ends in the "unknown edit descriptor" fault.
        if (ch == '\'' || ch == '"') {
            out.push_back(literal(ch));
            return;
        }
        if (ch == '/') {
            ++i_;
            out.push_back(simple(Step::Slash));
            return;
        }
        bool negative = false;
        if (ch == '-' || ch == '+') {
            negative = ch == '-';
            ++i_;
            skip_blanks();
        }
        // -1 means that no number was written, which keeps it apart from an explicit 0: a missing
        // count becomes 1 below, while 0 stays 0.
        int n = -1;
        if (i_ < s_.size() && is_digit(s_[i_])) n = number();
        skip_blanks();
        if (i_ >= s_.size()) fail("unexpected end");
        ch = upper(s_[i_]);
        if (ch == 'P') {
            if (n < 0) fail("scale factor without a number");
            ++i_;
            Node nd = simple(Step::Scale);
            // The narrowing is lossless, since number() stops at 30000 and the negated value fits
            // 16 bits as well.
            nd.step.d = static_cast<std::int16_t>(negative ? -n : n);
            out.push_back(nd);
            return;
        }
        if (negative) fail("sign outside a scale factor");
        if (ch == '(') {
            ++i_;
            Node g;
            g.group = true;
            g.repeat = n < 0 ? 1 : n;
            g.children = list();
            out.push_back(std::move(g));
            return;
        }
        if (ch == '/') {
            ++i_;
            Node nd = simple(Step::Slash);
            nd.repeat = n < 0 ? 1 : n;
            out.push_back(nd);
            return;
        }
        if (ch == 'X') {
            ++i_;
            Node nd = simple(Step::X);
            // The count becomes the width of a single step instead of a repeat: 3X is one step of
            // width 3.
            nd.step.w = static_cast<std::int16_t>(n < 0 ? 1 : n);
            out.push_back(nd);
            return;
        }
        if (ch == 'H') {
            if (n <= 0) fail("Hollerith without a count");
            ++i_;
            // The n characters after the H are taken as they stand, with blanks, quotes and
            // parentheses among them: 3HA,B gives the text "A,B". The bound is checked first
            // because substr would quietly return a shorter piece.
            if (i_ + n > s_.size()) fail("Hollerith text runs past the end");
            out.push_back(literal_text(s_.substr(i_, n)));
            i_ += n;
            return;
        }
        if (ch == 'T') {
            if (n >= 0) fail("repeat count on T");
            ++i_;
            Step::Kind k = Step::T;
            if (i_ < s_.size() && upper(s_[i_]) == 'L') k = Step::TL, ++i_;
            else if (i_ < s_.size() && upper(s_[i_]) == 'R') k = Step::TR, ++i_;
            skip_blanks();
            if (i_ >= s_.size() || !is_digit(s_[i_])) fail("T without a column");
            Node nd = simple(k);
            nd.step.w = static_cast<std::int16_t>(number());
            out.push_back(nd);
            return;
        }
        Node nd;
        nd.repeat = n < 0 ? 1 : n;
        // The letter is consumed before the switch, so each case starts reading at its width.
        ++i_;
        switch (ch) {
            case 'I':
                nd.step.kind = Step::I;
                nd.step.w = static_cast<std::int16_t>(required_number("I without a width"));
                break;
            case 'A':
                nd.step.kind = Step::A;
                skip_blanks();
                // Only A may go without a width. It is stored as 0, which is why the zero-width
                // check below leaves A out.
                nd.step.w = static_cast<std::int16_t>(
                    (i_ < s_.size() && is_digit(s_[i_])) ? number() : 0);
                break;
            case 'F':
            case 'E':
            case 'D':
                nd.step.kind = ch == 'F' ? Step::F : ch == 'E' ? Step::E : Step::D;
                nd.step.w = static_cast<std::int16_t>(required_number("real without a width"));
                skip_blanks();
                if (!eat('.')) fail("real without decimals");
                nd.step.d = static_cast<std::int16_t>(required_number("real without decimals"));
                break;
            default:
                fail("unknown edit descriptor");
        }
        if (nd.step.w == 0 && nd.step.kind != Step::A) fail("zero width");
        out.push_back(nd);
    }

    Node literal(char quote) {
        ++i_;
        std::string text;
        for (;;) {
            if (i_ >= s_.size()) fail("unterminated literal");
            char ch = s_[i_++];
            if (ch == quote) {
                // A doubled quote stands for one quote character and does not end the text:
                // 'it''s' gives it's.
                if (i_ < s_.size() && s_[i_] == quote) {
                    text.push_back(quote);
                    ++i_;
                    continue;
                }
                break;
            }
            text.push_back(ch);
        }
        return literal_text(text);
    }

    Node literal_text(std::string_view text) {
        Node nd = simple(Step::Lit);
        // The step keeps an offset and a length, not a pointer, because the string may move as
        // later literals are appended. Repeated copies of the step share the same stored text.
        nd.step.lit = static_cast<std::uint32_t>(lits_.size());
        nd.step.len = static_cast<std::uint32_t>(text.size());
        lits_.append(text);
        return nd;
    }

    static Node simple(Step::Kind k) {
        Node nd;
        nd.step.kind = k;
        return nd;
    }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    int number() {
        int v = 0;
        while (i_ < s_.size() && is_digit(s_[i_])) {
            v = v * 10 + (s_[i_] - '0');
            // Tested at each digit, so v is at most 30000 before the next multiplication and the
            // int cannot overflow. The limit also lets every number fit the 16-bit step fields.
            if (v > 30000) fail("number too large");
            ++i_;
        }
        return v;
    }
    int required_number(const char* what) {
        skip_blanks();
        if (i_ >= s_.size() || !is_digit(s_[i_])) fail(what);
        return number();
    }
    [[noreturn]] void fail(const char* what) { detail::layout_fault(std::string(s_), what); }

    std::string_view s_;
    std::string& lits_;
    std::size_t i_ = 0;
};

// Unrolls the repeat counts depth first, keeping the written order: 2(I3,X) becomes I3, X, I3, X.
void expand(const std::vector<Node>& nodes, std::vector<Step>& out) {
    for (const Node& n : nodes)
        for (int r = 0; r < n.repeat; ++r) {
            if (n.group) expand(n.children, out);
            else out.push_back(n.step);
        }
}

// These controls amount to a fixed text or a new scale factor, so a run of them can be worked out
// in advance. Slashes and tabs depend on the record being built and are left to step-by-step
// handling.
bool is_plain_control(const Step& s) {
    return s.kind == Step::Lit || s.kind == Step::X || s.kind == Step::Scale;
}

}  // namespace

Format::Format(std::string_view text) : text_(text) {
    Parser p(text, literals_);
    std::vector<Node> nodes = p.parse();
    // The reversion point is the start of the last top-level group, counting what the
    // nodes before it expand to.
    std::size_t last_group = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].group) last_group = i;
    if (last_group < nodes.size()) {
        // The nodes before the group are expanded on their own just to count their steps. For
        // (I5,2(F8.3),/,3(I2)) they give I5, F8.3, F8.3 and the slash, so reversion_ is 4, the
        // first step of the last group.
        std::vector<Node> head(nodes.begin(), nodes.begin() + static_cast<long>(last_group));
        std::vector<Step> tmp;
        expand(head, tmp);
        reversion_ = tmp.size();
    }
    expand(nodes, steps_);
    for (const Step& s : steps_)
        if (s.is_data()) has_data_ = true;
    compile();
    // Must stay after compile(), because the Writer is handed this very object and needs its steps
    // and plan in place.
    if (!has_data_) {  // the same records at every write: made once
        StringSink made;
        Writer(made, *this).end();
        fixed_records_ = std::move(made.records);
    }
}

// The plan entry of the controls steps_[first, last) followed by the field `field` (none:
// the end of the list).
void Format::compile() {
    const auto entry = [this](std::size_t first, std::size_t last, const Step* field) {
        PlanEntry e;
        e.first = static_cast<std::uint32_t>(first);
        e.last = static_cast<std::uint32_t>(last);
        if (field) {
            e.kind = field->kind;
            e.w = field->w;
            e.d = field->d;
        }
        for (std::size_t i = first; i < last; ++i)
            if (!is_plain_control(steps_[i])) e.plain = false;
        if (!e.plain) return e;
        std::string text;
        std::size_t lead = 0;
        for (std::size_t i = first; i < last; ++i) {
            const Step& s = steps_[i];
            if (s.kind == Step::Lit) {
                text.append(literal(s));
                // `lead` ends at the last non-empty literal, so blanks from a trailing X lie
                // beyond it: 'AB',3X gives a text of 5 characters with lead 2.
                if (s.len > 0) lead = text.size();  // an empty literal writes nothing
            } else if (s.kind == Step::X) {
                text.append(static_cast<std::size_t>(s.w), ' ');
            } else {
                // With several scale factors in the run the last one holds, as no field lies
                // between them.
                e.sets_scale = true;
                e.scale = s.d;
            }
        }
        // lead and len are 16-bit. Three steps of 30000X already make 90000 characters. The test
        // comes before plan_text_ is touched, so a rejected text leaves nothing behind.
        if (text.size() > 0xFFFF) {  // longer than an entry can say: run it step by step
            e.plain = false;
            return e;
        }
        e.direct = field && field->kind != Step::A;
        e.text = static_cast<std::uint32_t>(plan_text_.size());
        e.lead = static_cast<std::uint16_t>(lead);
        e.len = static_cast<std::uint16_t>(text.size());
        plan_text_ += text;
        return e;
    };
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].is_data()) fields.push_back(i);
    // Entry k covers the controls after field k-1 and then field k itself. With n fields, plan_[n]
    // holds the controls after the last field and plan_[n + 1] the restart at the reversion point.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        PlanEntry e = entry(k == 0 ? 0 : fields[k - 1] + 1, fields[k], &steps_[fields[k]]);
        e.next = static_cast<std::uint32_t>(k + 1);
        plan_.push_back(e);
    }
    plan_.push_back(entry(fields.empty() ? 0 : fields.back() + 1, steps_.size(), nullptr));
    std::size_t k = 0;
    while (k < fields.size() && fields[k] < reversion_) ++k;
    // The restart entry rejoins the normal chain after its field. For (I5,2(F8.3)) the reversion
    // point is step 1, so k is 1 and next is 2, the second F8.3. If no field follows the reversion
    // point, k is n and the entry's next is its own index.
    PlanEntry r = k < fields.size() ? entry(reversion_, fields[k], &steps_[fields[k]])
                                    : entry(reversion_, steps_.size(), nullptr);
    r.next = static_cast<std::uint32_t>(k + 1);
    plan_.push_back(r);

    // Every record starts at column 1; only forward moves and tabs take it further.
    std::size_t forward = 0, furthest_tab = 0;
    // An upper estimate over the whole list, since slashes do not reset it and TL takes nothing
    // off. (I5,T20,F8.3) gives 5 + 8 + 20 = 33, though its record ends at column 27.
    for (const Step& s : steps_) {
        switch (s.kind) {
            case Step::Lit: forward += s.len; break;
            case Step::T: furthest_tab = std::max(furthest_tab, static_cast<std::size_t>(s.w)); break;
            case Step::X:
            case Step::TR:
            case Step::I:
            case Step::A:
            case Step::F:
            case Step::E:
            case Step::D: forward += static_cast<std::size_t>(s.w); break;
            default: break;
        }
    }
    record_room_ = forward + furthest_tab;
    // Has to follow the last call of entry(), whose offsets are taken from the current end of
    // plan_text_; this way the padding lies behind all the texts.
    plan_text_.append(kCopyPiece, ' ');  // what the last piece of a copy may read
}

// The returned reference stays good while other layouts are added: entries are never erased, and
// the unique_ptr keeps each Format in place when the map rehashes. The key is the exact text, so
// layouts differing only in blanks or case are parsed separately.
const Format& layout(std::string_view text) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::unique_ptr<Format>> cache;
    const std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(std::string(text));
    if (it != cache.end()) return *it->second;
    // Built under the lock, so two threads cannot parse the same text twice; the Format
    // constructor must therefore not call layout(), as the mutex is not recursive. If parsing
    // throws, nothing has been stored and the next call with that text faults again.
    auto f = std::make_unique<Format>(text);
    const Format& ref = *f;
    cache.emplace(std::string(text), std::move(f));
    return ref;
}

}  // namespace fio
