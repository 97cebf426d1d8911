// packdb: THERMO.DBS and TYPE6.DBS to THERMO.UNF and TYPE6.UNF.
//  1-2. both text files must exist;
//  3-4. each output must not exist yet, and is created right after its check (so a failed
//       fourth check leaves the first output behind, empty);
//  5-6. every record is copied in order, terminators included, until the end of its input
//       (a record cut short by the end of the file is not written);
//  a field that cannot be read stops the run: the message names file, line and column,
//  and the incomplete outputs are removed.
#include <string>

#include "common/files.h"
#include "common/records.h"
#include "dbtools/convert.h"

namespace dbtools {

namespace {

struct Input {
    const char* name;
    fio::LineBuffer lines;
};

}  // namespace

ConvertResult PACKDB(const std::filesystem::path& dir, common::Console& screen) {
    common::ScreenSink out(screen);
    Input in[2] = {{"THERMO.DBS", {}}, {"TYPE6.DBS", {}}};
    const char* out_names[2] = {"THERMO.UNF", "TYPE6.UNF"};

    for (Input& f : in) {
        char fail = 'N';
        common::ENQUIRE(dir, f.name, true, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        std::string content;
        if (!common::load_file(*common::find_file(dir, f.name), content)) {
            screen.write(std::string(" CANNOT READ ") + f.name + "\n");
            return ConvertResult::write_failed;
        }
        f.lines.assign(std::move(content));
    }

    common::UnformattedWriter w[2];
    std::filesystem::path paths[2];
    for (int k = 0; k < 2; ++k) {
        char fail = 'N';
        common::ENQUIRE(dir, out_names[k], false, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        paths[k] = *common::file_path(dir, out_names[k]);
        if (!w[k].create(paths[k])) {
            screen.write(std::string(" CANNOT CREATE ") + out_names[k] + "\n");
            return ConvertResult::write_failed;
        }
    }

    for (int k = 0; k < 2; ++k) {
        in[k].lines.rewind();
        common::ThermoRecord rec;
        fio::FieldError err;
        for (;;) {
            const common::RecordStatus st = common::read_thermo_text(in[k].lines, rec, &err);
            if (st == common::RecordStatus::end_of_file) break;
            if (st != common::RecordStatus::ok) {
                std::string msg = std::string(" ") + in[k].name;
                if (st == common::RecordStatus::bad_field)
                    msg += ": THE FIELD '" + err.field + "' AT LINE " + std::to_string(err.line) +
                           ", COLUMN " + std::to_string(err.column) + " CANNOT BE READ.";
                else
                    msg += ": THE PAIR COUNT OF THE RECORD ENDING AT LINE " +
                           std::to_string(in[k].lines.line_number()) + " IS NOT 0 TO 9.";
                screen.write(msg + "\n NO UNFORMATTED FILE WAS WRITTEN.\n");
                for (auto& x : w) x.close();
                std::error_code ec;
                for (auto& p : paths) std::filesystem::remove(p, ec);
                return ConvertResult::bad_input;
            }
            if (!w[k].write(rec)) {
                screen.write(std::string(" CANNOT WRITE ") + out_names[k] + "\n");
                return ConvertResult::write_failed;
            }
        }
    }
    for (int k = 0; k < 2; ++k)
        if (!w[k].close()) {
            screen.write(std::string(" CANNOT WRITE ") + out_names[k] + "\n");
            return ConvertResult::write_failed;
        }
    return ConvertResult::done;
}

}  // namespace dbtools
