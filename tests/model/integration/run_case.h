// Runs corvane headless on one problem file with the installation database and keeps
// what the checks need: the final model values by ID, the report, the original totals.
#pragma once

#include <map>
#include <string>
#include <vector>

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
    std::vector<Result> reports;    // one per converged problem or sweep, in order
};

// Runs a problem file; `import_name` is the import file to read back afterwards.
Run run_file(const std::string& problem, const std::map<int, double>& totals,
             const std::string& import_name = "");

bool database_available();
std::string read_text(const std::string& path);
// Runs the problem text; `totals` are the component totals (mol/kg) the problem gives,
// with which the mass balance of every listed component is checked.
Result run_problem(const std::string& problem, const std::map<int, double>& totals);

}  // namespace integration
