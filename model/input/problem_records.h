// The records of one problem as the problem file holds them, and where problem input takes
// them from: the problem file itself, read with the record layouts (ProblemFile), or a
// problem held in memory (the library hands INPUT its records one by one, in the order
// the file would hold them). Either way problem input makes every check on the records.
#pragma once

#include <array>

#include "common/fio.h"
#include "common/records.h"
#include "common/text.h"
#include "model/capacities.h"

namespace model {

struct TitleLine {              // R1, R2
    common::Text<75> text;
};
struct ConditionsLine {         // R3 (the soil mass after it is the builder's)
    double temp_c = 0.0;        // degrees C
    common::Text<5> units;      // units of the totals
    double ionic_strength = 0.0;  // molal, used when option 7 fixes it
};
struct OptionsLine {            // R4: the thirteen option digits
    std::array<int, 13> digit{};
};
struct SweepHeader {            // R5
    common::Text<10> variable;  // "ACTIVITY  " or "TOTAL CONC" (either case)
    int component = 0;          // ID of the swept component
    int count = 0;              // sweeps in the series
};
struct SweepStep {              // R5a
    bool activity = true;       // given by the reader: the layout of an ACTIVITY series
    double step = 0.0;          // increment of the swept value
};
struct SweepValues {            // R5b
    bool activity = true;       // given by the reader: the layout of an ACTIVITY series
    int count = 0;              // given by the reader: sweeps in the series (values 2 .. count)
    std::array<double, MAXSWEEP> value{};  // the value of sweep s at value[s - 2]
};
struct Selection {              // R6
    common::Text<12> file;      // spreadsheet import file
    int count = 0;              // given by the reader: IDs that follow
    std::array<int, MAXSELECT> id{};
};
struct AdsorptionHeader {       // R7
    int ads_class = 0;          // electrostatic model class
    int n_surf = 0;             // surfaces
    int name_index = 0;         // model name of the echo, 1 .. 7
};
struct SurfaceLine {            // R7a
    double solid = 0.0;         // g/l
    double area = 0.0;          // m2/g
    double c1 = 0.0, c2 = 0.0;  // capacitances, F/m2
    int number = 0;             // 81 .. 85
};
struct ComponentLine {          // R8; ID 0 ends the components
    int id = 0;
    double total = 0.0;         // in the units of R3
    double log_guess = 0.0;     // log10 of the starting activity
    char refine = ' ';          // 'N' or 'n': keep the guess
};
struct BlockHeader {            // R9 and R10; type 0 ends the section
    int type = 0;
    int count = 0;
};
struct TypeChange {             // R9a
    bool finite_solid = false;  // given by the reader: the layout of a type-4 block
    int id = 0;
    double logk = 0.0;          // below tiny: the database value
    double dh = 0.0;            // kcal/mol; below tiny: the database value
    double amount = 0.0;        // mol, finite solids only
};
struct AddedSpecies {           // R10a: a species the problem defines
    common::ThermoRecord rec;   // the database fields and the main pairs
    int n_balance = 0;          // mass-balance pairs that count
    std::array<double, 3> balance_coef{};
    std::array<int, 3> balance_comp{};
};

// Where problem input reads a problem from. Each read takes the next record; it gives
// end_of_file when there is none (at the first title: no further problem) and bad_field
// for a value that cannot be taken as a number, with error() saying where it stands.
class ProblemSource {
public:
    virtual ~ProblemSource() = default;
    virtual fio::ReadStatus read(TitleLine& r) = 0;
    virtual fio::ReadStatus read(ConditionsLine& r) = 0;
    virtual fio::ReadStatus read(OptionsLine& r) = 0;
    virtual fio::ReadStatus read(SweepHeader& r) = 0;
    virtual fio::ReadStatus read(SweepStep& r) = 0;
    virtual fio::ReadStatus read(SweepValues& r) = 0;
    virtual fio::ReadStatus read(Selection& r) = 0;
    virtual fio::ReadStatus read(AdsorptionHeader& r) = 0;
    virtual fio::ReadStatus read(SurfaceLine& r) = 0;
    virtual fio::ReadStatus read(ComponentLine& r) = 0;
    virtual fio::ReadStatus read(BlockHeader& r) = 0;
    virtual fio::ReadStatus read(TypeChange& r) = 0;
    virtual fio::ReadStatus read(AddedSpecies& r) = 0;
    // Line of the problem file on which the record read last ends (its number in the file
    // the records were written to, for a problem held in memory).
    virtual int line_number() const = 0;
    // The field that could not be read by the last read that gave bad_field.
    virtual const fio::FieldError& error() const = 0;
};

// The records of a problem file, read line by line with the layouts of the problem file.
class ProblemFile final : public ProblemSource {
public:
    explicit ProblemFile(fio::LineSource& lines) : lines_(lines) {}
    fio::ReadStatus read(TitleLine& r) override;
    fio::ReadStatus read(ConditionsLine& r) override;
    fio::ReadStatus read(OptionsLine& r) override;
    fio::ReadStatus read(SweepHeader& r) override;
    fio::ReadStatus read(SweepStep& r) override;
    fio::ReadStatus read(SweepValues& r) override;
    fio::ReadStatus read(Selection& r) override;
    fio::ReadStatus read(AdsorptionHeader& r) override;
    fio::ReadStatus read(SurfaceLine& r) override;
    fio::ReadStatus read(ComponentLine& r) override;
    fio::ReadStatus read(BlockHeader& r) override;
    fio::ReadStatus read(TypeChange& r) override;
    fio::ReadStatus read(AddedSpecies& r) override;
    int line_number() const override { return lines_.line_number(); }
    const fio::FieldError& error() const override { return error_; }

private:
    fio::ReadStatus done(fio::Reader& r);
    fio::LineSource& lines_;
    fio::FieldError error_;
};

}  // namespace model
