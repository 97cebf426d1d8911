// Whole briskel runs on seeded random answers (letters, numbers of every size, blanks,
// file names, garbage): every run ends with status 0 or 1, no screen line passes column
// 80 (an answer's echo aside), and corvane reads every
// problem the run wrote without an error of the file's form: an entry with the ID of a
// component the problem does not list (3), a surface without its parameters (4), a value
// out of range (5), an unknown component (6), an unreadable field (7). The output file must hold only such problems; LAST.DAT, the checkpoint of
// the problem being edited, may hold one still inconsistent (over-constrained, or a pH
// from the charge balance with surfaces), which the model refuses with error 5.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace {

using harness::Folder;

class Answers {
public:
    explicit Answers(std::uint32_t seed) : gen_(seed) {}
    std::string next() {
        const int x = pick(100);
        if (x < 15) return "";
        if (x < 35) return std::string(1, "YNRMXCynrmxc1234"[pick(16)]);
        if (x < 55) return one_of({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                                   "99", "-1", "-2", "15", "20", "21", "50", "51"});
        if (x < 65) return one_of({"1", "140", "150", "180", "280", "281", "330", "410", "460", "500", "732", "770",
                                   "950", "145", "146", "811", "812", "813", "2", "999", "0"});
        if (x < 70) return one_of({"3301403", "5015000", "2802810", "1000", "9999999", "10000000", "8110000",
                                   "1400000", "0"});
        if (x < 85) return number();
        if (x < 90) return garbage();
        return one_of({"A.DAT", "B.DAT", "SEED.DAT", "ZNHFO.DAT", "LAST.DAT", "HFODLM.ADS", "X.PRN", "../x",
                       "thermo.unf", "ZNSORB.PRN"});
    }

private:
    int pick(int n) { return static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }
    std::string one_of(std::initializer_list<const char*> list) {
        return *(list.begin() + pick(static_cast<int>(list.size())));
    }
    // Numbers from 1e-40 to 1e40 of either sign, and the awkward ones.
    std::string number() {
        const int x = pick(8);
        if (x < 4) {
            const std::string mantissa = std::to_string(1 + pick(9)) + "." + std::to_string(pick(1000));
            const int exponent = pick(81) - 40;
            return (pick(3) == 0 ? "-" : "") + mantissa + "E" + std::to_string(exponent);
        }
        return one_of({"1e-3", "1E38", "3.4e38", "1e39", "nan", "inf", "0.004", "7.8", "1,2,3", "5 6 7 8", "-0",
                       "9999.99995", "-1000", "812"});
    }
    std::string garbage() {
        static const char kChars[] = "abcXYZ019 .,-+eE/*";
        std::string s(static_cast<std::size_t>(1 + pick(30)), ' ');
        for (char& c : s) c = kChars[pick(static_cast<int>(sizeof kChars) - 1)];
        return s;
    }
    std::mt19937 gen_;
};

// The screen lines that pass column 80 other than an answer's echo.
std::vector<std::string> wide_lines(const std::string& screen, const std::vector<std::string>& answers) {
    std::vector<std::string> wide;
    for (const std::string& line : harness::lines_of(screen)) {
        if (line.size() <= 80) continue;
        bool known = false;
        for (const std::string& a : answers)
            known = known || (!a.empty() && line.size() - a.size() <= 80 && line.compare(line.size() - a.size(), a.size(), a) == 0);
        if (!known) wide.push_back(line);
    }
    return wide;
}

// The ID of each species that corvane's report says it could not find, where that is a
// component's ID: an entry that needs a component the problem does not list.
std::vector<int> missing_components(const std::string& report) {
    std::vector<int> found;
    const std::string mark = " Species id ";
    const std::string tail = " listed in the input file was";
    for (std::size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1)) {
        const int id = std::stoi(report.substr(at + mark.size(), 7));
        if (id <= 999 && report.compare(at + mark.size() + 7, tail.size(), tail) == 0) found.push_back(id);
    }
    return found;
}

// The input errors of corvane's report that a file the builder wrote must not raise.
std::vector<int> form_errors(const std::string& report, bool checkpoint) {
    std::vector<int> found = missing_components(report);
    for (int& id : found) id = 3;
    const std::string mark = "ERROR CODE:  ";
    for (std::size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1)) {
        if (report.compare(at + mark.size(), 7, "E-INPUT") != 0) continue;
        const int n = std::stoi(report.substr(at + mark.size() + 7, 2));
        if (n == 4 || n == 6 || n == 7 || (n == 5 && !checkpoint)) found.push_back(n);
    }
    return found;
}

TEST(RandomAnswers, RunsEndInOrderAndWriteProblemsTheModelReads) {
    if (!harness::database_available()) GTEST_SKIP() << "installation database not built";
    const std::string examples = EXAMPLES_DIR;
    const std::string seed_text = harness::read_text(examples + "/CORIN.DAT");
    const std::string zinc_text = harness::read_text(examples + "/ZNHFO.DAT");
    const std::string reactions = harness::read_text(examples + "/../database/HFODLM.ADS");
    constexpr int kRuns = 300;
    constexpr int kAnswersPerRun = 2500;
    for (std::uint32_t seed = 1; seed <= kRuns; ++seed) {
        Folder folder;
        harness::write_text(folder / "SEED.DAT", seed_text);
        harness::write_text(folder / "ZNHFO.DAT", zinc_text);
        harness::write_text(folder / "HFODLM.ADS", reactions);
        Answers answers(seed);
        std::vector<std::string> script{seed % 2 ? "A.DAT" : "B.DAT"};
        for (int i = 0; i < kAnswersPerRun; ++i) script.push_back(answers.next());
        const harness::Session s = harness::run_briskel(folder, script);
        ASSERT_TRUE(s.status == 0 || s.status == 1) << "seed " << seed << " status " << s.status;
        const std::vector<std::string> wide = wide_lines(s.screen, script);
        EXPECT_TRUE(wide.empty()) << "seed " << seed << ": a screen line passes column 80:\n" << wide.front();
        // Read first: a problem may name another of them as its import file.
        std::vector<std::pair<std::string, std::string>> written;
        for (const char* file : {"A.DAT", "B.DAT", "LAST.DAT"})
            written.emplace_back(file, harness::read_text(folder / file));
        for (const auto& [file, text] : written) {
            if (text.empty()) continue;
            harness::write_text(folder / "CHECK.DAT", text);
            const harness::ModelRun m = harness::run_corvane(folder, "CHECK.DAT");
            const std::vector<int> errors = form_errors(m.report, file == "LAST.DAT");
            EXPECT_TRUE(errors.empty()) << "seed " << seed << ", " << file << ": input error " << errors.front()
                                        << "\n" << text;
        }
        if (HasFailure()) return;
    }
}

}  // namespace
