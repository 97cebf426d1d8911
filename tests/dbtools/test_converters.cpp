// packdb and unpackdb in temporary directories.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include "common/files.h"
#include "common/records.h"
#include "dbtools/convert.h"

namespace fs = std::filesystem;
using dbtools::ConvertResult;

namespace {

// Five sections, with one record each in the first two. A terminator is a record whose id reads as
// 0 and takes two lines, so a pair of blank lines counts as one too: the six newlines at the end
// make three terminators. BIG has nine pairs, which spill over onto a second pair line after the
// fifth.
const char* const kThermo =
    "3300020 H2O             0.0000    0.0000   0.000   0.000 0.00 0.00 0.00  18.0153\n"
    " 0.00 0\n"
    "      0\n"
    "\n"
    "1234567 BIG            -1.0000   -2.5000   0.000   0.000-1.00 4.00 0.00  12.0000\n"
    " 0.00 9     1.000   1     2.000   2     3.000   3     4.000   4     5.000   5\n"
    "  6.000   6     7.000   7     8.000   8     9.000   9\n"
    "      0\n"
    "\n"
    "\n\n\n\n\n\n";  // sections 3 to 5, empty
const char* const kType6 =
    "5015001 CALCITE          2.297      8.48\n"
    " 0.00 2     1.000 150     1.000 140\n"
    "      0\n"
    "\n";

// Scratch folder named after the running test, so it can be built only inside a test. Two objects
// alive at once in the same test would share the folder; the tests below keep them in separate
// blocks or loop passes, where the destructor clears the path for the next.
struct Dir {
    Dir() {
        path = fs::temp_directory_path() /
               ("corvane_db_" + std::string(::testing::UnitTest::GetInstance()
                                                ->current_test_info()->name()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Dir() { fs::remove_all(path); }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(path / name, std::ios::binary) << text;
    }
    // A failed load is not reported here, so a test that expects an empty file must ask has()
    // first.
    std::string get(const std::string& name) {
        std::string s;
        common::load_file(path / name, s);
        return s;
    }
    // Follows symbolic links: a link whose target is missing counts as absent.
    bool has(const std::string& name) { return fs::exists(path / name); }
    fs::path path;
};

TEST(Converters, PackThenUnpackKeepsEveryRecordAndTerminator) {
    Dir d;
    d.put("thermo.dbs", kThermo);  // found under any case
    d.put("TYPE6.DBS", kType6);
    common::ScriptedConsole screen;
    ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
    EXPECT_TRUE(screen.output.empty());
    ASSERT_TRUE(d.has("THERMO.UNF"));
    // Seven records: H2O, terminator, BIG (nine pairs), four terminators.
    EXPECT_EQ(d.get("THERMO.UNF").size(), 7 * (92u + 8u) + 9 * 12u);

    fs::remove(d.path / "thermo.dbs");
    fs::remove(d.path / "TYPE6.DBS");
    ASSERT_EQ(dbtools::UNPACKDB(d.path, screen), ConvertResult::done);
    EXPECT_TRUE(screen.output.empty());
    // The text comes back in full-width form, not as it was typed: 2.297 becomes 2.2970, absent
    // fields become zeros, and the bare terminator gains its zero fields and an explicit pair
    // count of 0.
    EXPECT_EQ(d.get("TYPE6.DBS"),
              "5015001 CALCITE         2.2970    8.4800   0.000   0.000 0.00 0.00 0.00   0.0000\n"
              " 0.00 2     1.000 150     1.000 140\n"
              "      0                 0.0000    0.0000   0.000   0.000 0.00 0.00 0.00   0.0000\n"
              " 0.00 0\n");
    const std::string thermo = d.get("THERMO.DBS");
    EXPECT_NE(thermo.find(" 0.00 9     1.000   1     2.000   2     "), std::string::npos);
    EXPECT_NE(thermo.find("\n  6.000   6     7.000   7     8.000   8     9.000   9\n"),
              std::string::npos);
}

TEST(Converters, ChecksInOrderWithTheirMessages) {
    {   // Missing TYPE6.DBS: stops before any output is created.
        Dir d;
        d.put("THERMO.DBS", kThermo);
        common::ScriptedConsole screen;
        EXPECT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::check_failed);
        EXPECT_EQ(screen.output,
                  " THE REQUIRED FILE TYPE6.DBS    IS NOT PRESENT IN THIS SUB-DIRECTORY.\n"
                  " CONSULT THE INSTALLATION INSTRUCTIONS (READ.ME).   \n");
        EXPECT_FALSE(d.has("THERMO.UNF"));
    }
    {   // Existing THERMO.UNF: the second message, no output created.
        Dir d;
        d.put("THERMO.DBS", kThermo);
        d.put("TYPE6.DBS", kType6);
        d.put("THERMO.UNF", "keep");
        common::ScriptedConsole screen;
        EXPECT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::check_failed);
        EXPECT_EQ(screen.output.substr(0, 60),
                  " THE FILE THERMO.UNF   ALREADY EXISTS IN THIS SUB-DIRECTORY.");
        EXPECT_EQ(d.get("THERMO.UNF"), "keep");
        EXPECT_FALSE(d.has("TYPE6.UNF"));
    }
    {   // Existing TYPE6.DBS at unpacking step 4: THERMO.DBS stays behind, empty.
        Dir d;
        d.put("THERMO.DBS", kThermo);
        d.put("TYPE6.DBS", kType6);
        common::ScriptedConsole screen;
        ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
        // With THERMO.DBS gone and TYPE6.DBS left, the check on the first output passes and the
        // one on the second fails, after THERMO.DBS has already been created.
        fs::remove(d.path / "THERMO.DBS");
        EXPECT_EQ(dbtools::UNPACKDB(d.path, screen), ConvertResult::check_failed);
        EXPECT_NE(screen.output.find("TYPE6.DBS    ALREADY EXISTS"), std::string::npos);
        ASSERT_TRUE(d.has("THERMO.DBS"));
        EXPECT_EQ(d.get("THERMO.DBS"), "");
        EXPECT_EQ(d.get("TYPE6.DBS"), kType6);
    }
}

TEST(Converters, UnreadableInputIsReportedAndNothingHalfWrittenStays) {
    {
        Dir d;
        d.put("THERMO.DBS", kThermo);
        d.put("TYPE6.DBS", "5015001 CALCITE          2.2x7      8.48\n 0.00 0\n");
        common::ScriptedConsole screen;
        EXPECT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::bad_input);
        EXPECT_NE(screen.output.find("TYPE6.DBS: THE FIELD"), std::string::npos) << screen.output;
        // The column is where the field begins, not where the bad character is: the ten-column
        // field spans columns 21 to 30, and the x stands in column 29.
        EXPECT_NE(screen.output.find("LINE 1, COLUMN 21"), std::string::npos) << screen.output;
        // THERMO.DBS is valid, yet its output must be missing too: bad input in one file drops
        // both outputs.
        EXPECT_FALSE(d.has("THERMO.UNF"));
        EXPECT_FALSE(d.has("TYPE6.UNF"));
    }
    {
        Dir d;
        d.put("THERMO.DBS", kThermo);
        d.put("TYPE6.DBS", kType6);
        common::ScriptedConsole screen;
        ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
        fs::remove(d.path / "THERMO.DBS");
        fs::remove(d.path / "TYPE6.DBS");
        std::string unf = d.get("TYPE6.UNF");
        // TYPE6.UNF holds two records, CALCITE and the terminator. Losing the last 5 bytes leaves
        // the first whole and cuts the second, which is why the message names record 2.
        d.put("TYPE6.UNF", unf.substr(0, unf.size() - 5));
        EXPECT_EQ(dbtools::UNPACKDB(d.path, screen), ConvertResult::bad_input);
        EXPECT_NE(screen.output.find("TYPE6.UNF is damaged at record 2"), std::string::npos)
            << screen.output;
        EXPECT_FALSE(d.has("THERMO.DBS"));
        EXPECT_FALSE(d.has("TYPE6.DBS"));
    }
}

TEST(Converters, TextWithoutItsSectionTerminatorsIsRefused) {
    // THERMO.DBS must hold its five sections and TYPE6.DBS its one; an empty file or one
    // cut short is reported, and no unformatted file is left.
    struct Case {
        std::string thermo, type6;
        const char* message;
    };
    const std::string thermo = kThermo;
    // Cutting THERMO.DBS before BIG keeps H2O and the first terminator, hence 1 of 5. In the last
    // case THERMO.DBS is complete and only TYPE6.DBS is empty, yet no THERMO.UNF may remain.
    const Case cases[] = {
        {"", kType6, " THERMO.DBS IS EMPTY OR CUT SHORT: IT HOLDS 0 OF ITS 5 SECTION TERMINATORS."},
        {thermo.substr(0, thermo.find("1234567")), kType6,
         " THERMO.DBS IS EMPTY OR CUT SHORT: IT HOLDS 1 OF ITS 5 SECTION TERMINATORS."},
        {thermo, "", " TYPE6.DBS IS EMPTY OR CUT SHORT: IT HOLDS 0 OF ITS 1 SECTION TERMINATORS."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Dir d;
        d.put("THERMO.DBS", c.thermo);
        d.put("TYPE6.DBS", c.type6);
        common::ScriptedConsole screen;
        EXPECT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::bad_input);
        EXPECT_EQ(screen.output, std::string(c.message) +
                                     "\n NO UNFORMATTED FILE WAS WRITTEN: THERMO.UNF AND TYPE6.UNF COULD NOT BE"
                                     " COMPLETED.\n");
        EXPECT_FALSE(d.has("THERMO.UNF"));
        EXPECT_FALSE(d.has("TYPE6.UNF"));
    }
}

// Runs a converter with the size of the files it writes limited to `bytes`, as a full disk
// would limit them: writing beyond fails (EFBIG) instead of ending the process.
ConvertResult with_file_size_limit(rlim_t bytes, ConvertResult (*convert)(const fs::path&, common::Console&),
                                   const fs::path& dir, common::Console& screen) {
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = old;
    // Lowering the soft limit alone keeps the hard limit, so the process may raise it again
    // afterwards without privileges.
    limit.rlim_cur = bytes;
    // The signal is ignored before the limit drops and restored after the limit is lifted;
    // otherwise a write between the two could end the process.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    // The limit holds for the whole process, so nothing but the conversion belongs between the two
    // setrlimit calls.
    const ConvertResult result = convert(dir, screen);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return result;
}

TEST(Converters, FullDiskLeavesNoHalfWrittenOutput) {
    Dir d;
    d.put("THERMO.DBS", kThermo);
    d.put("TYPE6.DBS", kType6);
    common::ScriptedConsole screen;
    // 300 bytes lie well below the 808 that THERMO.UNF needs (700 for seven records, 108 for nine
    // pairs), so writing fails on the first output.
    EXPECT_EQ(with_file_size_limit(300, dbtools::PACKDB, d.path, screen), ConvertResult::write_failed);
    EXPECT_EQ(screen.output, " CANNOT WRITE THERMO.UNF: File too large.\n"
                             " NO UNFORMATTED FILE WAS WRITTEN: THERMO.UNF AND TYPE6.UNF COULD NOT BE COMPLETED.\n");
    EXPECT_FALSE(d.has("THERMO.UNF"));
    EXPECT_FALSE(d.has("TYPE6.UNF"));

    // unpackdb the same way.
    ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
    fs::remove(d.path / "THERMO.DBS");
    fs::remove(d.path / "TYPE6.DBS");
    common::ScriptedConsole again;
    // The first lines of the seven records, 80 columns and a newline each, already come to 567
    // bytes, so the same limit stops THERMO.DBS.
    EXPECT_EQ(with_file_size_limit(300, dbtools::UNPACKDB, d.path, again), ConvertResult::write_failed);
    EXPECT_EQ(again.output, " CANNOT WRITE THERMO.DBS: File too large.\n"
                            " NO TEXT FILE WAS WRITTEN: THERMO.DBS AND TYPE6.DBS COULD NOT BE COMPLETED.\n");
    EXPECT_FALSE(d.has("THERMO.DBS"));
    EXPECT_FALSE(d.has("TYPE6.DBS"));
}

TEST(Converters, OutputsAreNeverWrittenThroughASymbolicLink) {
    // An output name that is a symbolic link (here to a file that does not exist yet,
    // outside the folder) is not followed: nothing is created where it points.
    Dir d;
    // Lies beside the test folder, so Dir does not clean it up; a leftover from an earlier run has
    // to be removed here, or the checks that it does not exist would fail.
    const fs::path outside = d.path.parent_path() / (d.path.filename().string() + "_outside");
    fs::remove(outside);
    d.put("THERMO.DBS", kThermo);
    d.put("TYPE6.DBS", kType6);
    fs::create_symlink(outside, d.path / "THERMO.UNF");
    common::ScriptedConsole screen;
    // The link points to nothing, so the check for an existing output does not stop the run; it
    // fails on creating the file instead, hence write_failed and not check_failed.
    EXPECT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::write_failed);
    EXPECT_NE(screen.output.find(" CANNOT CREATE THERMO.UNF"), std::string::npos) << screen.output;
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(d.has("TYPE6.UNF"));

    fs::remove(d.path / "THERMO.UNF");
    ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
    fs::remove(d.path / "THERMO.DBS");
    fs::create_symlink(outside, d.path / "THERMO.DBS");
    common::ScriptedConsole again;
    // TYPE6.DBS is still there, which would otherwise give check_failed; write_failed shows that
    // creating THERMO.DBS comes first.
    EXPECT_EQ(dbtools::UNPACKDB(d.path, again), ConvertResult::write_failed);
    EXPECT_FALSE(fs::exists(outside));
}

TEST(Converters, TextEndingInsideARecordEndsTheCopy) {
    Dir d;
    // The extra record follows the fifth terminator and lacks its second line. It is dropped
    // without an error, so the size below is still that of seven records, 808 bytes.
    d.put("THERMO.DBS", std::string(kThermo) + "7777777 CUT            1.0000\n");
    d.put("TYPE6.DBS", kType6);
    common::ScriptedConsole screen;
    ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
    EXPECT_EQ(d.get("THERMO.UNF").size(), 7 * (92u + 8u) + 9 * 12u);
}

}  // namespace

namespace {

// The installation database through packdb and unpackdb: every record survives, packing
// the unpacked text gives both unformatted files back byte for byte (the shipped text
// carries no more decimals than unpackdb writes), and a second round trip reproduces the
// unpacked text exactly.
TEST(Converters, InstallationDatabaseRoundTrip) {
    const fs::path src = fs::path(DATABASE_SOURCE_DIR);
    if (!fs::exists(src / "THERMO.DBS")) GTEST_SKIP() << "no installation database";
    Dir d;
    for (const char* f : {"THERMO.DBS", "TYPE6.DBS"}) fs::copy_file(src / f, d.path / f);
    common::ScriptedConsole screen;
    ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);

    // Records as the text gives them, counted with the reader itself.
    std::string text;
    ASSERT_TRUE(common::load_file(src / "THERMO.DBS", text));
    fio::LineBuffer lines(text);
    common::ThermoRecord rec;
    int records = 0, terminators = 0;
    // Stops at the first status other than ok, so an unreadable record would end the count just as
    // the end of the text does. The terminator count and the comparison with the packed file catch
    // a count that stopped early.
    while (common::read_thermo_text(lines, rec, nullptr) == common::RecordStatus::ok) {
        ++records;
        if (rec.id == 0) ++terminators;
    }
    EXPECT_EQ(terminators, 5);
    common::UnformattedFile unf;
    ASSERT_TRUE(unf.load(d.path / "THERMO.UNF", "THERMO.UNF")) << unf.message();
    EXPECT_EQ(static_cast<int>(unf.records().size()), records);

    const std::string packed_thermo = d.get("THERMO.UNF");
    const std::string packed_type6 = d.get("TYPE6.UNF");
    // The converters refuse outputs that already exist, so the files about to be written are
    // deleted before the next step; the packed contents stay in memory for the comparison.
    for (const char* f : {"THERMO.DBS", "TYPE6.DBS"}) fs::remove(d.path / f);
    ASSERT_EQ(dbtools::UNPACKDB(d.path, screen), ConvertResult::done);
    const std::string first = d.get("THERMO.DBS");
    for (const char* f : {"THERMO.UNF", "TYPE6.UNF"}) fs::remove(d.path / f);
    ASSERT_EQ(dbtools::PACKDB(d.path, screen), ConvertResult::done);
    EXPECT_TRUE(d.get("THERMO.UNF") == packed_thermo) << "THERMO.UNF changed in the round trip";
    EXPECT_TRUE(d.get("TYPE6.UNF") == packed_type6) << "TYPE6.UNF changed in the round trip";
    for (const char* f : {"THERMO.DBS", "TYPE6.DBS"}) fs::remove(d.path / f);
    ASSERT_EQ(dbtools::UNPACKDB(d.path, screen), ConvertResult::done);
    EXPECT_EQ(d.get("THERMO.DBS"), first);
    // One console served all four conversions, so this covers each of them.
    EXPECT_TRUE(screen.output.empty()) << screen.output;
}

}  // namespace
