// Stand-ins for the model operations of other groups, so that each group's operations are
// tested on their own. Every stand-in is a weak symbol: the real operation, when linked,
// replaces it.
#include "model/driver/side_by_side.h"
#include "model/ops.h"

namespace model {

// Ends the run at once: the stop flag is set and both outputs are given defined values, no swept
// id and an empty kind, so a caller that loops until the flag is set has no problem to work on.
[[gnu::weak]] void INPUT(Model& m, int& swept_id, common::Text<10>& swept_kind) {
    swept_id = 0;
    swept_kind.assign("");
    m.stop_flag = 'y';
}
[[gnu::weak]] void EXROW(Model&, int, int) {}
[[gnu::weak]] void EXCOL(Model&, int, int) {}
[[gnu::weak]] void PREP(Model&) {}
// Only counts, so a test can tell from error_count that an error was raised.
[[gnu::weak]] void ERROR(Model& m) { ++m.error_count; }
// The output has to be written even here, or the caller would read whatever its variable held;
// -100 is a defined and very low value.
[[gnu::weak]] void COMPOSIT(Model&, int, double& log_c) { log_c = -100.0; }
[[gnu::weak]] void SOLVE(Model&) {}
[[gnu::weak]] void NEWX(Model&) {}
// KS is set to 0, while both arrays stay as the caller passed them.
[[gnu::weak]] void SIMQ(Model&, double*, double*, int, int, int& KS) { KS = 0; }
[[gnu::weak]] void POINTER(Model&) {}
[[gnu::weak]] void ACTVTY(Model&) {}
[[gnu::weak]] void KCORR(Model&) {}
[[gnu::weak]] void KCSAVE(Model&) {}
[[gnu::weak]] void ALKCOR(Model&) {}
[[gnu::weak]] void alkalinity_row(Model&, int) {}
[[gnu::weak]] bool alkalinity_out_of_reach(Model&, int) { return false; }
[[gnu::weak]] void GUESS(Model&) {}
[[gnu::weak]] void GUESS1(Model&, double, double) {}
[[gnu::weak]] void SOLID(Model&) {}
// The status is the only result, and it reads "finished" from the first call on.
[[gnu::weak]] void SOLIDX(Model&, common::Text<12>& status, int) { status.assign("finished"); }
[[gnu::weak]] void IAP(Model&, std::string_view) {}
[[gnu::weak]] void OUTGUESS(Model&) {}
[[gnu::weak]] void OUTALL(Model&) {}
[[gnu::weak]] void OUTCOMP(Model&) {}
[[gnu::weak]] void OUTSPEC(Model&, char) {}
[[gnu::weak]] void OUTDIST(Model&, char) {}
// Reports that no table was opened, without touching the path.
[[gnu::weak]] bool table_open(Model&, const std::filesystem::path&) { return false; }
[[gnu::weak]] bool table_wide_open(Model&, const std::filesystem::path&) { return false; }
[[gnu::weak]] TablesClosed table_close(Model&) { return {}; }
[[gnu::weak]] void table_species(Model&) {}
[[gnu::weak]] void table_component(Model&, int, const double*, const double*) {}
[[gnu::weak]] void table_summary(Model&, double, double) {}
[[gnu::weak]] void table_mineral(Model&, const common::Text<12>&, double) {}
[[gnu::weak]] void table_error(Model&) {}
[[gnu::weak]] void table_flush(Model&) {}
[[gnu::weak]] void ADSSETUP(Model&) {}
[[gnu::weak]] void ADSCHRG(Model&) {}
[[gnu::weak]] void ADSDIFF(Model&) {}
[[gnu::weak]] void ADSJACOB(Model&) {}
[[gnu::weak]] void ADSPRINT(Model&) {}
// Sets the same flag as INPUT, so asking for a next problem also ends the run.
[[gnu::weak]] void NXTPRB(Model& m, int, const common::Text<10>&) { m.stop_flag = 'y'; }
[[gnu::weak]] void DISPLAY(Model&, int) {}
[[gnu::weak]] void MAIND(Model&) {}
[[gnu::weak]] void run_side_by_side(Model&) {}
[[gnu::weak]] Extent problem_extent(fio::LineSource&) { return Extent::unsure; }
[[gnu::weak]] std::optional<std::filesystem::path> import_path(const Model&, std::string_view) { return std::nullopt; }

}  // namespace model
