// Whole briskel sessions with the adsorption, sweep and spreadsheet options; corvane
// runs what they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

class OptionSessions : public ::testing::Test {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

// The sorbed percentage of the one component of every row of a kind-1 import file.
std::vector<double> sorbed_percent(const std::string& import) {
    std::vector<double> out;
    std::istringstream rows(import);
    std::string row;
    while (std::getline(rows, row))
        if (row.size() >= 44) out.push_back(std::stod(row.substr(37, 7)));
    return out;
}

// Zinc on hydrous ferric oxide, diffuse layer, as examples/ZNHFO.DAT describes it, built
// from scratch: EDIT LEVEL I (titles, 100 iterations, Debye-Huckel, pH 5 fixed), EDIT
// LEVEL II (zinc, sodium and chloride; the surface with two site types and the reactions
// of the auxiliary database), EDIT LEVEL IV (pH 5, 6, 6.5, 7 and 8; the sorbed zinc to
// the import file).
TEST_F(OptionSessions, ZincOnFerricOxideGivesTheSorptionEdgeOfTheExample) {
    harness::Folder folder;
    harness::write_text(folder / "HFODLM.ADS",
                        harness::read_text(std::string(EXAMPLES_DIR) + "/../database/HFODLM.ADS"));
    const harness::Session s = harness::run_briskel(
        folder, {"ZN.DAT", "",
                 // EDIT LEVEL I
                 "1", "Zinc on hydrous ferric oxide, diffuse-layer model, pH 5 to 8", "2",
                 "Built with BRISKEL", "9", "2", "10", "2", "12", "1", "5", "",
                 // EDIT LEVEL II: components by ID number, then the adsorption definition
                 "2", "1", "1", "950", "1e-6", "500", "1e-2", "180", "1e-2", "0",
                 "3", "7", "", "1", "0.089", "600", "", "1", "1", "5e-6",
                 "2", "1", "2", "1", "2e-4", "4", "Y", "HFODLM.ADS", "", "R", "R",
                 // EDIT LEVEL IV: the pH series and the import file
                 "4", "1", "330", "2", "5", "2", "N", "6 6.5 7 8", "R",
                 "2", "1", "1", "ZNSORB.PRN", "2", "1", "-", "950", "", "R", "R",
                 "X"});
    ASSERT_EQ(s.status, 0) << s.screen;
    EXPECT_NE(s.transcript.find("  6 reactions have been added from the file HFODLM.ADS"), std::string::npos);
    const std::string written = harness::read_text(folder / "ZN.DAT");
    EXPECT_NE(written.find("0 0 1 0 2 0 0 0 2 1 2 1 1\nACTIVITY   330  5\n   6.00   6.50   7.00   8.00\n"
                           "ZNSORB.PRN       950\n4   1   7\n8.900E-02  600.00 0.000 0.000 81\n"),
              std::string::npos)
        << written;

    // The example first, for its figures; then the builder's file.
    harness::write_text(folder / "ZNHFO.DAT", harness::read_text(std::string(EXAMPLES_DIR) + "/ZNHFO.DAT"));
    const harness::ModelRun example = harness::run_corvane(folder, "ZNHFO.DAT");
    ASSERT_EQ(example.status, 0) << example.report;
    const std::vector<double> expected = sorbed_percent(harness::read_text(folder / "ZNSORB.PRN"));
    std::filesystem::remove(folder / "ZNSORB.PRN");
    const harness::ModelRun built = harness::run_corvane(folder, "ZN.DAT");
    ASSERT_EQ(built.status, 0) << built.report;
    const std::vector<double> got = sorbed_percent(harness::read_text(folder / "ZNSORB.PRN"));
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(got.size(), 5u);  // one row per sweep
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k] / 100.0, expected[k] / 100.0, 0.01) << "sweep " << k + 1;
    // The example's own edge (Dzombak and Morel): little sorbed at pH 5, nearly all at 8.
    EXPECT_LT(got.front(), 5.0);
    EXPECT_GT(got.back(), 95.0);
}

}  // namespace
