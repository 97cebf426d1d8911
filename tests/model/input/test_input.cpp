// Reading a problem: every record, the echo, the series and the input errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/files.h"
#include "fixtures.h"
#include "model/ops.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bench;
using fixtures::with_line;

// The starting values are ones that INPUT does not return for a problem without a series, which
// gives 0 and a blank kind. A test can thus tell that INPUT set both.
struct Read {
    int id = -1;
    common::Text<10> kind{"junk"};
};

// Runs INPUT once, for the problem at which the bench's input now stands. The two series arguments
// come back in Read; everything else is looked up in b.m, the report and the screen afterwards.
Read input(Bench& b) {
    Read r;
    model::INPUT(b.m, r.id, r.kind);
    return r;
}

// Compares whole records, so leading and trailing blanks count. It does not look at where the line
// stands, so the order of the echo is not tested through it.
bool has_line(const Bench& b, const std::string& line) {
    for (const auto& r : b.report.records)
        if (r == line) return true;
    return false;
}

std::vector<int> g_modes;  // screen modes asked for
void record_mode(model::Model&, int mode) { g_modes.push_back(mode); }

const std::string kBasic = fixtures::read("basic.dat");

TEST(Input, ReadsConditionsOptionsAndComponents) {
    Bench b(kBasic);
    const Read r = input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(b.m.temp_c, 25.0);
    // The Kelvin offset is 273.16: 25.0 + 273.16 = 298.16. With 273.15 the result would be off by
    // 0.01, far beyond the tolerance.
    EXPECT_NEAR(b.m.temp_k, 298.16, 1e-12);
    EXPECT_EQ(b.m.conc_units.view(), "MOLAL");
    EXPECT_EQ(b.m.conc_units_copy.view(), "MOLAL");
    EXPECT_EQ(b.m.gamma_method, 2);
    EXPECT_EQ(b.m.max_iter, 40);
    EXPECT_EQ(r.id, 0);
    EXPECT_TRUE(r.kind.is_blank());
    // Components in file order, water appended.
    const int ids[] = {150, 140, 732, 330, 2};
    const double totals[] = {1.0e-3, 2.0e-3, 5.0e-4, 0.0, 0.0};
    const double guesses[] = {-3.0, -3.5, -3.3, -7.0, 0.0};
    const char refine[] = {'y', 'n', 'y', 'y', 'y'};
    // The count is asserted before the loop, because the arrays above hold exactly five entries,
    // four from the file and water.
    ASSERT_EQ(b.m.n_comp, 5);
    for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(b.m.comp_id(j), ids[j - 1]);
        EXPECT_DOUBLE_EQ(b.m.comp_total(j), totals[j - 1]);
        EXPECT_DOUBLE_EQ(b.m.comp_log_activity(j), guesses[j - 1]);
        // The guess is a base 10 logarithm, so water with guess 0.0 gets activity 1.
        EXPECT_DOUBLE_EQ(b.m.comp_activity(j), std::pow(10.0, guesses[j - 1]));
        EXPECT_EQ(b.m.comp_refine(j), refine[j - 1]) << j;  // a blank column means refine
    }
    // The same power as a literal, 10 to the -3.5 for component 140, so that the check does not
    // rest on std::pow alone. The tolerance of 1e-19 would not pass a value that had gone through
    // single precision.
    EXPECT_NEAR(b.m.comp_activity(2), 3.1622776601683795e-4, 1e-19);
    // Component 330 is fixed by the type 3 record further down the file, and its value 7.0 becomes
    // the fixed pH. No such record sets pe, so that flag stays 'n'.
    EXPECT_EQ(b.m.ph_flag, 'y');
    EXPECT_EQ(b.m.ph_fixed, 7.0);
    EXPECT_EQ(b.m.pe_flag, 'n');
}

TEST(Input, EchoesPartOne) {
    Bench b(kBasic);
    input(b);
    const auto& rec = b.report.records;
    // The records are indexed directly below, so a short report has to end the test here.
    ASSERT_GE(rec.size(), 8u);
    EXPECT_EQ(rec[0], "");
    EXPECT_EQ(rec[1], "");
    EXPECT_EQ(rec[3], " ______________________________ PART 1 of OUTPUT FILE ___________________________");
    EXPECT_EQ(rec[4], "   PC CORVANE v3.10   DATE OF CALCULATIONS: 14-MAR-26  TIME:  9:26:53");
    // The ID starts with the digits of the printed time, 9:26:53 giving 92653; the final 58 does
    // not appear in the heading.
    EXPECT_EQ(b.m.time_id, 9265358);
    // Expected lines are complete records, including the blanks that pad the title. The refine
    // column is echoed as typed: 732 shows a blank there although the model stores 'y' for it.
    const char* lines[] = {
        "0Basic fixture problem: calcium carbonate and sulphate                      ",
        "  Temperature (Celsius):  25.00",
        "  Units of concentration: MOLAL",
        "  Ionic strength to be computed.",
        "  If specified, carbonate concentration represents total inorganic carbon.",
        "  Automatically terminate if charge imbalance exceeds 30% ",
        "  Precipitation is allowed only for those solids specified as ALLOWED",
        "    in the input file (if any).",
        "  The maximum number of iterations is:  40",
        "  The method used to compute activity coefficients is: Debye-Huckel equation",
        "  Full output file",
        " -------------------------------------------------------------------------------",
        "     150  1.000E-03   -3.00 Y",
        "     732  5.000E-04   -3.30  ",
        "0 H2O has been inserted as a COMPONENT",
        "   3   1",
        "     330     7.0000     0.0000",
        "   0   0",
        " 9990001 CaSO4-ads       0.0000    2.5000   0.000   0.000 0.00 0.00 0.00 136.1400",
        " 1  0.500 732   0.000   0   0.000   0",  // column 1 blank: no page break
        "0Not all of the required components for species: 9990002 are present.  SPECIES IGNORED",
        "0There is a species in the thermodynamic database with this same id: 1501400",
    };
    for (const char* l : lines) EXPECT_TRUE(has_line(b, l)) << "missing: [" << l << "]";
}

struct OptionCase {
    const char* conditions;  // R3
    const char* options;     // R4
    const char* echo;        // expected report line
    // The fifth option selects this limit: 1 gives 10, 4 gives 500, and 0 as well as the 7 tried
    // here give 40.
    int max_iter;
};

TEST(Input, EchoesEachOption) {
    const OptionCase cases[] = {
        {"25.00 MOLAL  0.100", "0 0 0 0 0 0 1 0 2 0 0 0 0", "  Ionic strength:  0.100 molal; FIXED", 40},
        {"25.00 MOLAL  0.000", "1 0 0 0 0 0 0 0 2 0 0 0 0", "  Carbonate concentration represents carbonate alkalinity.", 40},
        {"25.00 MOLAL  0.000", "0 0 1 0 0 0 0 0 2 0 0 0 0", "  Do not automatically terminate if charge imbalance exceeds 30% ", 40},
        {"25.00 MOLAL  0.000", "0 0 0 2 0 0 0 0 2 0 0 0 0", "    the print option for solids is set to: 2", 40},
        {"25.00 MOLAL  0.000", "0 0 0 0 1 0 0 0 2 0 0 0 0", "  The maximum number of iterations is:  10", 10},
        {"25.00 MOLAL  0.000", "0 0 0 0 4 0 0 0 2 0 0 0 0", "  The maximum number of iterations is: 500", 500},
        {"25.00 MOLAL  0.000", "0 0 0 0 7 0 0 0 2 0 0 0 0", "  The maximum number of iterations is:  40", 40},
        {"25.00 MOLAL  0.000", "0 0 0 0 0 0 0 0 1 0 0 0 0", "  The method used to compute activity coefficients is: Davies equation      ", 40},
        {"25.00 MOLAL  0.000", "0 0 0 0 0 0 0 0 2 1 0 0 0", "  Intermediate output file ", 40},
        {"25.00 MOLAL  0.000", "0 0 0 0 0 0 0 0 2 2 0 0 0", "  Abbreviated output file", 40},
        {"12.50 MG/L   0.000", "0 0 0 0 0 0 0 0 2 0 0 0 0", "  Temperature (Celsius):  12.50", 40},
    };
    for (const OptionCase& c : cases) {
        Bench b(with_line(with_line(kBasic, 3, c.conditions), 4, c.options));
        input(b);
        EXPECT_EQ(b.m.error_no, 0) << c.options;
        EXPECT_TRUE(has_line(b, c.echo)) << c.echo;
        EXPECT_EQ(b.m.max_iter, c.max_iter) << c.options;
    }
}

TEST(Input, NotesUnderTheTemperatureAndTheUnits) {
    // A unit text the model does not know is read as mol/kg, and the echo says so; a
    // temperature outside 0 to 100 C is computed with extrapolated constants, and the echo
    // says that too.
    const std::string extrapolated =
        "  The temperature lies outside 0 to 100 C: the constants and the water properties";
    const std::string unknown = "  This units text is not known: the totals are taken as mol/kg.";
    struct Case {
        const char* conditions;
        bool extrapolated;
        bool unknown;
    };
    // Both ends of the range, 0 and 100 C, count as inside it. Units are matched with regard to
    // case: MG/L is known, mg/l is not. Neither note is an error, so the reading goes on with
    // error_no 0.
    const Case cases[] = {
        {"25.00 MOLAL  0.000", false, false}, {"25.00 MMOL   0.000", false, true},
        {"25.00 mg/l   0.000", false, true},  {"12.50 MEQ/L  0.000", false, false},
        {"0.000 PPM    0.000", false, false}, {"100.0 MG/L   0.000", false, false},
        {"120.0 MOLAL  0.000", true, false},  {"-5.00 MOLAL  0.000", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        Bench b(with_line(kBasic, 3, c.conditions));
        input(b);
        EXPECT_EQ(b.m.error_no, 0) << b.report_text();
        // The note on extrapolation takes two report lines, and both must appear or be absent
        // together.
        EXPECT_EQ(has_line(b, extrapolated), c.extrapolated);
        EXPECT_EQ(has_line(b, "  are extrapolated."), c.extrapolated);
        EXPECT_EQ(has_line(b, unknown), c.unknown);
    }
}

TEST(Input, ControlCharactersOfATitleBecomeBlanks) {
    std::string problem = kBasic;
    // The length is given because the text holds a NUL, at which a plain literal would end. Five
    // characters replace the five of "Basic", so the title keeps its length and the columns behind
    // it do not move.
    problem.replace(0, 5, std::string("Ba\0s\x1b", 5));
    // The tab and F take the place of "Fi", which leaves "Fxed" behind one blank. In the report a
    // second blank stands before it, from the first column of the record.
    problem.replace(problem.find("Fixed"), 2, "\tF");
    Bench b(problem);
    input(b);
    ASSERT_EQ(b.m.error_no, 0);
    EXPECT_TRUE(has_line(b, "0Ba s  fixture problem: calcium carbonate and sulphate                      "))
        << b.report_text();
    EXPECT_TRUE(has_line(b, "  Fxed pH 7, aragonite allowed                                              "));
}

TEST(Input, EqualStepTotalSeries) {
    // Kind 1, TOTAL CONC of Ca (1.0E-3 in the problem), three sweeps, step 5.0E-4.
    Bench b(with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 1 0 0\ntotal conc 150  3\n 5.000E-04"));
    const Read r = input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(r.id, 150);
    // The header was typed in lower case, and the kind is returned in upper case.
    EXPECT_EQ(r.kind.view(), "TOTAL CONC");
    EXPECT_EQ(b.m.sweep_count, 3);
    // The series starts at the total the problem itself gives, and each sweep adds one step:
    // 1.0E-3, then 1.5E-3, then 2.0E-3 for the third.
    EXPECT_DOUBLE_EQ(b.m.sweep_value(1), 1.0e-3);
    EXPECT_DOUBLE_EQ(b.m.sweep_value(2), 1.5e-3);
    EXPECT_DOUBLE_EQ(b.m.sweep_value(3), 2.0e-3);
    EXPECT_TRUE(has_line(b, " ----------- THE INPUT DATA WILL BE USED IN A SERIES OF  3 SWEEPS ------------"));
    EXPECT_TRUE(has_line(b, "   --  The total dissolved concentration of  component number 150 in"));
    EXPECT_TRUE(has_line(b, "       successive sweeps will be: "));
    EXPECT_TRUE(has_line(b, "        1.000E-03  1.500E-03  2.000E-03"));
}

TEST(Input, ListedPhSeriesStartsAtTheFixedPh) {
    // Kind 2, ACTIVITY of H+, eight sweeps: seven listed values on two lines.
    Bench b(with_line(kBasic, 4,
                      "0 0 0 0 0 0 0 0 2 0 2 0 0\nACTIVITY   330  8\n"
                      "   7.50   8.00   8.50   9.00   9.50  10.00\n  10.50"));
    const Read r = input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(r.id, 330);
    EXPECT_EQ(r.kind.view(), "ACTIVITY  ");
    // Eight sweeps need seven listed values, since the first is the pH fixed by the problem. That
    // record stands further down the file than the list, so the first value is not yet known when
    // the list is read.
    const double expect[] = {7.0, 7.5, 8.0, 8.5, 9.0, 9.5, 10.0, 10.5};
    for (int s = 1; s <= 8; ++s) EXPECT_DOUBLE_EQ(b.m.sweep_value(s), expect[s - 1]) << s;
    EXPECT_EQ(b.m.n_comp, 5);  // the records after the list were read in place
    EXPECT_TRUE(has_line(b, "   --  The fixed equilibrium pH in successive sweeps will be: "));
    // The echo also puts six values on a line, but it counts the starting pH, so it breaks after
    // 9.50 where the input broke after 10.00.
    EXPECT_TRUE(has_line(b, "         7.00   7.50   8.00   8.50   9.00   9.50"));
    EXPECT_TRUE(has_line(b, "        10.00  10.50"));
}

TEST(Input, SelectionOpensTheImportFileForAppending) {
    Bench b(with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 0 2 3\nSHEET.PRN        150     330"));
    {
        // This block ends the life of f before INPUT opens the same file. The row written here
        // must survive, which shows that the import file is appended to and not replaced.
        common::OutputFile f;
        ASSERT_TRUE(f.open(b.dir.path() / "SHEET.PRN", common::OutputFile::Mode::replace, "\r\n"));
        f.put_record("earlier row");
    }
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(b.m.select_count, 2);
    EXPECT_EQ(b.m.select_kind, 3);
    EXPECT_EQ(b.m.select_id(1), 150);
    EXPECT_EQ(b.m.select_id(2), 330);
    // The name is kept padded with blanks to twelve characters.
    EXPECT_EQ(b.m.import_file.view(), "SHEET.PRN   ");
    ASSERT_EQ(b.m.io.import, &b.m.files.import);
    b.m.io.import->put_record("new row");
    // The file is closed before it is loaded, so that the new row is on disk. Both rows must end
    // in CR LF.
    b.m.files.import.close();
    std::string content;
    ASSERT_TRUE(common::load_file(b.dir.path() / "SHEET.PRN", content));
    EXPECT_EQ(content, "earlier row\r\nnew row\r\n");
}

TEST(Input, SurfacesGoToTheirSlots) {
    Bench b(with_line(kBasic, 5, "2   1   5\n1.000E+00  600.00 1.000 0.000 82"));
    input(b);
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(b.m.ads_class, 2);
    EXPECT_EQ(b.m.n_surf, 1);
    // The surface number picks the slot, 82 going to slot 2 and not to the first free one. Slot 1
    // therefore stays at zero although just one surface is given.
    EXPECT_EQ(b.m.surf_solid(2), 1.0);
    EXPECT_EQ(b.m.surf_area(2), 600.0);
    EXPECT_EQ(b.m.surf_c1(2), 1.0);
    EXPECT_EQ(b.m.surf_solid(1), 0.0);
    EXPECT_TRUE(has_line(b, "  Adsorption model: Constant Capacitance"));
    EXPECT_TRUE(has_line(b, "  Number of adsorbing surfaces: 1"));
    EXPECT_TRUE(has_line(b, " 1.000E+00  600.00 1.000 0.000 82"));
}

struct ErrorCase {
    int line;                 // line of the basic problem replaced
    const char* replacement;  // its new text (may hold several lines)
    int error;                // error expected
    const char* message;      // line expected in the report before the error block
};

TEST(Input, InputErrorsStopTheReading) {
    // Error 7 stands for a field that cannot be read as a number, and its message names the column
    // where the field starts, not the bad character. In "    150  1.000E-0x" the x is in column
    // 18, but column 9 is reported. Error 5 marks values that can be read but are not accepted,
    // such as a log activity of 374.22, whose power of ten exceeds a double. Error 4 marks a
    // surface parameter that is zero where the model needs it.
    const ErrorCase cases[] = {
        // a type above 6 in a type-change or added-species header, a negative type
        {11, "  7   1", 5, " An error has occurred at line  11 of the input file."},
        {17, "  9   3", 5, " An error has occurred at line  17 of the input file."},
        {13, " -1   1", 5, " An error has occurred at line  13 of the input file."},
        // letters in a number column
        {6, "    150  1.000E-0x   -3.00 Y", 7, " An error has occurred at line     6 column   9 of the input file."},
        {12, "    330     7.OOOO     0.0000", 7, " An error has occurred at line    12 column  10 of the input file."},
        // numbers beyond the largest one, and texts that are not numbers
        {6, "    150 1.000E+999   -3.00 Y", 7, " An error has occurred at line     6 column   9 of the input file."},
        {3, "1e999 MOLAL  0.000  0.000E+00", 7, " An error has occurred at line     3 column   1 of the input file."},
        {12, "    330        inf     0.0000", 7, " An error has occurred at line    12 column  10 of the input file."},
        // a component that COMP.DBS does not know
        {7, "    999  2.000E-03   -3.50 N", 6, " is not a valid CORVANE component."},
        // a deferred type change found in no file
        {14, "5099999     0.0000     0.0000", 3, " CORVANE database file."},
        // options and series out of range
        {4, "0 0 0 0 0 0 0 0 2 0 3 0 0", 5, " An error has occurred at line   4 of the input file."},
        {4, "0 0 0 0 0 0 0 0 2 0 0 7 1", 5, " An error has occurred at line   4 of the input file."},
        {4, "0 0 0 0 0 0 0 0 2 0 1 0 0\nCONC TOTAL 150  3\n 5.000E-04", 5,
         " An error has occurred at line   5 of the input file."},
        {4, "0 0 0 0 0 0 0 0 2 0 1 0 0\nTOTAL CONC 150 25\n 5.000E-04", 5,
         " An error has occurred at line   5 of the input file."},
        {4, "0 0 0 0 0 0 0 0 2 0 1 0 0\nTOTAL CONC 150  0\n 5.000E-04", 5,
         " An error has occurred at line   5 of the input file."},
        {4, "0 0 0 0 0 0 0 0 2 0 0 1 1\nsub/SHEET.PR   150", 5,
         " An error has occurred at line   5 of the input file."},
        // a sweep of a total the problem does not give, or of an activity it does not fix
        {4, "0 0 0 0 0 0 0 0 2 0 1 0 0\nTOTAL CONC 460  3\n 5.000E-04", 5,
         " An error has occurred at line   5 of the input file."},
        {4, "0 0 0 0 0 0 0 0 2 0 2 0 0\nACTIVITY   150  2\n   3.50", 5,
         " An error has occurred at line   5 of the input file."},
        // a component listed twice
        {7, "    150  2.000E-03   -3.50 N", 5, " is already listed on line   6."},
        {7, "    150  2.000E-03   -3.50 N", 5, " An error has occurred at line   7 of the input file."},
        // temperatures at which the water equations give no number
        {3, "400.0 MOLAL  0.000  0.000E+00", 5, " An error has occurred at line   3 of the input file."},
        {3, "-300. MOLAL  0.000  0.000E+00", 5, " An error has occurred at line   3 of the input file."},
        // a log activity guess beyond the largest activity
        {6, "    150  1.000E-03  374.22 Y", 5, " An error has occurred at line   6 of the input file."},
        // surfaces: number outside 81 .. 85, too many, missing parameters
        {5, "2   1   5\n1.000E+00  600.00 1.000 0.000 86", 5, " An error has occurred at line   6 of the input file."},
        {5, "2   6   5", 5, " An error has occurred at line   5 of the input file."},
        {5, "2   1   5\n1.000E+00    0.00 1.000 0.000 81", 4, " An error has occurred at line   6 of the input file."},
        {5, "3   1   6\n1.000E+00  600.00 1.000 0.000 81", 4, " An error has occurred at line   6 of the input file."},
        {5, "2   1   5\n1.000E+00  600.00 0.000 0.000 81", 4, " An error has occurred at line   6 of the input file."},
    };
    for (const ErrorCase& c : cases) {
        // A new bench for each case keeps the error count and the report of one case out of the
        // next. The count must be 1, so INPUT may not run on and collect errors that follow from
        // the first.
        Bench b(with_line(kBasic, c.line, c.replacement));
        input(b);
        SCOPED_TRACE(c.replacement);
        EXPECT_EQ(b.m.error_no, c.error);
        EXPECT_EQ(b.m.error_count, 1);
        EXPECT_TRUE(has_line(b, c.message)) << b.report_text();
        // The error block follows the message.
        char header[96];
        // The code is printed two wide, so error 5 appears as "CORVANE 5".
        std::snprintf(header, sizeof header,
                      " ***** ERROR CODE:  CORVANE%2d  **  ERROR  **  ERROR  **  ERROR  **  ERROR  ****", c.error);
        EXPECT_TRUE(has_line(b, header)) << b.report_text();
    }
}

TEST(Input, ImportFileMayNotBeOneOfTheRunsFiles) {
    // The spreadsheet rows may not go into the problem file, the report or any file of
    // the suite's database, whether the model reads it or not.
    const char* names[] = {"error.dbs   ", "THERMO.UNF  ", "Prob.Dat    ", "REPORT.OUT  ", "THERMO.DBS  ",
                           "type6.dbs   ", "GASES.DBS   ", "REDOX.DBS   ", "HFODLM.ADS  "};
    for (const char* name : names) {
        Bench b(with_line(kBasic, 4, std::string("0 0 0 0 0 0 0 0 2 0 0 1 1\n") + name + "     150"));
        // Both names must be in the model before INPUT runs, since the name of the import file is
        // checked against them while the problem is read.
        b.m.problem_name.assign("prob.dat");
        b.m.output_name.assign("report.out");
        input(b);
        SCOPED_TRACE(name);
        EXPECT_EQ(b.m.error_no, 5);
        EXPECT_TRUE(has_line(b, " An error has occurred at line   5 of the input file."));
        EXPECT_EQ(b.m.io.import, nullptr);  // not opened
    }
}

TEST(Input, ImportFileIsNotALinkAndNotInUse) {
    // A symbolic link (rows would be appended wherever it points) and a file that another
    // run holds are refused with a message naming the file and why.
    fixtures::TempDir elsewhere;
    const std::string problem = with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 0 1 1\nSHEET.PRN        150");
    {
        Bench b(problem);
        // The temporary stream is closed at the end of this statement, so the text is in the
        // target before INPUT meets the link.
        std::ofstream(elsewhere.path() / "target.txt") << "kept\n";
        fs::create_symlink(elsewhere.path() / "target.txt", b.dir.path() / "SHEET.PRN");
        input(b);
        EXPECT_EQ(b.m.error_no, 5);
        EXPECT_TRUE(has_line(b, " The import file SHEET.PRN cannot be opened: it is a symbolic link.")) << b.report_text();
        EXPECT_TRUE(has_line(b, " An error has occurred at line   5 of the input file."));
        std::string kept;
        // The message alone would not show that the target was left untouched, so its content is
        // compared too.
        ASSERT_TRUE(common::load_file(elsewhere.path() / "target.txt", kept));
        EXPECT_EQ(kept, "kept\n");
    }
    {
        Bench b(problem);
        common::OutputFile other;  // another run holds the file for its rows
        // The file has to stay open until INPUT has returned; if it were closed earlier, the name
        // would be free again and the refusal would not occur.
        ASSERT_TRUE(other.open(b.dir.path() / "SHEET.PRN", common::OutputFile::Mode::append, "\r\n", true));
        input(b);
        EXPECT_EQ(b.m.error_no, 5);
        EXPECT_TRUE(has_line(b, " The import file SHEET.PRN cannot be opened: it is in use by another run."))
            << b.report_text();
        EXPECT_EQ(b.m.io.import, nullptr);
    }
}

TEST(Input, UnknownComponentNamesItsLine) {
    Bench b(with_line(kBasic, 7, "    999  2.000E-03   -3.50 N"));
    input(b);
    // The message covers two report lines. This is the first, with the ID and the line number; the
    // table of input errors checks the second.
    EXPECT_TRUE(has_line(b, " The component id 999 listed on line   7 of the input file"));
}

TEST(Input, UnreadableFieldIsShownOnTheScreenToo) {
    Bench b(with_line(kBasic, 6, "    150  1.000E-0x   -3.00 Y"));
    input(b);
    ASSERT_FALSE(b.screen.records.empty());
    EXPECT_EQ(b.screen.records.front(), " An error has occurred at line     6 column   9 of the input file.");
}

TEST(Input, FileEndingInsideAProblemIsAnError) {
    Bench b(kBasic.substr(0, kBasic.find("  3   1")));  // ends after the components
    input(b);
    EXPECT_EQ(b.m.error_no, 7);
    // The message says that the file ended, not that a column of a line is unreadable.
    EXPECT_TRUE(has_line(b, " The input file ends after line    10, in the middle of a problem."))
        << b.report_text();
    ASSERT_FALSE(b.screen.records.empty());
    EXPECT_EQ(b.screen.records.front(), " The input file ends after line    10, in the middle of a problem.");
}

TEST(Input, EndOfFileAtTheTitleEndsTheRun) {
    Bench b(kBasic + kBasic);
    // The list is shared by the whole program and has to be emptied before it is used.
    g_modes.clear();
    b.m.hooks.display = record_mode;
    input(b);
    ASSERT_EQ(b.m.error_no, 0);
    // INIT clears the model between two problems but leaves the input where it stands. The
    // component count of 5 after the second read shows that nothing was added to the first
    // problem's table.
    model::INIT(b.m);
    input(b);  // the second problem, read in place
    ASSERT_EQ(b.m.error_no, 0) << b.report_text();
    EXPECT_EQ(b.m.n_comp, 5);
    EXPECT_EQ(b.m.stop_flag, 'n');
    input(b);
    EXPECT_EQ(b.m.stop_flag, 'y');
    // An end of file where a title is due is the normal end of the run: it sets the stop flag and
    // raises no error. Within a problem the same end of file gives error 7.
    EXPECT_EQ(b.m.error_no, 0);
    EXPECT_EQ(g_modes, (std::vector<int>{3, 3, 3, 18}));
}

TEST(Input, TooManyComponentsIsErrorOne) {
    std::string comps;
    char line[40];
    // The IDs 101 to 136 must differ, because a repeated one would stop the reading with error 5
    // before the table is full. The table holds 35, so the last line is the one too many.
    for (int k = 0; k < 36; ++k) {  // 36 different components (the count comes first)
        std::snprintf(line, sizeof line, "    %3d  1.000E-03   -3.00 Y\n", 101 + k);
        comps += line;
    }
    Bench b(with_line(kBasic, 6, comps));
    input(b);
    EXPECT_EQ(b.m.error_no, 1);
    EXPECT_EQ(b.m.n_comp, 35);  // nothing stored beyond the table
}

// The lines of a problem found ahead of the run are the lines INPUT reads when it reads
// the problem, so that the next problem is found where INPUT will look for it.
TEST(Input, ProblemExtentIsWhatInputReads) {
    // The cases vary the number of lines that a count in the problem calls for. A listed series
    // has one value fewer than its sweeps, six to a line: 8 sweeps take two lines, 7 take one and
    // 1 takes none. Two surfaces likewise take two lines.
    const std::string cases[] = {
        kBasic,
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 1 0 0\ntotal conc 150  3\n 5.000E-04"),
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 2 0 0\nACTIVITY   330  8\n"
                             "   7.50   8.00   8.50   9.00   9.50  10.00\n  10.50"),
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 2 0 0\nACTIVITY   330  7\n"
                             "   7.50   8.00   8.50   9.00   9.50  10.00"),
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 2 0 0\nACTIVITY   330  1"),
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 0 2 3\nSHEET.PRN        150     330"),
        with_line(kBasic, 5, "2   2   5\n1.000E+00  600.00 1.000 0.000 82\n2.000E+00  300.00 1.000 0.000 83"),
        with_line(with_line(kBasic, 13, "  4   1"), 14, "5015001     8.4000     0.0000   2.000E-03"),
    };
    for (const std::string& text : cases) {
        // The trace starts at the second line break, leaving out the title lines, which are the
        // same in all cases.
        SCOPED_TRACE(text.substr(text.find('\n', text.find('\n') + 1)));
        // A second problem follows at once, so a scan that takes a line too many runs into its
        // title instead of the end of the file.
        Bench b(text + kBasic);
        input(b);
        ASSERT_EQ(b.m.error_no, 0) << b.report_text();
        fio::LineBuffer ahead(text + kBasic);
        EXPECT_EQ(model::problem_extent(ahead), model::Extent::problem);
        // Equal line numbers mean that both readers stopped at the same place. The two calls after
        // it then have to find the second problem whole and nothing behind it.
        EXPECT_EQ(ahead.line_number(), b.problem.line_number());
        EXPECT_EQ(model::problem_extent(ahead), model::Extent::problem);
        EXPECT_EQ(model::problem_extent(ahead), model::Extent::end_of_file);
    }
}

TEST(Input, ProblemExtentIsUnsureWhereInputStopsWithAnError) {
    // The texts either end too early or have a letter in a number field, be it an option, an ID or
    // a count. A wrong count would misplace the problems that follow, so the scan has to answer
    // unsure and not give an extent.
    const std::string cases[] = {
        kBasic.substr(0, kBasic.find("    330  0.000E+00")),  // the file ends in the component lines
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 x 0 0"),
        with_line(kBasic, 8, "    7x2  5.000E-04   -3.30"),
        with_line(kBasic, 15, "  5   x"),
        with_line(kBasic, 4, "0 0 0 0 0 0 0 0 2 0 2 0 0\nACTIVITY   3x0  3\n   7.50   8.00"),
        with_line(kBasic, 5, "2   x   5"),
    };
    for (const std::string& text : cases) {
        fio::LineBuffer ahead(text);
        EXPECT_EQ(model::problem_extent(ahead), model::Extent::unsure) << text;
    }
}

}  // namespace
