// The run sequence: one problem after another, each with the sweeps of its series.
//   1. a new problem: reset, problem input (the end of the file, or an error in it, ends
//      the run);
//   2. first sweep: preparation and the initial guesses (or the library's warm start after
//      them); activity coefficients once when the ionic strength is fixed;
//   3. solver passes framed by the phase rule until it reports "finished    ", each pass
//      starting from the constants before activity correction;
//   4. the report of the converged problem or sweep and its saturation indices, and its
//      rows of the result table (for the library: its figures instead); a series goes on
//      with its next sweep;
//   5. an error abandons the problem and its series (with an error row in the table);
//      errors 1 to 7 end the run.
// The run stops early, between two problems, when it is interrupted. With several
// threads the problems are solved side by side and written in the same order.
#include "common/interrupt.h"
#include "model/driver/side_by_side.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kLastRunError = 7;  // errors up to this end the run

// Step 3; false after an error.
bool solver_passes(Model& m) {
    do {
        if (m.is_flag == 0) {
            for (int i = 1; i <= m.n_diss(); ++i) {
                if (m.sweep_no == 1 && m.iter == 0) m.saved_logk(i) = m.spec_logk(i);
                else m.spec_logk(i) = m.saved_logk(i);
            }
        }
        SOLID(m);
        if (m.error_no != 0) return false;
        if (m.is_flag == 0) {
            KCSAVE(m);
            // A later pass starts with the activity coefficients the last one ended with.
            if (m.iter > 0) KCORR(m);
        }
        if (m.warm_gammas) {  // a warm start: the coefficients of its state from the first step
            m.warm_gammas = false;
            if (m.is_flag == 0) KCORR(m);
        }
        SOLVE(m);
        if (m.error_no != 0) return false;
        SOLIDX(m, m.phase_status, m.pass_count);
        m.pass_count += 1;
    } while (m.phase_status.view() != "finished    ");
    return true;
}

// Step 5: the error row; true when the run goes on.
bool abandon(Model& m) {
    table_error(m);
    return m.error_no > kLastRunError;
}

}  // namespace

bool run_problem(Model& m) {
    m.final_flag = 'n';
    m.sweep_no = 1;
    m.problem_no += 1;
    m.pass_count = 0;
    INIT(m);
    INPUT(m, m.swept_id, m.swept_kind);
    if (m.error_no != 0) {
        table_error(m);
        return false;
    }
    if (m.stop_flag == 'y') return false;
    for (;;) {
        if (m.sweep_no == 1) {
            PREP(m);
            if (m.error_no == 0) GUESS(m);
            if (m.error_no == 0 && m.warm_start) m.warm_start(m);
            if (m.error_no != 0) return abandon(m);
            if (m.is_flag != 0) ACTVTY(m);
        }
        if (!solver_passes(m)) return abandon(m);
        m.final_flag = 'y';
        if (m.take_results) {
            m.take_results(m);
        } else {
            OUTCOMP(m);
            OUTSPEC(m, m.final_flag);
            OUTDIST(m, m.final_flag);
            IAP(m, "both ");
            table_flush(m);
        }
        if (m.after_report) m.after_report(m);
        if (m.sweep_kind <= 0) return true;
        m.final_flag = 'n';
        NXTPRB(m, m.swept_id, m.swept_kind);
        if (m.stop_flag == 'y') {  // the series is complete
            m.stop_flag = 'n';
            return true;
        }
    }
}

void MAIND(Model& m) {
    m.stop_flag = 'n';
    m.problem_no = 0;
    m.error_no = 0;
    m.interrupted = false;
    // An observer sees each problem as it is solved, so it gets them one after another.
    if (m.threads > 1 && !m.after_report) {
        run_side_by_side(m);
        return;
    }
    while (run_problem(m)) {
        m.problem_file.release_before(m.problem_lines.position() + 1);  // read: no longer needed
        if (common::interrupt_requested()) {
            m.interrupted = true;
            return;
        }
    }
}

}  // namespace model
