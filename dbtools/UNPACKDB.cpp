// unpackdb: THERMO.UNF and TYPE6.UNF to THERMO.DBS and TYPE6.DBS.
//  1-2. both unformatted files must exist;
//  3-4. each text output must not exist yet, and is created right after its check;
//  5-6. every record is written in the fixed-point text layout, terminators included;
//  a damaged unformatted file (truncated or overwritten framing) stops the run with a
//  message naming the record, and the incomplete outputs are removed.
#include <string>

#include "common/files.h"
#include "common/records.h"
#include "dbtools/convert.h"

namespace dbtools {

ConvertResult UNPACKDB(const std::filesystem::path& dir, common::Console& screen) {
    common::ScreenSink out(screen);
    const char* in_names[2] = {"THERMO.UNF", "TYPE6.UNF"};
    const char* out_names[2] = {"THERMO.DBS", "TYPE6.DBS"};
    common::UnformattedFile in[2];

    for (int k = 0; k < 2; ++k) {
        char fail = 'N';
        common::ENQUIRE(dir, in_names[k], true, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        in[k].load(*common::find_file(dir, in_names[k]), in_names[k]);
    }

    common::OutputFile w[2];
    std::filesystem::path paths[2];
    for (int k = 0; k < 2; ++k) {
        char fail = 'N';
        common::ENQUIRE(dir, out_names[k], false, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        paths[k] = *common::file_path(dir, out_names[k]);
        if (!w[k].open(paths[k], common::OutputFile::Mode::create_new, "\n")) {
            screen.write(std::string(" CANNOT CREATE ") + out_names[k] + "\n");
            return ConvertResult::write_failed;
        }
    }

    for (int k = 0; k < 2; ++k) {
        if (!in[k].ok()) {
            screen.write(" " + in[k].message() + "\n NO TEXT FILE WAS WRITTEN.\n");
            for (auto& x : w) x.close();
            std::error_code ec;
            for (auto& p : paths) std::filesystem::remove(p, ec);
            return ConvertResult::bad_input;
        }
        in[k].rewind();
        common::ThermoRecord rec;
        while (in[k].next(rec)) common::write_thermo_text(w[k], rec);
    }
    for (int k = 0; k < 2; ++k)
        if (!w[k].close()) {
            screen.write(std::string(" CANNOT WRITE ") + out_names[k] + "\n");
            return ConvertResult::write_failed;
        }
    return ConvertResult::done;
}

}  // namespace dbtools
