// The problem file read as the run goes: the same lines as a file read whole, whatever
// the size of the pieces it is read in, and only the lines still needed kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fio.h"
#include "common/line_stream.h"

namespace fs = std::filesystem;

namespace {

// The name holds the process ID and the test name, so tests running in parallel don't share a
// file. Two instances within one test would have the same path, so one must be gone before the
// next is made.
struct TextFile {
    explicit TextFile(const std::string& text) {
        path = fs::temp_directory_path() / ("corvane_stream_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Binary mode keeps CR and LF as given. The unnamed stream is closed at the end of the
        // statement, so the text is on disk before a test opens the file.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TextFile() { fs::remove(path); }
    fs::path path;
};

std::vector<std::string> lines_of(common::LineStream& s) {
    std::vector<std::string> out;
    common::StreamCursor c(s);
    std::string_view line;
    while (c.next_line(line)) out.emplace_back(line);
    return out;
}

// The reference result. Indexes into the buffer start at 0, whereas the stream numbers its lines
// from 1.
std::vector<std::string> whole_file_lines(const std::string& text) {
    fio::LineBuffer b(text);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < b.size(); ++i) out.emplace_back(b.line(i));
    return out;
}

TEST(LineStream, SplitsLikeTheWholeFileInPiecesOfAnySize) {
    const std::string texts[] = {
        "",
        "one line without end",
        "a\n",
        "a\r\nb\r\n",
        "a\n\n\nb",
        "\n",
        "cr inside\ra line\n",
        "last line ends in CR\r",
        "CR LF split\r\nacross\r\npieces\r\n",
        std::string(300, 'x') + "\n" + std::string(5, 'y') + "\r\n\r\n" + std::string(70, 'z'),
    };
    for (const std::string& text : texts) {
        const TextFile f(text);
        // With pieces of 1 byte each CR LF is split between two reads; the largest size exceeds
        // every text, so one piece can hold the whole file.
        for (std::size_t chunk : {1, 2, 3, 7, 64, 1 << 20}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk) + ", text \"" + text.substr(0, 30) + "\"");
            common::LineStream s(chunk);
            ASSERT_TRUE(s.open(f.path));
            EXPECT_EQ(lines_of(s), whole_file_lines(text));
            EXPECT_FALSE(s.failed());
        }
    }
}

TEST(LineStream, KeepsOnlyTheLinesStillNeeded) {
    std::string text;
    for (int k = 1; k <= 1000; ++k) text += "line " + std::to_string(k) + "\n";
    const TextFile f(text);
    // The text is 8893 bytes, so pieces of 100 bytes force many reads.
    common::LineStream s(100);
    ASSERT_TRUE(s.open(f.path));
    std::string_view early, later;
    ASSERT_TRUE(s.line(10, early));
    ASSERT_TRUE(s.line(500, later));  // read ahead: line 10 stays where it was
    EXPECT_EQ(early, "line 10");
    EXPECT_EQ(later, "line 500");
    s.release_before(400);
    EXPECT_FALSE(s.line(10, early));  // given up
    ASSERT_TRUE(s.line(450, early));  // the rest of the block of line 400 on stays
    EXPECT_EQ(early, "line 450");
    ASSERT_TRUE(s.line(1000, later));
    EXPECT_EQ(later, "line 1000");
    EXPECT_FALSE(s.line(1001, later));

    common::StreamCursor c(s);
    // The argument counts the lines passed over: after 997 the next line read is 998, which is
    // also the number then reported.
    c.seek(997);
    std::string_view line;
    ASSERT_TRUE(c.next_line(line));
    EXPECT_EQ(line, "line 998");
    EXPECT_EQ(c.line_number(), 998);
}

TEST(LineStream, AFileThatCannotBeOpenedHasNoLines) {
    common::LineStream s;
    EXPECT_FALSE(s.open(fs::temp_directory_path() / "corvane_stream_no_such_file"));
    std::string_view line;
    EXPECT_FALSE(s.line(1, line));
}

}  // namespace
