// The builder's problem record: the one problem that is being edited, changed in place by
// every edit level, read from and written to problem files. It is built from topical
// records; each field keeps the name the builder's procedures use, so an operation
// addresses it as p.entry_id(t, k), p.flag(7) or p.soil_mass. Indices are 1-based. Reals
// are single precision, as the builder works.
#pragma once

#include "common/tables.h"
#include "common/text.h"

namespace builder {

using common::Array1;
using common::Matrix1;

// Capacities of the record.
constexpr int MAXENTRY = 50;      // entries of one species type
constexpr int MAXADDED = 50;      // added species (type 7)
constexpr int NTYPE = 7;          // species types: 1 to 6 as in the problem file, 7 added species
constexpr int NFILETYPE = 6;      // species types of the problem file
constexpr int MAXMAINPAIR = 12;   // stoichiometry pairs of an added species
constexpr int MAXBALPAIR = 3;     // mass-balance pairs of an added species
constexpr int MAXCATALOGUE = 200; // component catalogue entries
constexpr int MAXSURF = 5;        // adsorbing surfaces
constexpr int MAXSITE = 2;        // site types on one surface
constexpr int MAXPSI = 3;         // potential components of one surface (psi0, psib, psid)
constexpr int MAXSWEEPVAL = 24;   // values of a sweep
constexpr int MAXSWEEPCOUNT = 20; // problems of a sweep the dialogue offers
constexpr int MAXSELECT = 6;      // IDs selected for the spreadsheet import file
constexpr int NFLAG = 13;         // option digits
constexpr int MODELCOMP = 35;     // components the model holds, water (which it adds) among them

// Special component IDs.
constexpr int kElectron = 1;     // E-: fixing it fixes pe
constexpr int kWater = 2;        // never written to a problem file
constexpr int kCarbonate = 140;  // CO3-2
constexpr int kHydrogen = 330;   // H+1: fixing it fixes pH

// Titles, temperature, units and the values derived from them.
struct Conditions {
    common::Text<66> title_1;          // first title line
    common::Text<66> title_2;          // second title line
    float temperature = 25.0f;         // degrees Celsius
    common::Text<5> conc_units = "MOLAL";  // unit label: "MOLAL", "MG/L ", "PPM  " or "MEQ/L"
    int conc_units_code = 1;           // 1 molal, 2 mg/l, 3 ppm, 4 meq/l: the code of conc_units
    float ionic_strength = 0.0f;       // fixed ionic strength, molal (used when flag 7 is 1)
    float soil_mass = 0.0f;            // kg of soil per litre of solution (activity Kd model)
    float solution_density = 1.0f;     // kg per litre, constant
    float h_log_activity = -7.0f;      // log10 of the H+ activity known to the builder
};

// The thirteen option digits; 11 to 13 also under their own names.
struct Flags {
    // 1 carbon as total (0) or alkalinity (1); 2 debug print, carried; 3 stop at a 30 %
    // charge imbalance (0) or not; 4 solids (0 listed only, 1 or 2 all, with the print
    // option); 5 iteration limit code; 6 pH from the charge balance (1), else carried;
    // 7 ionic strength computed (0) or fixed (1); 8 carried; 9 Davies (1) or extended
    // Debye-Huckel; 10 output level; 11 sweep kind; 12 spreadsheet ID count; 13 its kind.
    Array1<int, NFLAG> flag{{0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}};
    int& sweep_kind() { return flag(11); }  // 0 none, 1 start and increment, 2 listed values
    int sweep_kind() const { return flag(11); }
    int& select_count() { return flag(12); }  // IDs selected for the import file, 0 to 6
    int select_count() const { return flag(12); }
    int& select_kind() { return flag(13); }  // 1 percent, 2 concentration (components), 3 species
    int select_kind() const { return flag(13); }
};

// A series of problems that vary one component.
struct SweepFields {
    common::Text<10> sweep_variable;       // "TOTAL CONC", "ACTIVITY  " or blank (no sweep)
    int sweep_component = 0;               // ID of the swept component, 0 = none
    int sweep_count = 0;                   // problems of the series: 2 to 20 complete, 1 open, 0 none
    float sweep_start = 0.0f;              // the problem's own value of the swept quantity
    float sweep_increment = 0.0f;          // constant increment (sweep kind 1)
    Array1<float, MAXSWEEPVAL> sweep_value{};  // listed values (kind 2); value 1 is sweep_start
};

// The spreadsheet import file of the model.
struct SelectionFields {
    common::Text<12> import_file;          // name of the import file, blank = none
    Array1<int, MAXSELECT> select_id{};    // component IDs (kinds 1, 2) or species IDs (kind 3)
};

// Adsorbing surfaces and the adsorption model.
struct AdsorptionFields {
    int ads_model = 0;       // 1 Kd, 2 Langmuir, 3 Freundlich, 4 ion exchange, 5 CCM, 6 TLM, 7 DLM; 0 none
    int ads_class = 0;       // electrostatic class: 0 none, 1 models 1-4, ads_model - 3 for 5-7
    int n_surf = 0;          // defined surfaces, 0 to 5
    char oplane_option = 'n';  // 'y': offer the o-plane option for each triple-layer reaction
    Array1<float, MAXSURF> surf_solid{};  // solid concentration of surface s, g/l
    Array1<float, MAXSURF> surf_area{};   // specific surface area, m2/g
    Array1<float, MAXSURF> surf_c1{};     // inner-layer capacitance, F/m2
    Array1<float, MAXSURF> surf_c2{};     // outer-layer capacitance, F/m2
    Array1<int, MAXSURF> n_site_types{};  // site types on surface s (0: no surface), from the components
    Matrix1<float, MAXSURF, MAXSITE> site_conc{};  // concentration of site type t on surface s, mol/l
    Matrix1<int, MAXSURF, MAXSITE> site_pos{};     // position of its site component in type 1, 0 = none
};

// The species lists of types 1 to 7.
struct EntryLists {
    Array1<int, NTYPE> entry_count{{1, 0, 0, 0, 0, 0, 0}};  // entries of type t
    Matrix1<int, NTYPE, MAXENTRY> entry_id{};                // 3-digit component ID (type 1) or species ID
    Matrix1<common::Text<20>, NTYPE, MAXENTRY> entry_name{}; // name
    // Type 1: total in conc_units; types 2, 4 to 7: log K; type 3: the fixed value (pH for H+1, pe for E-).
    Matrix1<float, NTYPE, MAXENTRY> entry_value_1{};
    // Type 1: log activity guess; types 2 to 7: delta H, kcal/mol.
    Matrix1<float, NTYPE, MAXENTRY> entry_value_2{};
    Array1<char, MAXENTRY> improve_flag{};       // type-1 entry k: 'y' refine the guess, 'n'/'N' not
    Array1<float, MAXENTRY> component_gfw{};     // gram formula weight of type-1 entry k
    Array1<float, MAXENTRY> component_charge{};  // charge of type-1 entry k
    Array1<float, MAXENTRY> finite_amount{};     // type-4 entry k: amount of the finite solid, mol

    EntryLists() {
        improve_flag.fill('y');
        entry_id(1, 1) = kHydrogen;
        entry_name(1, 1) = "H+1";
        entry_value_2(1, 1) = -7.0f;
    }
};

// The species the problem defines itself (type 7), with the rest of a database record.
struct AddedTable {
    Array1<float, MAXADDED> added_min_logk{};   // MIN LOGK, carried
    Array1<float, MAXADDED> added_max_logk{};   // MAX LOGK, carried
    Array1<float, MAXADDED> added_charge{};     // Z
    Array1<float, MAXADDED> added_dha{};        // Debye-Huckel a
    Array1<float, MAXADDED> added_dhb{};        // Debye-Huckel b
    Array1<float, MAXADDED> added_gfw{};        // gram formula weight
    Array1<float, MAXADDED> added_alk{};        // alkalinity factor
    Array1<int, MAXADDED> added_pairs{};        // N, main stoichiometry pairs in use
    Matrix1<float, MAXADDED, MAXMAINPAIR> added_coef{};  // coefficient of main pair i
    Matrix1<int, MAXADDED, MAXMAINPAIR> added_comp{};    // component ID of main pair i
    Array1<int, MAXADDED> added_mb_pairs{};     // M, mass-balance pairs in use
    Matrix1<float, MAXADDED, MAXBALPAIR> added_mb_coef{};  // coefficient of mass-balance pair i
    Matrix1<int, MAXADDED, MAXBALPAIR> added_mb_comp{};    // component ID of mass-balance pair i
    Array1<int, NFILETYPE> added_count{};       // added species written under file type t
    Matrix1<int, NFILETYPE, MAXADDED> added_index{};  // index L of the k-th added species of type t
};

struct Problem : Conditions, Flags, SweepFields, SelectionFields, AdsorptionFields, EntryLists, AddedTable {};

// Titles of the species types as the edit levels list them.
constexpr const char* kTypeTitle[NTYPE] = {"COMPONENTS",      "AQUEOUS SPECIES",  "FIXED SPECIES",
                                           "FINITE SOLIDS",   "POSSIBLE SOLIDS",  "EXCLUDED SPECIES",
                                           "ADDED SPECIES"};
// Titles of the species categories (species_category 1 to 6).
constexpr const char* kCategoryTitle[6] = {"COMPONENT SPECIES", "AQUEOUS SPECIES", "MINERAL SPECIES",
                                           "ADSORBED SPECIES",  "REDOX SPECIES",   "GASEOUS SPECIES"};
// Concentration unit labels, codes 1 to 4.
constexpr const char* kUnitLabel[4] = {"MOLAL", "MG/L ", "PPM  ", "MEQ/L"};

// Position of `id` among the entries of type t, 0 when absent.
int find_entry(const Problem& p, int type, int id);

}  // namespace builder
