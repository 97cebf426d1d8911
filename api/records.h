// The library's own parts (not for its users): a problem as the records of a problem file
// in full precision, the source that hands them to problem input, and the line each record
// ends on in the problem file they would be written to.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "model/input/problem_records.h"

namespace corvane::detail {

// One problem of a problem file, record by record (the spreadsheet selection, which only
// a report run has, is never made).
struct ProblemRecords {
    model::TitleLine title1, title2;
    model::ConditionsLine conditions;
    double soil_mass = 0.0;                  // written after the conditions, read by nobody
    model::OptionsLine options;
    model::SweepHeader sweep_header;         // when option 11 is 2
    model::SweepValues sweep_values;
    model::AdsorptionHeader adsorption;
    std::vector<model::SurfaceLine> surfaces;
    std::vector<model::ComponentLine> components;
    std::vector<common::Text<20>> component_names;  // the names the written lines carry as notes
    struct TypeBlock {
        int type = 0;
        std::vector<model::TypeChange> entries;
        std::vector<common::Text<20>> names;   // notes of the written lines
    };
    std::vector<TypeBlock> type_blocks;
    struct AddedBlock {
        int type = 0;
        std::vector<model::AddedSpecies> species;
    };
    std::vector<AddedBlock> added_blocks;
};

// The records in the order of the file, each with the line it ends on. Terminators (the
// component line with ID 0, the block headers of type 0) are records of their own.
struct RecordAt {
    std::variant<const model::TitleLine*, const model::ConditionsLine*, const model::OptionsLine*,
                 const model::SweepHeader*, const model::SweepValues*, const model::AdsorptionHeader*,
                 const model::SurfaceLine*, const model::ComponentLine*, const model::BlockHeader*,
                 const model::TypeChange*, const model::AddedSpecies*>
        record;
    int line = 0;        // line of the problem file on which the record ends
    int lines = 1;       // lines it takes
    int block = -1;      // its block (type change or added species), -1 for the others
    std::size_t k = 0;   // its place in its list
};

class RecordOrder {
public:
    explicit RecordOrder(const ProblemRecords& p);
    RecordOrder(const RecordOrder&) = delete;  // it points into itself
    RecordOrder& operator=(const RecordOrder&) = delete;
    const std::vector<RecordAt>& records() const { return at_; }

private:
    void add(RecordAt r);
    std::vector<RecordAt> at_;
    std::vector<model::BlockHeader> headers_;  // the block headers and terminators, in order
    model::ComponentLine end_of_components_;
    int line_ = 0;
};

// Hands problem input the records of one problem held in memory. A value that is not a
// finite number is an unreadable field, at the line and column it would have in the file.
class MemorySource final : public model::ProblemSource {
public:
    explicit MemorySource(const ProblemRecords& p) : order_(p) {}
    fio::ReadStatus read(model::TitleLine& r) override { return take(r); }
    fio::ReadStatus read(model::ConditionsLine& r) override { return take(r); }
    fio::ReadStatus read(model::OptionsLine& r) override { return take(r); }
    fio::ReadStatus read(model::SweepHeader& r) override { return take(r); }
    fio::ReadStatus read(model::SweepStep&) override { return end(); }  // never made
    fio::ReadStatus read(model::SweepValues& r) override { return take(r); }
    fio::ReadStatus read(model::Selection&) override { return end(); }  // never made
    fio::ReadStatus read(model::AdsorptionHeader& r) override { return take(r); }
    fio::ReadStatus read(model::SurfaceLine& r) override { return take(r); }
    fio::ReadStatus read(model::ComponentLine& r) override { return take(r); }
    fio::ReadStatus read(model::BlockHeader& r) override { return take(r); }
    fio::ReadStatus read(model::TypeChange& r) override { return take(r); }
    fio::ReadStatus read(model::AddedSpecies& r) override { return take(r); }
    int line_number() const override { return line_; }
    const fio::FieldError& error() const override { return error_; }

private:
    template <class R>
    fio::ReadStatus take(R& rec) {
        const auto& all = order_.records();
        if (next_ >= all.size()) return end();
        const RecordAt& at = all[next_];
        const auto* p = std::get_if<const R*>(&at.record);
        if (!p) return end();  // not the record the file would hold here
        ++next_;
        rec = **p;
        line_ = at.line;
        return check(rec, at);
    }
    fio::ReadStatus end() {
        next_ = order_.records().size();
        return fio::ReadStatus::end_of_file;
    }
    fio::ReadStatus check(const model::TitleLine&, const RecordAt&) { return fio::ReadStatus::ok; }
    fio::ReadStatus check(const model::ConditionsLine& r, const RecordAt& at);
    fio::ReadStatus check(const model::OptionsLine&, const RecordAt&) { return fio::ReadStatus::ok; }
    fio::ReadStatus check(const model::SweepHeader&, const RecordAt&) { return fio::ReadStatus::ok; }
    fio::ReadStatus check(const model::SweepValues& r, const RecordAt& at);
    fio::ReadStatus check(const model::AdsorptionHeader&, const RecordAt&) { return fio::ReadStatus::ok; }
    fio::ReadStatus check(const model::SurfaceLine& r, const RecordAt& at);
    fio::ReadStatus check(const model::ComponentLine& r, const RecordAt& at);
    fio::ReadStatus check(const model::BlockHeader&, const RecordAt&) { return fio::ReadStatus::ok; }
    fio::ReadStatus check(const model::TypeChange& r, const RecordAt& at);
    fio::ReadStatus check(const model::AddedSpecies& r, const RecordAt& at);
    fio::ReadStatus bad(int line, int column, double value);

    RecordOrder order_;
    std::size_t next_ = 0;
    int line_ = 0;
    fio::FieldError error_;
};

}  // namespace corvane::detail
