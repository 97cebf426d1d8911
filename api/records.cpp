// The records of a problem held in memory, in the order of the problem file, and their
// reading by problem input:
//   1. the order: titles, conditions, options, the sweep, the adsorption header and its
//      surfaces, the components and their terminator, the type-change blocks and their
//      terminator, the added-species blocks and theirs, each with the line it ends on;
//   2. a read takes the next record when it is of the kind asked for (otherwise the
//      problem ends there, as a file that holds something else would);
//   3. a value that is not a finite number is an unreadable field, at the line and
//      column the problem file would hold it.
#include "api/records.h"

#include <cmath>
#include <string>

namespace corvane::detail {

namespace {

constexpr int kValuesPerLine = 6;     // listed sweep values on one line
constexpr int kSpeciesLines = 4;      // lines of one added species
// Columns where the written layouts put their numbers.
constexpr int kActivityValueWidth = 7;   // 1X,F6.2
constexpr int kTotalValueWidth = 11;     // 1X,E10.3
constexpr int kPairWidth = 12;           // F7.3,1X,I3,1X

}  // namespace

RecordOrder::RecordOrder(const ProblemRecords& p) {
    // Every block header and terminator, made first so that they stay where they are.
    headers_.reserve(p.type_blocks.size() + p.added_blocks.size() + 2);
    for (const auto& b : p.type_blocks) headers_.push_back({b.type, static_cast<int>(b.entries.size())});
    headers_.push_back({0, 0});
    for (const auto& b : p.added_blocks) headers_.push_back({b.type, static_cast<int>(b.species.size())});
    headers_.push_back({0, 0});

    add({&p.title1});
    add({&p.title2});
    add({&p.conditions});
    add({&p.options});
    const int sweep_kind = p.options.digit[10];
    if (sweep_kind == 2) {
        add({&p.sweep_header});
        const int values = p.sweep_header.count - 1;
        if (values >= 1) add({&p.sweep_values, 0, (values + kValuesPerLine - 1) / kValuesPerLine});
    }
    add({&p.adsorption});
    if (p.adsorption.ads_class > 0)
        for (std::size_t k = 0; k < p.surfaces.size(); ++k) add({&p.surfaces[k], 0, 1, -1, k});
    for (std::size_t k = 0; k < p.components.size(); ++k) add({&p.components[k], 0, 1, -1, k});
    add({&end_of_components_});
    std::size_t h = 0;
    for (std::size_t b = 0; b < p.type_blocks.size(); ++b) {
        add({&headers_[h++], 0, 1, static_cast<int>(b)});
        for (std::size_t k = 0; k < p.type_blocks[b].entries.size(); ++k)
            add({&p.type_blocks[b].entries[k], 0, 1, static_cast<int>(b), k});
    }
    add({&headers_[h++]});
    for (std::size_t b = 0; b < p.added_blocks.size(); ++b) {
        add({&headers_[h++], 0, 1, static_cast<int>(b)});
        for (std::size_t k = 0; k < p.added_blocks[b].species.size(); ++k)
            add({&p.added_blocks[b].species[k], 0, kSpeciesLines, static_cast<int>(b), k});
    }
    add({&headers_[h++]});
}

void RecordOrder::add(RecordAt r) {
    line_ += r.lines;
    r.line = line_;
    at_.push_back(r);
}

fio::ReadStatus MemorySource::bad(int line, int column, double value) {
    error_.line = line;
    error_.column = column;
    error_.field = std::to_string(value);
    next_ = order_.records().size();  // nothing is read after an unreadable field
    return fio::ReadStatus::bad_field;
}

fio::ReadStatus MemorySource::check(const model::ConditionsLine& r, const RecordAt& at) {
    if (!std::isfinite(r.temp_c)) return bad(at.line, 1, r.temp_c);
    if (!std::isfinite(r.ionic_strength)) return bad(at.line, 13, r.ionic_strength);
    return fio::ReadStatus::ok;
}

fio::ReadStatus MemorySource::check(const model::SweepValues& r, const RecordAt& at) {
    const int first_line = at.line - at.lines + 1;
    const int width = r.activity ? kActivityValueWidth : kTotalValueWidth;
    for (int k = 0; k + 2 <= r.count && k < static_cast<int>(r.value.size()); ++k)
        if (!std::isfinite(r.value[static_cast<std::size_t>(k)]))
            return bad(first_line + k / kValuesPerLine, 2 + (k % kValuesPerLine) * width,
                       r.value[static_cast<std::size_t>(k)]);
    return fio::ReadStatus::ok;
}

fio::ReadStatus MemorySource::check(const model::SurfaceLine& r, const RecordAt& at) {
    const double v[] = {r.solid, r.area, r.c1, r.c2};
    const int column[] = {1, 11, 19, 25};
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(v[k])) return bad(at.line, column[k], v[k]);
    return fio::ReadStatus::ok;
}

fio::ReadStatus MemorySource::check(const model::ComponentLine& r, const RecordAt& at) {
    if (!std::isfinite(r.total)) return bad(at.line, 9, r.total);
    if (!std::isfinite(r.log_guess)) return bad(at.line, 20, r.log_guess);
    return fio::ReadStatus::ok;
}

fio::ReadStatus MemorySource::check(const model::TypeChange& r, const RecordAt& at) {
    if (!std::isfinite(r.logk)) return bad(at.line, 10, r.logk);
    if (!std::isfinite(r.dh)) return bad(at.line, 21, r.dh);
    if (r.finite_solid && !std::isfinite(r.amount)) return bad(at.line, 32, r.amount);
    return fio::ReadStatus::ok;
}

fio::ReadStatus MemorySource::check(const model::AddedSpecies& r, const RecordAt& at) {
    const int first = at.line - at.lines + 1;
    const common::ThermoRecord& t = r.rec;
    const double line1[] = {t.dh, t.logk, t.min_logk, t.max_logk, t.z, t.dha, t.dhb, t.gfw};
    const int column1[] = {21, 31, 41, 49, 57, 62, 67, 72};
    for (int k = 0; k < 8; ++k)
        if (!std::isfinite(line1[k])) return bad(first, column1[k], line1[k]);
    if (!std::isfinite(t.alk)) return bad(first + 1, 1, t.alk);
    for (int k = 0; k < 12; ++k) {
        const double c = t.coef[static_cast<std::size_t>(k)];
        if (std::isfinite(c)) continue;
        return k < 6 ? bad(first + 1, 9 + k * kPairWidth, c) : bad(first + 2, 1 + (k - 6) * kPairWidth, c);
    }
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(r.balance_coef[static_cast<std::size_t>(k)]))
            return bad(first + 3, 2 + k * kPairWidth, r.balance_coef[static_cast<std::size_t>(k)]);
    return fio::ReadStatus::ok;
}

}  // namespace corvane::detail
