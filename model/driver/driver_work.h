// Working state of the driver operations, kept in the model state between their calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/fio.h"
#include "common/line_stream.h"
#include "model/capacities.h"
#include "model/tables.h"
#include "common/text.h"

namespace model {

struct DriverWork {
    // Run sequence, kept from one loop turn to the next.
    char final_flag = 'n';                 // 'y' while the converged report is written
    int pass_count = 0;                    // solver passes made for the current problem
    common::Text<12> phase_status;         // result of the phase-rule check after a pass
    Array1<double, MAXSPEC> saved_logk{};  // log K of the dissolved species before the first pass
    int swept_id = 0;                      // ID of the swept component
    common::Text<10> swept_kind;           // "ACTIVITY  ", "TOTAL CONC" or blanks
    // Observer of each converged problem after its report (tests, embedding); may be empty.
    std::function<void(const struct Model&)> after_report;
    // The library's run: it takes the figures of each converged problem in place of the
    // report; and it may start a problem from a converged state, set after the initial
    // guesses, whose activity coefficients the first solver pass then starts from.
    std::function<void(struct Model&)> take_results;
    std::function<void(struct Model&)> warm_start;
    bool warm_gammas = false;              // the activity coefficients of the state are in place
    int threads = 1;                       // problems solved side by side (1: one after another)
    bool workers_at_once = false;          // every worker started as soon as problems are found ahead
    bool screen_shown = true;              // the status screen is shown (not a quiet run)
    bool interrupted = false;              // the run stopped at an interrupt (Ctrl-C)

    // Files named in the start-up dialogue.
    common::Text<12> problem_name;         // problem file as the user named it
    common::Text<12> output_name;          // report file as the user named it
    common::LineStream problem_file;       // the problem file, read as the run goes
    common::StreamCursor problem_lines{problem_file};  // where problem input reads it
    common::OutputFile report_file;        // the report, records ended by CR LF
    bool run_refused = false;              // the dialogue ended without a run that could start

    // End of the run.
    bool outputs_closed = false;           // the report, the import file and the table are closed
    bool outputs_saved = true;             // everything written reached them
    std::vector<std::string> lost_outputs; // what could not be saved, one message per file
};

}  // namespace model
