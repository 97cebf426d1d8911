// The run sequence over problems, passes and sweeps, with recording stand-ins for the
// operations it calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ops.h"

namespace {

// One scripted problem. The defaults describe a single sweep that finishes after one pass without
// errors, so a test sets just the fields it is about.
struct Problem {
    int sweep_kind = 0;
    int sweep_count = 1;
    int is_flag = 0;
    int passes = 1;          // solver passes until the phase rule is finished
    int input_error = 0;     // error raised by problem input
    int prep_error = 0;      // error raised by preparation
    int solve_error = 0;     // error raised by the solver ...
    int solve_error_sweep = 1;  // ... in this sweep
};

struct Script {
    std::vector<Problem> problems;
    std::size_t next = 0;
    // Points into problems, so that vector must not grow or shrink during a run. It stays null
    // until INPUT has dealt out a problem.
    const Problem* current = nullptr;
    std::vector<std::string> log;
    std::vector<double> logk_at_solve;  // log K of species 1 when each pass begins
};
Script g;

}  // namespace

namespace model {

// The call after the last problem sets stop_flag and leaves current alone, so a run that reads to
// the end logs one INPUT more than there are problems.
void INPUT(Model& m, int& swept_id, common::Text<10>& swept_kind) {
    g.log.push_back("INPUT");
    if (g.next == g.problems.size()) {
        m.stop_flag = 'y';
        return;
    }
    g.current = &g.problems[g.next++];
    m.sweep_kind = g.current->sweep_kind;
    m.sweep_count = g.current->sweep_count;
    m.is_flag = g.current->is_flag;
    m.n_type(1) = 1;
    // Set afresh for each problem, so the value at the start of a pass shows whether the constants
    // were restored: 2.0 if they were, 2.25 after one correction left in place.
    m.spec_logk(1) = 2.0;
    swept_id = 330;
    swept_kind.assign("ACTIVITY");
    // Written just for a nonzero error. A zero does not clear the error of the problem before, so
    // that reset has to come from MAIND.
    if (g.current->input_error) m.error_no = g.current->input_error;
}
void PREP(Model& m) {
    g.log.push_back("PREP");
    if (g.current->prep_error) m.error_no = g.current->prep_error;
}
void GUESS(Model&) { g.log.push_back("GUESS"); }
void ACTVTY(Model&) { g.log.push_back("ACTVTY"); }
void SOLID(Model&) { g.log.push_back("SOLID"); }
void KCSAVE(Model&) { g.log.push_back("KCSAVE"); }
void SOLVE(Model& m) {
    g.log.push_back("SOLVE");
    // Recorded before the correction below, otherwise the first pass would show 2.25.
    g.logk_at_solve.push_back(m.spec_logk(1));
    m.spec_logk(1) += 0.25;  // the activity correction of the pass
    m.iter += 3;
    if (g.current->solve_error && m.sweep_no == g.current->solve_error_sweep) m.error_no = g.current->solve_error;
}
void SOLIDX(Model&, common::Text<12>& status, int pass) {
    g.log.push_back("SOLIDX" + std::to_string(pass));
    // Pass numbers start at 0: with passes = 3, passes 0 and 1 continue and pass 2 finishes. The
    // comparison is >= because the number keeps rising through a series, where passes 1 and 2 must
    // also finish when passes = 1.
    status.assign(pass + 1 >= g.current->passes ? "finished" : "continue");
}
void OUTCOMP(Model&) { g.log.push_back("OUTCOMP"); }
void OUTSPEC(Model&, char f) { g.log.push_back(std::string("OUTSPEC ") + f); }
void OUTDIST(Model&, char f) { g.log.push_back(std::string("OUTDIST ") + f); }
void IAP(Model&, std::string_view mode) { g.log.push_back("IAP " + std::string(mode)); }
// With sweep_count = 3 the calls move sweep_no from 1 to 2 and from 2 to 3, and the third sets
// stop_flag. Here the flag ends the series and not the run, as INPUT is still expected afterwards.
void NXTPRB(Model& m, int swept_id, const common::Text<10>& swept_kind) {
    // The text is logged at its full width of ten, hence the two blanks after ACTIVITY in the
    // expected logs.
    g.log.push_back("NXTPRB " + std::to_string(swept_id) + " " + swept_kind.str());
    if (m.sweep_no >= m.sweep_count) m.stop_flag = 'y';
    else ++m.sweep_no;
}

}  // namespace model

namespace {

using Log = std::vector<std::string>;

// Runs MAIND on a fresh model. The script stays in g afterwards, so a test can still read
// logk_at_solve; keep receives just the two counters copied below, not the whole model.
Log run(std::vector<Problem> problems, model::Model* keep = nullptr) {
    // Clears the log, the position and the recorded constants of the previous run before the new
    // problems go in.
    g = Script();
    g.problems = std::move(problems);
    auto m = std::make_unique<model::Model>();
    model::MAIND(*m);
    if (keep) {
        keep->problem_no = m->problem_no;
        keep->error_no = m->error_no;
    }
    return g.log;
}

// The report steps expected after each finished phase rule. The blank after "both" is part of the
// mode text and has to match.
const Log kReport = {"OUTCOMP", "OUTSPEC y", "OUTDIST y", "IAP both "};

Log cat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Maind, PassesRepeatUntilThePhaseRuleIsFinished) {
    Problem p;
    p.passes = 3;
    const Log expect = cat({{"INPUT", "PREP", "GUESS"},
                            {"SOLID", "KCSAVE", "SOLVE", "SOLIDX0"},
                            {"SOLID", "KCSAVE", "SOLVE", "SOLIDX1"},
                            {"SOLID", "KCSAVE", "SOLVE", "SOLIDX2"},
                            kReport,
                            {"INPUT"}});
    EXPECT_EQ(run({p}), expect);
    // Every pass starts from the constants before activity correction.
    EXPECT_EQ(g.logk_at_solve, (std::vector<double>{2.0, 2.0, 2.0}));
}

TEST(Maind, FixedIonicStrength) {
    Problem p;
    p.is_flag = 1;
    p.passes = 2;
    // With is_flag set, ACTVTY runs once before the first pass and KCSAVE is absent, so the 0.25
    // added in pass 0 carries over into pass 1.
    const Log expect = cat({{"INPUT", "PREP", "GUESS", "ACTVTY"},
                            {"SOLID", "SOLVE", "SOLIDX0", "SOLID", "SOLVE", "SOLIDX1"},
                            kReport,
                            {"INPUT"}});
    EXPECT_EQ(run({p}), expect);
    EXPECT_EQ(g.logk_at_solve, (std::vector<double>{2.0, 2.25}));  // nothing restored
}

TEST(Maind, SeriesRunsEachSweepWithoutPreparation) {
    Problem p;
    p.sweep_kind = 2;
    p.sweep_count = 3;
    // The pass count runs on over the sweeps of the problem.
    auto sweep = [](const char* solidx) { return cat({{"SOLID", "KCSAVE", "SOLVE", solidx}, kReport}); };
    // INPUT, PREP and GUESS appear once for three sweeps, while NXTPRB follows each report,
    // including the last.
    const Log expect = cat({{"INPUT", "PREP", "GUESS"}, sweep("SOLIDX0"), {"NXTPRB 330 ACTIVITY  "}, sweep("SOLIDX1"),
                            {"NXTPRB 330 ACTIVITY  "}, sweep("SOLIDX2"), {"NXTPRB 330 ACTIVITY  ", "INPUT"}});
    EXPECT_EQ(run({p}), expect);
    EXPECT_EQ(g.logk_at_solve, (std::vector<double>{2.0, 2.0, 2.0}));  // sweep 1's constants
}

TEST(Maind, ErrorsAboveSevenAbandonTheProblem) {
    Problem imbalance;
    // 8 is the lowest error that drops the problem but lets the run go on; the test with 7 below
    // covers the other side of the limit.
    imbalance.prep_error = 8;
    Problem series;
    series.sweep_kind = 1;
    series.sweep_count = 4;
    series.solve_error = 13;
    // Sweep 1 completes with its report. The failure in sweep 2 then skips SOLIDX, the report and
    // the two sweeps left, and the next entry is the INPUT of the following problem.
    series.solve_error_sweep = 2;
    Problem fine;
    model::Model counts;
    const Log log = run({imbalance, series, fine}, &counts);
    const Log expect = cat({{"INPUT", "PREP"},
                            {"INPUT", "PREP", "GUESS", "SOLID", "KCSAVE", "SOLVE", "SOLIDX0"},
                            kReport,
                            {"NXTPRB 330 ACTIVITY  ", "SOLID", "KCSAVE", "SOLVE"},
                            {"INPUT", "PREP", "GUESS", "SOLID", "KCSAVE", "SOLVE", "SOLIDX0"},
                            kReport,
                            {"INPUT"}});
    EXPECT_EQ(log, expect);
    EXPECT_EQ(counts.problem_no, 4);  // the last turn met the end of the file
}

TEST(Maind, InputErrorsEndTheRun) {
    Problem bad;
    bad.input_error = 6;
    model::Model counts;
    // The second problem must stay unread, which shows as a log with a single INPUT.
    EXPECT_EQ(run({bad, Problem()}, &counts), (Log{"INPUT"}));
    EXPECT_EQ(counts.error_no, 6);
}

TEST(Maind, ErrorsUpToSevenFromLaterStepsEndTheRun) {
    Problem p;
    p.prep_error = 7;
    EXPECT_EQ(run({p, Problem()}), (Log{"INPUT", "PREP"}));
}

}  // namespace
