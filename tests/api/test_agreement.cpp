// The library's figures are corvane's: for every example, read from its problem file or
// built in code, and for a generated batch written out as a problem file, they equal the
// values of corvane's result table for the same problems to the bit.
#include <cmath>
#include <cstdio>
#include <random>

#include "table_check.h"

namespace {

using apitest::DatabaseTest;

// Takes over the SetUp of DatabaseTest, so these tests are skipped where the database has not been
// built.
class Agreement : public DatabaseTest {};

std::string example(const char* name) { return apitest::read_text(apitest::fs::path(EXAMPLES_DIR) / name); }

TEST_F(Agreement, EveryExampleReadFromItsProblemFile) {
    // The folder is read in no particular order, and the trace names the file a failure belongs
    // to. A new .DAT file in it is tested without any change here.
    for (const auto& entry : apitest::fs::directory_iterator(EXAMPLES_DIR)) {
        if (entry.path().extension() != ".DAT") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = apitest::read_text(entry.path());
        const apitest::Table table = apitest::parse_table(apitest::run_corvane(text).table);
        const std::vector<corvane::Result> results = corvane::solve_problem_file(apitest::db(), text);
        // An assertion that ends the test, since results[0] below needs an element. Each example
        // file must therefore hold a single problem, which the table numbers 1.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].ok()) << results[0].error_message;
        EXPECT_TRUE(apitest::same_as_table(table, 1, results[0]));
    }
}

// The example waters as a user builds them: names, totals, the pH and pe settings.
corvane::Problem river() {
    corvane::Problem p;
    p.title = "River water, 25 C, pH 7.8 fixed";
    p.title2 = "Totals mol/kg = mmol/kgw x 1.0E-3; CO3-2 = total inorganic carbon";
    // The totals do not balance exactly: Ca, Mg, Na and K bring 3.35E-3 eq, Cl and SO4 1.2E-3 eq,
    // and 2.0E-3 mol of carbon at pH 7.8 does not quite make up the rest. The solution has to go
    // on regardless.
    p.stop_on_imbalance = false;
    p.fix_pH(7.8);
    // The names are spelled in different ways on purpose of coverage: without charge, with charge
    // and in lower case must all lead to the components the problem file uses.
    p.add("Ca", 1.0e-3);
    p.add("Mg+2", 4.0e-4);
    p.add("na", 5.0e-4);
    p.add("K", 5.0e-5);
    p.add("Cl", 6.0e-4);
    p.add("SO4", 3.0e-4);
    p.carbonate(2.0e-3);
    return p;
}

corvane::Problem river_alkalinity() {
    corvane::Problem p = river();
    p.title = "River water, 25 C, pH 7.8 fixed; carbon as alkalinity";
    p.title2 = "Alkalinity 1.9525E-3 eq/kg, entered as CO3-2 9.763E-4 mol/kg";
    // CO3-2 carries two equivalents per mole, so 1.9526E-3 / 2 = 9.763E-4, the number the problem
    // file holds. Another last digit here would break the agreement to the bit.
    p.alkalinity(1.9526e-3, corvane::AlkalinityUnits::eq_l);  // as 9.763E-4 mol/kg of CO3-2
    return p;
}

corvane::Problem groundwater() {
    corvane::Problem p;
    p.title = "Hard groundwater, 10 C, pH 7.2 fixed";
    p.title2 = "Totals mol/kg = mmol/kgw x 1.0E-3; CO3-2 = total inorganic carbon";
    p.temperature = 10.0;
    p.stop_on_imbalance = false;
    p.fix_pH(7.2);
    for (const auto& [name, total] : std::vector<std::pair<const char*, double>>{
             {"Ca", 3.0e-3}, {"Mg", 1.5e-3}, {"Na", 1.0e-3}, {"K", 1.0e-4}, {"Cl", 1.2e-3}, {"SO4", 1.5e-3},
             {"H4SiO4", 3.0e-4}, {"F", 5.0e-5}})
        p.add(name, total);
    p.carbonate(6.0e-3);
    return p;
}

corvane::Problem mine_water() {
    corvane::Problem p;
    p.title = "Acid mine water, 20 C, pH 3.0 and pe 12.0 fixed";
    p.title2 = "Fe+2, Fe+3 separate components; mol/kg = mmol/kgw x 1.0E-3";
    p.temperature = 20.0;
    p.stop_on_imbalance = false;
    p.fix_pH(3.0);
    p.fix_pe(12.0);
    // Iron is given with its charge because Fe+2 and Fe+3 are separate components, each with its
    // own total.
    for (const auto& [name, total] : std::vector<std::pair<const char*, double>>{
             {"Fe+2", 2.0e-3}, {"Fe+3", 5.0e-4}, {"Al", 1.0e-3}, {"SO4", 1.0e-2}, {"Ca", 2.0e-3}, {"Mg", 1.0e-3},
             {"Cu+2", 5.0e-5}, {"Zn", 1.0e-4}, {"Cl", 5.0e-4}})
        p.add(name, total);
    return p;
}

corvane::Problem zinc_on_hfo() {
    corvane::Problem p;
    p.title = "Zinc on hydrous ferric oxide, diffuse-layer model, pH 5 to 8";
    p.title2 = "HFO 0.089 g/l (1 mM Fe), 600 m2/g; 0.01 M NaCl; Zn 1.0E-6 mol/kg";
    p.stop_on_imbalance = false;
    p.max_iterations = 100;
    p.fix_pH(5.0);
    p.add("Zn", 1.0e-6);
    p.add("Na", 1.0e-2);
    p.add("Cl", 1.0e-2);
    p.adsorption = corvane::AdsorptionModel::diffuse_layer;
    corvane::Surface hfo;
    hfo.solid = 0.089;
    hfo.area = 600.0;
    // With 1.0E-3 mol of Fe, these are 0.005 and 0.2 mol of sites per mol of Fe.
    hfo.sites = {5.0e-6, 2.0e-4};
    p.surfaces.push_back(hfo);
    // The outer loop runs over the file, so the species are added in file order, whatever the
    // order of the ids. An id that the file lacks adds nothing and raises no error here.
    for (const corvane::AddedSpecies& s : corvane::read_adsorption_file(apitest::fs::path(DATABASE_SOURCE_DIR) / "HFODLM.ADS"))
        for (int id : {8113300, 8113301, 8119500, 8123300, 8123301, 8129500})
            if (s.id == id) p.added.push_back(s);
    // The series is given as positive pH values, and its first one repeats the pH fixed above.
    p.sweep_activity(330, {5.0, 6.0, 6.5, 7.0, 8.0});
    return p;
}

TEST_F(Agreement, ExamplesBuiltInCode) {
    // Pairs each example file with the function that builds the same problem; a change to one
    // needs the same change in the other.
    const std::pair<const char*, corvane::Problem (*)()> cases[] = {
        {"RIVER.DAT", river}, {"RIVERALK.DAT", river_alkalinity}, {"GROUNDW.DAT", groundwater},
        {"MINEWATR.DAT", mine_water}, {"ZNHFO.DAT", zinc_on_hfo}};
    for (const auto& [file, build] : cases) {
        SCOPED_TRACE(file);
        const apitest::Table table = apitest::parse_table(apitest::run_corvane(example(file)).table);
        const corvane::Result r = corvane::solve(apitest::db(), build());
        EXPECT_TRUE(r.ok()) << r.error_message;
        EXPECT_TRUE(apitest::same_as_table(table, 1, r));
    }
    // One equilibrium for each of the five pH values. The comparison above would also pass if both
    // sides stopped short at the same sweep.
    EXPECT_EQ(corvane::solve(apitest::db(), zinc_on_hfo()).sweeps.size(), 5u);
}

// A value as a field of the problem file holds it: `digits` significant digits.
double significant(double v, int digits) {
    // The e format puts one digit before the point, hence digits - 1 after it: 0.00123456 with 4
    // digits prints as 1.235e-03 and comes back as 0.001235. Reading the text back gives the
    // double that the same digits in a file stand for.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    return std::strtod(buf, nullptr);
}

double decimals(double v, int n) {
    // Rounds to places after the point instead: 7.8349 with n = 2 becomes 7.83.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", n, v);
    return std::strtod(buf, nullptr);
}

// Waters of varied composition whose values the problem file holds exactly, with every
// kind of setting the batch may meet: units, alkalinity, solids that may precipitate, a
// pH series, and a water whose charge imbalance stops it.
std::vector<corvane::Problem> generated_waters(int n) {
    struct Range {
        const char* name;
        double lo, hi;  // mol/kg
    };
    static const Range kRanges[] = {{"Ca", 2e-4, 5e-3}, {"Mg", 1e-4, 3e-3}, {"Na", 2e-4, 1e-2}, {"K", 1e-5, 5e-4},
                                    {"Cl", 2e-4, 1e-2}, {"SO4", 1e-4, 5e-3}, {"H4SiO4", 5e-5, 8e-4},
                                    {"F", 5e-6, 1e-4},  {"Fe+2", 1e-7, 5e-5}, {"Mn+2", 1e-8, 1e-5},
                                    {"Sr", 1e-6, 2e-5}, {"Ba", 1e-7, 2e-6}};
    // The fixed seed makes the waters repeatable. They all draw from this one sequence, so an
    // added or dropped u(rng) changes everything generated after it.
    std::mt19937_64 rng(24);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<corvane::Problem> out;
    for (int k = 0; k < n; ++k) {
        corvane::Problem p;
        p.title = "Generated water " + std::to_string(k + 1);
        p.temperature = decimals(5.0 + 25.0 * u(rng), 2);
        p.stop_on_imbalance = false;
        p.report = corvane::ReportLevel::abbreviated;
        const bool mg_l = k % 5 == 1;
        if (mg_l) p.units = corvane::Units::mg_l;
        p.fix_pH(decimals(6.5 + 2.0 * u(rng), 2));
        for (const Range& r : kRanges) {
            if (u(rng) < 0.15) continue;  // not every water has every component
            // Spreads the totals evenly over the logarithm of the range, so that small values are
            // as likely as large ones: Ca with a draw of 0.5 gives 2E-4 x 25^0.5 = 1E-3.
            double molal = r.lo * std::pow(r.hi / r.lo, u(rng));
            // From mol to mg by the formula weight. The pointer is used unchecked, so every name
            // in kRanges must be in the database.
            if (mg_l) molal *= 1000.0 * apitest::db().component(r.name)->gfw;
            p.add(r.name, significant(molal, 4));
        }
        // Waters with k divisible by 4 get no carbonate, k % 4 == 2 takes this branch, and the
        // others get total carbon below.
        if (k % 4 == 2) {
            p.carbonate(significant(1e-3 + 4e-3 * u(rng), 4));
            p.carbonate_as_alkalinity = !mg_l;
        } else if (k % 4 != 0) {
            p.carbonate(significant((5e-4 + 6e-3 * u(rng)) * (mg_l ? 1000.0 * 60.0111 : 1.0), 4));
        }
        if (k % 7 == 3) p.all_solids_possible = true;
        // The fixed entry holds the log activity, the series takes pH, hence the change of sign.
        // fix_pH above is the only call that fixes anything, so front() exists and is the pH.
        if (k % 11 == 5) p.sweep_activity(330, {p.fixed.front().log_activity * -1.0, 7.0, 7.5, 8.25});
        if (k % 13 == 6) p.possible_solid("Calcite");
        // For n = 120 this is k = 60, problem 61 in the table. 60 % 5 is 0, so the 0.5 is in
        // mol/kg, fifty times the top of the sodium range; an n whose half leaves 1 on division by
        // 5 would make it 0.5 mg/l.
        if (k == n / 2) {  // far more sodium than anything else, and the imbalance stops it
            p.stop_on_imbalance = true;
            p.add("Na", 0.5);
        }
        out.push_back(std::move(p));
    }
    return out;
}

TEST_F(Agreement, GeneratedBatchWrittenAsProblemFile) {
    const std::vector<corvane::Problem> waters = generated_waters(120);
    std::string file;
    // The problems are joined into one file, so a water's place in the vector, plus one, is its
    // number in the table.
    for (const corvane::Problem& p : waters) file += corvane::problem_file_text(apitest::db(), p);
    const apitest::Run run = apitest::run_corvane(file);
    const apitest::Table table = apitest::parse_table(run.table);
    // One water fails, and the batch goes on: the sodium water.
    EXPECT_EQ(table.errors, (std::map<int, int>{{61, 8}}));

    const corvane::BatchResult batch = corvane::solve_batch(apitest::db(), waters, 4);
    // A solved sweep takes one row and a failed problem one row. The test ends here if the counts
    // differ, since the lookups below rely on both sides covering the same problems.
    ASSERT_EQ(batch.rows(), table.figures.size() + table.errors.size());
    for (std::size_t row = 0; row < batch.rows(); ++row) {
        // The batch counts problems from 0, the table from 1.
        const int problem = batch.problem[row] + 1;
        SCOPED_TRACE("problem " + std::to_string(problem) + " sweep " + std::to_string(batch.sweep[row]));
        // A failed row has no figures to compare, only its error number.
        if (batch.error_no[row] != 0) {
            EXPECT_EQ(table.errors.at(problem), batch.error_no[row]);
            continue;
        }
        // at() throws if the table has no such sweep, which fails the test instead of comparing
        // with an empty map.
        EXPECT_TRUE(apitest::same_figures(table.figures.at({problem, batch.sweep[row]}), apitest::figures_of(batch, row)));
    }
    // One at a time, the same.
    for (std::size_t k = 0; k < waters.size(); k += 7) {
        // Every seventh water, k = 0 to 119, makes 18 single solutions, checked against the same
        // table as the batch.
        const corvane::Result r = corvane::solve(apitest::db(), waters[k]);
        EXPECT_TRUE(apitest::same_as_table(table, static_cast<int>(k) + 1, r));
    }
}

}  // namespace
