// The model operations that one group calls in another. Each takes the model state; the
// few explicit arguments are those the run sequence passes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "common/text.h"
#include "model/model_state.h"

namespace model {

// ---- input/: problem input, assembly, preparation, errors, composite ligands
// Reads one problem (echo, assembly, type changes); returns the swept component ID and
// the sweep variable ("ACTIVITY  ", "TOTAL CONC" or blanks).
void INPUT(Model& m, int& swept_id, common::Text<10>& swept_kind);
// Where the import file that a problem names goes: the file of that name (letter case
// aside) in the working directory; nothing for a name that is refused (not a plain file
// name, or one of the run's own files).
std::optional<std::filesystem::path> import_path(const Model& m, std::string_view name);
// Where the next problem of a problem file ends, found without reading it: its lines are
// passed over as INPUT takes them when it reads the problem without an error. `unsure`
// when a field that decides which lines follow cannot be read or the file ends inside
// the problem (INPUT then stops with an error). With `import_name` it also gives the name
// of the import file the problem names (blanks when it names none).
enum class Extent { problem, end_of_file, unsure };
Extent problem_extent(fio::LineSource& src, common::Text<12>* import_name = nullptr);
void EXROW(Model& m, int a, int b);       // exchanges everything about species a and b
void EXCOL(Model& m, int j1, int j2);     // exchanges components j1 and j2
void PREP(Model& m);                      // temperature, units, water, charge balance
void ERROR(Model& m);                     // reports error_no (report block, screen)
// The header and text lines of error error_no from ERROR.DBS, as ERROR writes them first;
// false (nothing written) when the file has no block for the number.
bool error_text(Model& m, fio::RecordSink& out);
void COMPOSIT(Model& m, int i, double& log_c);  // log10 concentration of ligand species i

// ---- solver/
void SOLVE(Model& m);
void NEWX(Model& m);
// Solves A x = B in place (B receives x); A is N x N inside a matrix with leading
// dimension LD, stored row-major (A[r*LD + c], 0-based). KS = 9 on a singular system.
void SIMQ(Model& m, double* A, double* B, int N, int LD, int& KS);
void POINTER(Model& m);                   // rebuilds the incidence lists
void ACTVTY(Model& m);                    // ionic strength, activity coefficients
double species_ionic_strength(const Model& m);  // half the sum of z^2 c of the dissolved species as they stand
bool is_beyond_equations(double ionic_strength);  // above 4 molal: the estimate from the totals is used
void KCORR(Model& m);                     // activity correction of log K
void KCSAVE(Model& m);                    // records the base of the activity correction
void ALKCOR(Model& m);                    // carbonate total from carbonate alkalinity
// The derivatives of the carbonate total that ALKCOR gives, in the carbonate row of the
// Newton matrix of the unknowns 1 .. n (nothing when the total does not follow the species).
void alkalinity_row(Model& m, int n);
// After a convergence test that failed: true, with error 15 raised, when the species other
// than carbonate carry more alkalinity than is given and no carbonate is left to take away.
bool alkalinity_out_of_reach(Model& m, int n);
void GUESS(Model& m);                     // improved initial activities and their box
void GUESS1(Model& m, double h, double e);

// ---- solids/
void SOLID(Model& m);
void SOLIDX(Model& m, common::Text<12>& status, int pass);
void IAP(Model& m, std::string_view mode);  // "both ", "over " or "under"
// The saturation index of every TYPE6 mineral whose components the problem has, in file
// order, as the listing and the result table give it.
void saturation_indices(Model& m, const std::function<void(const common::ThermoRecord&, double)>& each);

// ---- report/
void OUTGUESS(Model& m);
void OUTALL(Model& m);
void OUTCOMP(Model& m);
void OUTSPEC(Model& m, char final_flag);
void OUTDIST(Model& m, char final_flag);  // PARTs 4 and 5 and the import-file row
// The result table (TABLE.cpp): the figures of each converged problem as the report
// writes them, collected per problem and written when the problem ends.
bool table_open(Model& m, const std::filesystem::path& path);       // header row; false on failure
bool table_wide_open(Model& m, const std::filesystem::path& path);  // false on failure
// Whether each table received every row (true for one that is not written).
struct TablesClosed {
    bool long_saved = true, wide_saved = true;
};
TablesClosed table_close(Model& m);
void table_species(Model& m);  // temperature, swept value, species of types I and II
void table_component(Model& m, int j, const double amount[3], const double pct[3]);
void table_summary(Model& m, double cations, double anions);
void table_mineral(Model& m, const common::Text<12>& name, double si);
void table_error(Model& m);   // the row of a problem that failed, written at once
void table_flush(Model& m);   // the rows of the problem just reported, to the file

// ---- adsorption/
void ADSSETUP(Model& m);
void ADSCHRG(Model& m);
void ADSDIFF(Model& m);
void ADSJACOB(Model& m);
void ADSPRINT(Model& m);

// ---- driver/
void NXTPRB(Model& m, int swept_id, const common::Text<10>& swept_kind);
void DISPLAY(Model& m, int mode);
void MAIND(Model& m);

}  // namespace model
