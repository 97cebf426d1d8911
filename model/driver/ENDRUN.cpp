// The end of a run, before its last screen:
//   1. the report, the import file and the result table closed (once);
//   2. each that did not receive everything written to it (a full disk, a failed close)
//      named, with what was lost, for the end-of-run screen;
//   3. whether everything was saved.
#include "common/files.h"
#include "model/driver/dialog.h"
#include "model/ops.h"

namespace model {

namespace {

void lost(Model& m, const std::string& what, int error) {
    m.outputs_saved = false;
    m.lost_outputs.push_back(what + ": " + common::failure_text(error) + ".");
}

}  // namespace

bool ENDRUN(Model& m) {
    if (m.outputs_closed) return m.outputs_saved;
    m.outputs_closed = true;
    if (!m.report_file.close())
        lost(m, "The report " + std::string(m.output_name.trimmed()) + " is incomplete", m.report_file.error());
    if (!m.files.import.close())
        lost(m, "The import file " + std::string(m.import_file.trimmed()) + " lacks rows of this run",
             m.files.import.error());
    const TablesClosed tables = table_close(m);
    if (!tables.long_saved) lost(m, "The result table is incomplete", m.files.tables.long_error());
    if (!tables.wide_saved) lost(m, "The wide result table is incomplete", m.files.tables.wide_error());
    return m.outputs_saved;
}

void show_lost_outputs(Model& m, int row) {
    static const fio::Format& f = fio::layout("(A7,A)");
    for (const std::string& what : m.lost_outputs) {
        std::string line = what;
        if (line.size() > 78) line.resize(78);  // columns 2 to 79
        fio::write(m.unit(m.unit_screen), f, common::Text<7>(common::cursor_at(row++, 2)), line);
    }
}

}  // namespace model
