// The shipped cube sliced through the launcher with the default settings,
// and its G-code read back by the analysis.
#include "ChildProcess.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "helpers/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace Zintra;
namespace fs = boost::filesystem;

TEST(EndToEndSlice, CalibrationCubeToGcodeAndBack)
{
    test::TempFolder folder;
    const std::string cube = fs::canonical(fs::path(ZINTRA_BUILD_DIR) / "bin" / "resources" / "samples" / "calibration_cube.stl").string();
    const test::ChildResult run = test::run_child(ZINTRA_LAUNCHER_PATH, { "--slice", "0", "--outputdir", "out", cube }, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string gcode = folder.file("out/plate_1.gcode");
    ASSERT_TRUE(fs::exists(gcode));

    GCodeProcessor processor;
    processor.process_file(gcode);
    const GCodeProcessorResult &result = processor.result();

    // A 20 mm cube at 0.2 mm: 100 printing heights, the last at 20 mm.
    std::set<long> heights;
    double extruded = 0., travelled = 0., top = 0.;
    Vec3f  last = Vec3f::Zero();
    for (const MoveRecord &move : result.moves) {
        if (move.type == MoveType::Extrude && move.delta_extruder > 0.f) {
            heights.insert(std::lround(double(move.position.z()) * 1000.));
            extruded += double(move.delta_extruder);
            top = std::max(top, double(move.position.z()));
        }
        if (move.type == MoveType::Travel)
            travelled += double((move.position - last).norm());
        last = move.position;
    }
    EXPECT_EQ(heights.size(), 100u);
    EXPECT_NEAR(top, 20., 1e-3);
    // About 8 cm³ of cube at 15 % infill with walls and shells: metres of filament, not millimetres.
    EXPECT_GT(extruded, 500.);
    EXPECT_LT(extruded, 3000.);
    EXPECT_GT(travelled, 0.);
    EXPECT_GT(result.print_statistics.modes[0].time, 60.f);

    // Every feature of the cube is there, and the default filament and bed
    // temperatures are set before printing.
    std::ifstream in(gcode);
    std::stringstream text;
    text << in.rdbuf();
    for (const char *feature : { ";TYPE:Outer wall", ";TYPE:Inner wall", ";TYPE:Sparse infill", ";TYPE:Top surface",
                                 ";TYPE:Bottom surface", ";TYPE:Skirt" })
        EXPECT_NE(text.str().find(feature), std::string::npos) << feature;
    EXPECT_NE(text.str().find("M104 S200"), std::string::npos);
    EXPECT_NE(text.str().find("M190 S"), std::string::npos);
}
