// Reads one problem of a problem file into the problem record, record by record as the
// model reads it:
//   1. titles (end of the file at the first title: no more problems), conditions with the
//      soil mass, option digits;
//   2. the sweep records (option 11 is 1 or 2), the spreadsheet line (option 12 above 0),
//      the adsorption header and one line per surface (class above 0);
//   3. the component lines up to the blank line; names after the "/";
//   4. the type-change blocks up to a header of type 0 (a header with count 0 is legal,
//      blocks of the same type add up), then the added-species blocks likewise;
//   5. the values derived from what was read: catalogue data of the components, the
//      sweep's start value, the H+ activity.
// The problem is read into a fresh record and taken over only when it is complete. A
// value the builder's tables cannot hold, a value that no longer fits its field once
// kept in single precision (9999.9999 in F9.4 becomes 10000), an unreadable field or a
// file that ends inside the problem refuses it with a message naming the line.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "builder/core/ops.h"

namespace builder {

namespace {

// Reading failed: the message has been shown.
struct Refused {};

// Fills one problem record from the file, record by record. The private methods share the file
// position and the partly filled record, so they work only in the order read() calls them. A
// refusal leaves by an exception, which spares each step from passing a failure upwards.
class ProblemReader {
public:
    ProblemReader(Builder& b, fio::LineBuffer& file, Problem& q) : b_(b), file_(file), q_(q) {}

    // Reads the whole problem; false at the end of the file before its first title.
    bool read();

private:
    template <class... A>
    void record(const fio::Format& f, A&... a);
    [[noreturn]] void refuse(int line, std::string_view why);
    // For a fault on the line read last; faults found later, or at the end of the file, pass their
    // own line number to refuse().
    [[noreturn]] void refuse_here(std::string_view why) { refuse(file_.line_number(), why); }
    // Refuses the problem at `line` when `v`, as kept, does not fit the field (`edit`)
    // the builder writes it in.
    void fits(int line, float v, const char* edit);
    // Right only while the value's line is still the last one read; added_fits() runs after a
    // four-line record and gives the line itself.
    void fits_here(float v, const char* edit) { fits(file_.line_number(), v, edit); }
    void conditions();
    void sweep();
    void selection();
    void adsorption();
    void components();
    void type_changes();
    void added_species();
    void added_fits(int l, int line);
    void header(int& type, int& count);
    common::Text<20> name_after_slash() const;

    Builder& b_;
    fio::LineBuffer& file_;
    // Not valid as a problem until read() has returned true; after a refusal it may hold counts
    // for entries that were never completely read.
    Problem& q_;
};

// Reads one format record into the arguments. They are taken from left to right, so they must
// stand in the order of the format's fields, and their types must suit them.
template <class... A>
void ProblemReader::record(const fio::Format& f, A&... a) {
    fio::Reader r(file_, f);
    if constexpr (sizeof...(a) > 0) (r >> ... >> a);
    const fio::ReadStatus st = r.end();
    if (st == fio::ReadStatus::ok) return;
    if (st == fio::ReadStatus::bad_field)
        refuse(r.error().line, "the field \"" + r.error().field + "\" cannot be read.");
    // The line counter still stands on the last line that exists, so the absent line is one
    // further.
    refuse(file_.line_number() + 1, "the file ends in the middle of a problem.");
}

// Never returns: READP catches the exception and hands its caller ReadResult::refused, so code
// after a call may rely on the tested condition.
void ProblemReader::refuse(int line, std::string_view why) {
    static const fio::Format& message = fio::layout("(' Line ',I5,' of the problem file: ',A)");
    b_.dlg.wrapped(fio::format(message, line, why));
    throw Refused{};
}

// Writes the value with the edit descriptor and looks for the asterisks that mark an overflow.
// This also catches values that only rounding makes too wide: 99.9996 in F6.3 becomes 100.000,
// seven characters for a field of six.
void ProblemReader::fits(int line, float v, const char* edit) {
    const std::string written = fio::format(fio::layout(std::string("(") + edit + ")"), v);
    if (written.find('*') == std::string::npos) return;
    char kept[32];
    // Shows the single-precision value, which can differ from the digits typed in the file; the
    // second message line explains the difference.
    std::snprintf(kept, sizeof kept, "%.8g", static_cast<double>(v));
    static const fio::Format& message = fio::layout("(' Line ',I5,' of the problem file: value ',A,' does not fit its field ',A,'.')");
    b_.dlg.show(message, line, kept, edit);
    b_.dlg.line(" (BRISKEL keeps values in single precision, to about 7 digits.)");
    throw Refused{};
}

// The name that follows the "/" after the values of a component or type-change line.
common::Text<20> ProblemReader::name_after_slash() const {
    // Line numbers count from 1 and the buffer's lines from 0. The line just read is looked up
    // again because the formats stop before the name.
    const std::string_view line = file_.line(static_cast<std::size_t>(file_.line_number() - 1));
    // A slash in column 49 wins even if another stands before it. Otherwise the search starts at
    // column 29, just past the 28 columns of a component's values (7+1+10+1+7+1+1).
    const std::size_t slash = line.size() > 48 && line[48] == '/' ? 48 : line.find('/', 28);
    // Without a slash the name stays blank, which lets components() put in the catalogue name.
    if (slash == std::string_view::npos) return {};
    return common::Text<20>(line.substr(slash + 1));
}

void ProblemReader::conditions() {
    static const fio::Format& in = fio::layout("(F5.2,1X,A5,1X,F6.3,1X,E12.5)");
    static const fio::Format& digits = fio::layout("(13(I1,1X))");
    // The digits a builder can hold: the flag, its lowest and highest value.
    struct Bound {
        int flag, low, high;
    };
    // Digits without a row here (2, 3, 6, 8 and 9) are tested only for being negative. The limit
    // of 6 for digit 12 matches the six ID fields of the spreadsheet line.
    static constexpr Bound kBounds[] = {{1, 0, 1},  {4, 0, 2},  {5, 0, 4},  {7, 0, 1},
                                        {10, 0, 2}, {11, 0, 2}, {12, 0, 6}, {13, 0, 3}};
    record(in, q_.temperature, q_.conc_units, q_.ionic_strength, q_.soil_mass);
    // From 99.995 on, F5.2 would round to 100.00, six characters, so the test changes to F5.1,
    // where 100.0 fits. A temperature of 1000.0 is refused in either form.
    fits_here(q_.temperature, q_.temperature >= 99.995f ? "F5.1" : "F5.2");
    fits_here(q_.ionic_strength, "F6.3");
    fits_here(q_.soil_mass, "1PE12.5");
    fio::Reader r(file_, digits);
    for (int i = 1; i <= NFLAG; ++i) r >> q_.flag(i);
    if (r.end() != fio::ReadStatus::ok) {
        if (r.status() == fio::ReadStatus::bad_field)
            refuse(r.error().line, "the option digit \"" + r.error().field + "\" cannot be read.");
        refuse(file_.line_number() + 1, "the file ends in the middle of a problem.");
    }
    for (int i = 1; i <= NFLAG; ++i)
        if (q_.flag(i) < 0) refuse_here("option digit " + std::to_string(i) + " is negative.");
    for (const Bound& x : kBounds)
        if (q_.flag(x.flag) < x.low || q_.flag(x.flag) > x.high)
            refuse_here("option digit " + std::to_string(x.flag) + " must lie from " + std::to_string(x.low) +
                        " to " + std::to_string(x.high) + ".");
    // A label that matches none of the four leaves code 1, molal, while the label itself stays as
    // read. The code matters at the end of read(), where an H+1 total is used only when it is
    // molal.
    q_.conc_units_code = 1;
    for (int code = 1; code <= 4; ++code)
        if (q_.conc_units == kUnitLabel[code - 1]) q_.conc_units_code = code;
}

// Must run after conditions(), which reads the option digit that tells whether sweep records
// follow, and before the entries, which supply the start value.
void ProblemReader::sweep() {
    static const fio::Format& in = fio::layout("(A10,1X,I3,1X,I2)");
    static const fio::Format& step_activity = fio::layout("(F6.2)");
    static const fio::Format& step_total = fio::layout("(E10.3)");
    static const fio::Format& list_activity = fio::layout("(6(1X,F6.2))");
    static const fio::Format& list_total = fio::layout("(6(1X,E10.3))");
    q_.sweep_component = 0;
    if (q_.sweep_kind() == 0) return;
    record(in, q_.sweep_variable, q_.sweep_component, q_.sweep_count);
    q_.sweep_variable.assign(common::upper(q_.sweep_variable.view()));
    // The variable is ten characters wide, so the shorter word is compared with its two trailing
    // blanks. The upper-casing before it lets the file use either case.
    const bool activity = q_.sweep_variable == "ACTIVITY  ";
    if (!activity && q_.sweep_variable != "TOTAL CONC")
        refuse_here("the sweep variable must be ACTIVITY or TOTAL CONC.");
    if (q_.sweep_count < 1 || q_.sweep_count > MAXSWEEPVAL)
        refuse_here("a sweep holds 1 to " + std::to_string(MAXSWEEPVAL) + " values.");
    const char* edit = activity ? "F6.2" : "1PE10.3";
    // Kind 1 stores a step, kind 2 a list. Both take their start value later, from the swept
    // component's own line.
    if (q_.sweep_kind() == 1) {
        record(activity ? step_activity : step_total, q_.sweep_increment);
        fits_here(q_.sweep_increment, edit);
        return;
    }
    if (q_.sweep_count < 2) return;  // no listed values, no line
    fio::Reader r(file_, activity ? list_activity : list_total);
    // The count includes the start value, so a count of 4 reads only values 2, 3 and 4 here. Value
    // 1 is filled in by components() for a total or type_changes() for an activity.
    for (int s = 2; s <= q_.sweep_count; ++s) r >> q_.sweep_value(s);
    if (r.end() != fio::ReadStatus::ok) {
        if (r.status() == fio::ReadStatus::bad_field)
            refuse(r.error().line, "the field \"" + r.error().field + "\" cannot be read.");
        refuse(file_.line_number() + 1, "the file ends in the middle of a problem.");
    }
    for (int s = 2; s <= q_.sweep_count; ++s) fits_here(q_.sweep_value(s), edit);
}

void ProblemReader::selection() {
    static const fio::Format& in = fio::layout("(A12,6(1X,I7))");
    if (q_.select_count() == 0) return;
    fio::Reader r(file_, in);
    r >> q_.import_file;
    // Reads just as many IDs as the option digit announces; conditions() has already refused more
    // than six.
    for (int k = 1; k <= q_.select_count(); ++k) r >> q_.select_id(k);
    if (r.end() != fio::ReadStatus::ok) {
        if (r.status() == fio::ReadStatus::bad_field)
            refuse(r.error().line, "the field \"" + r.error().field + "\" cannot be read.");
        refuse(file_.line_number() + 1, "the file ends in the middle of a problem.");
    }
}

void ProblemReader::adsorption() {
    static const fio::Format& in = fio::layout("(I1,3X,I1,3X,I1)");
    static const fio::Format& surface = fio::layout("(E9.3,1X,F7.2,1X,F5.3,1X,F5.3,1X,I2)");
    // The header line is read even for a problem without adsorption, so it must be present in the
    // file. The model number is tested only when the class is above 0.
    record(in, q_.ads_class, q_.n_surf, q_.ads_model);
    if (q_.ads_class < 0 || q_.ads_class > 4) refuse_here("the adsorption class must lie from 0 to 4.");
    if (q_.n_surf < 0 || q_.n_surf > MAXSURF) refuse_here("at most 5 adsorbing surfaces can be defined.");
    if (q_.ads_class > 0 && (q_.ads_model < 1 || q_.ads_model > 7))
        refuse_here("the adsorption model number must lie from 1 to 7.");
    if (q_.ads_class == 0) return;
    bool seen[MAXSURF] = {};
    for (int k = 0; k < q_.n_surf; ++k) {
        float solid = 0.0f, area = 0.0f, c1 = 0.0f, c2 = 0.0f;
        int number = 0;
        record(surface, solid, area, c1, c2, number);
        fits_here(solid, "1PE9.3");
        fits_here(area, "F7.2");
        fits_here(c1, "F5.3");
        fits_here(c2, "F5.3");
        // The surface number, not the order of the lines, chooses the slot: 83 fills slot 3. The
        // range test must come before the number is used as an index.
        const int s = number - 80;
        if (s < 1 || s > MAXSURF) refuse_here("a surface number must lie from 81 to 85.");
        if (seen[s - 1]) refuse_here("surface " + std::to_string(number) + " is given twice.");
        seen[s - 1] = true;
        q_.surf_solid(s) = solid;
        q_.surf_area(s) = area;
        q_.surf_c1(s) = c1;
        q_.surf_c2(s) = c2;
    }
}

void ProblemReader::components() {
    static const fio::Format& in = fio::layout("(I7,1X,E10.3,1X,F7.2,1X,A1)");
    q_.entry_count(1) = 0;
    for (;;) {
        int id = 0;
        float total = 0.0f, guess = 0.0f;
        char improve = ' ';
        record(in, id, total, guess, improve);
        // A blank ID field reads as 0, so the blank line ends the list. The test comes before
        // anything is stored, and the closing line does not count as a component.
        if (id == 0) return;
        fits_here(total, "1PE10.3");
        fits_here(guess, "F7.2");
        // Tested before the count goes up, so that the new index stays inside the table.
        if (q_.entry_count(1) == MAXENTRY)
            refuse_here("more than " + std::to_string(MAXENTRY) + " components.");
        const int k = ++q_.entry_count(1);
        q_.entry_id(1, k) = id;
        q_.entry_value_1(1, k) = total;
        q_.entry_value_2(1, k) = guess;
        q_.improve_flag(k) = improve == 'N' ? 'n' : improve;
        q_.entry_name(1, k) = name_after_slash();
        // The catalogue must be loaded before a problem is read. A component it lacks is still
        // accepted, but keeps the weight and charge of a fresh record.
        if (const CatalogueEntry* c = b_.catalogue.find(id)) {
            q_.component_gfw(k) = c->gfw;
            q_.component_charge(k) = c->charge;
            // A name given in the file takes precedence over the catalogue's.
            if (q_.entry_name(1, k).is_blank()) q_.entry_name(1, k) = c->name;
        }
        // For a swept total the sweep record holds no start value; it is this component's total. A
        // listed sweep also needs it as value 1, since its list begins at 2.
        if (q_.sweep_kind() > 0 && id == q_.sweep_component && q_.sweep_variable == "TOTAL CONC") {
            q_.sweep_start = total;
            if (q_.sweep_kind() == 2) q_.sweep_value(1) = total;
        }
    }
}

void ProblemReader::header(int& type, int& count) {
    static const fio::Format& in = fio::layout("(I3,1X,I3)");
    static const fio::Format& illegal = fio::layout("(' TYPE OF SPECIES READ IS NOT LEGAL:',I5)");
    record(in, type, count);
    // Both callers use the type as an index, so it is limited here; 0 passes because it ends the
    // blocks.
    if (type < 0 || type > NFILETYPE) {
        b_.dlg.show(illegal, type);
        refuse_here("a species type must lie from 1 to 6.");
    }
    // A negative count would pass the callers' upper limits and then skip their loops unnoticed.
    if (count < 0) refuse_here("a block cannot hold a negative number of entries.");
}

void ProblemReader::type_changes() {
    static const fio::Format& solid_in = fio::layout("(I7,2(2X,F9.4),2X,E10.3)");
    static const fio::Format& other_in = fio::layout("(I7,2(2X,F9.4))");
    for (;;) {
        int t = 0, n = 0;
        header(t, n);
        if (t == 0) return;
        if (t == 1 && n > 0) refuse_here("a type change to TYPE 1 cannot be edited by BRISKEL.");
        // Adds the entries of earlier blocks of this type, and tests the whole block before its
        // first line is read.
        if (q_.entry_count(t) + n > MAXENTRY)
            refuse_here("more than " + std::to_string(MAXENTRY) + " entries of TYPE " + std::to_string(t) + ".");
        for (int i = 0; i < n; ++i) {
            const int k = ++q_.entry_count(t);
            // Only type 4 lines carry a third value, the finite amount.
            if (t == 4)
                record(solid_in, q_.entry_id(t, k), q_.entry_value_1(t, k), q_.entry_value_2(t, k),
                       q_.finite_amount(k));
            else
                record(other_in, q_.entry_id(t, k), q_.entry_value_1(t, k), q_.entry_value_2(t, k));
            q_.entry_name(t, k) = name_after_slash();
            fits_here(q_.entry_value_1(t, k), "F9.4");
            fits_here(q_.entry_value_2(t, k), "F9.4");
            if (t == 4) fits_here(q_.finite_amount(k), "1PE10.3");
            // The first value of a fixed H+1 entry is the pH, so its log activity is the negative:
            // 7.5 gives -7.5.
            if (t == 3 && q_.entry_id(t, k) == kHydrogen) q_.h_log_activity = -q_.entry_value_1(t, k);
            // A swept activity starts from the fixed entry's value, as a swept total starts from
            // the component line.
            if (t == 3 && q_.sweep_kind() > 0 && q_.entry_id(t, k) == q_.sweep_component &&
                q_.sweep_variable == "ACTIVITY  ") {
                q_.sweep_start = q_.entry_value_1(t, k);
                if (q_.sweep_kind() == 2) q_.sweep_value(1) = q_.sweep_start;
            }
        }
    }
}

// The fields of added species l, whose record begins at `line`, in the layout of the
// problem file.
void ProblemReader::added_fits(int l, int line) {
    fits(line, q_.entry_value_2(7, l), "F10.4");
    fits(line, q_.entry_value_1(7, l), "F10.4");
    fits(line, q_.added_min_logk(l), "F8.3");
    fits(line, q_.added_max_logk(l), "F8.3");
    fits(line, q_.added_charge(l), "F5.2");
    fits(line, q_.added_dha(l), "F5.2");
    fits(line, q_.added_dhb(l), "F5.2");
    fits(line, q_.added_gfw(l), "F9.4");
    fits(line + 1, q_.added_alk(l), "F5.2");
    // Pairs 1 to 6 stand on the record's second line, 7 to 12 on the third, and the mass-balance
    // pairs on the fourth. Unused slots are tested too, since they are read as well.
    for (int j = 1; j <= MAXMAINPAIR; ++j) fits(line + (j <= 6 ? 1 : 2), q_.added_coef(l, j), "F7.3");
    for (int j = 1; j <= MAXBALPAIR; ++j) fits(line + 3, q_.added_mb_coef(l, j), "F7.3");
}

void ProblemReader::added_species() {
    for (;;) {
        int t = 0, n = 0;
        header(t, n);
        if (t == 0) return;
        // The limit covers the added species of all types together, because they share list 7.
        if (q_.entry_count(7) + n > MAXADDED)
            refuse_here("more than " + std::to_string(MAXADDED) + " added species.");
        for (int i = 0; i < n; ++i) {
            const int l = ++q_.entry_count(7);
            // Species are numbered across types, and this index finds them by type. After two
            // species of type 1, the first of type 4 gets l = 3, and added_index(4, 1) is 3.
            q_.added_index(t, ++q_.added_count(t)) = l;
            fio::FieldError error;
            const fio::ReadStatus st = read_added_record(file_, q_, l, error);
            if (st == fio::ReadStatus::bad_field) refuse(error.line, "the field \"" + error.field + "\" cannot be read.");
            if (st == fio::ReadStatus::end_of_file) refuse(file_.line_number() + 1, "the file ends in the middle of a problem.");
            if (q_.added_pairs(l) < 0 || q_.added_pairs(l) > MAXMAINPAIR)
                refuse(file_.line_number() - 2, "an added species has 0 to 12 stoichiometry pairs.");
            if (q_.added_mb_pairs(l) < 0 || q_.added_mb_pairs(l) > MAXBALPAIR)
                refuse_here("an added species has 0 to 3 mass-balance pairs.");
            added_fits(l, file_.line_number() - 3);
        }
    }
}

bool ProblemReader::read() {
    static const fio::Format& title = fio::layout("(A66)");
    {
        // Does not use record(), which would refuse the problem: the end of the file is a normal
        // result here, but from the second title on it is an error.
        fio::Reader r(file_, title);
        r >> q_.title_1;
        if (r.end() == fio::ReadStatus::end_of_file) return false;
    }
    record(title, q_.title_2);
    conditions();
    sweep();
    selection();
    adsorption();
    components();
    type_changes();
    added_species();
    // The H+ activity: unless the pH is fixed, a positive molal H+ total stands for it.
    const int h = find_entry(q_, 1, kHydrogen);
    // The logarithm needs a total above zero: 1.0E-4 molal gives -4. In other units the activity
    // stays as it was.
    if (find_entry(q_, 3, kHydrogen) == 0 && h != 0 && q_.conc_units_code == 1 && q_.entry_value_1(1, h) > 0.0f)
        q_.h_log_activity = std::log10(q_.entry_value_1(1, h));
    return true;
}

}  // namespace

// Reads the four lines of one added species into slot l. It shows no message and tests no counts;
// status and field error go back to the caller, which must check both pair counts.
fio::ReadStatus read_added_record(fio::LineSource& file, Problem& p, int l, fio::FieldError& error) {
    static const fio::Format& in = fio::layout(
        "(I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/F5.2,I2,1X,6(F7.3,1X,I3,1X)/6(F7.3,1X,I3,1X)/"
        "I1,3(F7.3,1X,I3,1X))");
    // The name field has 12 characters and the record's name 20, so it is read here and copied
    // afterwards.
    common::Text<12> name;
    fio::Reader r(file, in);
    // The second value comes before the first in the file; this order must follow the format.
    r >> p.entry_id(7, l) >> name >> p.entry_value_2(7, l) >> p.entry_value_1(7, l) >> p.added_min_logk(l) >>
        p.added_max_logk(l) >> p.added_charge(l) >> p.added_dha(l) >> p.added_dhb(l) >> p.added_gfw(l) >>
        p.added_alk(l) >> p.added_pairs(l);
    // All twelve pairs are read whatever the count says, so a wrong count cannot shift the fields
    // that follow.
    for (int j = 1; j <= MAXMAINPAIR; ++j) r >> p.added_coef(l, j) >> p.added_comp(l, j);
    r >> p.added_mb_pairs(l);
    for (int j = 1; j <= MAXBALPAIR; ++j) r >> p.added_mb_coef(l, j) >> p.added_mb_comp(l, j);
    const fio::ReadStatus st = r.end();
    error = r.error();
    p.entry_name(7, l) = name.view();
    return st;
}

// With first equal to 1 reading starts at the top of the file; otherwise it goes on where the
// previous call stopped, which lets a caller step through the problems.
ReadResult READP(Builder& b, fio::LineBuffer& file, int first) {
    if (first == 1) file.rewind();
    auto q = std::make_unique<Problem>();
    try {
        ProblemReader reader(b, file, *q);
        if (!reader.read()) return ReadResult::end_of_file;
    } catch (const Refused&) {
        return ReadResult::refused;
    }
    // Reached only after a complete read; on a refusal or the end of the file the builder's
    // current problem stays untouched.
    b.p = *q;
    return ReadResult::problem;
}

}  // namespace builder
