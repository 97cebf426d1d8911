// Formatted I/O against the run-time library's own output for the same layouts and values.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>
#include <string>

#include "common/fio.h"

using fio::layout;

namespace {

// Tests the fio formatted output and input by comparing what it gives for a layout and some values
// with an independently known answer. The answers come from literal tables, from small reference
// functions built on the C library, and from std::to_chars. A layout text is parsed into a Format,
// which then drives a Writer that fills a sink with records or a Reader that takes fields from a
// LineBuffer. Sinks collect records in order, and a LineBuffer keeps its position between reads,
// so the order of statements inside a test matters. The last test goes below the layouts to the
// decimal conversion routines.
struct RealCase {
    const char* fmt;
    double value;
    const char* expected;
};

// Values and fields as a Fortran compiler writes them.
const RealCase kReal[] = {
    {"(F10.4)", 12.5, "   12.5000"},
    {"(F10.4)", -4.0e-5, "   -0.0000"},
    {"(F5.2)", 25.0, "25.00"},
    {"(F6.2)", 7.0, "  7.00"},
    {"(F6.2)", -4.0e-3, " -0.00"},
    {"(F5.3)", 0.5, "0.500"},
    {"(F4.3)", 0.5, ".500"},
    {"(F7.3)", 1234.5678, "*******"},
    {"(F6.1)", 99.95, " 100.0"},
    {"(F6.1)", 1000.0, "1000.0"},
    {"(F8.5)", 0.912345678, " 0.91235"},
    {"(F10.5)", -3.148, "  -3.14800"},
    {"(F9.3)", -123456.7, "*********"},
    {"(F5.2)", 5.0e-3, " 0.01"},
    {"(F5.2)", 1.5e-2, " 0.01"},
    {"(F5.2)", 2.5e-2, " 0.03"},
    {"(1PE10.3)", 1.23e-3, " 1.230E-03"},
    {"(1PE10.3)", -1.23e-3, "-1.230E-03"},
    {"(1PE10.3)", 0.0, " 0.000E+00"},
    {"(1PE10.3)", 1.0e-100, " 1.000-100"},
    {"(1PE10.3)", 9.999499999999999, " 9.999E+00"},
    {"(1PE10.3)", 1.0e100, " 1.000+100"},
    {"(1PE11.3)", -4.725e-3, " -4.725E-03"},
    {"(1PE8.2)", 1.234e-5, "1.23E-05"},
    {"(1PE8.2)", -1.234e-5, "********"},
    {"(1PE9.3)", 8.9e-2, "8.900E-02"},
    {"(1PE12.5)", 9.992e-4, " 9.99200E-04"},
    {"(E10.3)", 1.0e-3, " 0.100E-02"},
    {"(E10.3)", -1.0e-3, "-0.100E-02"},
    {"(E12.5)", 12345.678, " 0.12346E+05"},
    {"(E10.3)", 0.0, " 0.000E+00"},
    {"(0PF6.1)", 12.34, "  12.3"},
    {"(D10.3)", 1.0e-3, " 0.100D-02"},
    {"(F5.0)", 3.0, "   3."},
};

// The rows near a half round by the exact binary value, not by the decimal text in the source. In
// F5.2, 5.0e-3 is stored slightly above its decimal and gives 0.01, 1.5e-2 is stored slightly
// below and also gives 0.01, and 2.5e-2 is stored slightly above and gives 0.03.
TEST(FormattedWrite, RealFieldsMatchTheCompiler) {
    for (const auto& c : kReal)
        EXPECT_EQ(fio::format(layout(c.fmt), c.value), c.expected) << c.fmt << " " << c.value;
}

TEST(FormattedWrite, ValuesThatAreNotFiniteAreCounted) {
    // The count runs on across writes in the whole process, so the test compares it with this
    // starting value and not with zero. Finite fields leave it unchanged; NaN and minus infinity
    // add one each, and both are still written right-justified in their fields.
    const std::uint64_t before = fio::nonfinite_written();
    EXPECT_EQ(fio::format(layout("(F8.3,1X,1PE10.3)"), 1.5, -2.0e-3), "   1.500 -2.000E-03");
    EXPECT_EQ(fio::nonfinite_written(), before);
    EXPECT_EQ(fio::format(layout("(F8.3,1X,1PE10.3)"), std::nan(""), -HUGE_VAL), "     NaN  -Infinity");
    EXPECT_EQ(fio::nonfinite_written(), before + 2);
}

TEST(FormattedWrite, IntegerFields) {
    EXPECT_EQ(fio::format(layout("(I7)"), 3301400), "3301400");
    EXPECT_EQ(fio::format(layout("(I3)"), 1000), "***");
    EXPECT_EQ(fio::format(layout("(I2)"), -5), "-5");
    EXPECT_EQ(fio::format(layout("(I6)"), 1261222), "******");
    EXPECT_EQ(fio::format(layout("(I1)"), 0), "0");
    EXPECT_EQ(fio::format(layout("(I5)"), -42), "  -42");
    // Every width against values about each power of ten, both signs: the C library's
    // digits right-justified, or asterisks when they do not fit.
    std::vector<long long> values = {0, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
    for (long long p = 1; p <= 1000000000000000000LL; p *= 10)
        for (long long v : {p - 1, p, p + 1, -(p - 1), -p, -(p + 1)}) values.push_back(v);
    // The longest text is that of the smallest long long, 20 characters with its sign. Widths up
    // to 22 therefore take even that value from asterisks, through an exact fit at 20, to leading
    // blanks.
    for (int w = 1; w <= 22; ++w)
        for (long long v : values) {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%lld", v);
            const std::string d(digits);
            const std::size_t width = static_cast<std::size_t>(w);
            // The sign takes a column like a digit, and a number that does not fit is never cut:
            // -10 in I2 gives two asterisks, in I3 it fits exactly, and in I5 it has two blanks
            // before it.
            const std::string expected = d.size() > width ? std::string(width, '*') : std::string(width - d.size(), ' ') + d;
            ASSERT_EQ(fio::format(layout("(I" + std::to_string(w) + ")"), v), expected) << w << " " << v;
        }
}

TEST(FormattedWrite, ScaleFactorCarriesToLaterFieldsUntilReset) {
    // Under 1P an E field shows one digit before the point and lowers the exponent to match, so
    // the value is unchanged. The second field has no P of its own and still prints 5.000E-01,
    // where an unscaled E10.3 would print 0.500E+00.
    EXPECT_EQ(fio::format(layout("(1PE10.3,1X,E10.3)"), 0.5, 0.5), " 5.000E-01  5.000E-01");
    EXPECT_EQ(fio::format(layout("(1PE10.3,1X,0PF10.5)"), 0.5, 0.5), " 5.000E-01    0.50000");
    // In an F field there is no exponent to make up for the scale factor, so the printed number
    // itself is ten times the value: 0.5 appears as 5.00000. This is why layouts that mix the two
    // kinds put 0P before the first F field.
    EXPECT_EQ(fio::format(layout("(1PE10.3,1X,F10.5)"), 0.5, 0.5), " 5.000E-01    5.00000");
}

TEST(FormattedWrite, ReportLineLayouts) {
    // The 0P here also covers the two F fields after it. Without it the 1P of the E fields would
    // carry on, and -2.75284 would print as -27.52840.
    EXPECT_EQ(fio::format(layout("(' ',I7,2X,A12,2X,1PE10.3,1X,1PE10.3,2X,0PF10.5,2X,F8.5,2X,F9.3)"),
                          3301400, common::Text<12>("HCO3-"), 1.898e-3, 1.767e-3, -2.75284,
                          0.93105, 10.29813),
              " 3301400  HCO3-          1.898E-03  1.767E-03    -2.75284   0.93105     10.298");
    // Tabs count from column 1 of the record, the carriage-control column included.
    EXPECT_EQ(fio::format(layout("(1X,T15,'|',7X,A12,T35,'Log activity guess:',2X,F7.2,T70,'|')"),
                          common::Text<12>("CO3-2"), -5.28),
              "              |       CO3-2       Log activity guess:    -5.28       |");
    // Output stops at the first data field without an item; trailing X writes nothing.
    EXPECT_EQ(fio::format(layout("(6X,6(1X,F6.2),3(/,6X,6(1X,F6.2)))"), 4.0, 5.0, 6.0),
              "         4.00   5.00   6.00");
}

TEST(FormattedWrite, RecordsSlashesAndReversion) {
    fio::StringSink s;
    fio::write(s, layout("('1',//,' ___',I1)"), 3);
    // The first slash closes the record holding "1", and the second closes a record in which
    // nothing was written. The text and the digit then go into the third.
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0], "1");
    EXPECT_EQ(s.records[1], "");
    EXPECT_EQ(s.records[2], " ___3");

    // A trailing slash ends with an empty record.
    fio::StringSink t;
    fio::write(t, layout("('+',14X,F6.1,5X,'PERCENT'/)"), 12.5);
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0], "+                12.5     PERCENT");
    EXPECT_EQ(t.records[1], "");

    // Items beyond the list go on in a new record with the last top-level group.
    fio::StringSink u;
    // Reversion goes back to the group together with its repeat count, not to the start of the
    // layout. I2 takes 10 once, the group takes 1 and 2, then 3 and 4 in a new record, then 5 in
    // another, where output stops at the next I1 with no item left.
    fio::write(u, layout("(I2,2(1X,I1))"), 10, 1, 2, 3, 4, 5);
    ASSERT_EQ(u.records.size(), 3u);
    EXPECT_EQ(u.records[0], "10 1 2");
    EXPECT_EQ(u.records[1], " 3 4");
    EXPECT_EQ(u.records[2], " 5");

    // No group at all: reversion to the start.
    fio::StringSink v;
    fio::write(v, layout("(I2,I2)"), 1, 2, 3);
    ASSERT_EQ(v.records.size(), 2u);
    EXPECT_EQ(v.records[1], " 3");
}

// A layout without data fields gives its records once made: the same as a write.
TEST(FormattedWrite, FixedRecordsOfLayoutsWithoutFields) {
    // Each row goes through both write_fixed and a Writer that is ended without items, and both
    // must give the listed records. In the third row T3 puts x over C, TR1 passes over D and y
    // replaces E, so ABCDEF becomes ABxDyF: tabs move the position without erasing.
    const struct {
        const char* fmt;
        std::vector<std::string> records;
    } cases[] = {{"(' '//,'  TITLE',' X',/)", {" ", "", "  TITLE X", ""}},
                 {"('AB',3X)", {"AB"}},
                 {"('ABCDEF',T3,'x',TR1,'y')", {"ABxDyF"}},
                 {"('It''s',1X,'')", {"It's"}}};
    for (const auto& c : cases) {
        fio::StringSink fixed, written;
        fio::write_fixed(fixed, layout(c.fmt));
        fio::Writer(written, layout(c.fmt)).end();
        EXPECT_EQ(fixed.records, c.records) << c.fmt;
        EXPECT_EQ(written.records, c.records) << c.fmt;
    }
    fio::StringSink s;
    // A layout with a data field has no fixed records, since its text depends on an item, so
    // write_fixed must refuse it with an exception.
    EXPECT_THROW(fio::write_fixed(s, layout("(' ',I3)")), std::logic_error);
}

TEST(FormattedWrite, TextFields) {
    EXPECT_EQ(fio::format(layout("(A3)"), std::string("ABCDE")), "ABC");
    EXPECT_EQ(fio::format(layout("(A5)"), std::string("AB")), "   AB");  // right-justified
    EXPECT_EQ(fio::format(layout("(1X,A)"), std::string("free")), " free");
    EXPECT_EQ(fio::format(layout("('It''s',A1)"), 'x'), "It'sx");
    // The escape sequence is eight bytes long and fills A8 exactly. Control bytes count as columns
    // like other characters and pass through unchanged.
    EXPECT_EQ(fio::format(layout("(A8,'  x')"), std::string("\x1b[12;19H")), "\x1b[12;19H  x");
}

TEST(FormattedWrite, DatabaseRecordLayout) {
    fio::StringSink s;
    {
        // The first ten items fill the fields before the slash, and the next two are the F5.2 and
        // the I1 that open the second record. The Writer is kept in its own block, and the records
        // are checked only after it has gone out of scope, with no call to end().
        fio::Writer w(s, layout("(I7,1X,A12,2F10.4,2F8.3,3F5.2,F9.4/F5.2,1X,I1,3X,5(F7.3,1X,I3,3X))"));
        w << 3301400 << common::Text<12>("HCO3-") << -3.561 << 10.329 << 0.0 << 0.0 << -1.0
          << 5.4 << 0.0 << 61.0171 << 1.0 << 2;
        // Items may be added in several statements, because the Writer keeps its place in the
        // layout. Only two of the five possible pairs are supplied; output stops at the third
        // F7.3, and the 3X after the second pair leaves no trailing blanks.
        w << 1.0 << 140 << 1.0 << 330;
    }
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0],
              "3301400 HCO3-          -3.5610   10.3290   0.000   0.000-1.00 5.40 0.00  61.0171");
    EXPECT_EQ(s.records[1], " 1.00 2     1.000 140     1.000 330");
}

// The fixed text before a field is copied in one piece; these cases are where that
// piece must still act as the separate controls would.
// Every width against every length of text, between fixed text and after it: the field
// always takes its w columns, the text cut to its first w characters or right-justified.
TEST(FormattedWrite, TextFieldsOfEveryWidthAndLength) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (int w = 1; w <= 24; ++w)
        for (std::size_t n = 0; n <= 24; ++n) {
            const std::string text = letters.substr(0, n);
            const std::size_t width = static_cast<std::size_t>(w);
            const std::string field =
                n >= width ? text.substr(0, width) : std::string(width - n, ' ') + text;
            // The marks on both sides show up a field that is one column too wide or too narrow.
            // With w = 3 and the text "ab" the record is ">   ab< 7": two columns from 2X, one
            // blank of padding, the text, the closing mark and 7 in I2.
            const std::string fmt = "('>',2X,A" + std::to_string(w) + ",'<',I2)";
            ASSERT_EQ(fio::format(layout(fmt), text, 7), ">  " + field + "< 7") << fmt << " " << n;
        }
}

TEST(FormattedWrite, ControlsBetweenFieldsActAsWritten) {
    // X at the end of a record, or before text that writes nothing, adds no columns.
    EXPECT_EQ(fio::format(layout("(I2,3X)"), 12), "12");
    // An empty item at the end leaves the record at " ba", without the blanks of 1X or of A5.
    // Skipped columns are filled in only when something is written after them, as the next check
    // shows.
    EXPECT_EQ(fio::format(layout("(' ba',1X,A5)"), std::string()), " ba");
    EXPECT_EQ(fio::format(layout("(' ba',1X,A5)"), std::string("xy")), " ba    xy");
    EXPECT_EQ(fio::format(layout("('X',1X,'',I3)"), 7), "X   7");
    // After a tab back into the record, X skips over what is there.
    EXPECT_EQ(fio::format(layout("(A6,TL4,1X,'Z')"), std::string("ABCDEF")), "ABCZEF");
    // T2 goes back to column 2, yz replaces B and C, 2X passes over D and E without blanking them,
    // and the 5 lands on F in column 6.
    EXPECT_EQ(fio::format(layout("(A6,T2,'yz',2X,I1)"), std::string("ABCDEF"), 5), "AyzDE5");
    // Text of any length in A without width, with fields after it.
    const std::string long_text(300, 'w');
    EXPECT_EQ(fio::format(layout("(1X,A,I5,' end')"), long_text, 42), " " + long_text + "   42 end");
}

TEST(FormattedWrite, ScaleFactorAcrossReversion) {
    // The scale factor set in the first pass holds after reversion until a P resets it.
    fio::StringSink s;
    // The first pass uses five items: the E field, one F6.1 still under 1P, which prints 5.0, and
    // three fields after 0P has taken effect. Reversion returns to the group, which lies behind
    // the 1P, so the sixth item prints 0.5 and not 5.0.
    fio::write(s, layout("(1PE10.3,2(F6.1,0PF6.1))"), 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5);
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0], " 5.000E-01   5.0   0.5   0.5   0.5");
    EXPECT_EQ(s.records[1], "   0.5   0.5");
}

// Every F and 1PE/E field against the C library's exact conversion of the same value,
// put into the field by the rules of the reference: right-justified, the leading zero
// of F dropped when there is no room for it, asterisks when it does not fit.
std::string reference_f(double v, int w, int d) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    std::string t(buf);
    // With no decimals the C library leaves out the point, but an F field keeps it, so 3.0 in F5.0
    // ends in "3.".
    if (d == 0) t += '.';
    if (static_cast<int>(t.size()) > w) {
        // Only the zero before the point may go, and only when the text is too long; a minus sign
        // stays. In F4.3, 0.5 shrinks from "0.500" to ".500" and fits, while -0.5 becomes "-.500",
        // still five characters, and ends as asterisks.
        const std::size_t z = t[0] == '-' ? 1 : 0;
        if (t.compare(z, 2, "0.") == 0) t.erase(z, 1);
    }
    if (static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

std::string reference_1pe(double v, int w, int d) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*E", d, v);
    std::string t(buf);
    const std::size_t e = t.find('E');
    const int exponent = std::atoi(t.c_str() + e + 1);
    const int ae = std::abs(exponent);
    char tail[16];
    // The exponent part takes four characters in both forms: a three-digit exponent gives up the
    // letter E to make room. Thus 1.0e100 with three decimals becomes "1.000+100", as long as
    // "1.000E+99".
    if (ae <= 99) std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', ae);
    else std::snprintf(tail, sizeof tail, "%c%03d", exponent < 0 ? '-' : '+', ae);
    t = t.substr(0, e) + tail;
    if (static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - t.size(), ' ') + t;
}

TEST(FormattedWrite, RealFieldsAgreeWithTheLibraryConversion) {
    // The fixed seed repeats the same values on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937_64 gen(1612);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> expo(-12, 8);
    std::vector<double> values = {0.0, -0.0, 0.5, 0.05, 9.9995, 99.95, 0.125, 999.5, -0.004, 1e-99,
                                  9.9995e99, 1.0e100, 5e-324};
    for (int k = 0; k < 40000; ++k) {
        double v = mant(gen) * std::pow(10.0, expo(gen));
        if (k % 3 == 0) v = std::round(v * 1e4) / 1e4;  // values near a half in the last place
        // The sign alternates with k while the rounding above takes every third k, so rounded and
        // unrounded values both occur with either sign.
        values.push_back(k % 2 ? -v : v);
    }
    // The narrow fields are there for the edge rules: F4.3 and F2.0 bring out the dropped zero and
    // the asterisks, and F5.0 and F2.0 the bare point.
    const struct {
        int w, d;
    } f_fields[] = {{10, 4}, {5, 2}, {6, 1}, {8, 5}, {9, 3}, {7, 2}, {4, 3}, {5, 0}, {2, 0}, {12, 10}};
    const struct {
        int w, d;
    } e_fields[] = {{10, 3}, {11, 3}, {8, 2}, {9, 3}, {12, 5}, {22, 14}};
    for (double v : values) {
        for (const auto& f : f_fields) {
            const std::string text = "(F" + std::to_string(f.w) + "." + std::to_string(f.d) + ")";
            ASSERT_EQ(fio::format(layout(text), v), reference_f(v, f.w, f.d)) << text << " " << v;
        }
        for (const auto& f : e_fields) {
            const std::string text = "(1PE" + std::to_string(f.w) + "." + std::to_string(f.d) + ")";
            ASSERT_EQ(fio::format(layout(text), v), reference_1pe(v, f.w, f.d)) << text << " " << v;
        }
    }
}

struct ReadCase {
    const char* fmt;
    const char* field;
    double expected;
};

// A field without a point has its last d digits taken as decimals, so "12345" in F10.4 is 1.2345;
// a written point overrides d. An exponent does not switch this off: "1E2" is 100 divided by 10^4,
// or 0.01. Blanks inside a number are skipped, D serves as E, a signed exponent may stand without
// a letter, and an empty field is zero.
const ReadCase kRead[] = {
    {"(F10.4)", "     12345", 1.2345},  {"(F10.4)", "  12.5    ", 12.5},
    {"(F10.4)", "   -3.561 ", -3.561}, {"(F10.4)", "          ", 0.0},
    {"(F10.4)", "   -123456", -12.3456}, {"(F10.4)", "  1.2E+01 ", 12.0},
    {"(F10.4)", "   1.2D-01", 0.12},    {"(F10.4)", "      1E2 ", 0.01},
    {"(F5.2)", "  125", 1.25},          {"(F5.2)", " 1 25", 1.25},
    {"(E10.3)", " 1.000E-03", 1.0e-3},  {"(E10.3)", "      1000", 1.0},
    {"(F7.2)", "  -3.5 ", -3.5},        {"(F7.3)", "  13.02", 13.02},
    {"(F10.3)", " 1.000-100", 1.0e-100}, {"(F5.2)", "", 0.0},
};

TEST(FormattedRead, RealFieldsFollowTheTextFieldRules) {
    for (const auto& c : kRead) {
        // The starting value is not an expected result of any row, so a blank field must really
        // store zero and not just leave the variable alone.
        double v = -99;
        ASSERT_EQ(fio::read_line(c.field, layout(c.fmt), v), fio::ReadStatus::ok) << c.field;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.fmt << " [" << c.field << "]";
    }
}

TEST(FormattedRead, IntegerAndTextFields) {
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_EQ(fio::read_line(" 5 ", layout("(I3)"), a), fio::ReadStatus::ok);
    EXPECT_EQ(a, 5);
    ASSERT_EQ(fio::read_line("   ", layout("(I3)"), b), fio::ReadStatus::ok);
    EXPECT_EQ(b, 0);
    // The trailing blank is ignored and not read as a zero, so the result is 330 and not 3300.
    ASSERT_EQ(fio::read_line("   330 ", layout("(I7)"), c), fio::ReadStatus::ok);
    EXPECT_EQ(c, 330);
    ASSERT_EQ(fio::read_line("", layout("(I1)"), d), fio::ReadStatus::ok);  // missing columns
    EXPECT_EQ(d, 0);

    common::Text<12> name;
    std::string title;
    int id = 0;
    ASSERT_EQ(fio::read_line("  150 Ca+2", layout("(I3,1X,A8)"), id, name), fio::ReadStatus::ok);
    EXPECT_EQ(id, 1);  // a field is read from exactly its columns
    // I3 takes "  1" and 1X passes over the 5, so the text field begins at the 0. The line ends
    // two columns short of A8; those count as blanks, and the name is then filled with blanks to
    // its own 12 characters.
    EXPECT_EQ(name.view(), "0 Ca+2      ");
    ASSERT_EQ(fio::read_line("River", layout("(A75)"), title), fio::ReadStatus::ok);
    EXPECT_EQ(title.size(), 75u);
    EXPECT_EQ(title.substr(0, 6), "River ");
}

TEST(FormattedRead, UnreadableFieldNamesLineAndColumn) {
    fio::LineBuffer src("first\n  150 x.y9  \n");
    std::string skip;
    ASSERT_EQ(fio::read(src, layout("(A5)"), skip), fio::ReadStatus::ok);
    int id = 0;
    double v = 7;
    // The read above used up the first line, so this Reader starts on the second. I5 covers
    // columns 1 to 5, which puts the start of the unreadable field at column 6, the column the
    // error must give.
    fio::Reader r(src, layout("(I5,F6.2)"));
    r >> id >> v;
    EXPECT_EQ(r.end(), fio::ReadStatus::bad_field);
    EXPECT_EQ(r.error().line, 2);
    EXPECT_EQ(r.error().column, 6);
    EXPECT_EQ(r.error().field, " x.y9 ");
    // A failed field sets its variable to zero instead of keeping the 7 from before, while items
    // read earlier keep their values. Callers must therefore look at the status, since a zero
    // alone does not tell a failure from a blank field.
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(id, 150);
}

TEST(FormattedRead, NumbersBeyondTheirVariableAreUnreadable) {
    struct Case {
        const char* field;
        bool single;  // read into a single-precision variable
        bool readable;
    };
    const Case cases[] = {
        {"1.000E+999", false, false}, {"     1e999", false, false}, {"       nan", false, false},
        {"      -inf", false, false}, {"  1.00E+39", true, false},  {"  1.00E+39", false, true},
        {"1.000E-999", false, true},  // below the smallest number: zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The prefix is eight characters, the I7 and the 1X of the layout, so each tested field
        // begins at column 9, as checked below.
        fio::LineBuffer src(std::string("    150 ") + c.field + "\n");
        int id = 0;
        double d = -1.0;
        float f = -1.0f;
        fio::Reader r(src, layout("(I7,1X,E10.3)"));
        r >> id;
        // The type of the variable decides the range, not the layout. The same text 1.00E+39 is
        // beyond a float, whose largest value is about 3.4e38, but well inside a double.
        if (c.single) r >> f;
        else r >> d;
        const fio::ReadStatus st = r.end();
        EXPECT_EQ(st, c.readable ? fio::ReadStatus::ok : fio::ReadStatus::bad_field);
        if (c.readable) continue;
        EXPECT_EQ(r.error().line, 1);
        EXPECT_EQ(r.error().column, 9);
    }
    double zero = -1.0;
    ASSERT_EQ(fio::read_line("1.000E-999", layout("(E10.3)"), zero), fio::ReadStatus::ok);
    EXPECT_EQ(zero, 0.0);
    int wide = 0;
    EXPECT_EQ(fio::read_line("99999999999", layout("(I11)"), wide), fio::ReadStatus::bad_field);
}

TEST(FormattedRead, RecordsEndOfFileAndReversion) {
    fio::LineBuffer src("  1\n 2 3\n 4\n");
    int a = 0, b = 0, c = 0, d = 0;
    fio::Reader r(src, layout("(I3/2I2)"));
    r >> a >> b >> c;
    EXPECT_EQ(r.end(), fio::ReadStatus::ok);
    EXPECT_EQ(a + b + c, 6);
    // Reversion to the start for the fourth item.
    fio::Reader r2(src, layout("(I2)"));
    r2 >> d;
    EXPECT_EQ(r2.end(), fio::ReadStatus::ok);
    EXPECT_EQ(d, 4);
    int e = 0;
    EXPECT_EQ(fio::read(src, layout("(I2)"), e), fio::ReadStatus::end_of_file);
}

TEST(FormattedRead, ListDirectedNumber) {
    double v = 0;
    EXPECT_TRUE(fio::read_list_number("  2.5e-3  ", v));
    EXPECT_DOUBLE_EQ(v, 2.5e-3);
    EXPECT_TRUE(fio::read_list_number("7,", v));
    EXPECT_DOUBLE_EQ(v, 7.0);
    // Unlike a blank field under a layout, which reads as zero, a blank text here holds no number
    // and gives false. A comma, as in "7,", ends the number without making it an error.
    EXPECT_FALSE(fio::read_list_number("   ", v));
    EXPECT_FALSE(fio::read_list_number("abc", v));
}

TEST(Layouts, ParsedOnceAndRejectedWhenMalformed) {
    const fio::Format& a = layout("(I3,F5.2)");
    const fio::Format& b = layout("(I3,F5.2)");
    // The addresses are compared, not the contents: asking twice for the same text must give the
    // one stored Format. The malformed texts below go straight to the constructor, and fail for
    // missing parentheses, an unknown letter and an unclosed quote.
    EXPECT_EQ(&a, &b);
    EXPECT_THROW(fio::Format("I3"), std::logic_error);
    EXPECT_THROW(fio::Format("(Q3)"), std::logic_error);
    EXPECT_THROW(fio::Format("('open)"), std::logic_error);
}

}  // namespace

namespace {

// The fast decimal conversion agrees with std::to_chars, digit for digit, over values of
// every magnitude, including exact halves and values next to them.
TEST(DecimalConversion, AgreesWithTheExactConversion) {
    std::mt19937_64 gen(20261222);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> expo(-30, 30);
    // Some of these are exact ties in binary, such as 0.125 at two places and 2.5 at none; others,
    // such as 0.015, only look like ties and must round by the stored value. 4503599627370495.5 is
    // 2^52 - 0.5, the largest double that still has a fraction of one half.
    std::vector<double> values = {0.125, 0.375, 2.5, 0.015, 0.025, 1.0e-3, 9.9995, 99.95, 0.5,
                                  1234567.5, 4503599627370495.5, 9.999999999e14};
    for (int k = 0; k < 200000; ++k) values.push_back(mant(gen) * std::pow(10.0, expo(gen)));
    for (int k = -25; k <= 25; ++k) {  // powers of ten and their neighbours
        const double p = std::pow(10.0, k);
        values.push_back(p);
        // Just below a power of ten, rounding carries through all the digits. The neighbour under
        // 1000 is 999.9999999999999, which at three significant digits must give "100" with
        // exponent 3, not 2.
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, 1e300));
    }
    for (int k = 0; k < 20000; ++k) {  // exact halves and their neighbours
        // Dividing by 10^q puts the half one digit after the last of q places. With 12 and q = 2
        // this is 12.5 / 100 = 0.125, a tie when written with two places.
        const double h = (static_cast<double>(gen() % 2000000) + 0.5) / std::pow(10.0, static_cast<int>(gen() % 6));
        values.push_back(h);
        values.push_back(std::nextafter(h, 0.0));
        values.push_back(std::nextafter(h, 1e300));
    }
    char a[512], b[512];
    for (double v : values) {
        for (int places : {0, 1, 2, 3, 4, 5, 7, 10}) {
            if (v * std::pow(10.0, places) > 1e300) continue;
            const std::size_t n = fio::detail::fixed_text(a, sizeof a, v, places);
            auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, places);
            ASSERT_EQ(std::string(a, n), std::string(b, r.ptr)) << v << " places " << places;
        }
        for (int nsig : {1, 2, 3, 4, 6, 9, 12, 15}) {
            int e10 = 0;
            const std::size_t n = fio::detail::scientific_digits(a, sizeof a, v, nsig, e10);
            // One byte is held back for the terminator, which to_chars does not write and atoi
            // needs below. The precision counts digits after the point, so nsig - 1 gives nsig
            // digits in all.
            auto r = std::to_chars(b, b + sizeof b - 1, v, std::chars_format::scientific, nsig - 1);
            *r.ptr = '\0';
            std::string digits;
            const char* e = std::find(b, r.ptr, 'e');
            // scientific_digits returns digits without a point and the exponent separately, so the
            // library's text is split the same way: "1.23e+02" gives "123" here and 2 from the
            // part after the e.
            for (const char* q = b; q < e; ++q)
                if (*q != '.') digits.push_back(*q);
            ASSERT_EQ(std::string(a, n), digits) << v << " nsig " << nsig;
            ASSERT_EQ(e10, std::atoi(e + 1)) << v << " nsig " << nsig;
        }
    }
}

}  // namespace
