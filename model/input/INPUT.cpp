// Reads one problem of the problem file (or the records of a problem held in memory, for
// the library: every check the same), echoes it as PART 1 of the report and assembles its
// species:
//   1. reading status on the screen; end of file at the first title ends the run;
//   2. PART 1 banner, time stamp, the two titles;
//   3. conditions and option digits, echoed;
//   4. the sweep definition (series only), the spreadsheet selection (when asked, the
//      import file opened for appending), the adsorption header and surfaces;
//   5. the component lines;
//   6. assembly from the databases, type changes, added species, water made fixed;
//   7. sweep values and the series summary; the input listing (and PART 2 when full).
// An unreadable field or a file that ends inside a problem is error 7; values outside
// their ranges, a component given twice, a sweep of a quantity the problem does not set
// and a temperature at which the water equations give no number are error 5 (error 4 for
// missing surface parameters); so is a pH from the charge balance (option 6) without H+ as
// a component, with an adsorbing surface or with a fixed pH, named by the line of the
// options. Reading stops at the first error.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/files.h"
#include "model/input/assembly.h"
#include "model/input/problem_records.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kWater = 2;
constexpr int kHydrogen = 330;
constexpr int kElectron = 1;

const fio::Format& dash_line() {
    static const fio::Format& f = fio::layout(
        "(/' ---------------------------------------------------','----------------------------')");
    return f;
}

const fio::Format& bang_line() {
    static const fio::Format& f = fio::layout(
        "(/' !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!','!!!!!!!!!!!!!!!!!!!!!!!!!!!!')");
    return f;
}

// Problem input reads from its source while INPUT runs.
class Reading {
public:
    explicit Reading(Model& m) : m_(m) {}
    ~Reading() { m_.reading = nullptr; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    Model& m_;
};

// A title goes into the report as text: control characters (NUL included) become blanks.
void blank_controls(common::Text<75>& title) {
    for (char& c : title.c)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
}

// Steps 1 and 2; false at the end of the file or after an error.
bool read_titles(Model& m, bool& at_end) {
    static const fio::Format& part = fio::layout(
        "(//,' ________________________________________','________________________________________',/,"
        "' ______________________________ PART ',I1,' of',' OUTPUT FILE ___________________________')");
    static const fio::Format& title1_out = fio::layout("('0',A75)");
    static const fio::Format& title2_out = fio::layout("(' ',A75)");
    static const fio::Format& database = fio::layout("('  Database folder: ',A)");
    TitleLine title1, title2;
    at_end = false;
    if (m.reading->read(title1) == fio::ReadStatus::end_of_file) {
        at_end = true;
        return false;
    }
    common::Text<75>& t1 = title1.text;
    common::Text<75>& t2 = title2.text;
    m.title = t1;
    if (!read_record(m, title2)) return false;
    blank_controls(t1);
    blank_controls(t2);
    fio::write(m.unit(m.unit_output), part, 1);
    stamp_report(m);
    fio::write(m.unit(m.unit_output), title1_out, t1);
    fio::write(m.unit(m.unit_output), title2_out, t2);
    if (!m.io.db_note.empty()) fio::write(m.unit(m.unit_output), database, m.io.db_note);
    return true;
}

// The unit texts the model converts, and the builder's text for molal totals; any other
// text is taken as mol/kg too.
bool known_units(const common::Text<5>& units) {
    for (const char* known : {"MEQ/L", "MG/L ", "PPM  ", "MOLAL"})
        if (units == known) return true;
    return false;
}

void echo_options(Model& m) {
    static const fio::Format& head = fio::layout(
        "(/,' -------------------------------------------------','-------------------------------',/"
        "'  Temperature (Celsius): ',F6.2,/'  Units of concentration: ',A5)");
    static const fio::Format& is_computed = fio::layout("('  Ionic strength to be computed.')");
    static const fio::Format& is_fixed = fio::layout("('  Ionic strength: ',F6.3,' molal; FIXED')");
    static const fio::Format& carb_total = fio::layout(
        "('  If specified, carbonate concentration',' represents total inorganic carbon.')");
    static const fio::Format& carb_alk = fio::layout(
        "('  Carbonate concentration represents carbonate',' alkalinity.')");
    static const fio::Format& imbal_stop = fio::layout(
        "('  Automatically terminate if charge imbalance',' exceeds 30% ')");
    static const fio::Format& imbal_go = fio::layout(
        "('  Do not automatically terminate if charge imbalance',' exceeds 30% ')");
    static const fio::Format& solids_listed = fio::layout(
        "('  Precipitation is allowed only for those solids',' specified as ALLOWED',/,"
        "'    in the input file (if any).')");
    static const fio::Format& solids_all = fio::layout(
        "('  Precipitation is allowed for all solids in the',' thermodynamic database and'/,"
        "'    the print option for solids is set to: ',I1)");
    static const fio::Format& iterations = fio::layout("('  The maximum number of iterations is: ',I3)");
    static const fio::Format& method = fio::layout(
        "('  The method used to compute activity',' coefficients is: ',A21)");
    static const fio::Format& full = fio::layout("('  Full output file')");
    static const fio::Format& intermediate = fio::layout("('  Intermediate output file ')");
    static const fio::Format& abbreviated = fio::layout("('  Abbreviated output file')");
    static const fio::Format& extrapolated = fio::layout(
        "('  The temperature lies outside 0 to 100 C: the constants and the',"
        "' water properties',/,'  are extrapolated.')");
    static const fio::Format& unknown_units = fio::layout(
        "('  This units text is not known: the totals are taken as mol/kg.')");
    static const fio::Format& charge_ph = fio::layout("('  pH computed from the charge balance.')");
    fio::RecordSink& out = m.unit(m.unit_output);
    fio::write(out, head, m.temp_c, m.conc_units);
    if (m.temp_c < 0.0 || m.temp_c > 100.0) fio::Writer(out, extrapolated).end();
    if (!known_units(m.conc_units)) fio::Writer(out, unknown_units).end();
    if (m.is_flag == 0) fio::Writer(out, is_computed).end();
    else fio::write(out, is_fixed, m.is_fixed);
    if (m.carb_flag == 0) fio::Writer(out, carb_total).end();
    else if (m.carb_flag == 1) fio::Writer(out, carb_alk).end();
    fio::Writer(out, m.imbal_flag == 0 ? imbal_stop : imbal_go).end();
    if (m.solids_flag == 0) fio::Writer(out, solids_listed).end();
    else fio::write(out, solids_all, m.solids_flag);
    fio::write(out, iterations, m.max_iter);
    fio::write(out, method, m.gamma_method == 1 ? "Davies equation      " : "Debye-Huckel equation");
    if (m.output_level == 0) fio::Writer(out, full).end();
    else if (m.output_level == 1) fio::Writer(out, intermediate).end();
    else if (m.output_level == 2) fio::Writer(out, abbreviated).end();
    if (m.ph_from_charge()) fio::Writer(out, charge_ph).end();
}

// Step 3.
bool read_conditions(Model& m) {
    ConditionsLine c;
    if (!read_record(m, c)) return false;
    m.temp_c = c.temp_c;
    m.conc_units = c.units;
    m.is_fixed = c.ionic_strength;
    const int conditions_line = m.reading->line_number();
    m.temp_k = m.temp_c + 273.16;
    m.conc_units_copy = m.conc_units;
    OptionsLine o;
    if (!read_record(m, o)) return false;
    int* const options[] = {&m.carb_flag,    &m.debug_select, &m.imbal_flag, &m.solids_flag, &m.max_iter_code,
                            &m.flag6,        &m.is_flag,      &m.flag8,      &m.gamma_method, &m.output_level,
                            &m.sweep_kind,   &m.select_count, &m.select_kind};
    for (std::size_t k = 0; k < o.digit.size(); ++k) *options[k] = o.digit[k];
    m.option_line = m.reading->line_number();
    static const int kMaxIter[] = {40, 10, 100, 200, 500};
    if (m.max_iter_code >= 0 && m.max_iter_code <= 4) m.max_iter = kMaxIter[m.max_iter_code];
    echo_options(m);
    if (!water_at(m.temp_c).defined) {
        line_error(m, conditions_line, 5);
        return false;
    }
    if (m.sweep_kind < 0 || m.sweep_kind > 2 || m.select_count < 0 || m.select_count > MAXSELECT) {
        line_error(m, m.reading->line_number(), 5);
        return false;
    }
    return true;
}

// Step 4, series: header, then the increment or the listed values 2 .. N.
bool read_sweep(Model& m, int& swept_id, common::Text<10>& swept_kind) {
    m.sweep_count = 0;
    m.sweep_start = 0.0;
    m.sweep_start_found = false;
    m.sweep_step = 0.0;
    if (m.sweep_kind == 0) return true;
    SweepHeader h;
    if (!read_record(m, h)) return false;
    m.sweep_line = m.reading->line_number();
    common::Text<10> kind(common::upper(h.variable.view()));
    const int count = h.count;
    const bool activity = kind.view() == "ACTIVITY  ";
    if ((!activity && kind.view() != "TOTAL CONC") || count < 1 || count > MAXSWEEP) {
        line_error(m, m.reading->line_number(), 5);
        return false;
    }
    swept_id = h.component;
    swept_kind = kind;
    m.sweep_count = count;
    if (m.sweep_kind == 1) {
        SweepStep step;
        step.activity = activity;
        const bool read = read_record(m, step);
        m.sweep_step = step.step;
        return read;
    }
    if (count < 2) return true;  // no listed values, no line
    SweepValues values;
    values.activity = activity;
    values.count = count;
    const bool read = read_record(m, values);
    for (int s = 2; s <= count; ++s) m.sweep_value(s) = values.value[static_cast<std::size_t>(s - 2)];
    return read;
}

// True when `name` is a file the run already reads or writes, or any file of the suite's
// database (letter case aside): the problem file, the report, a database file. Appending
// spreadsheet rows to one of them would spoil it, so such a name is refused like a name
// outside the working directory.
bool names_a_run_file(const Model& m, std::string_view name) {
    const auto folded = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return common::upper(s);
    };
    if (common::is_database_file_name(name)) return true;
    const std::string want = folded(name);
    for (const common::Text<12>* open : {&m.problem_name, &m.output_name})
        if (!open->is_blank() && want == folded(open->view())) return true;
    return false;
}

// True when `path` is one of the files named on the command line (by any path to it).
bool is_a_named_file(const Model& m, const std::filesystem::path& path) {
    std::error_code ec;
    for (const std::filesystem::path& p : m.io.run_paths)
        if (std::filesystem::equivalent(path, p, ec)) return true;
    return false;
}

// Step 4, spreadsheet selection: the file name and the IDs; the file opened for appending.
bool read_selection(Model& m) {
    if (m.select_count == 0) return true;
    Selection sel;
    sel.count = m.select_count;
    const bool read = read_record(m, sel);
    m.import_file = sel.file;
    for (int k = 1; k <= m.select_count; ++k) m.select_id(k) = sel.id[static_cast<std::size_t>(k - 1)];
    if (!read) return false;
    static const fio::Format& unopened = fio::layout("(/,' The import file ',A,' cannot be opened: ',A,'.')");
    // The file is locked for the run, and a symbolic link is not followed.
    const auto path = import_path(m, m.import_file.view());
    const int line = m.reading->line_number();
    if (!open_import(m, path ? &*path : nullptr)) {
        if (path)
            error_message(m, unopened, m.import_file.trimmed(), common::failure_text(m.files.import.error()));
        line_error(m, line, 5);
        return false;
    }
    return true;
}

// Step 4, one surface line: echo, surface number, the parameters the model class needs.
bool read_surface(Model& m) {
    static const fio::Format& out = fio::layout("(' ',1PE9.3,1X,0PF7.2,1X,F5.3,1X,F5.3,1X,I2)");
    SurfaceLine s;
    if (!read_record(m, s)) return false;
    const double solid = s.solid, area = s.area, c1 = s.c1, c2 = s.c2;
    const int number = s.number;
    fio::write(m.unit(m.unit_output), out, solid, area, c1, c2, number);
    const int line = m.reading->line_number();
    const int k = number - 80;
    if (k < 1 || k > MAXSURF) {
        line_error(m, line, 5);
        return false;
    }
    const int cls = m.ads_class;
    const bool no_surface = (cls >= 2 && cls <= 4) && (area < m.tiny || solid < m.tiny);
    const bool no_c1 = (cls == 2 || cls == 3) && std::fabs(c1) < m.tiny;
    const bool no_c2 = cls == 3 && std::fabs(c2) < m.tiny;
    if (no_surface || no_c1 || no_c2) {
        line_error(m, line, 4);
        return false;
    }
    m.surf_solid(k) = solid;
    m.surf_area(k) = area;
    m.surf_c1(k) = c1;
    m.surf_c2(k) = c2;
    return true;
}

bool read_adsorption(Model& m) {
    static const fio::Format& model_name = fio::layout("('  Adsorption model: ',A20)");
    static const fio::Format& surfaces = fio::layout("('  Number of adsorbing surfaces: ',I1)");
    static const char* const kNames[] = {"Activity Kd",         "Activity Langmuir", "Activity Freundlich",
                                         "Ion - Exchange",      "Constant Capacitance",
                                         "Triple Layer",        "Diffuse Layer"};
    AdsorptionHeader h;
    if (!read_record(m, h)) return false;
    m.ads_class = h.ads_class;
    m.n_surf = h.n_surf;
    const int name_index = h.name_index;
    const int line = m.reading->line_number();
    if (m.ads_class > 0) {
        const char* name = (name_index >= 1 && name_index <= 7) ? kNames[name_index - 1] : "";
        fio::write(m.unit(m.unit_output), model_name, common::Text<20>(name));
        fio::write(m.unit(m.unit_output), surfaces, m.n_surf);
    }
    fio::Writer(m.unit(m.unit_output), dash_line()).end();
    if (m.ads_class <= 0) return true;
    // The surface charge would make the solution's own balance the wrong condition.
    if (m.ph_from_charge()) {
        line_error(m, m.option_line, 5);
        return false;
    }
    if (m.n_surf < 0 || m.n_surf > MAXSURF) {
        line_error(m, line, 5);
        return false;
    }
    for (int s = 0; s < m.n_surf; ++s)
        if (!read_surface(m)) return false;
    return true;
}

// A component may be listed once; the line that lists it again is an input error (its
// total would otherwise count twice).
bool listed_once(Model& m, int id) {
    static const fio::Format& twice = fio::layout(
        "(/,' The component id ',I3,' listed on line ',I3,' of',' the input file',/,"
        "' is already listed on line ',I3,'.')");
    for (int j = 1; j <= m.n_comp; ++j) {
        if (m.comp_id(j) != id) continue;
        const int line = m.reading->line_number();
        error_message(m, twice, id, line, m.comp_line(j));
        line_error(m, line, 5);
        return false;
    }
    return true;
}

// A series of sweeps that changes the value of a quantity the problem does not set would
// repeat the same problem under changing headers: a TOTAL CONC series needs its component
// among the component lines, an ACTIVITY series a fixed-activity entry of its component.
bool sweep_has_its_start(Model& m, const common::Text<10>& swept_kind, std::string_view kind) {
    if (m.sweep_kind == 0 || swept_kind.view() != kind || m.sweep_start_found) return true;
    line_error(m, m.sweep_line, 5);
    return false;
}

bool swept_total_given(Model& m, const common::Text<10>& swept_kind) {
    return sweep_has_its_start(m, swept_kind, "TOTAL CONC");
}

// Step 5: component lines up to the terminator; lines beyond the table are counted only.
bool read_components(Model& m, int swept_id, const common::Text<10>& swept_kind) {
    static const fio::Format& out = fio::layout("(' ',I7,1X,1PE10.3,1X,0PF7.2,1X,A1)");
    m.n_comp = 0;
    m.comp_lines = 0;
    m.water_given = false;
    for (;;) {
        ComponentLine c;
        if (!read_record(m, c)) return false;
        const int id = c.id;
        const double total = c.total, guess = c.log_guess;
        const char refine = c.refine;
        if (id == 0) {
            m.comp_end_line = m.reading->line_number();
            return swept_total_given(m, swept_kind);
        }
        fio::write(m.unit(m.unit_output), out, id, total, guess, refine);
        ++m.comp_lines;
        if (!listed_once(m, id)) return false;
        if (id == kWater) m.water_given = true;
        if (m.sweep_kind > 0 && !m.sweep_start_found && id == swept_id && swept_kind.view() == "TOTAL CONC") {
            m.sweep_start = total;
            m.sweep_start_found = true;
        }
        if (m.comp_lines > MAXCOMP) continue;
        const int j = ++m.n_comp;
        m.comp_id.set(j, id);
        m.comp_total(j) = total;
        m.comp_log_activity(j) = guess;
        m.comp_activity(j) = std::fabs(guess) < m.tiny ? 1.0 : std::pow(10.0, guess);
        if (!std::isfinite(m.comp_activity(j))) {  // a guess beyond the largest activity
            line_error(m, m.reading->line_number(), 5);
            return false;
        }
        m.comp_refine(j) = (refine == 'N' || refine == 'n') ? 'n' : 'y';
        m.comp_resid(j) = 0.0;
        m.comp_line(j) = m.reading->line_number();
    }
}

// Step 7: the values of the series and its summary.
void sweep_summary(Model& m, int swept_id, const common::Text<10>& swept_kind) {
    static const fio::Format& series = fio::layout(
        "(' ----------- THE INPUT DATA WILL BE USED IN A SERIES ','OF ',I2,' SWEEPS ------------',/"
        "'   The input parameters for each sweep will',' be identical to this initial',/"
        "'   listing except that:')");
    static const fio::Format& ph = fio::layout(
        "('   --  The fixed equilibrium pH in successive sweeps',' will be: ')");
    static const fio::Format& pe = fio::layout(
        "('   --  The fixed equilibrium pe in successive sweeps',' will be: ')");
    static const fio::Format& log_activity = fio::layout(
        "('   --  The fixed equilibrium log activity of ',' component number ',I3,' in',/"
        "'       successive sweeps will be: ')");
    static const fio::Format& activity_values = fio::layout("(6X,6(1X,F6.2),3(/,6X,6(1X,F6.2)))");
    static const fio::Format& total = fio::layout(
        "('   --  The total dissolved concentration of ',' component number ',I3,' in',/"
        "'       successive sweeps will be: ',E10.3)");
    static const fio::Format& total_values = fio::layout("(6X,6(1X,1PE10.3),3(/,6X,6(1X,1PE10.3)))");
    static const fio::Format& guesses = fio::layout(
        "('   --  After the first sweep, the initial',' component activity guesses',/,"
        "'       for each successive sweep are the equilibrium',' activities computed at the',/,"
        "'       end of the sweep which precedes it.')");
    if (m.sweep_kind == 0) return;
    const int n = m.sweep_count;
    m.sweep_value(1) = m.sweep_start;
    if (m.sweep_kind == 1)
        for (int s = 2; s <= n; ++s) m.sweep_value(s) = m.sweep_start + (s - 1) * m.sweep_step;
    fio::RecordSink& out = m.unit(m.unit_output);
    part_page(m, 1);
    fio::Writer(out, dash_line()).end();
    fio::Writer(out, bang_line()).end();
    fio::write(out, series, n);
    const bool activity = swept_kind.view() == "ACTIVITY  ";
    if (activity) {
        if (swept_id == kHydrogen) fio::Writer(out, ph).end();
        else if (swept_id == kElectron) fio::Writer(out, pe).end();
        else fio::write(out, log_activity, swept_id);
    } else {
        fio::write(out, total, swept_id);
    }
    fio::Writer w(out, activity ? activity_values : total_values);
    for (int s = 1; s <= n; ++s) w << m.sweep_value(s);
    w.end();
    fio::Writer(out, guesses).end();
    fio::Writer(out, bang_line()).end();
    fio::Writer(out, dash_line()).end();
}

// Water becomes a species of fixed activity (its type-1 entry, when it still has one).
void fix_water(Model& m) {
    int i = IADY(m, kWater);
    if (species_type(m, i) == 1) SWITCH(m, 1, 3, i);
}

}  // namespace

std::optional<std::filesystem::path> import_path(const Model& m, std::string_view name) {
    // A plain file name of the working directory, and not one of the run's own files. A
    // run without a working directory (the library's) looks up no file.
    const auto path = m.io.dir.empty() ? (common::is_plain_file_name(name)
                                              ? std::optional<std::filesystem::path>(std::string(name))
                                              : std::nullopt)
                                       : common::file_path(m.io.dir, name);
    if (!path || names_a_run_file(m, name) || is_a_named_file(m, *path)) return std::nullopt;
    return path;
}

bool read_done(Model& m, fio::ReadStatus st) {
    static const fio::Format& where = fio::layout(
        "(' An error has occurred at line ',I5,' column ',I3,' of the input file.')");
    if (st == fio::ReadStatus::ok) return true;
    static const fio::Format& ended = fio::layout(
        "(' The input file ends after line ',I5,', in the middle of a problem.')");
    const bool bad_field = st == fio::ReadStatus::bad_field;
    const fio::FieldError& e = m.reading->error();
    if (bad_field) error_message(m, where, e.line, e.column);
    else error_message(m, ended, m.reading->line_number());
    if (m.io.console) m.io.console->write(common::cursor_at(23, 1));
    if (bad_field) fio::write(m.unit(m.unit_screen), where, e.line, e.column);
    else fio::write(m.unit(m.unit_screen), ended, m.reading->line_number());
    raise_error(m, 7);
    return false;
}

void line_error(Model& m, int line, int error_no) {
    static const fio::Format& f = fio::layout("(/,' An error has occurred at line ',I3,' of the input',' file.')");
    error_message(m, f, line);
    raise_error(m, error_no);
}

bool read_block_header(Model& m, int& type, int& count) {
    static const fio::Format& out = fio::layout("(' ',I3,1X,I3)");
    BlockHeader h;
    const bool read = read_record(m, h);
    type = h.type;
    count = h.count;
    if (!read) return false;
    fio::write(m.unit(m.unit_output), out, type, count);
    if (type < 0 || type > 6 || count < 0) {
        line_error(m, m.reading->line_number(), 5);
        return false;
    }
    return true;
}

void INPUT(Model& m, int& swept_id, common::Text<10>& swept_kind) {
    swept_id = 0;
    swept_kind.assign("");
    show(m, 3);
    std::optional<ProblemFile> file;  // the problem file's records, unless the problem is held in memory
    if (!m.io.records && m.io.problem) file.emplace(*m.io.problem);
    m.reading = m.io.records ? m.io.records : file ? &*file : nullptr;
    const Reading done(m);
    bool at_end = false;
    if (!m.reading || !read_titles(m, at_end)) {
        if (at_end || !m.reading) {
            show(m, 18);
            m.stop_flag = 'y';
        }
        return;
    }
    if (!read_conditions(m)) return;
    if (!read_sweep(m, swept_id, swept_kind)) return;
    if (!read_selection(m)) return;
    if (!read_adsorption(m)) return;
    if (!read_components(m, swept_id, swept_kind)) return;
    // The charge balance takes the place of the proton balance: H+ must be a component.
    if (m.ph_from_charge() && IADX(m, kHydrogen) == 0) return line_error(m, m.option_line, 5);
    if (!ASSEMBLE(m)) return;
    if (!TYPECHG(m, swept_id, swept_kind)) return;
    if (!sweep_has_its_start(m, swept_kind, "ACTIVITY  ")) return;
    if (!ADDSPEC(m)) return;
    fix_water(m);
    sweep_summary(m, swept_id, swept_kind);
    OUTGUESS(m);
    if (m.output_level == 0) OUTALL(m);
}


}  // namespace model
