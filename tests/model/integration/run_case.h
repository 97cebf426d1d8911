// Runs corvane headless on one problem file with the installation database and keeps
// what the checks need: the final model values by ID, the report, the original totals.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace model {
struct Model;
}

namespace integration {

struct Result {
    int status = -1;                        // exit status of the run
    std::string report;                     // the report without CR
    double ionic_strength = 0.0;            // final ionic strength, molal
    std::map<int, double> log_activity;     // dissolved species ID -> log10 activity
    std::map<int, double> molality;         // dissolved species ID -> mol/kg
    std::map<int, double> comp_log_activity;  // component ID -> log10 activity
    std::map<int, double> si;               // mineral ID -> saturation index (PART 6)
    std::map<int, double> excluded_log;     // excluded species ID -> log10 "concentration" (gases: log p)
    std::map<int, double> solid_amount;     // finite solid ID -> mol/kg at the end
    std::map<int, double> balance_error;    // component ID -> relative mass-balance error
    int iterations = 0;                     // Newton iterations of the last pass
    int error_count = 0;                    // errors reported
    double sorbed_fraction(int comp_id) const;  // share of a component in adsorbed species
    std::map<int, std::map<int, double>> coef;  // species ID -> component ID -> coefficient
};

// A whole run: one snapshot per converged problem or sweep, and the files written.
struct Run {
    int status = -1;                // exit status
    std::string report;             // the report without CR
    std::string import_file;        // the spreadsheet import file, when one was named
    std::string screen;             // everything written on the screen
    std::vector<Result> reports;    // one per converged problem or sweep, in order
};

// Text database files that replace those of the installation database in a run (file
// name -> contents), for cases the shipped data do not hold.
using DatabaseText = std::map<std::string, std::string>;

// Runs a problem file; `import_name` is the import file to read back afterwards;
// `prepare`, when given, sees the run's folder (database and problem in place) just
// before corvane starts; `observe`, when given, sees the model state of each converged
// problem or sweep.
Run run_file(const std::string& problem, const std::map<int, double>& totals,
             const std::string& import_name = "", const DatabaseText& replaced = {},
             const std::function<void(const std::filesystem::path&)>& prepare = {},
             const std::function<void(const model::Model&)>& observe = {});

// A problem in the problem-file layout, for tests that compose their own waters.
struct ProblemSpec {
    struct Component {
        int id;            // component ID
        double total;      // mol/kg
        double log_guess;  // log10 of the starting activity
        char refine = 'y'; // 'n': the initial-guess step keeps the guess
    };
    struct Entry {
        int id;              // species or component ID
        double logk = 0.0;   // 0: the database value
        double dh = 0.0;     // 0: the database value
        double amount = 0.0; // finite solids (type 4): mol
    };
    struct Block {
        int type;                    // the type the entries get
        std::vector<Entry> entries;  // entries of the block
    };
    std::string title = "test water";
    double temp_c = 25.0;              // degrees C
    std::string options = "0010000000000";  // the 13 option digits
    double is_fixed = 0.0;             // ionic strength when option 7 fixes it
    std::string adsorption = "0   0   0";  // the adsorption header and its surface lines
    std::vector<Component> components;
    std::vector<Block> blocks;          // type changes
    std::string added;                  // added-species section, lines as written
};
std::string problem_text(const ProblemSpec& p);

bool database_available();
// Fixture of the tests that run on the installation database: skipped when it is not built.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!database_available()) GTEST_SKIP() << "installation database not built";
    }
};
// The database's own log K of a species of THERMO.UNF (gases and couples included).
double database_logk(int species_id);
// Dissolved amount of a component in a result: the sum of coefficient x molality.
double dissolved_total(const Result& r, int comp_id);
std::string read_text(const std::string& path);
// Runs the problem text; `totals` are the component totals (mol/kg) the problem gives,
// with which the mass balance of every listed component is checked.
Result run_problem(const std::string& problem, const std::map<int, double>& totals,
                   const DatabaseText& replaced = {});

}  // namespace integration
