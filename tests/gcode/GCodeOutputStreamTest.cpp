#include "gcode/GCodeOutputStream.hpp"
#include "gcode/GCode.hpp"
#include "gcode/GCodeProcessor.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Zintra;

namespace {

struct RecordingProcessor : GCodeProcessor
{
    void analyse_text(std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

struct StreamFixture
{
    StreamFixture() : file(std::tmpfile(), &std::fclose), stream(file.get(), processor) {}
    std::string file_text()
    {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string text;
        for (int c; (c = std::fgetc(file.get())) != EOF;)
            text += char(c);
        return text;
    }
    RecordingProcessor                               processor;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file;
    GCodeOutputStream                                stream;
};

} // namespace

TEST(GCodeOutputStream, FileAndAnalysisSeeTheSameChunksInOrder)
{
    StreamFixture f;
    f.stream.write("G1 X1\n");
    f.stream.write(static_cast<const char *>(nullptr));
    f.stream.writeln("G1 X2");
    f.stream.writeln("G1 X3\n");
    f.stream.writeln("");
    f.stream.write(std::string("M1\0hidden", 9));
    EXPECT_EQ(f.file_text(), "G1 X1\nG1 X2\nG1 X3\nM1");
    EXPECT_EQ(f.processor.texts, (std::vector<std::string>{"G1 X1\n", "G1 X2\n", "G1 X3\n", "M1"}));
}

TEST(GCodeOutputStream, FormattedWritesOfAnyLength)
{
    StreamFixture     f;
    const std::string long_text(3000, 'a');
    EXPECT_EQ(f.stream.write_format("%s;%d\n", long_text.c_str(), 7), 0);
    EXPECT_EQ(f.stream.write_format("%s", ""), 0);
    EXPECT_EQ(f.file_text(), long_text + ";7\n");
    EXPECT_EQ(f.processor.texts.size(), 1u);
}

TEST(MachineLimits, BlockPerFlavour)
{
    PrintConfig config;
    config.emit_machine_limits_to_gcode.value      = true;
    config.machine_max_acceleration_x.values       = {2.5};
    config.machine_max_acceleration_y.values       = {2.4999};
    config.machine_max_acceleration_z.values       = {-0.7};
    config.machine_max_acceleration_e.values       = {5000};
    config.machine_max_speed_x.values              = {500};
    config.machine_max_speed_y.values              = {500};
    config.machine_max_speed_z.values              = {12};
    config.machine_max_speed_e.values              = {120};
    config.machine_max_acceleration_extruding.values = {1000};
    config.machine_max_acceleration_retracting.values = {1200};
    config.machine_max_acceleration_travel.values     = {1500};
    config.machine_max_jerk_x.values = {8};
    config.machine_max_jerk_y.values = {8};
    config.machine_max_jerk_z.values = {0.4};
    config.machine_max_jerk_e.values = {2.5};
    const struct { GCodeFlavor flavor; const char *expected; } cases[] = {
        {gcfRepRapFirmware, "M201 X3 Y2 Z0 E5000\nM203 X30000 Y30000 Z720 E7200\n"
                            "M204 P1000 T1500 ; sets acceleration (P, T), mm/sec^2\n"
                            "M566 X480.00 Y480.00 Z24.00 E150.00 ; sets the jerk limits, mm/min\n"},
        {gcfMarlinLegacy, "M201 X3 Y2 Z0 E5000\nM203 X500 Y500 Z12 E120\nM204 P1000 R1200 T1000\n"
                          "M205 X8.00 Y8.00 Z0.40 E2.50 ; sets the jerk limits, mm/sec\n"},
        {gcfMarlinFirmware, "M201 X3 Y2 Z0 E5000\nM203 X500 Y500 Z12 E120\n"
                            "M204 P1000 R1200 T1500 ; sets acceleration (P, T) and retract acceleration (R), mm/sec^2\n"
                            "M205 X8.00 Y8.00 Z0.40 E2.50 ; sets the jerk limits, mm/sec\n"},
        {gcfKlipper, ""},
    };
    for (const auto &c : cases) {
        StreamFixture f;
        config.gcode_flavor.value = c.flavor;
        GCode::emit_machine_limits(f.stream, config);
        EXPECT_EQ(f.file_text(), c.expected) << int(c.flavor);
    }
    StreamFixture f;
    config.gcode_flavor.value                 = gcfMarlinLegacy;
    config.emit_machine_limits_to_gcode.value = false;
    GCode::emit_machine_limits(f.stream, config);
    EXPECT_EQ(f.file_text(), "");
}

TEST(GCodeProcessor, TimeTexts)
{
    EXPECT_EQ(get_time_dhms(90061), "1d 1h 1m 1s");
    EXPECT_EQ(get_time_dhms(3725), "1h 2m 5s");
    EXPECT_EQ(get_time_dhms(65.7f), "1m 5s");
    EXPECT_EQ(get_time_dhms(5.9f), "5s");
    EXPECT_EQ(get_time_dhms(0.5f), "0.500000s");
}
