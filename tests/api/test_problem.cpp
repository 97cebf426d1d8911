// Problems built in code: the units as corvane converts them, the builder's settings (pH,
// pe and Eh, carbon as alkalinity, gases), names looked up in the database, every check
// of a problem file with corvane's numbers and messages, and problem-file text that
// corvane and briskel read.
#include <cmath>
#include <functional>

#include "table_check.h"

namespace {

using apitest::DatabaseTest;

class ProblemInCode : public DatabaseTest {};

corvane::Problem salty_water(corvane::Units units, const std::vector<std::pair<const char*, double>>& totals) {
    corvane::Problem p;
    p.title = "Units";
    p.units = units;
    p.stop_on_imbalance = false;
    p.fix_pH(7.0);
    for (const auto& [name, total] : totals) p.add(name, total);
    return p;
}

double dissolved(const corvane::Result& r, const char* name) {
    const corvane::ComponentFigures* c = r->find_component(name);
    return c ? c->dissolved : -1.0;
}

// Without solids a component's dissolved amount is its total in mol/kg (within the
// tolerance of the mass balance), which here is converted by hand: mg/l and ppm by the
// gram formula weight and the dissolved mass S (ppm) of all components, meq/l first to
// mg/l by weight over charge.
TEST_F(ProblemInCode, UnitsAsCorvaneConvertsThem) {
    const double ca_gfw = 40.08, cl_gfw = 35.453, na_gfw = 22.9898;  // COMP.DBS
    struct Case {
        corvane::Units units;
        double ca, cl, na;             // totals in the units
        double ca_mol, cl_mol, na_mol;  // the same by hand, mol/kg
    };
    const double s_mg = 60.0 + 120.0 + 30.0;
    const double s_meq = 3.0 * ca_gfw / 2.0 + 3.5 * cl_gfw + 0.5 * na_gfw;
    const Case cases[] = {
        {corvane::Units::mol_kg, 1.5e-3, 3.5e-3, 5e-4, 1.5e-3, 3.5e-3, 5e-4},
        {corvane::Units::mmol_kg, 1.5, 3.5, 0.5, 1.5e-3, 3.5e-3, 5e-4},
        {corvane::Units::mg_l, 60.0, 120.0, 30.0, 60.0 / (1000.0 * ca_gfw * (1.0 - 1e-6 * s_mg)),
         120.0 / (1000.0 * cl_gfw * (1.0 - 1e-6 * s_mg)), 30.0 / (1000.0 * na_gfw * (1.0 - 1e-6 * s_mg))},
        {corvane::Units::ppm, 60.0, 120.0, 30.0, 60.0 / (1000.0 * ca_gfw * (1.0 - 1e-6 * s_mg)),
         120.0 / (1000.0 * cl_gfw * (1.0 - 1e-6 * s_mg)), 30.0 / (1000.0 * na_gfw * (1.0 - 1e-6 * s_mg))},
        {corvane::Units::meq_l, 3.0, 3.5, 0.5, 3.0 / 2.0 / (1000.0 * (1.0 - 1e-6 * s_meq)),
         3.5 / (1000.0 * (1.0 - 1e-6 * s_meq)), 0.5 / (1000.0 * (1.0 - 1e-6 * s_meq))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.units));
        const corvane::Result r =
            corvane::solve(apitest::db(), salty_water(c.units, {{"Ca", c.ca}, {"Cl", c.cl}, {"Na", c.na}}));
        ASSERT_TRUE(r.ok()) << r.error_message;
        EXPECT_NEAR(dissolved(r, "Ca+2") / c.ca_mol, 1.0, 2e-4);
        EXPECT_NEAR(dissolved(r, "Cl-1") / c.cl_mol, 1.0, 2e-4);
        EXPECT_NEAR(dissolved(r, "Na+1") / c.na_mol, 1.0, 2e-4);
    }
}

// A problem in mg/l and the same problem in mol/kg with its totals converted as corvane
// converts them give the same figures, to the bit.
TEST_F(ProblemInCode, ConversionAsCorvaneMakesIt) {
    const std::vector<std::pair<const char*, double>> mg_l = {{"Ca", 60.0}, {"Cl", 120.0}, {"Na", 30.0}, {"SO4", 48.0}};
    const corvane::Result given = corvane::solve(apitest::db(), salty_water(corvane::Units::mg_l, mg_l));
    double ppm_sum = 0.0;
    for (const auto& [name, total] : mg_l) ppm_sum += corvane::ppm_of(total, corvane::Units::mg_l, *apitest::db().component(name));
    std::vector<std::pair<const char*, double>> molal;
    for (const auto& [name, total] : mg_l)
        molal.emplace_back(name, corvane::mol_kg_of(total, *apitest::db().component(name), ppm_sum));
    corvane::Problem converted = salty_water(corvane::Units::mol_kg, molal);
    for (std::size_t k = 0; k < converted.components.size(); ++k)  // the guesses of the mg/l problem
        converted.components[k].log_guess = salty_water(corvane::Units::mg_l, mg_l).components[k].log_guess;
    ASSERT_TRUE(given.ok());
    const corvane::Result r = corvane::solve(apitest::db(), converted);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(apitest::same_figures(apitest::figures_of(*given), apitest::figures_of(*r)));
    EXPECT_EQ(ppm_sum, 258.0);
    EXPECT_NEAR(r->find_component("Ca+2")->dissolved / (60.0 / (1000.0 * 40.08 * (1.0 - 1e-6 * 258.0))), 1.0, 2e-4);
}

// The line of a component in the problem file text.
std::string line_of(const std::string& text, const std::string& starts) {
    std::size_t at = text.find("\n" + starts);
    if (at == std::string::npos) return {};
    at += 1;
    return text.substr(at, text.find('\n', at) - at);
}

// The builder's conversions, with the figures of its own examples: 100 mg/l as CaCO3 is
// 0.0009992 mol/l of CO3-2; Eh 500 mV at 25 C is pe 8.452; a gas at 0.01 atm has its log K
// moved by 2 (log K - log10 P), 18.1486 for CO2(g). (Eh 500 mV: 0.5 x 5040.24 / 298.16.)
TEST_F(ProblemInCode, BuilderConversionsInTheProblemFile) {
    corvane::Problem p;
    p.fix_pH(8.2);
    p.add("Ca", 1e-3);
    p.alkalinity(100.0, corvane::AlkalinityUnits::mg_l_caco3);
    p.fix_Eh(500.0);
    p.gas("CO2(g)", 0.01);
    std::string text = corvane::problem_file_text(apitest::db(), p);
    EXPECT_EQ(line_of(text, "    140").substr(0, 18), "    140  9.992E-04");
    EXPECT_EQ(text.substr(text.find('\n', text.find('\n', text.find('\n') + 1) + 1) + 1, 2), "1 ");  // option 1: alkalinity
    EXPECT_EQ(line_of(text, "      1     ").substr(0, 18), "      1     8.4522");
    EXPECT_EQ(line_of(text, "3301403").substr(0, 18), "3301403    20.1486");

    p.units = corvane::Units::mg_l;
    p.alkalinity(100.0, corvane::AlkalinityUnits::mg_l_caco3);  // 59.95 mg/l of CO3-2
    text = corvane::problem_file_text(apitest::db(), p);
    EXPECT_EQ(line_of(text, "    140").substr(0, 18), "    140  5.995E+01");
    p.units = corvane::Units::mol_kg;
    p.alkalinity(2e-3, corvane::AlkalinityUnits::eq_l);  // two equivalents a mole
    EXPECT_EQ(line_of(corvane::problem_file_text(apitest::db(), p), "    140").substr(0, 18), "    140  1.000E-03");
}

// A gas at a fixed pressure: the dissolved CO2 follows Henry's law, log a(H2CO3) =
// log P - 1.47 at 25 C; and a component held at an activity (not among the components:
// it is added with total 0) keeps it.
TEST_F(ProblemInCode, FixedGasAndFixedComponent) {
    corvane::Problem p;
    p.fix_pH(8.3);
    p.add("Ca", 1e-3);
    p.add("Cl", 2e-3);
    p.carbonate(1e-3);
    p.stop_on_imbalance = false;
    p.gas("CO2(g)", std::pow(10.0, -3.5));
    p.fix("Na+1", -2.5);
    const corvane::Result r = corvane::solve(apitest::db(), p);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_NEAR(r->find_species("H2CO3")->log_activity, -3.5 - 1.47, 0.01);
    EXPECT_NEAR(r->find_species("Na+1")->log_activity, -2.5, 1e-9);
    EXPECT_NEAR(r->pH, 8.3, 1e-9);
}

TEST_F(ProblemInCode, PHFromTheChargeBalance) {
    corvane::Problem p;
    p.add("Na", 2e-3);
    p.add("Cl", 1e-3);
    p.carbonate(1e-3);
    p.pH_from_charge_balance(7.0);
    const corvane::Result r = corvane::solve(apitest::db(), p);
    ASSERT_TRUE(r.ok()) << r.error_message;
    EXPECT_LT(std::fabs(r->charge_imbalance), 0.05);  // percent
    EXPECT_GT(r->pH, 7.5);  // sodium bicarbonate water
}

TEST_F(ProblemInCode, NamesAsTheDatabaseGivesThem) {
    const corvane::Database& db = apitest::db();
    EXPECT_EQ(db.component("Ca")->id, 150);
    EXPECT_EQ(db.component("ca+2")->id, 150);
    EXPECT_EQ(db.component(" SO4 ")->id, 732);
    EXPECT_FALSE(db.component("Fe"));  // Fe+2 or Fe+3
    EXPECT_EQ(db.species("CO2(g)")->id, 3301403);
    EXPECT_EQ(db.species("CuCO3")->id, 2311400);  // dissolved first
    EXPECT_EQ(db.mineral("CuCO3")->id, 5023100);  // a mineral of the same name
    EXPECT_EQ(db.mineral("calcite")->id, 5015000);

    corvane::Problem p;
    p.fix_pH(7.0);
    p.add("Cu+2", 1e-6);
    p.carbonate(1e-3);
    p.possible_solid("CuCO3");
    EXPECT_NE(corvane::problem_file_text(db, p).find("5023100"), std::string::npos);
}

// A check that finds the problem wrong: the same number and message in memory as from
// the problem file the problem is written to (line numbers are those of that file).
struct Failing {
    const char* what;
    std::function<void(corvane::Problem&)> change;
    int error_no;
    const char* message;  // the message begins so
};

corvane::Problem base() {
    corvane::Problem p;
    p.title = "Failing";
    p.fix_pH(7.0);
    p.add("Ca", 1e-3);
    p.add("Cl", 2e-3);
    return p;
}

TEST_F(ProblemInCode, ChecksOfTheProblemFile) {
    const Failing cases[] = {
        {"a component twice", [](corvane::Problem& p) { p.components.push_back({150, 1e-3}); }, 5,
         "The component id 150 listed on line   9 of the input file\nis already listed on line   7."},
        {"a pH from the charge balance with a surface",
         [](corvane::Problem& p) {
             p.pH_from_charge_balance();
             p.adsorption = corvane::AdsorptionModel::diffuse_layer;
             p.surfaces.push_back({1, 1.0, 600.0, 0.0, 0.0, {1e-5, 0.0}});
         },
         5, "An error has occurred at line   4 of the input file."},
        {"a surface without area", [](corvane::Problem& p) {
             p.adsorption = corvane::AdsorptionModel::diffuse_layer;
             p.surfaces.push_back({1, 1.0, 0.0, 0.0, 0.0, {1e-5, 0.0}});
         },
         4, "An error has occurred at line   6 of the input file."},
        {"a swept total of a component not in the problem", [](corvane::Problem& p) { p.sweep_total("Na", {1e-3, 2e-3}); },
         5, "An error has occurred at line   5 of the input file."},
        {"25 sweeps", [](corvane::Problem& p) { p.sweep_activity(330, std::vector<double>(25, 7.0)); }, 5,
         "An error has occurred at line   5 of the input file."},
        {"a species ID in no database file", [](corvane::Problem& p) { p.possible_solid(9999999); }, 3,
         "Species id 9999999 listed in the input file was not found in any\nCORVANE database file."},
        {"a component ID not in COMP.DBS", [](corvane::Problem& p) { p.add(999, 1e-3); }, 6,
         "The component id 999 listed on line   9 of the input file\nis not a valid CORVANE component."},
        {"36 components",
         [](corvane::Problem& p) {
             int n = 0;
             for (const corvane::ComponentInfo& c : apitest::db().components())
                 if (c.id > 2 && c.id != 150 && c.id != 180 && c.id != 330 && n < 33 && (c.id < 811 || c.id > 859)) {
                     p.add(c.id, 1e-9);
                     ++n;
                 }
         },
         1, "The problem has more than 35 components"},
        {"an imbalance above 30 %",
         [](corvane::Problem& p) {
             p.stop_on_imbalance = true;
             p.add("Na", 0.1);
         },
         8, "Sum of CATIONS=  1.020E-01 Sum of ANIONS =  2.000E-03\nPERCENT DIFFERENCE =  9.615E+01"},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.what);
        corvane::Problem p = base();
        c.change(p);
        const corvane::Result r = corvane::solve(apitest::db(), p);
        EXPECT_EQ(r.error_no, c.error_no);
        EXPECT_EQ(r.error_message.rfind(c.message, 0), 0u) << r.error_message;
        EXPECT_TRUE(r.sweeps.empty());
        const std::vector<corvane::Result> from_file =
            corvane::solve_problem_file(apitest::db(), corvane::problem_file_text(apitest::db(), p));
        ASSERT_EQ(from_file.size(), 1u);
        EXPECT_EQ(from_file[0].error_no, r.error_no);
        EXPECT_EQ(from_file[0].error_message, r.error_message);
    }
}

// What the problem file cannot hold, or the database does not know, the library finds
// itself: its message names it, followed by corvane's text for the error.
TEST_F(ProblemInCode, ChecksOfTheLibrary) {
    const Failing cases[] = {
        {"a component name not in COMP.DBS", [](corvane::Problem& p) { p.add("Fe", 1e-5); }, 6,
         "The component Fe listed in the problem is not in COMP.DBS: it may be Fe+2 (280) or Fe+3 (281).\n"
         "A component ID of the problem is not in the component database"},
        {"a species name in no file", [](corvane::Problem& p) { p.possible_solid("Unobtainium"); }, 3,
         "Species Unobtainium listed in the problem was not found in any CORVANE database file.\n"
         "A species of the type-change section is in none of the database files"},
        {"an iteration limit the file cannot hold", [](corvane::Problem& p) { p.max_iterations = 50; }, 5,
         "The iteration limit 50 is none of 10, 40, 100, 200 and 500."},
        {"a gas at no pressure", [](corvane::Problem& p) { p.gas("CO2(g)", 0.0); }, 5,
         "The partial pressure of CO2(g) must be above 0 atm."},
        {"a total that is not a number", [](corvane::Problem& p) { p.add("Cl", std::nan("")); }, 7,
         "An error has occurred at line     8 column   9 of the input file.\nA numeric field of the problem file"},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.what);
        corvane::Problem p = base();
        c.change(p);
        const corvane::Result r = corvane::solve(apitest::db(), p);
        EXPECT_EQ(r.error_no, c.error_no);
        EXPECT_EQ(r.error_message.rfind(c.message, 0), 0u) << r.error_message;
        try {
            corvane::problem_file_text(apitest::db(), p);
            ADD_FAILURE() << "written";
        } catch (const corvane::ProblemError& e) {
            EXPECT_EQ(e.error_no, c.error_no);
        }
    }
}

// The lines of a text without the blanks they end with.
std::string trimmed_lines(const std::string& text) {
    std::string out;
    for (const std::string& line : apitest::lines_of(text)) {
        const std::size_t end = line.find_last_not_of(' ');
        out += (end == std::string::npos ? std::string() : line.substr(0, end + 1)) + "\n";
    }
    return out;
}

// briskel takes the problem file the library writes as its seed and writes it again, line
// for line the same but for the blanks it pads its lines with; corvane gives the same
// results on both. (One component held fixed: briskel moves the fixed components to the
// end of their list, which changes the order of several of them each time.)
TEST_F(ProblemInCode, BriskelReadsTheProblemFile) {
    corvane::Problem p = base();
    p.title2 = "with pe, a gas, solids and a series";
    p.stop_on_imbalance = false;
    p.pe_from_guess(4.0);
    p.add("Mg", 5e-4);
    p.carbonate(2e-3);
    p.gas("CO2(g)", 10.0e-3);
    p.possible_solid("Calcite");
    p.exclude("CaCO3");
    p.sweep_activity(330, {7.0, 7.5, 8.0});
    const std::string text = corvane::problem_file_text(apitest::db(), p);
    const apitest::Rewrite briskel = apitest::rewritten_by_briskel(text);
    ASSERT_EQ(briskel.status, 0) << briskel.screen;
    const std::string& rewritten = briskel.text;
    EXPECT_EQ(trimmed_lines(rewritten), text);
    const apitest::Table ours = apitest::parse_table(apitest::run_corvane(text).table);
    const apitest::Table briskels = apitest::parse_table(apitest::run_corvane(rewritten).table);
    ASSERT_EQ(ours.figures.size(), 3u);
    for (const auto& [key, f] : ours.figures) EXPECT_TRUE(apitest::same_figures(f, briskels.figures.at(key)));
}

}  // namespace
