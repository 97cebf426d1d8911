// unpackdb: THERMO.UNF and TYPE6.UNF to THERMO.DBS and TYPE6.DBS.
//  1-2. both unformatted files must exist;
//  3-4. each text output must not exist yet, and is created right after its check;
//  5-6. every record is written in the fixed-point text layout, terminators included;
//  a damaged unformatted file (truncated or overwritten framing) or an output that cannot
//  be written (a full disk) stops the run with a message saying why, and both outputs are
//  removed.
#include <string>

#include "common/files.h"
#include "common/records.h"
#include "dbtools/convert.h"
#include "dbtools/outputs.h"

namespace dbtools {

ConvertResult UNPACKDB(const std::filesystem::path& dir, common::Console& screen) {
    common::ScreenSink out(screen);
    const char* in_names[2] = {"THERMO.UNF", "TYPE6.UNF"};
    common::UnformattedFile in[2];

    for (int k = 0; k < 2; ++k) {
        char fail = 'N';
        common::ENQUIRE(dir, in_names[k], true, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        in[k].load(*common::find_file(dir, in_names[k]), in_names[k]);
    }

    common::OutputFile w[2];
    Outputs outputs{{"THERMO.DBS", "TYPE6.DBS"}, "TEXT", {}};
    for (int k = 0; k < 2; ++k) {
        char fail = 'N';
        common::ENQUIRE(dir, outputs.names[k], false, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        const std::filesystem::path path = *common::file_path(dir, outputs.names[k]);
        if (!w[k].open(path, common::OutputFile::Mode::create_new, "\n")) {
            const std::string why = std::string("CANNOT CREATE ") + outputs.names[k] + ": " +
                                    common::failure_text(w[k].error()) + ".";
            w[0].close();
            abandon(screen, outputs, why);
            return ConvertResult::write_failed;
        }
        outputs.paths[k] = path;
    }

    const auto give_up = [&](ConvertResult result, const std::string& why) {
        for (auto& x : w) x.close();
        abandon(screen, outputs, why);
        return result;
    };
    for (int k = 0; k < 2; ++k) {
        if (!in[k].ok()) return give_up(ConvertResult::bad_input, in[k].message());
        in[k].rewind();
        common::ThermoRecord rec;
        while (in[k].next(rec)) common::write_thermo_text(w[k], rec);
    }
    for (int k = 0; k < 2; ++k)
        if (!w[k].close())
            return give_up(ConvertResult::write_failed, std::string("CANNOT WRITE ") + outputs.names[k] + ": " +
                                                            common::failure_text(w[k].error()) + ".");
    return ConvertResult::done;
}

}  // namespace dbtools
