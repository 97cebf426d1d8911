// The state of a briskel run: the problem record, the component catalogue, the databases,
// the files of the run, the dialogue, the run state that the edit levels share, and the
// entry points into the species and options libraries.
//
// Libraries depend one way: common <- builder_core <- builder_species, builder_options
// <- briskel. Where core has to call into species or options (EDIT LEVEL II calls CATCID,
// the main menu EDIT LEVEL IV, ...), it calls through the EntryPoints table below; the
// program fills the table with the operations of the libraries it links (builder/
// install.cpp) and hands it to BRISKEL. An entry that is not filled in is a part that is
// not built yet: the caller says so in one line and goes on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "builder/core/dialogue.h"
#include "builder/core/problem.h"
#include "common/files.h"
#include "common/fio.h"
#include "common/precision.h"
#include "common/records.h"
#include "common/tables.h"
#include "common/text.h"

namespace builder {

// One entry of the component catalogue (COMP.DBS).
struct CatalogueEntry {
    int id = 0;               // component ID
    common::Text<20> name;    // 8 characters in the file, blank-padded to 20
    float charge = 0.0f;      // charge
    float gfw = 0.0f;         // gram formula weight
};

struct Catalogue {
    common::FixedList<CatalogueEntry, MAXCATALOGUE> entries;  // in file order
    // Position (1-based) of the component `id`, 0 when it is not in the catalogue.
    int position(int id) const;
    const CatalogueEntry* find(int id) const;
};

// The species being identified or defined (species identification and definition).
constexpr int MAXWORKPAIR = 13;
struct WorkingReaction {
    int id = 0;                  // species ID
    common::Text<20> name;       // species name
    float logk = 0.0f;           // log K of the formation reaction
    float dh = 0.0f;             // enthalpy, kcal/mol
    int n = 0;                   // pairs in use
    Array1<int, MAXWORKPAIR> comp{};               // component ID of pair i
    Array1<float, MAXWORKPAIR> coef{};             // coefficient of pair i
    Array1<common::Text<20>, MAXWORKPAIR> comp_name{};  // component name of pair i
    Array1<char, MAXWORKPAIR> fixed{};             // 'Y' when the pair's activity is fixed, else 'N'
    int free_components = 0;     // components whose activity the species could still fix
    int aux_reaction = 0;        // the reaction of the auxiliary file it is (1-based), 0 none
};

// The adsorption reaction being defined: its site and surface (set by ADSREACT) and its
// major aqueous reactant (set by IDADSO), for the reaction dialogue.
struct ReactionContext {
    int site_comp = 0;                  // component ID of the adsorbing site (811 ... 852)
    common::Text<20> site_name;         // its component name ("ADS1TYP1")
    Array1<int, MAXPSI> psi_comp{};     // potential components psi0, psib, psid of its surface
    int reactant_id = 0;                // major aqueous reactant, 0 = none chosen
    common::Text<20> reactant_name;     // its name
    common::Text<20> exchanged_metal;   // ion exchange: the metal that first occupies the site
};

// One added species with every field of its record, as an auxiliary reaction file holds it.
struct AddedRecord {
    int id = 0;                 // species ID
    common::Text<20> name;      // name (12 characters in the file)
    float logk = 0.0f;          // log K
    float dh = 0.0f;            // delta H, kcal/mol
    float min_logk = 0.0f;      // MIN LOGK, carried
    float max_logk = 0.0f;      // MAX LOGK, carried
    float charge = 0.0f;        // Z
    float dha = 0.0f;           // Debye-Huckel a
    float dhb = 0.0f;           // Debye-Huckel b
    float gfw = 0.0f;           // gram formula weight
    float alk = 0.0f;           // alkalinity factor
    int n = 0;                  // main stoichiometry pairs in use
    Array1<float, MAXMAINPAIR> coef{};     // coefficient of main pair i
    Array1<int, MAXMAINPAIR> comp{};       // component ID of main pair i
    int m = 0;                  // mass-balance pairs in use
    Array1<float, MAXBALPAIR> mb_coef{};   // coefficient of mass-balance pair i
    Array1<int, MAXBALPAIR> mb_comp{};     // component ID of mass-balance pair i
};

// The auxiliary adsorption database read last: its reactions, which the species search
// finds, and which of them wait for the sites and potentials of their surface to be added.
struct AuxiliaryFile {
    common::Text<16> name;               // the file as the user named it, blank when none was read
    std::vector<AddedRecord> reactions;  // in the order of the file
    std::vector<bool> waiting;           // reaction i is added once its components all are
    std::string notice;                  // what the last site brought, for the adsorption status
};

// The run state of the main program and the values that steer the edit levels.
struct RunState {
    common::Text<16> output_name;   // name of the problem file being built, as typed
    common::Text<16> seed_name;     // seed file, blank when the run starts from scratch
    char seed_in_use = 'N';         // 'Y' when a seed file was entered
    char seed_exhausted = 'n';      // 'y' once every problem of the seed has been read
    int problem_no = 0;             // problem being edited, shown as "PROB #"
    int edit_item = 0;              // item chosen on the EDIT LEVEL I screen (0, 1 to 14, 99)
    int last_error = 0;             // 1 when the last check of a finished problem failed
    bool output_opened = false;     // an output problem file was created in this run
    bool write_failed = false;      // a problem file could not be written
    int species_category = 0;       // 1 component, 2 aqueous, 3 mineral, 4 adsorbed, 5 redox, 6 gas
    int target_type = 0;            // problem-file type (1 to 6) an entered species receives
    char id_mode = ' ';             // 'Y' components by ID number, 'N' by first letter, blank unset
    char ligand_mode = 'n';         // 'y' while a reaction with a composite ligand is entered
    int reactions_added = 0;        // adsorption reactions added in this run
    ReactionContext ads;            // the adsorption reaction being defined
    int solid_sequence = 0;         // sequence number in the ID of the last new solid
    WorkingReaction work;           // the species being identified or defined
    AuxiliaryFile aux;              // the auxiliary adsorption database read last
};

// The database files, read once at start-up; every reader rewinds before use.
struct Databases {
    common::UnformattedFile thermo;  // THERMO.UNF
    common::UnformattedFile type6;   // TYPE6.UNF
    fio::LineBuffer redox;           // REDOX.DBS
    fio::LineBuffer complig;         // COMPLIG.DBS
    fio::LineBuffer gases;           // GASES.DBS
    fio::LineBuffer comp;            // COMP.DBS, parsed into the catalogue by INIT
};

// The files of the run. The problem file, LAST.DAT and SAMPLE.QUE (the dialogue's) are
// locked for the session and must be plain files.
struct ProblemFiles {
    std::filesystem::path dir;        // the working directory
    std::filesystem::path db_dir;     // the database folder: the working directory or the installed one
    common::OutputFile output;        // the problem file being built, appended problem by problem
    std::filesystem::path output_path;
    std::filesystem::path last_path;  // LAST.DAT
    common::ReplacedFile last;        // LAST.DAT, replaced whole at every checkpoint
};

struct Builder;

// Entry points into the species and options libraries, filled in by the program.
struct EntryPoints {
    // EDIT LEVEL IV: sweeps and the spreadsheet import file.
    void (*EDITLVL4)(Builder& b) = nullptr;
    // Identification of one component: its ID, its name and its catalogue position
    // (-1: the user ended the entry; 0: nothing chosen this time).
    void (*IDCOMP)(Builder& b, int caller_type, common::Text<20>& name, int& id, int& position) = nullptr;
    // One species of the current category into target_type.
    void (*CATCID)(Builder& b, common::Text<20>& name, int target_type) = nullptr;
    // The adsorption model choice and the adsorption options menu.
    void (*ADSINIT)(Builder& b) = nullptr;
    void (*ADSORB)(Builder& b) = nullptr;
    // The name prompt and the log K (selector 1) / enthalpy (2) prompt of a species.
    void (*NAMESP)(Builder& b, common::Text<20>& name, std::string_view title) = nullptr;
    void (*THCONST)(Builder& b, float& value, int selector, int direct) = nullptr;
    // The major aqueous reactant of an adsorption reaction and the species ID built from
    // it and the current site; name becomes the product's role label. abort = 1 when the
    // user ended the identification.
    void (*IDADSO)(Builder& b, common::Text<20>& name, int& id, int type, int& abort) = nullptr;
};

struct Builder {
    explicit Builder(common::Console& console) : dlg(console) {}
    Problem p;                   // the problem record
    Catalogue catalogue;         // the component catalogue
    RunState run;                // state of the run
    Databases db;                // database files
    ProblemFiles files;          // problem files
    Dialogue dlg;                // screen, keyboard and transcript
    EntryPoints entry;           // operations of the other builder libraries
    common::MachineConstants mc; // machine constants
    float tiny_r4 = 0.0f;        // the zero threshold of the builder
};

// Says in one line that a part of the builder is not built yet, and waits for ENTER.
void not_built(Builder& b, std::string_view what);

}  // namespace builder
