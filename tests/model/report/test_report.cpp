// The report writer: component table, species listing, PART 2, PARTs 4 and 5, summary
// block and the output levels, against lines formatted by hand from the layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ops.h"
#include "tests/model/report/model_builder.h"

namespace {

using testing_model::Comp;
using testing_model::Fixture;
using testing_model::SpeciesRow;
using Lines = std::vector<std::string>;

// 78 characters, the first a blank: column 1 of a report record holds the Fortran carriage control
// (blank, 0, 1 or +), so the expected strings spell it out apart from the fields.
const std::string kRule = " " + std::string(77, '-');

// Records of the PART n banner of the report writer and of the time stamp after it.
Lines banner(int part) {
    // Six records: the page-eject "1", a blank, the line of underscores, the title, the stamp and
    // another blank. The stamp is fixed because the fixture's clock stands at test_moment(); hour,
    // minute and second are blank-padded to two places (14: 5: 9) and the hundredths do not
    // appear.
    return {"1", "", " " + std::string(78, '_'),
            " ______________________________ PART " + std::to_string(part) +
                " of OUTPUT FILE _________________________",
            "   PC CORVANE v3.10   DATE OF CALCULATIONS:  7-MAR-95  TIME: 14: 5: 9", ""};
}

// Copies n records starting at from. Nothing checks the bounds, so from + n must not pass the end
// of the list; tests that compare the tail first assert the length, since out.size() -
// expected.size() would otherwise wrap around as an unsigned value.
Lines slice(const Lines& l, std::size_t from, std::size_t n) {
    return Lines(l.begin() + static_cast<long>(from), l.begin() + static_cast<long>(from + n));
}

// The field for the log activity is 10 wide with five decimals: -12345.6 would need the 12
// characters of -12345.60000, so asterisks fill it, as Fortran does. GAMMA is 10 to the stored log
// gamma: 0 gives 1.000000 and -0.30103 gives 0.500000. DIFF FXN is the residual given as the
// fourth value of the component.
TEST(OutComp, WritesTheComponentTableWithAsterisksForAValueTooWide) {
    Fixture f({{150, 1.0e-3, -3.1, 1.234e-12}, {330, 0.0, -12345.6, 0.0}},
              {{1, 150, "Ca+2", 9.5e-4, {{150, 1.0}}},
               {1, 330, "H+", 2.5e-8, {{330, 1.0}}, 0.0, -0.30103}});
    model::OUTCOMP(f.model());
    const Lines expected = {
        "0" " ID  " "  " "    NAME    " "  " " ANAL MOL" "  " " CALC MOL" "  " "LOG ACTVTY" "  "
        "   GAMMA  " "  " " DIFF FXN",
        " " "  150" "  " "Ca+2        " " " " 1.000E-03" " " " 9.500E-04" "  " "  -3.10000"
        "    1.000000" "  " " 1.234E-12",
        " " "  330" "  " "H+          " " " " 0.000E+00" " " " 2.500E-08" "  " "**********"
        "    0.500000" "  " " 0.000E+00"};
    EXPECT_EQ(f.take(), expected);
}

TEST(OutGuess, ListsTheComponentsAsRead) {
    // The activity guess follows from the log guess: the fixture stores 10^-3.1 = 7.943E-04 beside
    // the -3.1. The name column shows the name of the species that shares the component's ID, as a
    // component has none of its own in the fixture.
    Fixture f({{150, 1.0e-3, -3.1}}, {{1, 150, "Ca+2", 0.0, {{150, 1.0}}}});
    model::OUTGUESS(f.model());
    const Lines expected = {
        "0INPUT DATA BEFORE TYPE MODIFICATIONS",
        "0" "   ID  " "  " "    NAME    " "   " "ACTIVITY GUESS" "    " "LOG GUESS" "  "
        " ANAL TOTAL",
        " " "    150" "  " "Ca+2        " "       " " 7.943E-04" "       " " -3.100" "  "
        " 1.000E-03"};
    EXPECT_EQ(f.take(), expected);
}

// A problem with types I, II and IV only (no type III).
Fixture part2_problem() {
    // The fixture numbers species by type, so here 1 is Ca+2, 2 is CaCl+ and 3 is CALCITE; the
    // index-based settings below and in the tests rely on that. The DH of 123456.0 is one digit
    // too long for a 10-wide field with four decimals and must come out as asterisks.
    Fixture f({{150, 1.0e-3, -3.1}},
              {{1, 150, "Ca+2", 0.0, {{150, 1.0}}},
               {2, 1501800, "CaCl+", 0.0, {{150, 1.0}}, 0.0, 0.0, 0.4, 1.5, 1.0f},
               {4, 5015001, "CALCITE", 0.0, {{150, 1.0}}, 0.0, 0.0, 8.48, 123456.0}});
    model::Model& m = f.model();
    // The row structure of the fixture has no members for these five values, so they are set
    // directly on species 2. Each is different, so that a swapped column would show in the
    // listing.
    m.spec_min_logk(2) = -0.1f;
    m.spec_max_logk(2) = 0.9f;
    m.spec_dha(2) = 4.5f;
    m.spec_dhb(2) = 0.05f;
    m.spec_gfw(2) = 75.53f;
    return f;
}

// The full listing is compared, so a heading for the absent type III would make the test fail.
// Each type that has species gives a blank record, a rule, its heading, the column header and then
// one line per species.
TEST(OutAll, WritesPart2WithHeadingsOnlyForTypesThatHaveSpecies) {
    Fixture f = part2_problem();
    model::OUTALL(f.model());
    const std::string header =
        "0" "   ID  " "  " "    NAME    " "  " "    DH    " "  " "    LOGK  " "  " "MIN LOGK" "  "
        "MAX LOGK" "  " "  Z  " " " " DHA " " " " DHB " " " "   GFW   ";
    Lines expected = banner(2);
    const Lines rest = {
        "0 ALL SPECIES CONSIDERED IN THIS PROBLEM",
        " ", kRule, "0 Type I - COMPONENTS AS SPECIES IN SOLUTION", header,
        " " "    150" "  " "Ca+2        " "  " "    0.0000" "  " "    0.0000" "  " "   0.000" "  "
        "   0.000" "  " " 0.00" " " " 0.00" " " " 0.00" " " "   0.0000",
        " ", kRule, "0 Type II - OTHER SPECIES IN SOLUTION OR ADSORBED", header,
        " " "1501800" "  " "CaCl+       " "  " "    1.5000" "  " "    0.4000" "  " "  -0.100" "  "
        "   0.900" "  " " 1.00" " " " 4.50" " " " 0.05" " " "  75.5300",
        " ", kRule, "0 Type IV - FINITE SOLIDS (presumed present at equilibrium)", header,
        " " "5015001" "  " "CALCITE     " "  " "**********" "  " "    8.4800" "  " "   0.000" "  "
        "   0.000" "  " " 0.00" " " " 0.00" " " " 0.00" " " "   0.0000"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(f.take(), expected);
    // The listing also leaves the IDs of the run in the model, made from the clock: year, month
    // and day give 95 03 07, and hour, minute, second and hundredths give 14 05 09 12. The summary
    // block and the import row show the same numbers.
    EXPECT_EQ(f.model().date_id, 950307);
    EXPECT_EQ(f.model().time_id, 14050912);
}

// Lines are kept from one listing to the next: a later listing shows the values of its own
// problem, the species at a place changed or one of its values changed in the last bit.
TEST(OutAll, LaterListingsShowTheirOwnValues) {
    Fixture f = part2_problem();
    model::Model& m = f.model();
    // Picks the species lines out of the latest listing. Their fields and gaps add up to 95
    // characters, while the rule has 78 and the column header starts with 0. Because take()
    // empties the sink, each call sees only what was written since the one before, and a second
    // call without a new listing returns nothing.
    const auto species_lines = [&f] {
        Lines lines;
        for (const std::string& r : f.take())
            if (r.size() == 95 && r[0] == ' ') lines.push_back(r);  // a species line
        return lines;
    };
    model::OUTALL(m);
    const Lines first = species_lines();
    ASSERT_EQ(first.size(), 3u);
    // One value changes in each of the three lines, in a different column each time, while the ID
    // and the name at every place stay as they were. A line reused on the strength of its ID alone
    // would therefore show old numbers.
    m.spec_logk(2) = -12.5;
    m.spec_gfw(1) = 40.08f;
    m.spec_dh(3) = std::nextafter(1.0, 2.0);  // 1 in the field, but not the value made before
    model::OUTALL(m);
    const Lines second = species_lines();
    const Lines expected = {
        " " "    150" "  " "Ca+2        " "  " "    0.0000" "  " "    0.0000" "  " "   0.000" "  "
        "   0.000" "  " " 0.00" " " " 0.00" " " " 0.00" " " "  40.0800",
        " " "1501800" "  " "CaCl+       " "  " "    1.5000" "  " "  -12.5000" "  " "  -0.100" "  "
        "   0.900" "  " " 1.00" " " " 4.50" " " " 0.05" " " "  75.5300",
        " " "5015001" "  " "CALCITE     " "  " "    1.0000" "  " "    8.4800" "  " "   0.000" "  "
        "   0.000" "  " " 0.00" " " " 0.00" " " " 0.00" " " "   0.0000"};
    EXPECT_EQ(second, expected);
    // Now the identity at place 2 changes and its numbers stay. The first 22 characters are the
    // control column, the 7-wide ID, two blanks and the 12-wide name.
    m.spec_id.set(2, 1501801);
    m.spec_name(2) = common::Text<12>("CaCl2");
    model::OUTALL(m);
    EXPECT_EQ(species_lines()[1].substr(0, 22), " 1501801  CaCl2       ");
}

// Types I, IV and V: a dissolved component, a finite solid with a negative amount and a
// possible solid.
Fixture species_problem() {
    // The log amounts are given by hand and agree with the amounts in magnitude: log10(5.0e-5) =
    // -4.30103, log10(3.0e-4) = -3.52288 for the negative solid and log10(1.5e-2) = -1.82391. In
    // index order the species are Ca+2, CALCITE and ARAGONITE.
    return Fixture({{150, 1.0e-3, -3.1}},
                   {{1, 150, "Ca+2", 5.0e-5, {{150, 1.0}}, -4.30103, -0.1},
                    {4, 5015001, "CALCITE", -3.0e-4, {{150, 1.0}}, -3.52288, 0.0, 8.48, -2.297},
                    {5, 5015002, "ARAGONITE", 1.5e-2, {{150, 1.0}}, -1.82391, 0.0, 8.336, -2.589}});
}

// Column header of the dissolved types, with activity and gamma; the solids have the log of the
// amount and DH instead.
const std::string kHeadDiss =
    "0" "   ID  " "  " "    NAME    " "  " " CALC MOL" "  " " ACTIVITY " "  " "LOG ACTVTY" "  "
    "  GAMMA  " "  " " NEW LOGK";
const std::string kHeadOther =
    "0" "   ID  " "  " "    NAME    " "  " " CALC MOL " "    " "  LOG MOL " "  " "NEW LOGK" "  "
    "   DH   ";
// The log activity is log amount plus log gamma, -4.30103 - 0.1 = -4.40103, which gives the
// activity 3.972E-05; gamma is 10^-0.1 = 0.79433.
const std::string kCaLine =
    " " "    150" "  " "Ca+2        " "  " " 5.000E-05" " " " 3.972E-05" "  " "  -4.40103" "  "
    " 0.79433" "  " "    0.000";
// The amount of -3.0e-4 is shown as zero, but LOG MOL still shows the stored -3.52288: the clamp
// changes the amount and leaves its log alone.
const std::string kCalciteLine =
    " " "5015001" "  " "CALCITE     " "  " " 0.000E+00" "  " "    -3.523" "  " "    8.480" "  "
    "   -2.297";
const std::string kAragoniteLine =
    " " "5015002" "  " "ARAGONITE   " "  " " 1.500E-02" "  " "    -1.824" "  " "    8.336" "  "
    "   -2.589";

// Flag y selects the equilibrium wording for types IV and V. The clamp is more than a matter of
// display: it is written back to the model, so code that reads the amount of species 2 after this
// call finds 0.
TEST(OutSpec, FinalListingUsesTheEquilibriumHeadingsAndClampsNegativeSolids) {
    Fixture f = species_problem();
    model::OUTSPEC(f.model(), 'y');
    const Lines expected = {
        " ", kRule, "0 Type I - COMPONENTS AS SPECIES IN SOLUTION", kHeadDiss, kCaLine,
        " ", kRule, "0 Type IV - FINITE SOLIDS (present at equilibrium)", kHeadOther, kCalciteLine,
        " ", kRule, "0 Type V - UNDERSATURATED SOLIDS (not present at equilibrium)", kHeadOther,
        kAragoniteLine};
    EXPECT_EQ(f.take(), expected);
    EXPECT_EQ(f.model().spec_conc(2), 0.0);  // the stored amount is clamped
}

TEST(OutSpec, ProvisionalListingUsesThePart2Headings) {
    Fixture f = species_problem();
    model::OUTSPEC(f.model(), 'n');
    const Lines out = f.take();
    // Three types of five records each: blank, rule, heading, column header and one species. The
    // headings therefore stand at 2, 7 and 12, and the length must be asserted before indexing.
    ASSERT_EQ(out.size(), 15u);
    EXPECT_EQ(out[7], "0 Type IV - FINITE SOLIDS (presumed present at equilibrium)");
    EXPECT_EQ(out[12], "0 Type V - POSSIBLE SOLIDS");
}

// One species of each type, all with amount 0, so a heading depends on a species being there and
// not on how much of it there is. Only the wording for types IV and V differs between the final
// listing and the other two.
TEST(TypeHeadings, EveryTypeInPart2AndInTheFinalAndProvisionalListings) {
    Fixture f({{150, 1.0e-3, -3.0}},
              {{1, 150, "Ca+2", 0.0, {{150, 1.0}}}, {2, 1501, "S2", 0.0, {{150, 1.0}}},
               {3, 1502, "S3", 0.0, {{150, 1.0}}}, {4, 1503, "S4", 0.0, {{150, 1.0}}},
               {5, 1504, "S5", 0.0, {{150, 1.0}}}, {6, 1505, "S6", 0.0, {{150, 1.0}}}});
    auto headings = [&f] {
        Lines h;
        // rfind with position 0 is a prefix test. Calling take() also clears the sink, so that
        // headings of one listing do not run into the next.
        for (const std::string& r : f.take())
            if (r.rfind("0 Type", 0) == 0) h.push_back(r);
        return h;
    };
    const std::string t1 = "0 Type I - COMPONENTS AS SPECIES IN SOLUTION";
    const std::string t2 = "0 Type II - OTHER SPECIES IN SOLUTION OR ADSORBED";
    // The trailing blank belongs to the heading; without it the comparison fails.
    const std::string t3 = "0 Type III - SPECIES WITH FIXED ACTIVITY ";
    const std::string t4 = "0 Type IV - FINITE SOLIDS (presumed present at equilibrium)";
    const std::string t5 = "0 Type V - POSSIBLE SOLIDS";
    const std::string t6 = "0 Type VI - EXCLUDED SPECIES (not included in mole balance)";
    model::OUTALL(f.model());
    EXPECT_EQ(headings(), (Lines{t1, t2, t3, t4, t5, t6}));
    model::OUTSPEC(f.model(), 'n');
    EXPECT_EQ(headings(), (Lines{t1, t2, t3, t4, t5, t6}));
    model::OUTSPEC(f.model(), 'y');
    EXPECT_EQ(headings(), (Lines{t1, t2, t3, "0 Type IV - FINITE SOLIDS (present at equilibrium)",
                                 "0 Type V - UNDERSATURATED SOLIDS (not present at equilibrium)", t6}));
}

// Which operations write at each output level.
TEST(OutputLevels, AbbreviatedAndIntermediateLevelsSuppressTheirSections) {
    struct Case {
        int level;
        bool guess, all, comp, species, dist;
    };
    // Level 0 writes everything, level 1 drops only the PART 2 listing, and level 2 keeps just the
    // component table and the distribution.
    const Case cases[] = {{0, true, true, true, true, true},
                          {1, true, false, true, true, true},
                          {2, false, false, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A fresh fixture for each level, because OUTSPEC changes the model: a solid clamped at
        // level 0 would spoil the check of the negative amount at level 2.
        Fixture f = species_problem();
        model::Model& m = f.model();
        m.output_level = c.level;
        model::OUTGUESS(m);
        EXPECT_EQ(!f.take().empty(), c.guess);
        model::OUTALL(m);
        EXPECT_EQ(!f.take().empty(), c.all);
        model::OUTCOMP(m);
        EXPECT_EQ(!f.take().empty(), c.comp);
        // This call must come before the check of the solid below, since the clamp happens as part
        // of the species listing. At level 2 the listing is suppressed and the amount stays at
        // -3.0e-4.
        model::OUTSPEC(m, 'y');
        EXPECT_EQ(!f.take().empty(), c.species);
        model::OUTDIST(m, 'y');
        EXPECT_EQ(!f.take().empty(), c.dist);
        // Without a listing the finite solid keeps its negative amount.
        EXPECT_EQ(m.spec_conc(2) < 0.0, c.level == 2);
    }
}

TEST(OutDist, Part4ListsSpeciesFromOnePercentAndMarksOverAThousand) {
    // Ca and Mg species each add up to 1.0, so amounts read directly as fractions. SOCa+ at 0.01
    // sits on the one percent limit and is listed; SOMg+ at 0.0099 is left out although 0.99 would
    // round to 1.0. OH- counts with coefficient -1, leaving a net 1.0e-3 - 0.9995e-3 = 5e-7 of H+,
    // of which H+ itself is 200000 percent, shown as >1000. Cl- has no amount and gets its name
    // only.
    Fixture f({{150, 1.0, -1.0}, {200, 1.0, -1.0}, {330, 0.0, -3.0}, {180, 0.0, -3.0}},
              {{1, 150, "Ca+2", 0.75, {{150, 1.0}}},
               {1, 200, "Mg+2", 0.75, {{200, 1.0}}},
               {1, 330, "H+", 1.0e-3, {{330, 1.0}}},
               {1, 180, "Cl-", 0.0, {{180, 1.0}}},
               {2, 1501000, "CaSO4", 0.24, {{150, 1.0}}},
               {2, 2001000, "MgSO4", 0.2401, {{200, 1.0}}},
               {2, 8111500, "SOCa+", 0.01, {{150, 1.0}}},
               {2, 8112000, "SOMg+", 0.0099, {{200, 1.0}}},
               {2, 3300020, "OH-", 0.9995e-3, {{330, -1.0}}}});
    model::OUTDIST(f.model(), 'y');
    const Lines out = f.take();
    // The percentage must come as its finished 6-character field, the ID padded to 7 and the name
    // to 12, since nothing is padded here.
    auto bound = [](const char* pct, const char* id, const char* name) {
        return std::string("+") + std::string(14, ' ') + pct + "     PERCENT BOUND IN SPECIES #" + id +
               "   " + name;
    };
    Lines expected = banner(4);
    const Lines rest = {
        " ", "", "                  PERCENTAGE DISTRIBUTION OF COMPONENTS AMONG",
        "               TYPE I and TYPE II (dissolved and adsorbed) species", "",
        " ", "+Ca+2        ",
        bound("  75.0", "    150", "Ca+2        "), "",
        bound("  24.0", "1501000", "CaSO4       "), "",
        bound("   1.0", "8111500", "SOCa+       "), "",
        " ", "+Mg+2        ",
        bound("  75.0", "    200", "Mg+2        "), "",
        bound("  24.0", "2001000", "MgSO4       "), "",
        " ", "+H+          ",
        bound(">1000.", "    330", "H+          "), "",
        " ", "+Cl-         "};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Stops the test before slice() or the index after it could reach past the end of a short
    // report.
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(slice(out, 0, expected.size()), expected);
    EXPECT_EQ(out[expected.size()], "1");  // PART 5 follows
}

// Ca dissolved, sorbed and precipitated; H+, water and the electron in the solid; a
// surface component.
Fixture part5_problem() {
    // Ca adds up to 1.0e-3, split 6, 2 and 2 ways into 60, 20 and 20 percent. CALCITE also carries
    // H+, H2O and e- with nonzero coefficients, yet the expected table has zero precipitated for
    // all three, and H+ is 100 percent dissolved.
    return Fixture({{150, 1.0e-3, -3.3}, {330, 0.0, -7.0}, {2, 0.0, 0.0}, {1, 0.0, -4.0},
                    {811, 1.0e-4, -4.0}},
                   {{1, 150, "Ca+2", 6.0e-4, {{150, 1.0}}},
                    {1, 330, "H+", 1.0e-7, {{330, 1.0}}},
                    {1, 2, "H2O", 0.0, {{2, 1.0}}},
                    {1, 1, "e-", 0.0, {{1, 1.0}}},
                    {1, 811, "SOH", 1.0e-4, {{811, 1.0}}},
                    {2, 8111500, "SOCa+", 2.0e-4, {{150, 1.0}, {811, 1.0}}},
                    {4, 5015001, "CALCITE", 2.0e-4, {{150, 1.0}, {330, -1.0}, {2, 1.0}, {1, 1.0}}}});
}

TEST(OutDist, Part5SplitsDissolvedSorbedAndPrecipitatedAndLeavesOutSurfaces) {
    Fixture f = part5_problem();
    model::OUTDIST(f.model(), 'y');
    const Lines out = f.take();
    // PART 5 begins at its banner, the second of the call.
    std::size_t at = 0;
    // The search starts at 1 because record 0 is the page eject of PART 4, and it keeps the last
    // match. If there were no second banner, at would stay 0 and the assertion below would stop
    // the test.
    for (std::size_t k = 1; k < out.size(); ++k)
        if (out[k] == "1") at = k;
    ASSERT_GT(at, 0u);
    Lines expected = banner(5);
    const Lines rest = {
        " ", "", std::string(16, ' ') + std::string(54, '-'),
        std::string(16, ' ') + "----------- EQUILIBRATED MASS DISTRIBUTION -----------",
        "0", " IDX     NAME            DISSOLVED            SORBED            PRECIPITATED",
        std::string(23, ' ') + "MOL/KG   PERCENT    MOL/KG   PERCENT    MOL/KG   PERCENT", "",
        " " "150" "  " "Ca+2        " "  " " 6.000E-04" "  " "  60.0" "  " " 2.000E-04" "  " "  20.0"
        "  " " 2.000E-04" "  " "  20.0",
        " " "330" "  " "H+          " "  " " 1.000E-07" "  " " 100.0" "  " " 0.000E+00" "  " "   0.0"
        "  " " 0.000E+00" "  " "   0.0",
        " " "  2" "  " "H2O         " "  " " 0.000E+00" "  " "   0.0" "  " " 0.000E+00" "  " "   0.0"
        "  " " 0.000E+00" "  " "   0.0",
        " " "  1" "  " "e-          " "  " " 0.000E+00" "  " "   0.0" "  " " 0.000E+00" "  " "   0.0"
        "  " " 0.000E+00" "  " "   0.0"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(slice(out, at, expected.size()), expected);
    // The next record opens the charge balance: the surface component has no line.
    EXPECT_EQ(out[at + expected.size()], "");
    EXPECT_EQ(out[at + expected.size() + 1], "0     Charge Balance: SPECIATED");
}

// Only the title is looked for, wherever it stands, so this test does not depend on the records
// around it.
TEST(OutDist, ProvisionalMassDistributionTitle) {
    Fixture f = part5_problem();
    model::OUTDIST(f.model(), 'n');
    const Lines out = f.take();
    bool found = false;
    for (const std::string& r : out)
        found = found || r == std::string(16, ' ') + "----------- PROVISIONAL MASS DISTRIBUTION -----------";
    EXPECT_TRUE(found);
}

// Charge balance 2e-3 against 1.5e-3, pH 7.25, pe 4.5 at 25 degrees C (H+ and the
// electron can be left out of the components).
Fixture summary_problem(bool with_h = true, bool with_e = true) {
    // The charges give cations 2 x 1.0e-3 = 2.0e-3 and anions 1 x 1.5e-3, which are the sums in
    // kBalance.
    std::vector<Comp> comps = {{150, 1.0e-3, -3.0}, {180, 1.5e-3, -2.8}};
    std::vector<SpeciesRow> specs = {
        {1, 150, "Ca+2", 1.0e-3, {{150, 1.0}}, -3.0, 0.0, 0.0, 0.0, 2.0f},
        {1, 180, "Cl-", 1.5e-3, {{180, 1.0}}, -2.8, 0.0, 0.0, 0.0, -1.0f}};
    // H+ and the electron carry a charge but have amount 0, so the charge balance is the same with
    // or without them, and one kBalance serves every combination.
    if (with_h) {
        comps.push_back({330, 0.0, -7.25});
        specs.push_back({1, 330, "H+", 0.0, {{330, 1.0}}, 0.0, 0.0, 0.0, 0.0, 1.0f});
    }
    if (with_e) {
        comps.push_back({1, 0.0, -4.5});
        specs.push_back({1, 1, "e-", 0.0, {{1, 1.0}}, 0.0, 0.0, 0.0, 0.0, -1.0f});
    }
    Fixture f(comps, specs);
    model::Model& m = f.model();
    // The temperature enters the Eh line: at 25 degrees C one unit of pe is about 59.16 mv (2.303
    // RT/F), so pe 4.5 gives 266.20 mv.
    m.temp_c = 25.0;
    m.ionic_strength = 3.5e-3;
    // With the flag at 1 the final block shows the alkalinity below; with 0 the record is left
    // out.
    m.carb_flag = 1;
    m.noncarb_alk = 1.2e-3;
    // A selected item is what makes the final listing name the accessory file and write an import
    // row.
    m.select_kind = 1;
    m.select_count = 1;
    m.select_id(1) = 150;
    m.import_file.assign("SHEET.PRN");
    return f;
}

// The difference is printed as a magnitude: 0.5e-3 / 3.5e-3 = 14.29 percent. The leading blank
// record is part of the block.
const Lines kBalance = {
    "", "0     Charge Balance: SPECIATED",
    "0       Sum of CATIONS =  2.000E-03 Sum of ANIONS   1.500E-03",
    "0       PERCENT DIFFERENCE =   1.429E+01  (ANIONS - CATIONS)/(ANIONS + CATIONS)"};

TEST(OutDist, FinalSummaryBlock) {
    Fixture f = summary_problem();
    model::OUTDIST(f.model(), 'y');
    const Lines out = f.take();
    // The block ends the report, so it is compared from the end, whatever PARTs 4 and 5 wrote
    // before it.
    Lines expected = kBalance;
    const Lines rest = {
        "0     NON-CARBONATE ALKALINITY       =   1.200E-03",
        "0     EQUILIBRIUM IONIC STRENGTH (m) =   3.500E-03",
        "0     EQUILIBRIUM pH                 =   7.250",
        "0     EQUILIBRIUM pe                 =   4.500   or Eh  =   266.20 mv",
        "0     DATE ID NUMBER:          950307",
        "      TIME ID NUMBER:        14050912",
        "      ACCESSORY OUTPUT FILE: SHEET.PRN   "};
    expected.insert(expected.end(), rest.begin(), rest.end());
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(slice(out, out.size() - expected.size(), expected.size()), expected);
}

// The ionic strength is the last record here, so the comparison from the end also proves that no
// ID lines follow it. The import row is withheld too.
TEST(OutDist, ProvisionalSummaryHasNoAlkalinityPhPeOrIds) {
    Fixture f = summary_problem();
    model::OUTDIST(f.model(), 'n');
    const Lines out = f.take();
    Lines expected = kBalance;
    expected.push_back("0     PROVISIONAL IONIC STRENGTH (m) =   3.500E-03");
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(slice(out, out.size() - expected.size(), expected.size()), expected);
    EXPECT_TRUE(f.rows().empty());
}

// Each conditional record of the summary block against its condition: pH and pe only
// with their components, alkalinity, pH, pe, adsorption block and ID lines only in the
// final listing ("y"); any other flag gives the provisional block.
TEST(OutDist, SummaryRecordsFollowTheirConditions) {
    const std::string is_equil = "0     EQUILIBRIUM IONIC STRENGTH (m) =   3.500E-03";
    const std::string is_prov = "0     PROVISIONAL IONIC STRENGTH (m) =   3.500E-03";
    const std::string alk = "0     NON-CARBONATE ALKALINITY       =   1.200E-03";
    const std::string ph = "0     EQUILIBRIUM pH                 =   7.250";
    const std::string pe = "0     EQUILIBRIUM pe                 =   4.500   or Eh  =   266.20 mv";
    // Three records, two blank ones and the title, expected only for ads_class 2 in a final
    // listing; class 1 below gives none.
    const Lines ads = {"", "", " **** CONSTANT CAPACITANCE ADSORPTION MODEL ****"};
    const Lines ids = {"0     DATE ID NUMBER:          950307", "      TIME ID NUMBER:        14050912",
                       "      ACCESSORY OUTPUT FILE: SHEET.PRN   "};
    struct Case {
        bool h, e;
        char flag;
        int carb_flag, ads_class;
        Lines tail;  // records after the three charge balance records
    };
    // The first three cases are final listings that vary the components, the alkalinity flag and
    // the adsorption class. The last two have everything switched on, so that the flag alone is
    // what removes the records.
    const Case cases[] = {
        {true, false, 'y', 0, 0, {is_equil, ph, ids[0], ids[1], ids[2]}},
        {false, true, 'y', 1, 2, {alk, is_equil, pe, ads[0], ads[1], ads[2], ids[0], ids[1], ids[2]}},
        {false, false, 'y', 0, 1, {is_equil, ids[0], ids[1], ids[2]}},
        {true, true, 'n', 1, 2, {is_prov}},
        {true, true, 'x', 1, 2, {is_prov}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << c.e << c.flag << c.carb_flag << c.ads_class);
        Fixture f = summary_problem(c.h, c.e);
        f.model().carb_flag = c.carb_flag;
        f.model().ads_class = c.ads_class;
        model::OUTDIST(f.model(), c.flag);
        const Lines out = f.take();
        Lines expected = kBalance;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        ASSERT_GE(out.size(), expected.size());
        EXPECT_EQ(slice(out, out.size() - expected.size(), expected.size()), expected);
    }
}

// Both sums are zero, which would make the quotient 0/0; the report must show 0 and not NaN.
// Clearing species 1 and 2 is enough because H+ and the electron already have amount 0. In a
// provisional report the last three records are the sums, the difference and the ionic strength.
TEST(OutDist, NoChargeGivesAZeroPercentDifference) {
    Fixture f = summary_problem();
    model::Model& m = f.model();
    m.spec_conc(1) = 0.0;
    m.spec_conc(2) = 0.0;
    model::OUTDIST(m, 'n');
    const Lines out = f.take();
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[out.size() - 3], "0       Sum of CATIONS =  0.000E+00 Sum of ANIONS   0.000E+00");
    EXPECT_EQ(out[out.size() - 2],
              "0       PERCENT DIFFERENCE =   0.000E+00  (ANIONS - CATIONS)/(ANIONS + CATIONS)");
}

// The ID lines depend on the final flag and not on a selection: with no item selected they remain
// and end the report, while the accessory file line and the import row are gone.
TEST(OutDist, DateLinesWithoutImportFileWhenNothingIsSelected) {
    Fixture f = summary_problem();
    f.model().select_count = 0;
    f.model().select_kind = 0;
    model::OUTDIST(f.model(), 'y');
    const Lines out = f.take();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2], "0     DATE ID NUMBER:          950307");
    EXPECT_EQ(out[out.size() - 1], "      TIME ID NUMBER:        14050912");
    EXPECT_TRUE(f.rows().empty());
}

}  // namespace
