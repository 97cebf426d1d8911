// The answer scripts of tests/builder/cases (each led briskel, once, to a problem that
// corvane refused or ran to a wrong answer): each session now ends in a refusal that says
// why, or writes problems that corvane runs without an error. A script runs in a folder with
// the installation database, the seed files of cases/seeds and database/HFODLM.ADS. (The
// two scripts of the dialogue itself, only_products_trap and silent_repeat_unreadable, are
// replayed by test_answers.cpp.)
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> script(const std::string& name) {
    std::vector<std::string> answers;
    std::ifstream in(fs::path(CASES_DIR) / name);
    for (std::string line; std::getline(in, line);) answers.push_back(line);
    return answers;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// One script: its session, and corvane on every problem file it wrote (LAST.DAT aside).
struct Replay {
    harness::Session session;
    std::map<std::string, std::string> written;        // file -> its problems
    std::map<std::string, harness::ModelRun> runs;     // file -> corvane on it
};

Replay replay(const harness::Folder& folder, const std::string& name) {
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(CASES_DIR) / "seeds"))
        fs::copy_file(e.path(), folder / e.path().filename().string());
    harness::write_text(folder / "HFODLM.ADS",
                        harness::read_text(fs::path(EXAMPLES_DIR) / ".." / "database" / "HFODLM.ADS"));
    std::map<std::string, std::string> before;
    for (const fs::directory_entry& e : fs::directory_iterator(folder.path()))
        before[e.path().filename().string()] = harness::read_text(e.path());
    Replay r;
    r.session = harness::run_briskel(folder, script(name));
    for (const fs::directory_entry& e : fs::directory_iterator(folder.path())) {
        const std::string file = e.path().filename().string();
        const std::string ext = upper(e.path().extension().string());
        if (ext != ".DAT" || upper(file) == "LAST.DAT") continue;
        const std::string text = harness::read_text(e.path());
        const auto was = before.find(file);
        if ((was != before.end() && was->second == text) || text.empty()) continue;
        r.written[file] = text;
    }
    for (const auto& [file, text] : r.written) {
        harness::write_text(folder / "CHECK.DAT", text);
        r.runs[file] = harness::run_corvane(folder, "CHECK.DAT");
    }
    return r;
}

// What a session ends in besides the line it shows: a refusal (the answers that follow
// then fit other prompts, and the session may end before it writes anything); problems
// written that corvane reads without an input error; problems written that also solve.
enum class End { refused, read, solved };

struct Case {
    const char* script;
    const char* shown;  // a line the session shows (the refusal, or what a repair did)
    End end = End::refused;
};

constexpr Case kCases[] = {
    // Values that single precision keeps as 0, a subnormal or -Inf.
    {"adsparam_density_underflow.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"adsparam_solid_underflow.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"kd_underflow.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"carbon_total_denormal.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"temperature_underflow.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"fixed_activity_underflow.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"fixed_activity_denormal.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"min_walk_101400.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"min_walk_300786.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    {"min_walk_303762.answers", " The value must be 0 or at least 1.2E-38 in magnitude."},
    // A seed value that its field cannot hold once kept, named at the seed's own line.
    {"seed_value_9999.answers", " Line    16 of the problem file: value 10000 does not fit its field F9.4."},
    // A mineral as an infinite and as a possible solid.
    {"solid_twice_type3_type5.answers", " Id # 5015000 is already an entry of TYPE 3: a species takes one type only."},
    {"min_walk_202585.answers", " Id # 4095000 is already an entry of TYPE 3: a species takes one type only."},
    // The import file named as corvane's report of the problem file (T.OUT for T.DAT).
    {"import_named_as_report.answers", "  The name is that of a file of the run: give another."},
    {"min_walk_102822.answers", "  The name is that of a file of the run: give another."},
    {"min_walk_105572.answers", "  The name is that of a file of the run: give another."},
    {"min_walk_201822.answers", "  The name is that of a file of the run: give another."},
    {"min_walk_202860.answers", "  The name is that of a file of the run: give another."},
    {"min_walk_300503.answers", "  The name is that of a file of the run: give another."},
    // A sweep of the H+ total while the pH comes from the charge balance.
    {"h_total_sweep_charge_balance.answers", " The pH is computed from the charge balance, which does not use the total of"},
    // EDIT LEVEL III: an ID the database lacks, one whose components the problem lacks,
    // an added species with a component's ID.
    {"el3_id_unknown.answers", " Species 8925800 needs the component PO4-3, which this problem lacks;"},
    {"min_walk_100266.answers", " Species 8923307 needs the component UO2+2, which this problem lacks;"},
    {"min_walk_100785.answers", " Species 9503800 needs the component I-1, which this problem lacks;"},
    {"min_walk_102505.answers", " Species 8923304 needs the component UO2+2, which this problem lacks;"},
    {"min_walk_103955.answers", " Species 3300011 needs the component E-1, which this problem lacks;"},
    {"added_species_id_taken.answers", " An added species needs an id of 1000 to 9999999: 180 is a component id."},
    // A component deleted with the species whose reactions need it. (What is left has a
    // component at total zero, or no H+ at all, which does not solve.)
    {"el3_delete_component_used_by_species.answers", " Also removed: TYPE 2: 1501400.", End::read},
    {"min_walk_200509.answers", " Also removed: TYPE 3: 330 4904910.", End::read},
    // A fixed pe deleted leaves E- excluded; the exclusion of a potential stays.
    {"eminus_fixed_deleted.answers", " The pe is no longer fixed: E-1 is excluded from the mass balance (TYPE 6).",
     End::solved},
    {"el3_delete_psi_exclusion.answers", " The adsorption components (811 to 859) come and go with their surfaces and",
     End::solved},
};

// Zinc (1e-5 mol/l) on hydrous ferric oxide, diffuse layer, both sites, with the reactions
// of HFODLM.ADS, read before the surface is defined (a sweep of pH 5 to 8 in steps of 0.5)
// and after (pH 5): the sorbed percentage of the peer program at each pH. (A file read
// that leaves out the weak-site zinc gave 50 % at pH 8; the two activity-coefficient
// methods of the scripts differ from each other by about 0.01 points.)
constexpr double kPeerZincSorbed[] = {0.578, 3.941, 18.471, 43.313, 71.119, 93.572, 99.103};
constexpr double kPercentPoints = 0.02;

TEST(BuilderCasesOfTheReactionFile, ZincSorbsAsThePeerGivesWhenTheFileIsReadBeforeOrAfterTheSurface) {
    if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    struct File {
        const char* script;
        const char* problem;
        std::size_t points;  // pH 5, 5.5, ... of the peer
    };
    for (const File f : {File{"hfo_file_read_before_surfaces.answers", "ZNEDGE.DAT", 7},
                         File{"hfo_file_read_after_surfaces.answers", "ZN2.DAT", 1}}) {
        SCOPED_TRACE(f.script);
        harness::Folder folder("_" + std::string(f.problem));
        const Replay r = replay(folder, f.script);
        ASSERT_EQ(r.written.count(f.problem), 1u) << r.session.screen;
        const std::string& text = r.written.at(f.problem);
        EXPECT_NE(text.find("8119500 Hfo_sOZn+"), std::string::npos) << text;
        EXPECT_NE(text.find("8129500 Hfo_wOZn+"), std::string::npos) << text;
        EXPECT_EQ(harness::occurrences(text, "\n81"), 6) << text;  // no reaction of a metal the problem lacks
        const harness::ModelRun& run = r.runs.at(f.problem);
        ASSERT_EQ(run.status, 0) << run.report;
        ASSERT_EQ(run.sorbed.size(), f.points);
        for (std::size_t k = 0; k < f.points; ++k)
            EXPECT_NEAR(100.0 * run.sorbed[k].at(950), kPeerZincSorbed[k], kPercentPoints) << "pH " << 5.0 + 0.5 * k;
    }
}

class BuilderCases : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    }
};

TEST_P(BuilderCases, EndInARefusalOrInProblemsTheModelRuns) {
    const Case& c = GetParam();
    harness::Folder folder("_" + std::string(c.script));
    const Replay r = replay(folder, c.script);
    EXPECT_NE(r.session.screen.find(c.shown), std::string::npos) << r.session.screen;
    if (c.end != End::refused) {
        EXPECT_FALSE(r.written.empty()) << r.session.screen;
    }
    for (const auto& [file, run] : r.runs) {
        const bool solved = c.end == End::solved;
        EXPECT_EQ(run.report.find(solved ? "ERROR CODE" : "ERROR CODE:  E-INPUT"), std::string::npos)
            << file << ":\n" << r.written.at(file) << run.report;
        if (solved) {
            EXPECT_EQ(run.status, 0) << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, BuilderCases, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.script;
    name = name.substr(0, name.find('.'));
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
