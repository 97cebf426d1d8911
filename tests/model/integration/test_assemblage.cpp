// Waters of 10 to 28 components with every solid of the database allowed to precipitate,
// which ended with error 11 (a solid that the phase rule could not place), error 13 (the
// iteration budget spent across the phase changes, or the solids going round in a
// circle) or error 10, or converged to amounts of solids that did not add up to the
// totals, or to activity coefficients of an ionic strength that the species did not give
// (the last pass converged at once, or with the coefficients held), or that needed many
// iterations for one pass (an apatite pivoting on calcium with little fluoride). Each now
// converges to an assemblage that keeps to the phase rule: the fixed species and finite
// solids are independent and leave at least one unknown, every finite solid has an
// amount of at least 0 and is saturated, every solid not present is undersaturated, every
// component's dissolved and precipitated amounts add up to its total, and the ionic
// strength is that of the species to the tolerance of the iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/model_state.h"
#include "run_case.h"

namespace {

// Rank of the stoichiometry rows of species first .. last over the components, by Gaussian
// elimination with partial pivoting.
int rank_of_rows(const model::Model& m, int first, int last) {
    std::vector<std::vector<double>> a;
    for (int i = first; i <= last; ++i) {
        std::vector<double> row;
        for (int j = 1; j <= m.n_comp; ++j) row.push_back(m.stoich(i, j));
        a.push_back(row);
    }
    int rank = 0;
    const int cols = m.n_comp;
    for (int c = 0; c < cols && rank < static_cast<int>(a.size()); ++c) {
        int p = rank;
        for (int r = rank; r < static_cast<int>(a.size()); ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (std::fabs(a[p][c]) < 1e-6) continue;
        std::swap(a[p], a[rank]);
        for (int r = rank + 1; r < static_cast<int>(a.size()); ++r) {
            const double f = a[r][c] / a[rank][c];
            for (int k = c; k < cols; ++k) a[r][k] -= f * a[rank][k];
        }
        ++rank;
    }
    return rank;
}

// Half the sum of z^2 c over the dissolved species, water, surface components and adsorbed
// species aside.
double ionic_strength_of_species(const model::Model& m) {
    double sum = 0.0;
    for (int i = 1; i <= m.n_diss(); ++i) {
        const int id = m.spec_id(i);
        if (id == 2 || (id >= 811 && id <= 859) || (id >= 8110000 && id <= 8599999)) continue;
        const double z = m.spec_charge(i);
        sum += z * z * m.spec_conc(i);
    }
    return 0.5 * sum;
}

struct Outcome {
    int fixed = 0, components = 0, rank = 0;
    double ionic_mismatch = 0.0;             // |I - I of the species| / I
    double worst_present_si = 0.0;           // largest |SI| of the finite solids
    std::vector<std::string> negative;     // finite solids with an amount below 0
    std::vector<std::string> oversaturated;  // solids not present with SI above 0
    std::vector<std::string> unbalanced;   // components whose amounts do not add up
};

Outcome assess(const model::Model& m) {
    Outcome o;
    const int n_diss = m.n_diss();
    const int first4 = m.first_of_type(4), first5 = m.first_of_type(5);
    o.fixed = m.n_type(3) + m.n_type(4);
    o.components = m.n_comp;
    o.rank = rank_of_rows(m, n_diss + 1, n_diss + o.fixed);
    for (int i = first4; i < first4 + m.n_type(4); ++i)
        if (m.spec_conc(i) < 0.0) o.negative.push_back(m.spec_name(i).str());
    for (int i = first5; i < first5 + m.n_type(5); ++i)
        if (m.spec_log_conc(i) > 0.0) o.oversaturated.push_back(m.spec_name(i).str());
    for (int i = first4; i < first4 + m.n_type(4); ++i) {
        double si = m.spec_logk(i);
        for (int j = 1; j <= m.n_comp; ++j) si += m.stoich_r4(i, j) * m.comp_log_activity(j);
        o.worst_present_si = std::max(o.worst_present_si, std::fabs(si));
    }
    o.ionic_mismatch = std::fabs(m.ionic_strength - ionic_strength_of_species(m)) / m.ionic_strength;
    for (int j = 1; j <= m.n_comp; ++j) {
        const int id = m.comp_id(j);
        if (id == 2 || id == 330) continue;  // water, and H+ at its fixed activity
        double sum = 0.0, size = std::fabs(m.comp_total(j));
        for (int i = 1; i <= n_diss; ++i) {
            sum += m.stoich(i, j) * m.spec_conc(i);
            size = std::max(size, std::fabs(m.stoich(i, j) * m.spec_conc(i)));
        }
        for (int i = first4; i < first4 + m.n_type(4); ++i) sum += m.stoich(i, j) * m.spec_conc(i);
        if (std::fabs(sum - m.comp_total(j)) > 1e-3 * std::fabs(m.comp_total(j)) + 1e-12 * size)
            o.unbalanced.push_back(std::to_string(id));
    }
    return o;
}

using AllSolids = integration::DatabaseTest;

TEST_F(AllSolids, WatersThatFailedConvergeToAnAssemblageOfThePhaseRule) {
    const char* const files[] = {"SOLIDS10_5.DAT",  "SOLIDS20_55.DAT",  "SOLIDS20_76.DAT",  "SOLIDS20_336.DAT",
                                 "SOLIDS20_581.DAT", "SOLIDS20_623.DAT", "SOLIDS28_11.DAT",  "SOLIDS28_220.DAT",
                                 "SOLIDS28_968.DAT"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string problem = integration::read_text(std::string(ASSEMBLAGE_DIR) + "/" + file);
        std::vector<Outcome> outcomes;
        const integration::Run run =
            integration::run_file(problem, {}, "", {}, {}, [&](const model::Model& m) { outcomes.push_back(assess(m)); });
        ASSERT_EQ(run.status, 0) << run.report.substr(run.report.size() > 4000 ? run.report.size() - 4000 : 0);
        ASSERT_EQ(outcomes.size(), 1u);
        const Outcome& o = outcomes[0];
        EXPECT_LE(o.fixed, o.components - 1);
        EXPECT_EQ(o.rank, o.fixed);
        EXPECT_TRUE(o.negative.empty()) << o.negative.front();
        EXPECT_TRUE(o.oversaturated.empty()) << o.oversaturated.front();
        EXPECT_TRUE(o.unbalanced.empty()) << "component " << o.unbalanced.front();
        EXPECT_LE(o.worst_present_si, 1e-5);
        EXPECT_LE(o.ionic_mismatch, 1e-4);  // the relative tolerance of the balances
    }
}

}  // namespace
