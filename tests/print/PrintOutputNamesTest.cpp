#include "PrintApplyTestScene.hpp"

#include "gcode/GCodeProcessorResult.hpp"

#include <boost/filesystem.hpp>

#include <fstream>

using namespace Zintra;
using namespace Zintra::test;

namespace {

std::string output_name(const std::string &format, const std::string &base = std::string())
{
    ApplyScene scene;
    scene.config.option("filename_format")->deserialize(format);
    add_cube_object(scene.model);
    scene.apply();
    return scene.print.make_output_name(base);
}

} // namespace

TEST(PrintOutputNames, TemplatesGiveOneFileNameInTheFolder)
{
    struct Case
    {
        const char *format;
        const char *base;
        const char *expected;
    };
    for (const Case &c : { Case{ "", "part", "part.gcode" }, Case{ "plate_1", "", "plate_1.gcode" },
                           Case{ "plate_1.gco", "", "plate_1.gco" },
                           Case{ "{input_filename_base}_{plate_number}", "", "cube_01.gcode" },
                           Case{ "{print_time}", "", "{print_time}.gcode" },
                           Case{ "{num_objects}x{num_instances} {scale[0]}", "", "1x1 x:100% y:100% z:100%.gcode" },
                           // Names from a project never leave the output folder.
                           Case{ "../x", "", "x.gcode" }, Case{ "/etc/passwd", "", "passwd.gcode" },
                           Case{ "..", "", "cube.gcode" },
                           Case{ "{input_filename_base}/", "", "cube.gcode" } })
        EXPECT_EQ(output_name(c.format, c.base), c.expected) << c.format;
}

TEST(PrintOutputNames, UnprintableInstancesAndBadTemplates)
{
    ApplyScene scene;
    scene.config.option("filename_format")->deserialize("{input_filename_base}-{num_instances}");
    add_cube_object(scene.model)->name = "first";
    ModelObject *hidden = add_cube_object(scene.model);
    hidden->name = "a.b.stl";
    hidden->instances.front()->set_offset(Vec3d(50., 0., 0.));
    scene.model.objects.front()->instances.front()->printable = false;
    scene.apply();
    // "a.b-1" already has an extension (".b-1"), so none is added.
    EXPECT_EQ(scene.print.make_output_name(""), "a.b-1");

    scene.config.option("filename_format")->deserialize("{no_such_key");
    scene.apply();
    try {
        scene.print.make_output_name("");
        FAIL() << "no error";
    } catch (const PlaceholderParserError &error) {
        EXPECT_EQ(std::string(error.what()).rfind("Failed processing of the filename_format template.\n", 0), 0u) << error.what();
    }
}

TEST(PrintOutputNames, OutputPathAppendsTheNameOnlyToAFolder)
{
    ApplyScene scene;
    scene.config.option("filename_format")->deserialize("out");
    add_cube_object(scene.model);
    scene.apply();
    const boost::filesystem::path folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path();
    boost::filesystem::create_directories(folder);
    EXPECT_EQ(scene.print.output_path(folder.string()), (folder / "out.gcode").string());
    const std::string missing = (folder / "missing" / "file.gcode").string();
    EXPECT_EQ(scene.print.output_path(missing), missing);
    boost::filesystem::remove_all(folder);
}

TEST(PrintOutputNames, StatisticsFillTheFileNameStem)
{
    PrintOutputStatistics statistics;
    statistics.estimated_normal_print_time = "1d 2h 3m 4s";
    statistics.total_used_filament         = 1234.5;
    EXPECT_DOUBLE_EQ(statistics.config().opt_float("used_filament"), 1.2345);
    struct Case
    {
        const char *path;
        const char *expected;
    };
    for (const Case &c : { Case{ "/tmp/out/{print_time}.gcode", "/tmp/out/1d2h3m.gcode" },
                           Case{ "/tmp/out/plain.gcode", "/tmp/out/plain.gcode" },
                           Case{ "/tmp/out/{print_time}.{print_time}.gcode", "/tmp/out/1d2h3m.1d2h3m.gcode" },
                           // A broken template leaves the path as it was.
                           Case{ "/tmp/out/{print_time.gcode", "/tmp/out/{print_time.gcode" } })
        EXPECT_EQ(statistics.finalize_output_path(c.path), c.expected) << c.path;
}

TEST(PrintPreviousGCode, AnalysesAStoredFileOrFailsWithItsName)
{
    Print                print;
    GCodeProcessorResult result;
    const boost::filesystem::path file = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("%%%%-prev.gcode");
    {
        std::ofstream out(file.string());
        out << "G28\nG1 Z0.2 F600\nG1 X10 Y0 E1 F1200\nG1 X10 Y10 E2\n";
    }
    print.export_gcode_from_previous_file(file.string(), result);
    EXPECT_FALSE(result.moves.empty());
    boost::filesystem::remove(file);

    const std::string missing = (boost::filesystem::temp_directory_path() / "no-such-dir" / "x.gcode").string();
    try {
        print.export_gcode_from_previous_file(missing, result);
        FAIL() << "no error";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(std::string(error.what()), "Failed to process the G-code file " + missing + " from previous 3mf\n");
    }
}
