// The run sequence: one loop turn per problem or sweep.
//   1. errors 1 to 7 end the run; a higher error abandons the problem and its series;
//   2. a new problem: reset, problem input (the end of the file ends the run); a series:
//      the next sweep (the end of the series starts a new problem);
//   3. first sweep: preparation and the initial guesses; activity coefficients once when
//      the ionic strength is fixed;
//   4. solver passes framed by the phase rule until it reports "finished    ", each pass
//      starting from the constants before activity correction;
//   5. the report of the converged problem and its saturation indices, and its rows of
//      the result table (a problem that failed has an error row instead).
#include "model/ops.h"

namespace model {

namespace {

constexpr int kLastRunError = 7;  // errors up to this end the run

// Step 4; false after an error.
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
        if (m.is_flag == 0) KCSAVE(m);
        SOLVE(m);
        if (m.error_no != 0) return false;
        SOLIDX(m, m.phase_status, m.pass_count);
        m.pass_count += 1;
    } while (m.phase_status.view() != "finished    ");
    return true;
}

}  // namespace

void MAIND(Model& m) {
    m.new_problem = 'y';
    m.stop_flag = 'n';
    m.problem_no = 0;
    m.error_no = 0;
    for (;;) {
        if (m.error_no != 0) table_error(m);
        if (m.error_no >= 1 && m.error_no <= kLastRunError) return;
        if (m.error_no > kLastRunError) m.new_problem = 'y';
        m.final_flag = 'n';
        if (m.new_problem == 'y') {
            m.sweep_no = 1;
            m.problem_no += 1;
            m.pass_count = 0;
            INIT(m);
            INPUT(m, m.swept_id, m.swept_kind);
            if (m.error_no != 0) {
                table_error(m);
                return;
            }
            if (m.stop_flag == 'y') return;
        } else {
            NXTPRB(m, m.swept_id, m.swept_kind);
            if (m.stop_flag == 'y') {
                m.new_problem = 'y';
                m.stop_flag = 'n';
                continue;
            }
        }
        if (m.sweep_no == 1) {
            PREP(m);
            if (m.error_no == 0) GUESS(m);
            if (m.error_no != 0) continue;
            if (m.is_flag != 0) ACTVTY(m);
        }
        if (!solver_passes(m)) continue;
        m.final_flag = 'y';
        OUTCOMP(m);
        OUTSPEC(m, m.final_flag);
        OUTDIST(m, m.final_flag);
        IAP(m, "both ");
        table_flush(m);
        if (m.after_report) m.after_report(m);
        if (m.sweep_kind > 0) m.new_problem = 'n';
    }
}

}  // namespace model
