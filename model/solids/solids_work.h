// Working state of the solids operations, kept in the model state between their calls.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/records.h"
#include "common/text.h"
#include "model/capacities.h"
#include "model/tables.h"

namespace model {

// Analytic expressions held for one saturation-index listing. The first section of
// ANALYT.DBS names only minerals of TYPE6, so this holds every one of them; a longer
// section ends the table at its capacity.
constexpr int ANALYT_CAP = 1000;

struct AnalyticTable {
    std::array<common::AnalyticRecord, ANALYT_CAP> rec;
    int n = 0;  // entries in use
    std::array<int, ANALYT_CAP> by_id{};  // entries 0 .. n-1 in increasing ID, in file order among equal IDs

    // Orders by_id after the entries have been loaded.
    void sort_by_id() {
        const auto first = by_id.begin(), last = by_id.begin() + n;
        for (int k = 0; k < n; ++k) by_id[static_cast<std::size_t>(k)] = k;
        std::stable_sort(first, last, [this](int a, int b) { return id_of(a) < id_of(b); });
    }
    // The first entry with this ID, nullptr when there is none.
    const common::AnalyticRecord* find(int id) const {
        const auto last = by_id.begin() + n;
        const auto k = std::lower_bound(by_id.begin(), last, id, [this](int e, int v) { return id_of(e) < v; });
        return k != last && id_of(*k) == id ? &rec[static_cast<std::size_t>(*k)] : nullptr;
    }

private:
    int id_of(int k) const { return rec[static_cast<std::size_t>(k)].id; }
};

// The report lines of one TYPE6 mineral in the saturation-index listing, made with a blank
// mark and a saturation index of 0 from the record they keep: every other field comes from
// the record alone, so the lines are made once for the run and only the two fields are
// filled in for each listing.
struct MineralLines {
    common::ThermoRecord from;       // the record they were made from
    std::vector<std::string> lines;  // one to four report records
};

struct SolidsWork {
    // Initial amount of each finite solid given with the problem, mol/kg; 0 for every other
    // species and once the amount has gone back into solution. Follows its solid when the
    // solid changes place.
    Array1<double, MAXSPEC> solid_init_amount{};
    // IDs of the finite solids that had an initial amount at the first pass of the problem.
    // Sized to the species table, so that every present solid can be recorded and none of
    // their amounts is lost on dissolution.
    FixedList<int, MAXSPEC> recorded_solid{};
    // Saturation index of each possible and excluded solid divided by the sum of its
    // non-water mass-action coefficients (log units per coefficient); used within one call.
    Array1<double, MAXSPEC> norm_sat_index{};
    // 'y' once the phase rule has changed the assemblage in the problem (or an earlier
    // sweep of its series): its figures are then free within the tolerance of the
    // iteration, the finite solids take the components that limit them as pivots, and
    // the solver converges their amounts (with faster powers of ten); before, every
    // figure comes out as it always has.
    char phase_changed = 'n';
    // Precision of the amount of each fixed species from the last back-substitution, mol/kg.
    Array1<double, MAXSPEC> amount_noise{};
    // The assemblages of finite solids that the phase changes of the current problem or
    // sweep reached, as hashes of their species IDs, and the sweep of the list.
    static constexpr int REACHED_CAP = 1000;
    FixedList<unsigned long long, REACHED_CAP> assemblages_reached{};
    int assemblage_sweep = 0;    // sweep_no of the list
    // The analytic expressions of the saturation-index listing, loaded afresh at each
    // listing; kept here so that the table is not built anew for every problem.
    AnalyticTable iap_analytic;
    // The listing lines of the TYPE6 minerals, by their place in the file.
    std::vector<MineralLines> mineral_lines;
};

}  // namespace model
