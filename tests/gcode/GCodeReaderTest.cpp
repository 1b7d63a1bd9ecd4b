#include "gcode/GCodeReader.hpp"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

using namespace Zintra;

namespace {

using ReaderLine = GCodeReader::GCodeLine;

std::vector<ReaderLine> parse_lines(GCodeReader &reader, const std::string &text)
{
    std::vector<ReaderLine> lines;
    reader.parse_buffer(text, [&](GCodeReader &, const ReaderLine &line) { lines.push_back(line); });
    return lines;
}

struct TempFile
{
    explicit TempFile(const std::string &content)
        : path((boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("reader-%%%%%%.gcode")).string())
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    ~TempFile() { boost::filesystem::remove(path); }
    std::string path;
};

} // namespace

TEST(GCodeReader, SplitsWordsAndKeepsRawLines)
{
    GCodeReader reader;
    const auto  lines = parse_lines(reader, "G1 X10 Y20 E.5 ; comment\n  G1 x10\nG1 Q5\nG1 X10abc\nG1 X 10\nG10 S5\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].raw(), "G1 X10 Y20 E.5 ; comment");
    EXPECT_TRUE(lines[0].has(GCodeReader::X) && lines[0].has(GCodeReader::Y) && lines[0].has(GCodeReader::E));
    EXPECT_FLOAT_EQ(lines[0].e(), 0.5f);
    EXPECT_TRUE(lines[1].cmd_is("G1"));
    EXPECT_FALSE(lines[1].has(GCodeReader::X));
    EXPECT_TRUE(lines[2].has_unknown_axis());
    EXPECT_FALSE(lines[2].has(GCodeReader::X));
    EXPECT_FALSE(lines[3].has(GCodeReader::X));
    EXPECT_FALSE(lines[4].has(GCodeReader::X));
    EXPECT_FALSE(lines[5].cmd_is("G1"));
    EXPECT_TRUE(lines[5].cmd_is("G10"));
    EXPECT_TRUE(lines[5].has_letter('S'));
    float value = 0;
    EXPECT_TRUE(lines[5].letter_value('S', value));
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_FALSE(lines[0].letter_value('Q', value));
}

TEST(GCodeReader, PositionFollowsMovesOnly)
{
    GCodeReader reader;
    GCodeConfig absolute;
    absolute.use_relative_e_distances.value = false;
    reader.apply_config(absolute);
    std::vector<float> distances;
    reader.parse_buffer("G1 X5 E3\nG01 X7\nG92 E0\nG1 X9 E1\nM106 S255\n", [&](GCodeReader &r, const ReaderLine &line) {
        distances.push_back(line.dist_E(r));
    });
    EXPECT_FLOAT_EQ(reader.x(), 9.f);
    EXPECT_FLOAT_EQ(reader.e(), 1.f);
    EXPECT_EQ(distances, (std::vector<float>{3, 0, -3, 1, 0}));

    GCodeReader relative;
    GCodeConfig config;
    config.use_relative_e_distances.value = true;
    relative.apply_config(config);
    std::vector<bool> extruding;
    relative.parse_buffer("G1 E2\nG1 E2\nG1 E-1\n", [&](GCodeReader &r, const ReaderLine &line) {
        EXPECT_FLOAT_EQ(line.dist_E(r), line.e());
        extruding.push_back(line.extruding(r));
    });
    EXPECT_EQ(extruding, (std::vector<bool>{true, true, false}));
}

TEST(GCodeReader, QuitParsingStopsAfterTheLineInHand)
{
    GCodeReader reader;
    int         count = 0;
    reader.parse_buffer("G1 X1\nG1 X2\nG1 X3\n", [&](GCodeReader &r, const ReaderLine &) {
        if (++count == 2)
            r.quit_parsing();
    });
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(reader.x(), 2.f);
}

TEST(GCodeReader, SetRewritesOrInsertsAnAxisWord)
{
    GCodeReader reader;
    auto        lines = parse_lines(reader, "G1 Z0.2 F600\nG1 X1 Y1\n");
    lines[0].set(GCodeReader::Z, 0.3f, 3);
    lines[1].set(GCodeReader::Z, 0.3f, 3);
    EXPECT_EQ(lines[0].raw(), "G1 Z0.300 F600");
    EXPECT_EQ(lines[1].raw(), "G1 Z0.300 X1 Y1");
    EXPECT_TRUE(lines[1].has(GCodeReader::Z));
}

TEST(GCodeReader, FilesSkipLineNumbersAndHandleEveryLineEnd)
{
    TempFile          file("N123 G1 X5 *45\r\nG1 Y2\r\rG1 X6");
    GCodeReader       reader;
    std::vector<std::string> commands;
    std::vector<size_t>      offsets;
    ASSERT_TRUE(reader.parse_file(file.path, [&](GCodeReader &, const ReaderLine &line) {
        commands.emplace_back(line.cmd());
    }, offsets));
    EXPECT_EQ(commands, (std::vector<std::string>{"G1", "G1", "", "G1"}));
    EXPECT_FLOAT_EQ(reader.x(), 6.f);
    EXPECT_EQ(offsets, (std::vector<size_t>{16}));

    GCodeReader buffer_reader;
    EXPECT_EQ(parse_lines(buffer_reader, "N123 G1 X5 *45\n")[0].cmd(), "N123");

    int raw_lines = 0;
    EXPECT_TRUE(GCodeReader().parse_file_raw(file.path, [&](GCodeReader &, const char *, const char *) { ++raw_lines; }));
    EXPECT_EQ(raw_lines, 4);
    EXPECT_FALSE(GCodeReader().parse_file("/nonexistent/file.gcode", [](GCodeReader &, const ReaderLine &) {}));
}

TEST(GCodeReader, CarriageReturnAndNewlineSplitAcrossChunks)
{
    // The first chunk ends between "\r" and "\n" of the same line end.
    std::string text(655359, ';');
    text += "\r\nG1 X3\n";
    TempFile    file(text);
    GCodeReader reader;
    int         lines = 0;
    ASSERT_TRUE(reader.parse_file(file.path, [&](GCodeReader &, const ReaderLine &) { ++lines; }));
    EXPECT_EQ(lines, 2);
    EXPECT_FLOAT_EQ(reader.x(), 3.f);
}
