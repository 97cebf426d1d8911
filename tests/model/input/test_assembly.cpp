// Assembly of a problem's species from the databases, the type changes and the added
// species, on the fixture database and, when it is built, the installation database.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "common/files.h"
#include "common/records.h"
#include "fixtures.h"
#include "model/input/assembly.h"
#include "model/ops.h"

namespace {

using fixtures::Bench;
using fixtures::with_line;

const std::string kBasic = fixtures::read("basic.dat");

void input(Bench& b) {
    int id = 0;
    common::Text<10> kind;
    model::INPUT(b.m, id, kind);
}

std::vector<int> ids_of_type(const model::Model& m, int t) {
    std::vector<int> ids;
    const int first = m.first_of_type(t);
    for (int i = first; i < first + m.n_type(t); ++i) ids.push_back(m.spec_id(i));
    return ids;
}

bool reported(const Bench& b, const std::string& line) {
    for (const auto& r : b.report.records)
        if (r == line) return true;
    return false;
}

// The order follows from the moves of the problem: H+ fixed (its free copy stays in
// type 1 and the last aqueous species trades places with it), aragonite from TYPE6.UNF,
// the added species into type 2, water into type 3.
TEST(Assembly, BasicProblemSpeciesByBlock) {
    Bench b(kBasic);
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(ids_of_type(b.m, 1), (std::vector<int>{150, 140, 732, 330}));
    EXPECT_EQ(ids_of_type(b.m, 2),
              (std::vector<int>{9990001, 3307320, 3300020, 3301400, 3301401, 1501400, 1507320}));
    EXPECT_EQ(ids_of_type(b.m, 3), (std::vector<int>{2, 3301403, 330}));
    EXPECT_EQ(b.m.n_type(4), 0);
    EXPECT_EQ(ids_of_type(b.m, 5), (std::vector<int>{5015001}));
    EXPECT_EQ(b.m.n_type(6), 0);
    // Not loaded: MgSO4 (no Mg), H2 and O2 (no electron), the possible solids (flag 0).
    for (int id : {4607320, 3300010, 3300031, 5015000, 7015000}) EXPECT_EQ(model::IADY(b.m, id), 0) << id;
}

TEST(Assembly, FixedHydrogenLeavesAFreeAndAFixedSpecies) {
    Bench b(kBasic);
    input(b);
    const int free_h = model::IADY(b.m, 330);  // the first of the two
    ASSERT_EQ(free_h, 4);
    EXPECT_EQ(model::species_type(b.m, free_h), 1);
    EXPECT_EQ(b.m.spec_logk(free_h), 0.0);
    const int fixed_h = b.m.first_of_type(3) + 2;
    EXPECT_EQ(b.m.spec_id(fixed_h), 330);
    EXPECT_EQ(b.m.spec_logk(fixed_h), 7.0);
    for (int i : {free_h, fixed_h}) {
        EXPECT_EQ(b.m.spec_name(i).view(), "H+1         ");
        EXPECT_EQ(b.m.spec_charge(i), 1.0f);
        EXPECT_EQ(b.m.stoich(i, 4), 1.0);  // H+ is component 4
    }
}

TEST(Assembly, DatabaseFieldsAndBothStoichiometries) {
    Bench b(kBasic);
    input(b);
    const int co2 = model::IADY(b.m, 3301403);  // CO3-2 + 2 H+ - H2O
    ASSERT_GT(co2, 0);
    EXPECT_EQ(b.m.spec_logk(co2), 18.16);
    EXPECT_EQ(b.m.spec_dh(co2), -5.67);
    EXPECT_EQ(b.m.spec_gfw(co2), 44.0095f);
    const double coef[] = {0.0, 1.0, 0.0, 2.0, -1.0};  // Ca, CO3, SO4, H+, H2O
    for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(b.m.stoich(co2, j), coef[j - 1]) << j;
        EXPECT_EQ(b.m.stoich_r4(co2, j), static_cast<float>(coef[j - 1])) << j;
    }
    EXPECT_EQ(b.m.spec_alk(model::IADY(b.m, 3301400)), 1.0f);
    // The component species take their data from COMP.DBS.
    EXPECT_EQ(b.m.spec_dha(1), 5.0f);
    EXPECT_EQ(b.m.spec_gfw(1), 40.078f);
    EXPECT_EQ(b.m.spec_charge(3), -2.0f);
}

// A component's line of COMP.DBS is the first with its ID among the file's first 200
// lines, unreadable lines passed over; one found only later is not a valid component.
TEST(Assembly, ComponentLinesAreTheFirstOfTheirIdInTheFirst200Lines) {
    const std::string fixture = fixtures::read("COMP.DBS");
    const std::string ca_again = "150 Ca+2     2.0     5.00 0.17           99.00000\n";
    const std::string unreadable = "15x Ca+2     2.0     5.00 0.17           41.00000\n";
    std::string filler;
    for (int k = 0; k < 200; ++k) filler += "999 Xx       0.0     0.00 0.00            1.00000\n";
    {
        Bench b(kBasic);
        b.m.io.comp.assign(unreadable + fixture + ca_again);
        input(b);
        ASSERT_EQ(b.m.error_no, 0) << b.report_text();
        EXPECT_EQ(b.m.spec_gfw(1), 40.078f);  // the first readable Ca+2 line
    }
    {
        // CO3-2 taken out of the first 200 lines: only its line at 201 and later is left.
        std::string without_co3;
        for (std::size_t at = 0, end; at < fixture.size(); at = end + 1) {
            end = fixture.find('\n', at);
            const std::string line = fixture.substr(at, end - at);
            if (line.rfind("140 ", 0) != 0) without_co3 += line + "\n";
        }
        Bench b(kBasic);
        b.m.io.comp.assign(without_co3 + filler + "140 CO3-2   -2.0     5.40 0.00           60.00920\n");
        input(b);
        EXPECT_EQ(b.m.error_no, 6);
        EXPECT_TRUE(reported(b, " The component id 140 listed on line   7 of the input file")) << b.report_text();
    }
}

TEST(Assembly, AddedSpeciesKeepsItsMassBalancePair) {
    Bench b(kBasic);
    input(b);
    const int i = model::IADY(b.m, 9990001);
    ASSERT_GT(i, 0);
    EXPECT_EQ(b.m.spec_logk(i), 2.5);
    EXPECT_EQ(b.m.stoich_r4(i, 1), 1.0f);  // Ca
    EXPECT_EQ(b.m.stoich_r4(i, 3), 1.0f);  // SO4, mass action
    EXPECT_EQ(b.m.stoich(i, 1), 1.0);
    EXPECT_EQ(b.m.stoich(i, 3), 0.5);  // SO4, mass balance
    EXPECT_EQ(b.m.n_pend, 1);
    EXPECT_EQ(b.m.pend_id(1), 9990001);
    EXPECT_EQ(model::IADY(b.m, 9990002), 0);  // needs Na: ignored
    EXPECT_EQ(b.m.spec_logk(model::IADY(b.m, 1501400)), 3.224);  // the database species stays
}

TEST(Assembly, AddedSpeciesWithAMassBalanceComponentMissingIsIgnored) {
    // Mass-balance pair on Na, which the problem lacks.
    Bench b(with_line(kBasic, 21, "1  0.500 500   0.000   0   0.000   0 "));
    input(b);
    ASSERT_EQ(b.m.error_no, 0);
    EXPECT_EQ(model::IADY(b.m, 9990001), 0);
    EXPECT_TRUE(reported(b, "0Not all of the required components for species: 9990001 are present.  SPECIES IGNORED"));
}

TEST(Assembly, AllSolidsLoadThePossibleSolidsSection) {
    Bench b(with_line(kBasic, 4, "0 0 0 1 0 0 0 0 2 0 0 0 0"));
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    // Calcite trades places with the added species on its way into type 2.
    EXPECT_EQ(ids_of_type(b.m, 5), (std::vector<int>{7015000, 5015001, 5015000}));
    const int gypsum = model::IADY(b.m, 7015000);
    EXPECT_EQ(b.m.stoich(gypsum, 5), 2.0);  // two waters
}

TEST(Assembly, ElectronSpeciesNeedTheElectron) {
    // e- added as a component and fixed: H2 and O2 load, no duplicate of the electron.
    Bench b(with_line(with_line(kBasic, 9, "    330  0.000E+00   -7.00 Y\n      1  0.000E+00   -4.00 Y"), 12,
                      "  3   2\n      1     4.0000     0.0000"));
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(b.m.pe_flag, 'y');
    EXPECT_EQ(b.m.pe_fixed, 4.0);
    EXPECT_GT(model::IADY(b.m, 3300010), 0);
    EXPECT_EQ(model::species_type(b.m, model::IADY(b.m, 3300031)), 6);  // THERMO section 5
    int electrons = 0;
    for (int i = 1; i <= b.m.n_spec(); ++i) electrons += b.m.spec_id(i) == 1;
    EXPECT_EQ(electrons, 1);
    EXPECT_EQ(model::species_type(b.m, model::IADY(b.m, 1)), 3);
    EXPECT_EQ(b.m.spec_logk(model::IADY(b.m, 1)), 4.0);
}

TEST(Assembly, TypeChangeOfALoadedSpecies) {
    // HCO3- to excluded with its log K kept; CaSO4 aq to excluded with a new log K and DH.
    Bench b(with_line(kBasic, 15, "  6   2\n3301400     0.0000     0.0000\n1507320     2.1000    -1.5000"));
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    const int hco3 = model::IADY(b.m, 3301400);
    const int caso4 = model::IADY(b.m, 1507320);
    EXPECT_EQ(model::species_type(b.m, hco3), 6);
    EXPECT_EQ(b.m.spec_logk(hco3), 10.329);
    EXPECT_EQ(b.m.spec_dh(hco3), -3.561);
    EXPECT_EQ(model::species_type(b.m, caso4), 6);
    EXPECT_EQ(b.m.spec_logk(caso4), 2.1);
    EXPECT_EQ(b.m.spec_dh(caso4), -1.5);
}

TEST(Assembly, DeferredChanges) {
    // A finite solid from TYPE6.UNF with its amount, and one whose component is missing.
    Bench b(with_line(kBasic, 15, "  4   1\n5015001     8.4000     0.0000   2.000E-03\n  6   1\n"
                                  "7050000     0.0000     0.0000"));
    // Aragonite is asked for twice (types 5 and 4): the second request is never matched.
    input(b);
    EXPECT_EQ(b.m.error_no, 3);
    EXPECT_TRUE(reported(b, " Species id 5015001 listed in the input file was not found in any"));
    EXPECT_TRUE(reported(b, "0Species 7050000 WITH TYPE CHANGE WAS A TYPE 6 SOLID AND COMPONENT 500 WAS NOT INPUT :SPECIE IGNORED"));

    Bench c(with_line(with_line(kBasic, 13, "  4   1"), 14, "5015001     8.4000     0.0000   2.000E-03"));
    input(c);
    ASSERT_EQ(c.m.error_no, 0) << c.report_text();
    const int ar = model::IADY(c.m, 5015001);
    EXPECT_EQ(model::species_type(c.m, ar), 4);
    EXPECT_EQ(c.m.spec_logk(ar), 8.4);
    EXPECT_EQ(c.m.spec_dh(ar), 2.589);  // the database value
    EXPECT_EQ(c.m.spec_conc(ar), 2.0e-3);
}

TEST(Assembly, CompositeLigands) {
    // DOM (145) as a component: Ca-DOM and H-DOM from COMPLIG.DBS; Mg-DOM needs Mg.
    Bench b(with_line(kBasic, 9, "    330  0.000E+00   -7.00 Y\n    145  1.000E-05   -5.00 Y"));
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    const int ca_dom = model::IADY(b.m, 1451500);
    const int h_dom = model::IADY(b.m, 1453300);
    ASSERT_GT(ca_dom, 0);
    ASSERT_GT(h_dom, 0);
    EXPECT_EQ(model::IADY(b.m, 1451501), 0);
    EXPECT_EQ(model::species_type(b.m, ca_dom), 2);
    EXPECT_EQ(b.m.n_lig, 2);
    EXPECT_EQ(b.m.lig_id(1), 1451500);
    EXPECT_EQ(b.m.lig_logk(1), 4.0);
    EXPECT_EQ(b.m.lig_logk(2), 5.0);
    EXPECT_EQ(b.m.lig_sigma, 0.8);  // of the last one loaded
    EXPECT_EQ(b.m.spec_dh(ca_dom), 0.0);
    EXPECT_EQ(b.m.n_lig_comp, 2);
    EXPECT_EQ(b.m.lig_comp_id(1), 150);  // water and the ligand component are not counted
    EXPECT_EQ(b.m.lig_comp_id(2), 330);
    EXPECT_EQ(b.m.lig_coef(1, 1), 1.0f);
    EXPECT_EQ(b.m.lig_coef(2, 2), 1.0f);
    EXPECT_EQ(b.m.lig_ncoef(1), 1);
    EXPECT_EQ(b.m.lig_coef_list(1, 1), 1);
    EXPECT_EQ(b.m.lig_coef_list(2, 1), 2);
    const int dom = model::IADX(b.m, 145);
    EXPECT_EQ(b.m.stoich(ca_dom, dom), 1.0);    // mass balance kept
    EXPECT_EQ(b.m.stoich_r4(ca_dom, dom), 0.0f);  // mass action cleared
    EXPECT_EQ(b.m.stoich_r4(ca_dom, 1), 0.0f);
}

TEST(Assembly, PendingListBeyondItsCapacityIsErrorTwo) {
    // 101 added species: the 101st has no place in the pending-ID list.
    std::string added = "  2 101\n";
    for (int k = 0; k < 101; ++k) {
        char l1[96];
        std::snprintf(l1, sizeof l1, "%7d %-12s%10.4f%10.4f%8.3f%8.3f%5.2f%5.2f%5.2f%9.4f\n", 9000000 + k, "X", 0.0,
                      1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
        added += l1;
        added += " 0.00 1   1.000 150 \n\n0\n";
    }
    Bench b(with_line(kBasic, 17, added + "  0   0"));
    input(b);
    EXPECT_EQ(b.m.error_no, 2);
    EXPECT_EQ(b.m.n_pend, model::MAXPEND);
}

TEST(Assembly, FullSpeciesTableIsErrorTwo) {
    Bench b("");
    b.m.n_type(2) = model::MAXSPEC;
    common::ThermoRecord rec;
    rec.id = 1234567;
    int i = 0;
    EXPECT_FALSE(model::APPENDSP(b.m, rec, i));
    EXPECT_EQ(b.m.error_no, 2);
    EXPECT_EQ(b.m.n_spec(), model::MAXSPEC);
    b.m.error_no = 0;
    EXPECT_FALSE(model::DUPCMP(b.m, 150, 1));
    EXPECT_EQ(b.m.error_no, 2);
}

TEST(Assembly, LigandTablesBeyondTheirCapacityAreErrorTwo) {
    // Fifteen composite-ligand species of Ca and DOM: the fifteenth has no place.
    std::string complig;
    for (int k = 0; k < 15; ++k) {
        char l[200];
        std::snprintf(l, sizeof l,
                      "%7d %-12s%10.4f%10.4f%8.3f%8.3f%5.2f%5.2f%5.2f%9.4f\n 0.00 2     1.000 150     1.000 145\n",
                      1451510 + k, "L", 0.5, 4.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0);
        complig += l;
    }
    Bench b(with_line(kBasic, 9, "    330  0.000E+00   -7.00 Y\n    145  1.000E-05   -5.00 Y"));
    b.m.io.complig.assign(complig);
    input(b);
    EXPECT_EQ(b.m.error_no, 2);
    EXPECT_EQ(b.m.n_lig, model::MAXLIG);
}

// ---- the installation database

struct GroundwaterCase {
    const char* solids;  // option digit 4
};

TEST(Assembly, GroundwaterProblemOnTheInstallationDatabase) {
    const std::filesystem::path db = DATABASE_DIR;
    if (!std::filesystem::exists(db / "THERMO.UNF")) GTEST_SKIP() << "installation database not built";
    const int comps[] = {150, 460, 500, 410, 180, 732, 140, 770, 280, 1, 330};
    std::string problem = "Groundwater\nInstallation database\n25.00 MOLAL  0.000\n0 0 0 0 0 0 0 0 2 0 0 0 0\n0   0   0\n";
    for (int id : comps) {
        char l[64];
        std::snprintf(l, sizeof l, "%7d  1.000E-03   -3.00 Y\n", id);
        problem += l;
    }
    problem += "\n  0   0\n  0   0\n";
    for (const char* solids : {"0", "1"}) {
        Bench b(with_line(problem, 4, std::string("0 0 0 ") + solids + " 0 0 0 0 2 0 0 0 0"));
        ASSERT_TRUE(b.m.io.thermo.load(db / "THERMO.UNF", "THERMO.UNF"));
        ASSERT_TRUE(b.m.io.type6.load(db / "TYPE6.UNF", "TYPE6.UNF"));
        std::string text;
        ASSERT_TRUE(common::load_file(db / "COMP.DBS", text));
        b.m.io.comp.assign(text);
        ASSERT_TRUE(common::load_file(db / "COMPLIG.DBS", text));
        b.m.io.complig.assign(text);
        input(b);
        ASSERT_EQ(b.m.error_no, 0) << b.report_text();

        // Expected from the text form of the database: per section, every record whose
        // components are all in the problem (with water), the possible solids only with
        // option 4 set.
        ASSERT_TRUE(common::load_file(db / "THERMO.DBS", text));
        fio::LineBuffer src(text);
        std::set<int> problem_comps(std::begin(comps), std::end(comps));
        problem_comps.insert(2);
        std::multiset<int> expected[7];
        common::ThermoRecord rec;
        for (int s = 1; s <= 5; ++s) {
            while (common::read_thermo_text(src, rec, nullptr) == common::RecordStatus::ok && rec.id != 0) {
                bool ok = !(s == 4 && solids[0] == '0');
                for (int k = 0; k < rec.n; ++k) ok = ok && problem_comps.count(rec.comp[k]) > 0;
                if (ok) expected[s + 1].insert(rec.id);
            }
        }
        for (int id : comps) expected[1].insert(id);
        expected[3].insert(2);  // water is fixed
        for (int t = 1; t <= 6; ++t) {
            const auto got = ids_of_type(b.m, t);
            EXPECT_EQ(std::multiset<int>(got.begin(), got.end()), expected[t]) << "type " << t;
        }
        // A few by hand: HCO3-, CaCO3, MgSO4, KSO4-, FeOH+, H3SiO4- are aqueous species of
        // these components; FeOH+2 is written with Fe+3 and CH4(g) with CH4, neither given.
        for (int id : {3301400, 1501401, 4607320, 4107320, 2803300, 3307700}) {
            EXPECT_EQ(model::species_type(b.m, model::IADY(b.m, id)), 2) << id;
        }
        for (int id : {2813300, 1410000}) EXPECT_EQ(model::IADY(b.m, id), 0) << id;
        EXPECT_EQ(model::IADY(b.m, 5015000) != 0, solids[0] == '1');  // calcite
        if (solids[0] == '1') {
            EXPECT_EQ(model::species_type(b.m, model::IADY(b.m, 4150000)), 5);  // halite
        }
    }
}

}  // namespace
