// corvane as a library: the equilibrium model solved in-process on problems built in code,
// with the results as plain data.
//
//   corvane::Database db("build/db");
//   corvane::Problem water;
//   water.temperature = 12.0;
//   water.units = corvane::Units::mg_l;
//   water.add("Ca", 40.1);
//   water.fix_pH(7.8);
//   corvane::Result r = corvane::solve(db, water);
//   if (r.ok()) std::printf("I = %g\n", r->ionic_strength);
//
// Nothing here touches a file (the database folder aside, read once), the console or the
// clock, or keeps global state; every call may run in any thread at the same time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/database.h"
#include "api/problem.h"
#include "api/results.h"

namespace corvane {

// Solves one problem (and the sweeps of its series). With a state that holds a converged
// state, the problem starts from it instead of from the initial guesses; at convergence
// of the last sweep the state receives the new one (it is left as it was after an error).
Result solve(const Database& db, const Problem& problem, State* state = nullptr);

// Solves the problems with `threads` threads (0: one per core of the machine); the rows
// are in input order and the same for every number of threads. A problem that fails has
// its error row; the others go on.
BatchResult solve_batch(const Database& db, const std::vector<Problem>& problems, int threads = 0);

// Results solved before as the columns of a batch: the rows of result k are those of
// problem k.
BatchResult tabulate(const std::vector<Result>& results);

// The problems of a problem file (text as corvane reads it), solved as corvane solves them:
// one result per problem, up to the end of the text or an error that ends corvane's run
// (errors 1 to 7, whose result is the last).
std::vector<Result> solve_problem_file(const Database& db, std::string_view text);

// The problem as problem-file text (lines ended by LF), which corvane and briskel read.
// The file's fields hold fewer digits than the problem (totals four significant digits,
// log K four decimals, ...). A name that the database does not know, or a value that does
// not fit its field, is an error (ProblemError with the message).
std::string problem_file_text(const Database& db, const Problem& problem);

class ProblemError : public std::runtime_error {
public:
    ProblemError(int error_no, const std::string& message) : std::runtime_error(message), error_no(error_no) {}
    int error_no;
};

// The species of an auxiliary adsorption file (such as HFODLM.ADS): a header "(I3,1X,I3)"
// with type 2 and the count, then the species in the added-species layout. A file that
// cannot be read or does not hold that is a ProblemError with the builder's message.
std::vector<AddedSpecies> read_adsorption_file(const std::filesystem::path& path);
std::vector<AddedSpecies> parse_adsorption_file(std::string_view text);

}  // namespace corvane
