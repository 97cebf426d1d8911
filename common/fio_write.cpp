// The compiled writer: one formatted WRITE statement executed over a layout's plan.
//
// Outline:
//  1. A record is begun in the sink's own buffer when the sink allows it (else in a
//     reused buffer of the writer's thread) with room for the longest record the layout
//     can make.
//  2. Each item takes the next plan entry: its plain controls are copied as one fixed
//     text (other controls run step by step), then the item is edited straight into the
//     columns of its field.
//  3. At the end of the list with items remaining the record is delivered and the plan
//     restarts at its reversion entry; end() runs the controls up to the next field or
//     the end of the list and delivers the last record.
//  4. A layout without data fields is written from the records made when it was parsed.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/fio.h"
#include "common/fio_detail.h"

namespace fio {

using detail::layout_fault;

std::string StringSink::joined(std::string_view sep) const {
    std::string r;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) r += sep;
        r += records[i];
    }
    return r;
}

namespace {

// Record buffers of the statements in progress on this thread that build their records
// outside the sink, kept with their capacity so that a statement allocates nothing once
// the program has warmed up.
struct RecordPool {
    std::vector<std::unique_ptr<std::string>> buffers;
    std::size_t in_use = 0;
};
thread_local RecordPool record_pool;

std::string& take_record_buffer() {
    RecordPool& p = record_pool;
    if (p.in_use == p.buffers.size()) p.buffers.push_back(std::make_unique<std::string>(256, ' '));
    return *p.buffers[p.in_use++];
}

}  // namespace

namespace {
const PlanEntry kAfterTheEnd{};  // where a statement that has ended stands
}  // namespace

Writer::Writer(RecordSink& sink, const Format& format)
    : sink_(sink), f_(format), plan_(format.plan().data()), next_(plan_) {
    begin_record();
}

Writer::~Writer() {
    if (!ended_) end();
    if (buffer_) --record_pool.in_use;
}

void Writer::begin_record() {
    const std::size_t room = f_.record_room() + Format::kCopyPiece;
    pos_ = len_ = 0;
    if (!buffer_) {
        rec_ = sink_.begin_record(room);
        if (rec_) {
            in_place_ = true;
            room_ = room;
            return;
        }
        buffer_ = &take_record_buffer();
    }
    if (buffer_->size() < room) buffer_->resize(room, ' ');
    rec_ = &(*buffer_)[0];
    room_ = buffer_->size();
}

void Writer::need_room(std::size_t n) {
    if (pos_ + n + Format::kCopyPiece <= room_) return;
    const std::size_t room = std::max(pos_ + n + Format::kCopyPiece, 2 * room_);
    if (in_place_) {
        rec_ = sink_.extend_record(room);
        if (!rec_) layout_fault(f_.text(), "the sink cannot extend the record");
    } else {
        buffer_->resize(room, ' ');
        rec_ = &(*buffer_)[0];
    }
    room_ = room;
}

void Writer::deliver(bool more) {
    if (in_place_) sink_.end_record(len_);
    else sink_.put_record(std::string_view(rec_, len_));
    if (more) {
        in_place_ = false;
        begin_record();
    }
}

void Writer::skip_to_pos() { std::memset(rec_ + len_, ' ', pos_ - len_); }

void Writer::put_at(std::string_view text) {
    if (!text.empty()) std::memcpy(columns_at(text.size()), text.data(), text.size());
}

namespace {

constexpr char kBlankPiece[Format::kCopyPiece + 1] = "        ";

// Copies n characters in pieces of Format::kCopyPiece; see there.
inline void copy_in_pieces(char* dst, const char* src, std::size_t n) {
    for (std::size_t i = 0; i < n; i += Format::kCopyPiece) std::memcpy(dst + i, src + i, Format::kCopyPiece);
}

// Blanks n columns in pieces of Format::kCopyPiece, the same way.
inline void blank_in_pieces(char* dst, std::size_t n) {
    for (std::size_t i = 0; i < n; i += Format::kCopyPiece) std::memcpy(dst + i, kBlankPiece, Format::kCopyPiece);
}

}  // namespace

// The controls of a plan entry. Plain controls at the end of the record are one copy of
// their fixed text; the X columns after the last literal are written as blanks only when
// a numeric field follows (it always writes), so that trailing X adds nothing to a record
// that ends there or with empty text. Elsewhere (after a tab back into the record) they
// run step by step, X then skipping over what is there.
inline void Writer::run_controls(const PlanEntry& e, bool field_follows) {
    if (!e.plain || pos_ < len_) return run_steps(e.first, e.last);
    if (e.sets_scale) scale_ = e.scale;
    const std::size_t n = field_follows && e.kind != Step::A ? e.len : e.lead;
    if (n > 0) {
        if (pos_ > len_) skip_to_pos();
        copy_in_pieces(rec_ + pos_, f_.plan_text(e), n);
        len_ = pos_ + n;
    }
    pos_ += e.len;
}

void Writer::run_steps(std::size_t first, std::size_t last) {
    const auto& st = f_.steps();
    for (std::size_t i = first; i < last; ++i) {
        const Step& s = st[i];
        switch (s.kind) {
            case Step::Lit: put_at(f_.literal(s)); break;
            case Step::X: pos_ += static_cast<std::size_t>(s.w); break;
            case Step::T: pos_ = s.w > 0 ? static_cast<std::size_t>(s.w - 1) : 0; break;
            case Step::TL:
                pos_ = pos_ > static_cast<std::size_t>(s.w) ? pos_ - static_cast<std::size_t>(s.w) : 0;
                break;
            case Step::TR: pos_ += static_cast<std::size_t>(s.w); break;
            case Step::Slash: deliver(true); break;
            case Step::Scale: scale_ = s.d; break;
            default: break;
        }
    }
}

// The usual case: plain controls at the end of the record, then a numeric field, which
// always writes. The fixed text goes in whole, its X columns as blanks, and the field's
// columns follow it; the editing that comes last is all there is left to do.
inline bool Writer::direct(const PlanEntry& e) const { return e.direct && pos_ == len_; }

inline char* Writer::direct_field(const PlanEntry& e) {
    if (e.sets_scale) scale_ = e.scale;
    char* const at = rec_ + pos_;
    const char* const text = f_.plan_text(e);
    std::memcpy(at, text, Format::kCopyPiece);  // most fixed texts are one piece
    if (e.len > Format::kCopyPiece) copy_in_pieces(at, text, e.len);
    pos_ += e.len + static_cast<std::size_t>(e.w);
    len_ = pos_;
    next_ = plan_ + e.next;
    return at + e.len;
}

// Any other case (text fields among them): the controls run as they must.
const PlanEntry& Writer::next_field_by_steps() {
    if (ended_) layout_fault(f_.text(), "item after the end of the statement");
    const PlanEntry* e = next_;
    if (e->kind == Step::Lit) {  // the end of the list: a new record from the reversion point
        if (!f_.has_data()) layout_fault(f_.text(), "items left but no data field");
        run_controls(*e, false);
        deliver(true);
        e = &f_.reversion_entry();
        if (e->kind == Step::Lit) layout_fault(f_.text(), "items left but no data field");
    }
    run_controls(*e, true);
    next_ = plan_ + e->next;
    return *e;
}

// Numeric fields are edited straight into their columns of the record. The other cases are
// kept out of line, so that the usual one saves nothing across its editing.
void Writer::put_integer(long long v) {
    const PlanEntry& e = *next_;
    if (!direct(e)) return put_integer_by_steps(v);
    return edit_integer(direct_field(e), e, v);
}

[[gnu::noinline]] void Writer::put_integer_by_steps(long long v) {
    const PlanEntry& e = next_field_by_steps();
    edit_integer(columns_at(static_cast<std::size_t>(e.w)), e, v);
}

inline void Writer::edit_integer(char* out, const PlanEntry& e, long long v) {
    switch (e.kind) {
        case Step::I: return detail::edit_i(out, e.w, v);
        case Step::F: return detail::edit_f(out, e.w, e.d, scale_, static_cast<double>(v));
        case Step::E: return detail::edit_e(out, e.w, e.d, scale_, 'E', static_cast<double>(v));
        case Step::D: return detail::edit_e(out, e.w, e.d, scale_, 'D', static_cast<double>(v));
        default: layout_fault(f_.text(), "integer item for a text field");
    }
}

void Writer::put_real(double v) {
    const PlanEntry& e = *next_;
    if (!direct(e) || e.kind == Step::I) return put_real_by_steps(v);
    return edit_real(direct_field(e), e, v);
}

[[gnu::noinline]] void Writer::put_real_by_steps(double v) {
    const PlanEntry& e = next_field_by_steps();
    if (e.kind == Step::I || e.kind == Step::A) layout_fault(f_.text(), "real item for a non-real field");
    edit_real(columns_at(static_cast<std::size_t>(e.w)), e, v);
}

inline void Writer::edit_real(char* out, const PlanEntry& e, double v) {
    switch (e.kind) {
        case Step::F: return detail::edit_f(out, e.w, e.d, scale_, v);
        case Step::E: return detail::edit_e(out, e.w, e.d, scale_, 'E', v);
        default: return detail::edit_e(out, e.w, e.d, scale_, 'D', v);
    }
}

namespace {

// Copies n characters, n = 8 .. 16 in two pieces.
inline void copy_short(char* dst, const char* src, std::size_t n) {
    if (n < 8 || n > 16) return static_cast<void>(std::memcpy(dst, src, n));
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
}

}  // namespace

// Text longer than its field keeps its first characters; shorter text is right-justified.
// Text that writes after plain controls at the end of the record takes them in one copy
// (X columns as blanks, as the text then writes after them).
void Writer::put_text(std::string_view t) {
    const PlanEntry& e = *next_;
    if (e.kind == Step::A && e.plain && e.w > 0 && !t.empty() && pos_ == len_) {
        if (e.sets_scale) scale_ = e.scale;
        char* const at = rec_ + pos_;
        const char* const text = f_.plan_text(e);
        std::memcpy(at, text, Format::kCopyPiece);
        if (e.len > Format::kCopyPiece) copy_in_pieces(at, text, e.len);
        char* const out = at + e.len;
        const std::size_t w = static_cast<std::size_t>(e.w);
        if (t.size() >= w) {
            copy_short(out, t.data(), w);
        } else {
            const std::size_t pad = w - t.size();
            blank_in_pieces(out, pad);  // the record's spare room takes what is past the text
            copy_short(out + pad, t.data(), t.size());
        }
        pos_ += e.len + w;
        len_ = pos_;
        next_ = plan_ + e.next;
        return;
    }
    put_text_by_steps(t);
}

[[gnu::noinline]] void Writer::put_text_by_steps(std::string_view t) {
    const PlanEntry& e = next_field_by_steps();
    if (e.kind != Step::A) layout_fault(f_.text(), "text item for a numeric field");
    const std::size_t w = static_cast<std::size_t>(e.w);
    if (w == 0) {
        need_room(t.size() + f_.record_room());  // the text, then whatever may follow it
        put_at(t);
    } else if (w <= t.size()) {
        put_at(t.substr(0, w));
    } else {
        pos_ += w - t.size();
        put_at(t);
    }
}

void write_fixed(RecordSink& sink, const Format& f) {
    if (f.has_data()) layout_fault(f.text(), "fixed records of a layout with data fields");
    for (const std::string& r : f.fixed_records()) sink.put_record(r);
}

void Writer::end() {
    if (ended_) return;
    run_controls(*next_, false);
    deliver(false);
    ended_ = true;
    next_ = &kAfterTheEnd;
}

}  // namespace fio
