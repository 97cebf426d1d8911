// Reports the error error_no:
//   1. the run's error count grows by one;
//   2. ERROR.DBS is searched from its start for the block with the number (blocks of
//      other numbers are skipped with their text lines);
//   3. the block's header line and its text lines go to the report;
//   4. for errors from 8 on, the component table and species listing as they stand;
//   5. the file is rewound and the error screen shown.
// A number without a block is counted and leaves no trace.
#include "common/records.h"
#include "model/ops.h"

namespace model {

namespace {

constexpr int kFirstProblemError = 8;  // errors from here on abandon only the problem

// Skips the text lines of a block that is not the one looked for.
bool skip_lines(Model& m, int n) {
    common::Text<78> line;
    for (int k = 0; k < n; ++k)
        if (common::read_error_line(m.io.errors, line) == common::RecordStatus::end_of_file) return false;
    return true;
}

}  // namespace

bool error_text(Model& m, fio::RecordSink& out) {
    static const fio::Format& header = fio::layout(
        "(/,' ***** ERROR CODE:  ',A7,I2,'  **  ERROR  **  ERROR','  **  ERROR  **  ERROR  ****')");
    static const fio::Format& text = fio::layout("(1X,78A)");
    m.io.errors.rewind();
    common::ErrorHeader h;
    for (;;) {
        const common::RecordStatus st = common::read_error_header(m.io.errors, h, nullptr);
        if (st == common::RecordStatus::end_of_file) {
            m.io.errors.rewind();
            return false;
        }
        if (st == common::RecordStatus::ok && h.number == m.error_no) break;
        if (st == common::RecordStatus::ok && !skip_lines(m, h.lines)) {
            m.io.errors.rewind();
            return false;
        }
    }
    m.err_label = h.label;
    fio::write(out, header, h.label, m.error_no);
    common::Text<78> line;
    for (int k = 0; k < h.lines; ++k) {
        if (common::read_error_line(m.io.errors, line) == common::RecordStatus::end_of_file) break;
        fio::write(out, text, line);
    }
    m.io.errors.rewind();
    return true;
}

void ERROR(Model& m) {
    static const fio::Format& note = fio::layout(
        "(/,' The following information for each component may be',' useful for further error',/,"
        "' analysis.  THE VALUES LISTED DO NOT',' CORRESPOND TO THE EQUILIBRIUM SOLUTION.')");
    m.error_count += 1;
    fio::RecordSink& out = m.unit(m.unit_output);
    if (!error_text(m, out)) return;
    if (m.error_no >= kFirstProblemError) {
        fio::Writer(out, note).end();
        OUTCOMP(m);
        OUTSPEC(m, 'n');
    }
    show(m, 5);
}

}  // namespace model
