// The screen status of the model, one mode per call:
//   1        the start-up dialogue (DIALOG);
//   3, 4, 6  a 45-character status line at row 12, column 19;
//   14, 15   a solid dissolved or precipitated, with the list of finite solids;
//   5        the error screen: work area cleared, the abort message, the error number;
//   18       the end-of-run screen, once the output files are closed: an output that is
//            incomplete, a problem file without a problem, or the number of errors.
// Then the counters (iteration, sweep, problem), at rows 12 to 14 or, on the error screen,
// at rows 20 to 22 below the error number, followed by the pause that lets it be read.
// Every text begins with the cursor sequence of its place. A run without status screen
// (quiet) writes no status line and no counters: nobody would see them. Nor does a run
// whose console is no terminal (a log file, a pipe), whose screen texts become plain
// lines: there the error screen is one line with the error number and the counters.
#include "common/clock.h"
#include "common/console.h"
#include "model/driver/dialog.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kShownSolids = 17;  // finite solids named in the list; one more slot is blanked
constexpr int kErrorPause = 5;    // seconds the error screen is held

common::Text<8> at8(int row, int column) { return common::Text<8>(common::cursor_at(row, column)); }
common::Text<7> at7(int row, int column) { return common::Text<7>(common::cursor_at(row, column)); }

void colour(Model& m, std::string_view sequence) { screen_colour(m, sequence); }

void status_line(Model& m, int mode) {
    static const fio::Format& reading = fio::layout("(A8,'         CORVANE READING INPUT DATA          ')");
    static const fio::Format& saturation = fio::layout("(A8,'       CALCULATING SATURATION INDICES        ')");
    static const fio::Format& equilibrating = fio::layout("(A8,'       EQUILIBRATING AQUEOUS SOLUTION        ')");
    static const fio::Format& dissolved = fio::layout("(A8,'   THE MINERAL ',A12,' HAS DISSOLVED    ')");
    static const fio::Format& precipitated = fio::layout("(A8,'  THE MINERAL ',A12,' HAS PRECIPITATED  ')");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    colour(m, "[40;32m");
    const common::Text<8> at = at8(12, 19);
    common::Text<12> solid;
    if ((mode == 14 || mode == 15) && m.msg_solid >= 1 && m.msg_solid <= MAXSPEC) solid = m.spec_name(m.msg_solid);
    switch (mode) {
        case 3: fio::write(screen, reading, at); break;
        case 4: fio::write(screen, saturation, at); break;
        case 6: fio::write(screen, equilibrating, at); break;
        case 14: fio::write(screen, dissolved, at, solid); break;
        case 15: fio::write(screen, precipitated, at, solid); break;
        default: break;
    }
}

void error_screen(Model& m) {
    // The row's cursor sequence fills its field exactly, so the 80 blanks end in column 80.
    static const fio::Format& clear_row = fio::layout(
        "(A7,'                                              ','                                  ')");
    static const fio::Format& aborted = fio::layout(
        "(A8,'        ---  COMPUTATION ABORTED  ---        ',/A8,'SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTIC ')");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    colour(m, "[47;32m");
    for (int row = 10; row <= 22; ++row) fio::write(screen, clear_row, at7(row, 1));
    colour(m, "[41;37m");
    fio::write(screen, aborted, at8(20, 27), at8(21, 27));
}

// The output files are closed first, so that the screen says whether the run's results
// were saved; then, in this order, an incomplete output, a problem file without a
// problem, or the number of errors.
void end_screen(Model& m) {
    static const fio::Format& normal = fio::layout("(A8,'    CORVANE EXECUTION COMPLETED NORMALLY     ')");
    static const fio::Format& one = fio::layout(
        "(A8,' CORVANE EXECUTION COMPLETED WITH ',I2,' ERROR','   ',/A8,'SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTIC ')");
    static const fio::Format& several = fio::layout(
        "(A8,' CORVANE EXECUTION COMPLETED WITH ',I2,' ERRORS','  ',/A8,'SEE OUPUT FILE FOR COMPLETE ERROR DIAGNOSTICS')");
    static const fio::Format& incomplete = fio::layout(
        "(A8,'  CORVANE EXECUTION ENDED: OUTPUT INCOMPLETE ',/A8,'  RESULTS WERE LOST, SEE BELOW               ')");
    static const fio::Format& empty = fio::layout(
        "(A8,'   CORVANE FOUND NO PROBLEM IN THE INPUT FILE',/A8,'          NOTHING WAS COMPUTED               ')");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    const bool saved = ENDRUN(m);
    colour(m, "[0m");
    common::CLRSCR(screen);
    if (!saved) {
        fio::write(screen, incomplete, at8(12, 19), at8(13, 19));
        show_lost_outputs(m, 15);
    } else if (no_problem_read(m)) {
        fio::write(screen, empty, at8(12, 19), at8(13, 19));
    } else if (m.error_count == 0) {
        fio::write(screen, normal, at8(12, 19));
    } else {
        fio::write(screen, m.error_count == 1 ? one : several, at8(12, 19), m.error_count, at8(13, 19));
    }
}

void error_counters(Model& m) {
    static const fio::Format& number = fio::layout(
        "(A8,'               ***  ERROR NUMBER ',A7,I2,'  *** ','              ')");
    static const fio::Format& iteration = fio::layout("(A8,' ITERATION: ',I3,' ')");
    static const fio::Format& sweep = fio::layout("(A8,' SWEEP:     ',I3,' ')");
    static const fio::Format& problem = fio::layout("(A8,' PROBLEM:   ',I3,' ')");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    fio::write(screen, number, at8(18, 10), m.err_label, m.error_no);
    fio::write(screen, iteration, at8(20, 10), m.iter);
    fio::write(screen, sweep, at8(21, 10), m.sweep_no);
    fio::write(screen, problem, at8(22, 10), m.problem_no);
    // The pause lets a person read the error before the run goes on; an unattended run
    // (no one at the console) goes on at once.
    if (m.io.pause_on_error && m.io.clock) {
        if (m.io.console) m.io.console->flush();
        common::DELAY(*m.io.clock, kErrorPause);
    }
}

// The error screen as one plain line, for a log.
void error_line(Model& m) {
    static const fio::Format& f = fio::layout(
        "(' ***  ERROR NUMBER ',A7,I2,'  ***   PROBLEM: ',I3,'   SWEEP: ',I3,'   ITERATION: ',I3)");
    fio::write(m.unit(m.unit_screen), f, m.err_label, m.error_no, m.problem_no, m.sweep_no, m.iter);
}

void status_counters(Model& m) {
    static const fio::Format& iteration = fio::layout("(A7,' ITERATION: ',I3,' ')");
    static const fio::Format& sweep = fio::layout("(A7,' SWEEP:     ',I3,' ')");
    static const fio::Format& problem = fio::layout("(A7,' PROBLEM:   ',I3,' ')");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    fio::write(screen, iteration, at7(12, 2), m.iter);
    fio::write(screen, sweep, at7(13, 2), m.sweep_no);
    fio::write(screen, problem, at7(14, 2), m.problem_no);
}

// Slots 1 to 10 run down column 65 from row 13, slots 11 to 18 down column 49 from row 15.
common::Text<8> solid_slot(int k) { return k <= 10 ? at8(12 + k, 65) : at8(k + 4, 49); }

void solids_list(Model& m) {
    static const fio::Format& header = fio::layout("(A8,'    SOLIDS:    ')");
    static const fio::Format& slot = fio::layout("(A8,' ',A12,'  ')");
    fio::RecordSink& screen = m.unit(m.unit_screen);
    fio::write(screen, header, at8(12, 65));
    int k = 1;
    const int first = m.first_of_type(4);
    for (int i = first; i < first + m.n_type(4); ++i) {
        if (k > kShownSolids) break;
        fio::write(screen, slot, solid_slot(k), m.spec_name(i));
        ++k;
    }
    colour(m, "[47;32m");
    fio::write(screen, slot, solid_slot(k), common::Text<12>());
}

// The modes that only report progress: a status line and the counters.
bool progress_only(int mode) { return mode == 3 || mode == 4 || mode == 6 || mode == 14 || mode == 15; }

}  // namespace

void screen_colour(Model& m, std::string_view sequence) {
    static const fio::Format& f = fio::layout("(A8)");
    fio::write(m.unit(m.unit_screen), f, common::Text<8>(std::string(1, common::kEsc) + std::string(sequence)));
}

void DISPLAY(Model& m, int mode) {
    if ((!m.screen_shown || m.io.plain_screen) && progress_only(mode)) return;
    if (m.io.plain_screen && mode == 5) return error_line(m);
    bool counters = true;
    bool solids = true;
    switch (mode) {
        case 1:
            DIALOG(m);
            counters = solids = false;
            break;
        case 3:
        case 4:
        case 6:
        case 14:
        case 15: status_line(m, mode); break;
        case 5:
            error_screen(m);
            solids = false;
            break;
        case 18:
            counters = solids = false;
            end_screen(m);
            break;
        default: break;
    }
    if (counters) {
        if (mode == 5) error_counters(m);
        else status_counters(m);
    }
    if ((mode == 14 || mode == 15) && solids) solids_list(m);
}

}  // namespace model
