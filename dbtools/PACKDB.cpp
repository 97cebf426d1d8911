// packdb: THERMO.DBS and TYPE6.DBS to THERMO.UNF and TYPE6.UNF.
//  1-2. both text files must exist;
//  3-4. each output must not exist yet, and is created right after its check (so a failed
//       fourth check leaves the first output behind, empty);
//  5-6. every record is copied in order, terminators included, until the end of its input
//       (a record cut short by the end of the file is not written);
//  a field that cannot be read, an input without all its section terminators (THERMO.DBS
//  five, TYPE6.DBS one; an empty file has none) or an output that cannot be written (a
//  full disk) stops the run: the message says why, and both outputs are removed.
#include <string>

#include "common/files.h"
#include "common/records.h"
#include "dbtools/convert.h"
#include "dbtools/outputs.h"

namespace dbtools {

namespace {

struct Input {
    const char* name;
    int sections;  // terminators the file must hold
    fio::LineBuffer lines;
};

// Why a record of the input cannot be copied.
std::string unreadable(const Input& in, common::RecordStatus st, const fio::FieldError& err) {
    std::string msg = std::string(in.name) + ": ";
    if (st == common::RecordStatus::bad_field)
        return msg + "THE FIELD '" + err.field + "' AT LINE " + std::to_string(err.line) + ", COLUMN " +
               std::to_string(err.column) + " CANNOT BE READ.";
    return msg + "THE PAIR COUNT OF THE RECORD ENDING AT LINE " + std::to_string(in.lines.line_number()) +
           " IS NOT 0 TO 9.";
}

std::string cut_short(const Input& in, int terminators) {
    return std::string(in.name) + " IS EMPTY OR CUT SHORT: IT HOLDS " + std::to_string(terminators) +
           " OF ITS " + std::to_string(in.sections) + " SECTION TERMINATORS.";
}

std::string cannot_write(const char* name, int err) {
    return std::string("CANNOT WRITE ") + name + ": " + common::failure_text(err) + ".";
}

}  // namespace

ConvertResult PACKDB(const std::filesystem::path& dir, common::Console& screen) {
    common::ScreenSink out(screen);
    Input in[2] = {{"THERMO.DBS", 5, {}}, {"TYPE6.DBS", 1, {}}};
    Outputs outputs{{"THERMO.UNF", "TYPE6.UNF"}, "UNFORMATTED", {}};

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
    for (int k = 0; k < 2; ++k) {
        char fail = 'N';
        common::ENQUIRE(dir, outputs.names[k], false, fail, out, 'Y');
        if (fail == 'Y') return ConvertResult::check_failed;
        const std::filesystem::path path = *common::file_path(dir, outputs.names[k]);
        if (!w[k].create(path, true)) {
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
        in[k].lines.rewind();
        common::ThermoRecord rec;
        fio::FieldError err;
        int terminators = 0;
        for (;;) {
            const common::RecordStatus st = common::read_thermo_text(in[k].lines, rec, &err);
            if (st == common::RecordStatus::end_of_file) break;
            if (st != common::RecordStatus::ok) return give_up(ConvertResult::bad_input, unreadable(in[k], st, err));
            if (rec.id == 0) ++terminators;
            if (!w[k].write(rec)) return give_up(ConvertResult::write_failed, cannot_write(outputs.names[k], w[k].error()));
        }
        if (terminators < in[k].sections) return give_up(ConvertResult::bad_input, cut_short(in[k], terminators));
    }
    for (int k = 0; k < 2; ++k)
        if (!w[k].close()) return give_up(ConvertResult::write_failed, cannot_write(outputs.names[k], w[k].error()));
    return ConvertResult::done;
}

}  // namespace dbtools
