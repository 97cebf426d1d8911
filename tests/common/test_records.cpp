// Database records: text and unformatted species records, the other record kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/fio.h"
#include "common/records.h"

namespace {

using common::RecordStatus;
using common::ThermoRecord;

// Calcite-like record with two pairs, and one with nine pairs (three lines).
const char* const kTwoPairs =
    "5015001 CALCITE         2.2970    8.4800   0.000   0.000 0.00 0.00 0.00 100.0872\n"
    " 0.00 2     1.000 150     1.000 140\n";
const char* const kNinePairs =
    "1234567 BIG            -1.0000   -2.5000   0.000   0.000-1.00 4.00 0.00  12.0000\n"
    " 0.00 9     1.000   1     2.000   2     3.000   3     4.000   4     5.000   5\n"
    "  6.000   6     7.000   7     8.000   8     9.000   9\n";

TEST(ThermoText, ReadsTwoAndThreeLineRecords) {
    fio::LineBuffer b(std::string(kTwoPairs) + kNinePairs);
    ThermoRecord r;
    ASSERT_EQ(common::read_thermo_text(b, r, nullptr), RecordStatus::ok);
    EXPECT_EQ(r.id, 5015001);
    EXPECT_EQ(r.name.str(), "CALCITE     ");
    EXPECT_DOUBLE_EQ(r.dh, 2.297);
    EXPECT_DOUBLE_EQ(r.logk, 8.48);
    EXPECT_DOUBLE_EQ(r.gfw, 100.0872);
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.comp[0], 150);
    EXPECT_EQ(r.comp[1], 140);
    ASSERT_EQ(common::read_thermo_text(b, r, nullptr), RecordStatus::ok);
    EXPECT_EQ(b.line_number(), 5);
    ASSERT_EQ(r.n, 9);
    EXPECT_DOUBLE_EQ(r.z, -1.0);
    EXPECT_DOUBLE_EQ(r.dha, 4.0);
    for (int k = 0; k < 9; ++k) {
        EXPECT_DOUBLE_EQ(r.coef[k], k + 1.0);
        EXPECT_EQ(r.comp[k], k + 1);
    }
    EXPECT_EQ(common::read_thermo_text(b, r, nullptr), RecordStatus::end_of_file);
}

TEST(ThermoText, WriterProducesTheFixedPointLayoutThatReadsBack) {
    fio::LineBuffer b(kNinePairs);
    ThermoRecord r;
    ASSERT_EQ(common::read_thermo_text(b, r, nullptr), RecordStatus::ok);
    fio::StringSink s;
    common::write_thermo_text(s, r);
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0],
              "1234567 BIG            -1.0000   -2.5000   0.000   0.000-1.00 4.00 0.00  12.0000");
    EXPECT_EQ(s.records[1],
              " 0.00 9     1.000   1     2.000   2     3.000   3     4.000   4     5.000   5");
    EXPECT_EQ(s.records[2], "  6.000   6     7.000   7     8.000   8     9.000   9");
    fio::LineBuffer back(s.joined() + "\n");
    ThermoRecord r2;
    ASSERT_EQ(common::read_thermo_text(back, r2, nullptr), RecordStatus::ok);
    EXPECT_EQ(r, r2);
}

TEST(ThermoText, TerminatorAndEmptyPairListAndBadField) {
    // A blank pair of lines is a terminator record: ID 0, no pairs.
    fio::LineBuffer blank("\n\n");
    ThermoRecord r;
    ASSERT_EQ(common::read_thermo_text(blank, r, nullptr), RecordStatus::ok);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.n, 0);

    fio::LineBuffer bad("50150X1 CALCITE\n 0.00 0\n");
    fio::FieldError e;
    EXPECT_EQ(common::read_thermo_text(bad, r, &e), RecordStatus::bad_field);
    EXPECT_EQ(e.line, 1);
    EXPECT_EQ(e.column, 1);

    // A record cut short by the end of the file is not a record.
    fio::LineBuffer cut("5015001 CALCITE         2.2970    8.4800\n");
    EXPECT_EQ(common::read_thermo_text(cut, r, nullptr), RecordStatus::end_of_file);
}

TEST(Unformatted, RoundTripAndDamageIsReported) {
    fio::LineBuffer b(std::string(kTwoPairs) + kNinePairs);
    ThermoRecord a, c;
    common::read_thermo_text(b, a, nullptr);
    common::read_thermo_text(b, c, nullptr);
    const std::string bytes = common::encode_unformatted(a) + common::encode_unformatted(c);
    // Payload of the two-pair record: 4 + 12 + 72 + 4 + 2 * 12 = 116 bytes, framed by 8.
    EXPECT_EQ(common::encode_unformatted(a).size(), 124u);

    std::string msg;
    auto recs = common::decode_unformatted(bytes, "THERMO.UNF", msg);
    EXPECT_TRUE(msg.empty());
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0], a);
    EXPECT_EQ(recs[1], c);

    // Truncated: the first record survives, the second is reported.
    recs = common::decode_unformatted(bytes.substr(0, bytes.size() - 3), "THERMO.UNF", msg);
    EXPECT_EQ(recs.size(), 1u);
    EXPECT_NE(msg.find("THERMO.UNF is damaged at record 2"), std::string::npos) << msg;

    // A value that is not a finite number, or one too large for the single-precision
    // field the model keeps it in, makes the record damaged.
    for (auto spoil : {+[](ThermoRecord& r) { r.logk = std::nan(""); },
                       +[](ThermoRecord& r) { r.dh = HUGE_VAL; },
                       +[](ThermoRecord& r) { r.z = 1.0e39; },
                       +[](ThermoRecord& r) { r.coef[1] = -1.0e300; }}) {
        ThermoRecord bad = c;
        spoil(bad);
        recs = common::decode_unformatted(common::encode_unformatted(a) + common::encode_unformatted(bad),
                                          "TYPE6.UNF", msg);
        EXPECT_EQ(recs.size(), 1u);
        EXPECT_NE(msg.find("TYPE6.UNF is damaged at record 2"), std::string::npos) << msg;
        EXPECT_NE(msg.find("not a finite number"), std::string::npos) << msg;
    }

    // Overwritten closing length.
    std::string broken = bytes;
    broken[120] = '\x7f';
    recs = common::decode_unformatted(broken, "TYPE6.UNF", msg);
    EXPECT_EQ(recs.size(), 0u);
    EXPECT_NE(msg.find("record 1"), std::string::npos) << msg;
}

TEST(ThermoText, SinglePrecisionFieldsBeyondTheirRangeAreUnreadable) {
    // Charge, ion sizes, GFW, alkalinity and the coefficients are held in single precision
    // by the model: a value beyond that range cannot be read, wherever the record stands.
    // DH and LOGK are held in double precision only.
    struct Case {
        const char* text;
        RecordStatus status;
        int column;
    };
    const Case cases[] = {
        {"5015001 CALCITE         2.2970    8.4800   0.000   0.000 0.00 0.00 0.001.000E+39\n"
         " 0.00 2     1.000 150     1.000 140\n", RecordStatus::bad_field, 72},
        {"5015001 CALCITE         2.2970    8.4800   0.000   0.000 0.00 0.00 0.00 100.0872\n"
         " 0.00 2     1.000 150   1.0E+39 140\n", RecordStatus::bad_field, 25},
        {"5015001 CALCITE        1.00E+39   8.4800   0.000   0.000 0.00 0.00 0.00 100.0872\n"
         " 0.00 2     1.000 150     1.000 140\n", RecordStatus::ok, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fio::LineBuffer b(c.text);
        ThermoRecord r;
        fio::FieldError e;
        EXPECT_EQ(common::read_thermo_text(b, r, &e), c.status);
        if (c.status == RecordStatus::bad_field) {
            EXPECT_EQ(e.column, c.column);
        }
    }
    fio::LineBuffer comp("330 H+1      1.0     9.00 0.00         1.00E+39  1.0080\n");
    common::ComponentRecord h;
    EXPECT_EQ(common::read_component(comp, h, nullptr), RecordStatus::bad_field);
}

TEST(OtherRecords, ComponentAlkalinityAnalyticAndErrorText) {
    fio::LineBuffer comp("150 Ca+2     2.0    5.00 0.165           40.08000\n");
    common::ComponentRecord c;
    ASSERT_EQ(common::read_component(comp, c, nullptr), RecordStatus::ok);
    EXPECT_EQ(c.id, 150);
    EXPECT_EQ(c.name.trimmed(), "Ca+2");
    EXPECT_DOUBLE_EQ(c.charge, 2.0);
    EXPECT_DOUBLE_EQ(c.dha, 5.0);
    EXPECT_DOUBLE_EQ(c.dhb, 0.165);
    EXPECT_DOUBLE_EQ(c.gfw, 40.08);

    fio::LineBuffer alk("3301400  2.00\n      0\n");
    common::AlkalinityRecord a;
    ASSERT_EQ(common::read_alkalinity(alk, a, nullptr), RecordStatus::ok);
    EXPECT_EQ(a.id, 3301400);
    EXPECT_DOUBLE_EQ(a.factor, 2.0);
    ASSERT_EQ(common::read_alkalinity(alk, a, nullptr), RecordStatus::ok);
    EXPECT_EQ(a.id, 0);

    // Calcite's analytic expression: log K at 25 degrees C is about -8.48 (as a formation
    // constant of the dissolution direction it is written here as the source gives it).
    fio::LineBuffer an("5015001  -171.9065    -0.0780  2839.3190    71.5950     0.0000     0.0000     0.0000\n");
    common::AnalyticRecord x;
    ASSERT_EQ(common::read_analytic(an, x, nullptr), RecordStatus::ok);
    EXPECT_NEAR(x.logk(298.15), -8.48, 0.01);

    fio::LineBuffer err("ERROR # 8  2\nFirst line of the text\nSecond line\n");
    common::ErrorHeader h;
    ASSERT_EQ(common::read_error_header(err, h, nullptr), RecordStatus::ok);
    EXPECT_EQ(h.label.str(), "ERROR #");
    EXPECT_EQ(h.number, 8);
    EXPECT_EQ(h.lines, 2);
    common::Text<78> line;
    ASSERT_EQ(common::read_error_line(err, line), RecordStatus::ok);
    EXPECT_EQ(line.trimmed(), "First line of the text");
}

}  // namespace

namespace {

// A parsed text file hands out the same records and statuses as reading the lines, and
// starts again after a rewind.
TEST(RecordFile, ParsedOnceReadInOrderAndRewound) {
    common::RecordFile<common::AlkalinityRecord> f(common::read_alkalinity);
    f.assign("3300020  1.00\n33x0021  1.00\n3301400  2.00\n      0\n");
    common::AlkalinityRecord r;
    ASSERT_EQ(f.next(r), common::RecordStatus::ok);
    EXPECT_EQ(r.id, 3300020);
    EXPECT_EQ(f.next(r), common::RecordStatus::bad_field);
    ASSERT_EQ(f.next(r), common::RecordStatus::ok);
    EXPECT_DOUBLE_EQ(r.factor, 2.0);
    ASSERT_EQ(f.next(r), common::RecordStatus::ok);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(f.next(r), common::RecordStatus::end_of_file);
    f.rewind();
    ASSERT_EQ(f.next(r), common::RecordStatus::ok);
    EXPECT_EQ(r.id, 3300020);
}

}  // namespace
