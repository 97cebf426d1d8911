// The model state of a corvane run: one object that lives from start to end of the run and
// that every model operation reads and writes. It is built from topical records; each
// field keeps the name the model's procedures use, so an operation addresses it as
// m.comp_total(j), m.n_type(3) or m.ionic_strength. Indices are 1-based.
//
// Working state that belongs to one group of operations (kept between their calls) lives
// in that group's own record, declared in its folder (input/, solver/, ...).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/console.h"
#include "common/files.h"
#include "common/fio.h"
#include "common/precision.h"
#include "common/records.h"
#include "common/text.h"
#include "model/capacities.h"
#include "model/tables.h"

#include "model/adsorption/ads_work.h"
#include "model/driver/driver_work.h"
#include "model/input/input_work.h"
#include "model/report/report_work.h"
#include "model/solids/solids_work.h"
#include "model/solver/alk_work.h"
#include "model/solver/solver_work.h"

namespace model {

// Run control: flags, counters and the unit numbers that name the open files.
struct RunControl {
    int carb_flag = 0;       // 0: carbonate total is total inorganic carbon; 1: carbonate alkalinity
    int sweep_kind = 0;      // 0 single problem; 1 equal increments; 2 listed values
    int sweep_no = 0;        // number of the sweep being computed (1 = first)
    int sweep_count = 0;     // sweeps in the series
    int problem_no = 0;      // problem being computed, counted from 1 over the run
    int select_count = 0;    // IDs selected for the spreadsheet import file (0 = no file)
    int time_id = 0;         // time ID of the last time stamp
    int date_id = 0;         // date ID of the last time stamp
    int select_kind = 0;     // what the import file records
    int max_iter = 40;       // maximum Newton iterations
    int iter = 0;            // Newton iteration counter of the current problem
    int ads_class = 0;       // 0 none, 1 non-electrostatic, 2 constant capacitance, 3 triple layer, 4 diffuse layer
    int n_surf = 0;          // adsorbing surfaces given in the problem
    int n_comp = 0;          // components
    int solids_flag = 0;     // 0: only listed solids may precipitate; else all, and the print option
    int debug_select = 0;    // 1 activity coefficients, 2 alkalinity correction, 4 phase rule
    int n_pend = 0;          // entries in pend_id
    int imbal_flag = 0;      // 0: stop the problem at a charge imbalance above 30 %
    int max_iter_code = 0;   // 0 -> 40, 1 -> 10, 2 -> 100, 3 -> 200, 4 -> 500 iterations
    int gamma_method = 0;    // 1 Davies for all; else extended Debye-Hueckel where an ion size is given
    int output_level = 0;    // 0 full, 1 intermediate, 2 abbreviated report
    int is_flag = 0;         // 0 ionic strength computed; else fixed at is_fixed
    int flag6 = 0;           // problem flag 6: 1 = pH from the charge balance (the H+ row of the Newton system)
    int flag8 = 0;           // problem flag 8, kept only
    int error_count = 0;     // errors reported during the run
    int error_no = 0;        // error being reported, 0 when none
    int n_lig = 0;           // composite-ligand species
    int msg_solid = 0;       // species index of the solid named in the next screen message
    int n_lig_comp = 0;      // distinct non-ligand components among the ligand species
    Array1<int, 6> n_type{}; // species of each type 1 .. 6
    int n_unknown = 0;       // components solved for: n_comp - n_type(3) - n_type(4)

    int unit_problem = 1;    // problem file
    int unit_thermo = 2;     // THERMO.UNF
    int unit_comp = 3;       // COMP.DBS
    int unit_type6 = 4;      // TYPE6.UNF
    int unit_output = 6;     // output report
    int unit_analyt = 7;     // ANALYT.DBS
    int unit_screen = 8;     // console
    int unit_alk = 10;       // ALK.DBS
    int unit_import = 11;    // spreadsheet import file
    int unit_error = 13;     // ERROR.DBS
    int unit_complig = 14;   // COMPLIG.DBS

    int n_diss() const { return n_type(1) + n_type(2); }  // dissolved species
    bool ph_from_charge() const { return flag6 == 1; }     // pH from the charge balance
    int n_spec() const {                                   // species of all types
        return n_type(1) + n_type(2) + n_type(3) + n_type(4) + n_type(5) + n_type(6);
    }
    int first_of_type(int t) const {  // index of the first species of type t
        int k = 1;
        for (int s = 1; s < t; ++s) k += n_type(s);
        return k;
    }
};

// Physical state of the problem.
struct PhysicalState {
    double dh_a = 0.0;            // Debye-Hueckel A at the problem temperature
    double dh_b = 0.0;            // Debye-Hueckel B at the problem temperature
    double density = 1.0;         // solution density for unit conversion, kg/L
    double dl_coef = 0.0;         // diffuse-layer coefficient
    double faraday = 96487.0;     // Faraday constant, C/mol
    double is_fixed = 0.0;        // ionic strength given in the problem, molal
    double ionic_strength = 0.0;  // current ionic strength, molal
    double noncarb_alk = 0.0;     // non-carbonate alkalinity, eq/kg
    double gas_r_kcal = 0.00198719;  // gas constant, kcal/(mol K)
    double gas_r_j = 8.314;          // gas constant, J/(mol K)
    double temp_c = 0.0;          // temperature, degrees C
    double temp_k = 0.0;          // temperature, K (temp_c + 273.16)
    double is_estimate = 0.0;     // ionic strength estimated from the totals, molal
    double vhoff_factor = 0.0;    // -(T - 298.16) / (T 298.16 ln10 R), 1/(kcal/mol)
    double ln10 = 2.302585;       // natural logarithm of 10
    double pe_fixed = 0.0;        // fixed pe given in the type-modification section
    double ph_fixed = 0.0;        // fixed pH given in the type-modification section
    double lig_sigma = 0.0;       // standard deviation of log K of the ligand species
    double total_ppm = 0.0;       // sum of the component totals in ppm
};

// Component table (j = 1 .. n_comp).
struct Components {
    IdColumn<MAXCOMP, 128> comp_id;               // component ID (positions by ID kept)
    Array1<double, MAXCOMP> comp_activity{};      // activity: the Newton unknown
    Array1<double, MAXCOMP> comp_log_activity{};  // log10 of comp_activity
    Array1<double, MAXCOMP> comp_total{};         // analytical total, mol/kg
    Array1<double, MAXCOMP> comp_resid{};         // mass-balance difference; the Newton step after solving
    Array1<char, MAXCOMP> comp_refine{};          // 'y' guess may be improved, 'n' keep, 'r' improved
    Array1<short, MAXCOMP> comp_nspec{};          // dissolved species containing the component
    Matrix1<short, MAXCOMP, SPEC_LIST_CAP> comp_spec_list{};  // their indices, increasing
};

// Species table (i = 1 .. n_spec), grouped by type.
struct Species {
    IdColumn<MAXSPEC, 1024> spec_id;                 // species ID (positions by ID kept)
    Array1<common::Text<12>, MAXSPEC> spec_name{};   // species name, blank-padded
    Array1<double, MAXSPEC> spec_logk{};             // log K in current use
    Array1<double, MAXSPEC> spec_dh{};               // enthalpy of reaction, kcal/mol
    Array1<double, MAXSPEC> spec_conc{};             // concentration, mol/kg
    Array1<double, MAXSPEC> spec_log_conc{};         // log10 of spec_conc, never below -100
    Array1<double, MAXSPEC> spec_log_gamma{};        // log10 of the activity coefficient
    Array1<float, MAXSPEC> spec_charge{};            // charge
    Array1<float, MAXSPEC> spec_dha{};               // Debye-Hueckel ion size, angstrom
    Array1<float, MAXSPEC> spec_dhb{};               // extended Debye-Hueckel b
    Array1<float, MAXSPEC> spec_min_logk{};          // MIN LOGK of the database record
    Array1<float, MAXSPEC> spec_max_logk{};          // MAX LOGK of the database record
    Array1<float, MAXSPEC> spec_gfw{};               // gram formula weight, g/mol
    Array1<float, MAXSPEC> spec_alk{};               // alkalinity factor, eq/mol
    Array1<short, MAXSPEC> spec_ncomp{};             // unknown components in the species
    Matrix1<short, MAXSPEC, COMP_LIST_CAP> spec_comp_list{};  // their indices, increasing
    Matrix1<float, MAXSPEC, MAXCOMP> stoich_r4{};    // mass-action stoichiometry a(i, j)
    Matrix1<double, MAXSPEC, MAXCOMP> stoich{};      // mass-balance stoichiometry a(i, j)
};

// The Newton matrix: element (r, c) = dY(r)/dX(c).
struct Newton {
    Matrix1<double, MAXCOMP, MAXCOMP> jacobian{};
};

// Adsorbing surfaces (k = 1 .. MAXSURF).
struct Surfaces {
    Array1<double, MAXSURF> surf_c1{};     // inner capacitance, F/m2
    Array1<double, MAXSURF> surf_c2{};     // outer capacitance, F/m2
    Array1<double, MAXSURF> surf_psi0{};   // surface potential, V
    Array1<double, MAXSURF> surf_psib{};   // beta-plane potential, V
    Array1<double, MAXSURF> surf_psid{};   // d-plane potential, V
    Array1<double, MAXSURF> surf_solid{};  // solid concentration, g/L (slot in use when >= tiny)
    Array1<double, MAXSURF> surf_area{};   // specific surface area, m2/g
    Array1<double, MAXSURF> surf_sig0{};   // surface charge, C/m2
    Array1<double, MAXSURF> surf_sigb{};   // beta-plane charge, C/m2
    Array1<double, MAXSURF> surf_sigd{};   // d-plane charge, C/m2
    Array1<int, MAXSURF> surf_psid_comp{}; // component index of the d-plane potential (triple layer)
};

// Sweep values, composite ligands, spreadsheet selection, pending IDs.
struct Series {
    Array1<double, MAXSWEEP> sweep_value{};  // swept value of each sweep
    Array1<int, MAXSELECT> select_id{};      // IDs selected for the import file
    Array1<int, MAXPEND> pend_id{};          // IDs of type changes and added species (n_pend used)
};

struct Ligands {
    Array1<int, MAXLIG> lig_id{};                    // ligand species IDs
    Array1<double, MAXLIG> lig_logk{};               // mean log K
    Array1<int, MAXLIG> lig_comp_id{};               // IDs of the distinct non-ligand components
    Matrix1<float, MAXLIG, MAXLIG> lig_coef{};       // coefficient of component m in ligand species l
    Array1<short, MAXLIG> lig_ncoef{};               // nonzero coefficients of species l
    Matrix1<short, MAXLIG, MAXLIGCOEF> lig_coef_list{};  // their m indices
};

struct TextFields {
    char stop_flag = 'n';               // 'y' no further problem; 'Y' user chose X; 'n' otherwise
    char ph_flag = 'n';                 // 'y' the problem fixes pH
    char pe_flag = 'n';                 // 'y' the problem fixes pe
    common::Text<5> conc_units;         // units of concentration of the problem
    common::Text<5> conc_units_copy;    // copy kept by problem input
    common::Text<7> err_label;          // label of the error being reported
    common::Text<12> import_file;       // name of the spreadsheet import file
    common::Text<75> title;             // first title line of the problem
};

// Devices of the run and what it reads and writes. Database files are read into memory
// (and the text ones parsed) once at start-up, and rewound by position; the report, the
// import file and the result table are record sinks (the report's and the import file's
// records ended by CR LF). A copy serves a second model state of the same run, once its
// sinks are pointed elsewhere.
struct Io {
    std::filesystem::path dir;          // working directory of the run (problem, import file)
    std::filesystem::path db_dir;       // folder the database files are read from
    std::string db_note;                // PART 1 line naming that folder; empty for none
    std::vector<std::filesystem::path> run_paths;  // files named on the command line
    common::Console* console = nullptr; // screen and keyboard
    common::Clock* clock = nullptr;     // system clock
    fio::RecordSink* screen = nullptr;  // screen records (unit 8)
    fio::RecordSink* output = nullptr;  // output report (unit 6)
    fio::RecordSink* import = nullptr;  // spreadsheet import file (unit 11), when open
    ResultSink* results = nullptr;      // where each problem's values go, when a result table is asked for
    fio::LineSource* problem = nullptr; // problem file (unit 1)
    ProblemSource* records = nullptr;   // a problem held in memory, read instead of the problem file (library)
    fio::RecordSink* messages = nullptr; // also receives the messages that explain an error (library)
    common::UnformattedFile thermo;     // THERMO.UNF
    common::UnformattedFile type6;      // TYPE6.UNF
    common::RecordFile<common::ComponentRecord> comp{common::read_component};    // COMP.DBS
    common::RecordFile<common::AlkalinityRecord> alk{common::read_alkalinity};   // ALK.DBS
    common::RecordFile<common::ThermoRecord> complig{common::read_thermo_text};  // COMPLIG.DBS
    common::RecordFile<common::AnalyticRecord> analyt{common::read_analytic};    // ANALYT.DBS
    fio::LineBuffer errors;             // ERROR.DBS
    bool pause_on_error = true;         // hold the error screen for a person watching
    bool plain_screen = false;          // the console is no terminal: plain lines, no status lines
};

// The output files that problem input and the result table open.
struct Files {
    common::OutputFile import;          // the spreadsheet import file, opened by problem input
    TableFiles tables;                  // the result tables, long and wide
};

struct Model;

// Operations reached from lower layers through the model (installed by the driver, or by
// a test): the screen status, the error operation and the opening of the import file.
struct Hooks {
    void (*display)(Model&, int mode) = nullptr;  // DISPLAY
    void (*error)(Model&) = nullptr;              // ERROR
    // The import file a problem names (nullptr: a name that is refused); false when it
    // cannot be opened. None installed: the file itself is opened for appending.
    bool (*open_import)(Model&, const std::filesystem::path*) = nullptr;
};

struct Model : RunControl,
               PhysicalState,
               Components,
               Species,
               Newton,
               Surfaces,
               Series,
               Ligands,
               TextFields,
               InputWork,
               SolverWork,
               AlkGuessWork,
               SolidsWork,
               ReportWork,
               AdsWork,
               DriverWork {
    common::MachineConstants mc;  // zero thresholds of this machine
    double tiny = 0.0;            // smallest magnitude treated as nonzero (double)
    float tiny_r4 = 0.0f;         // smallest magnitude treated as nonzero (single)
    Io io;
    Files files;
    Hooks hooks;

    // The record sink of a unit number (6 report, 8 screen, 11 import file).
    fio::RecordSink& unit(int u);
};

// Re-initialises the tables before a problem is read.
void INIT(Model& m);
// Component index of a component ID (first match), 0 when absent.
inline int IADX(const Model& m, int id) { return m.comp_id.first(id, m.n_comp); }
// IADX for a scan over many records: the component index of every component ID of three
// digits looked up once (any other ID through IADX). Valid while the component table
// stays as it is.
class ComponentSlots {
public:
    explicit ComponentSlots(const Model& m) : m_(m) {
        for (int j = std::min(m.n_comp, MAXCOMP); j >= 1; --j)  // the lowest slot of an ID is kept
            if (m.comp_id(j) >= 1 && m.comp_id(j) < kIds) slot_[static_cast<std::size_t>(m.comp_id(j))] = j;
    }
    int operator()(int id) const { return id >= 1 && id < kIds ? slot_[static_cast<std::size_t>(id)] : IADX(m_, id); }

private:
    static constexpr int kIds = 1000;
    const Model& m_;
    std::array<int, kIds> slot_{};
};
// Species index of a species ID over all types (first match), 0 when absent.
inline int IADY(const Model& m, int id) { return m.spec_id.first(id, m.n_spec()); }
// Species slots that may hold data: those up to the species count or ever given an ID
// since the last reset. Slots past them are clear.
int species_slots_used(const Model& m);

// Screen status display (no-op when no display is installed).
void show(Model& m, int mode);
// Sets error_no and reports the error through the installed error operation.
void raise_error(Model& m, int error_no);
// Writes a message that explains the error about to be raised: to the report and, when a
// messages sink is installed, to it, so that the error comes back with its message.
template <class... Args>
void error_message(Model& m, const fio::Format& f, const Args&... args) {
    fio::write(m.unit(m.unit_output), f, args...);
    if (m.io.messages) fio::write(*m.io.messages, f, args...);
}
// Closes the import file in use and opens the one at `path` (nullptr: none, the name was
// refused) for appending, through the installed hook; false when there is none now.
bool open_import(Model& m, const std::filesystem::path* path);

// Time-stamp line of the report; refreshes date_id and time_id (nothing without a clock).
void stamp_report(Model& m);
// New-page banner "PART n of OUTPUT FILE" of problem input, the solver, the sweep step and
// the saturation indices, followed by the time stamp.
void part_page(Model& m, int part);

// Van 't Hoff correction of a log K with its enthalpy (kcal/mol) at the problem temperature.
double VHOFF(const Model& m, double logk, double dh);

}  // namespace model
