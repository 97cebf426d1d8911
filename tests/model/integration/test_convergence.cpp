// Small waters that are hard to converge, against the peer program's figures for the same
// problems: uranyl carbonate waters, U(IV) alone, Cu(II) with sulfide (whose first steps
// overshoot), a sulfur couple whose partner starts at -16, Fe(III) and Al at high pH with
// the plain guesses (log10 of the totals, not refined). Each converges within the default
// 40 iterations to the peer's ionic strength (within 1 %) and log activities (within 0.01,
// the Davies constant aside: 0.24 I here against 0.3 I moves an ion by at most about 0.005
// at these ionic strengths), with the activity equations at that ionic strength: the
// report never says that the estimate from the totals was used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_case.h"

namespace {

struct Expected {
    int id;
    const char* name;  // the peer's (its CO2 is H2CO3 here)
    double log_activity;
};

struct Case {
    const char* file;
    double ionic_strength;
    std::vector<Expected> species;
};

const Case kCases[] = {
    {"R1_latch_U6.DAT", 0.00188564,
     {{3301400, "HCO3-", -2.448}, {3301401, "CO2", -3.596}, {140, "CO3-2", -5.277},
      {8921401, "UO2(CO3)2-2", -6.233}, {3300020, "OH-", -6.500}, {8921402, "UO2(CO3)3-4", -6.880},
      {330, "H+", -7.500}, {8921400, "UO2CO3", -8.326}}},
    {"R1b_known_U6.DAT", 0.00626971,
     {{3301400, "HCO3-", -2.469}, {500, "Na+", -2.736}, {150, "Ca+2", -2.983}, {180, "Cl-", -3.037},
      {3301401, "CO2", -3.617}, {1501400, "CaHCO3+", -4.346}, {1501401, "CaCO3", -5.056},
      {140, "CO3-2", -5.297}}},
    {"R2_noconv_U6.DAT", 0.00237189,
     {{3301400, "HCO3-", -2.448}, {140, "CO3-2", -3.777}, {3300020, "OH-", -5.000}, {3301401, "CO2", -5.096},
      {8921402, "UO2(CO3)3-4", -5.405}, {8921401, "UO2(CO3)2-2", -6.258}, {8923303, "UO2(OH)3-", -7.904},
      {330, "H+", -9.000}}},
    // The peer's H2 (-25.150) comes from its default pe; this problem has no electron.
    {"R3_noconv_U4.DAT", 1.00093e-07,
     {{3300020, "OH-", -7.000}, {330, "H+", -7.000}, {8903303, "U(OH)4", -8.000}, {8903302, "U(OH)3+", -11.437},
      {8903301, "U(OH)2+2", -15.772}, {8903300, "UOH+3", -21.042}, {890, "U+4", -27.502}}},
    {"R4_latch_CuHS.DAT", 0.0016542,
     {{3301400, "HCO3-", -2.502}, {3301401, "CO2", -3.150}, {730, "HS-", -5.060}, {3307300, "H2S", -5.118},
      {140, "CO3-2", -5.831}, {2317300, "Cu(HS)3-", -6.020}, {3300020, "OH-", -7.000}, {330, "H+", -7.000}}},
    {"R5_partner_S_n.DAT", 0.00298446,
     {{500, "Na+", -2.726}, {732, "SO4-2", -3.106}, {5007320, "NaSO4-", -5.132}, {3300020, "OH-", -7.000},
      {330, "H+", -7.000}, {3307320, "HSO4-", -8.118}, {3300021, "O2", -26.080}, {3300010, "H2", -33.150}}},
    {"R6_latch_Fe3_n.DAT", 0.00200128,
     {{500, "Na+", -2.720}, {180, "Cl-", -2.721}, {2813302, "Fe(OH)3", -5.071}, {3300020, "OH-", -6.000},
      {2813303, "Fe(OH)4-", -6.111}, {2813301, "Fe(OH)2+", -6.181}, {330, "H+", -8.000},
      {2813300, "FeOH+2", -10.701}}},
    {"R9_zero_step_Al_n.DAT", 0.00155282,
     {{500, "Na+", -2.718}, {180, "Cl-", -3.019}, {3300020, "OH-", -4.000}, {303302, "Al(OH)4-", -6.019},
      {330, "H+", -10.000}, {303303, "Al(OH)3", -10.294}, {303301, "Al(OH)2+", -13.463},
      {303300, "AlOH+2", -18.357}}},
};

constexpr double kLogTolerance = 0.01;
constexpr double kIonicTolerance = 0.01;  // relative
const char* const kEstimateLine = "(ESTIMATE FROM THE TOTALS";

using HardWaters = integration::DatabaseTest;

TEST_F(HardWaters, ConvergeToThePeersFiguresWithTheActivityEquations) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string problem = integration::read_text(std::string(CONVERGENCE_DIR) + "/" + c.file);
        const integration::Run run = integration::run_file(problem, {});
        ASSERT_EQ(run.status, 0) << run.report;
        ASSERT_EQ(run.reports.size(), 1u);
        const integration::Result& r = run.reports[0];
        EXPECT_LE(r.iterations, 40);
        EXPECT_EQ(run.report.find(kEstimateLine), std::string::npos);
        EXPECT_NEAR(r.ionic_strength / c.ionic_strength, 1.0, kIonicTolerance);
        for (const Expected& e : c.species) {
            ASSERT_EQ(r.log_activity.count(e.id), 1u) << e.name;
            EXPECT_NEAR(r.log_activity.at(e.id), e.log_activity, kLogTolerance) << e.name;
        }
    }
}

}  // namespace
