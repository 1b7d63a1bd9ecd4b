// The built launcher and slicer library run as a child process, the way a
// user runs them: help, model information, exports and the exit codes of
// refused runs.
#include "ChildProcess.hpp"
#include "helpers/TempFolder.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

const std::string failure_line = "Zintra::CLI::run found error, exit\n";

class CommandLineRun : public ::testing::Test
{
protected:
    CommandLineRun() { TriangleMesh(its_make_cube(10, 20, 30)).write_stl_binary(m_folder.file("cube.stl")); }

    test::ChildResult run(const std::vector<std::string> &arguments,
                          const std::map<std::string, std::string> &environment = {}) const
    {
        return test::run_child(ZINTRA_LAUNCHER_PATH, arguments, m_folder.path(), environment);
    }

    static std::string sample(const std::string &name)
    {
        const std::string path = std::string(ZINTRA_TESTDATA_DIR) + "/stl-cases/" + name;
        return fs::exists(path) ? path : std::string();
    }

    // Lines "key = value" of the model report.
    static std::map<std::string, std::string> report_values(const std::string &text)
    {
        std::map<std::string, std::string> values;
        std::istringstream                 lines(text);
        for (std::string line; std::getline(lines, line);)
            if (const size_t equals = line.find(" = "); equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(line.find_first_not_of(' ', equals + 2));
        return values;
    }

    test::TempFolder m_folder;
};

TEST_F(CommandLineRun, HelpNeedsNoInput)
{
    for (const char *option : {"--help", "-h"}) {
        const test::ChildResult result = run({option});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.rfind("TOLVAR-Slicer-01.09.05.51:\nUsage: kivo-slicer [ OPTIONS ] [ file.3mf/file.stl ... ]\n\nOPTIONS:\n", 0), 0u)
            << result.out;
        for (const char *listed : {"--outputdir", "--scale", "--export-stls", "--load-settings"})
            EXPECT_NE(result.out.find(listed), std::string::npos) << listed;
        for (const char *unlisted : {"sw-renderer", "single-instance"})
            EXPECT_EQ(result.out.find(unlisted), std::string::npos) << unlisted;
        const std::string tail = "\nPrint settings priorites:\n"
                                 "\t1) setting values from the command line (highest priority)\n"
                                 "\t2) setting values loaded with --load_settings and --load_filaments\n"
                                 "\t3) setting values loaded from 3mf(lowest priority)\n";
        EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
    }
}

TEST_F(CommandLineRun, InfoReportsEveryObject)
{
    const test::ChildResult own = run({"--info", "cube.stl"});
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out.rfind("[cube.stl]\n", 0), 0u) << own.out;
    const auto values = report_values(own.out);
    EXPECT_EQ(values.at("size_x"), "10.000000");
    EXPECT_EQ(values.at("size_z"), "30.000000");
    EXPECT_EQ(values.at("number_of_facets"), "12");
    EXPECT_EQ(values.at("manifold"), "yes");
    EXPECT_EQ(values.at("volume"), "6000.000000");

    const std::string star = sample("stl_ascii/Star.stl");
    if (star.empty())
        GTEST_SKIP() << "public sample files not found under " << ZINTRA_TESTDATA_DIR;
    const test::ChildResult sample_run = run({"--info", star});
    ASSERT_EQ(sample_run.status, 0) << sample_run.err;
    EXPECT_EQ(report_values(sample_run.out).at("number_of_facets"), "68");
}

TEST_F(CommandLineRun, UnusableTemporaryFolderIsNoFailure)
{
    fs::copy_file(m_folder.file("cube.stl"), m_folder.file("second.stl"));
    const test::ChildResult merged = run({"--info", "cube.stl", "second.stl"}, {{"TMPDIR", m_folder.file("cube.stl")}});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.out.find("[second.stl]"), std::string::npos) << merged.out;
}

TEST_F(CommandLineRun, LogGoesToStandardError)
{
    const test::ChildResult result = run({"--debug", "3", "--info", "cube.stl"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("[cube.stl]\n", 0), 0u) << result.out;
    EXPECT_NE(result.err.find("[info] read model file:cube.stl"), std::string::npos) << result.err;
}

TEST_F(CommandLineRun, LauncherSwitchesTakeNoValue)
{
    const test::ChildResult result =
        run({"--sw-renderer", "cube.stl", "--single-instance", "--ensure-on-bed", "--info", "--no-single-instance"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("[cube.stl]"), std::string::npos) << result.out;
}

TEST_F(CommandLineRun, ExportedStlFilesReadBack)
{
    const std::string cube = sample("stl_binary/Cube.stl");
    const std::string moon = sample("stl_ascii/Moon.stl");
    if (cube.empty() || moon.empty())
        GTEST_SKIP() << "public sample files not found under " << ZINTRA_TESTDATA_DIR;
    const test::ChildResult folder_run = run({"--export-stls", "parts", cube, moon});
    ASSERT_EQ(folder_run.status, 0) << folder_run.err;
    const test::ChildResult plain_run = run({"--export-stl", moon});
    ASSERT_EQ(plain_run.status, 0) << plain_run.err;

    const struct { std::string exported, original; } pairs[] = {
        {"parts/obj_1_Cube.stl", cube}, {"parts/obj_2_Moon.stl", moon}, {"stl/obj_1_Moon.stl", moon}};
    for (const auto &pair : pairs) {
        const Model exported = Model::read_from_file(m_folder.file(pair.exported));
        const Model original = Model::read_from_file(pair.original);
        TriangleMesh a = exported.objects.front()->mesh(), b = original.objects.front()->mesh();
        EXPECT_EQ(a.its.indices.size(), b.its.indices.size()) << pair.exported;
        EXPECT_NEAR(a.volume(), b.volume(), 1e-3 * std::abs(b.volume())) << pair.exported;
    }
}

TEST_F(CommandLineRun, ObjectNamesBecomeSafeFileNames)
{
    fs::copy_file(m_folder.file("cube.stl"), m_folder.file("we\nird.stl"));
    const test::ChildResult result = run({"--export-stls", "out", "we\nird.stl"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(m_folder.file("out/obj_1_we_ird.stl")));
}

TEST_F(CommandLineRun, ExportSettingsNeedsNoInput)
{
    const test::ChildResult result = run({"--export-settings", "settings.json", "--layer-height", "0.3"});
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json settings = nlohmann::json::parse(test::read_file(m_folder.file("settings.json")));
    EXPECT_EQ(settings.at("name"), "project_settings");
    EXPECT_EQ(settings.at("from"), "project");
    EXPECT_EQ(settings.at("version"), "01.09.05.51");
    EXPECT_EQ(settings.at("layer_height"), "0.3");
    EXPECT_EQ(settings.at("printer_technology"), "FFF");
}

TEST_F(CommandLineRun, NoActionHandsOverToTheWindowProgram)
{
    const test::ChildResult result = run({"cube.stl"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The window program is not available"), std::string::npos) << result.err;
}

TEST_F(CommandLineRun, RefusedRunsExitWithTheirCode)
{
    m_folder.write("blocker", "a file where a folder should be");
    m_folder.write("truncated.stl", std::string(80, ' ') + std::string("\x0a\0\0\0", 4));
    const struct {
        std::vector<std::string> arguments;
        int                      status;
        const char              *message; // on standard error
        bool                     failure_line;
    } cases[] = {
        {{"--no-such-option", "cube.stl"}, 254, "setup params error", false},
        {{"--layer-height", "0", "--info", "cube.stl"}, 254, "Params in command line error: \nlayer_height: ", false},
        {{"--datadir", "blocker/data", "--info"}, 254, "setup params error", false},
        {{"--metadata-name", "a;b", "--metadata-value", "x", "--info"}, 254, "[error] metadata_name should be the same size", true},
        {{"--clone-objects", "2", "--info", "cube.stl"}, 254, "clone_objects should be used with load_filaments", true},
        {{"--load-settings", "machine.json", "--info", "cube.stl"}, 254, "the option load_settings is not supported", true},
        {{"--load-defaultfila", "--info", "cube.stl"}, 254, "the option load_defaultfila is not supported", true},
        {{"--load-custom-gcodes", "gcodes.json", "--info", "cube.stl"}, 254, "the option load_custom_gcodes is not", true},
        {{"--downward-check", "cube.stl"}, 254, "the option downward_check is not supported", true},
        {{"--uptodate-filaments", "f.json", "--info"}, 254, "the option uptodate_filaments is not", true},
        {{"--load-assemble-list", "list.json", "--info"}, 254, "the option load_assemble_list is not", true},
        {{"--info", "missing.stl"}, 253, "No such file: missing.stl", true},
        {{"--info", "truncated.stl"}, 250, "truncated.stl: ", true},
        {{"--export-3mf", "out.3mf", "cube.stl"}, 248, "error: option not supported yet: export_3mf", true},
        {{"--export-stls", "blocker/sub", "cube.stl"}, 245, "Model export failed", true},
    };
    for (const auto &c : cases) {
        const test::ChildResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.front() << "\n" << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments.front() << "\n" << result.err;
        const size_t line = result.out.find(failure_line);
        EXPECT_EQ(line != std::string::npos, c.failure_line) << c.arguments.front() << "\n" << result.out;
        if (line != std::string::npos) {
            EXPECT_EQ(result.out.find(failure_line, line + 1), std::string::npos) << "one failure line only";
        }
    }
}

// The plate checks before slicing, each reached through the transforms and
// the arrangement that come before it.
TEST_F(CommandLineRun, RefusedSlicesExitWithTheirCode)
{
    TriangleMesh inside(its_make_cube(20, 20, 10));
    inside.translate(100, 100, 0);
    inside.write_stl_binary(m_folder.file("inside.stl"));
    TriangleMesh across_edge(its_make_cube(20, 20, 10));
    across_edge.translate(-10, 50, 0);
    across_edge.write_stl_binary(m_folder.file("edge.stl"));
    const struct {
        std::vector<std::string> arguments;
        int                      code;
        const char              *message; // in the log on standard error
    } cases[] = {
        {{"--slice", "-1", "cube.stl"}, -2, "invalid plate id -1, total 1"},
        {{"--repetitions", "3", "--slice", "0", "cube.stl"}, -2, "can not set repetitions when slice all."},
        // A model file has one plate only: its plate number goes back to 0.
        {{"--repetitions", "3", "--slice", "1", "cube.stl"}, -2, "can not set repetitions when slice all."},
        // 10 x 20 x 30 scaled by 4 is 120 mm tall; turned about x it lies down.
        {{"--scale", "4", "--ensure-on-bed", "--slice", "0", "cube.stl"}, -50, "Nothing to be sliced, Either the print is empty"},
        {{"--arrange", "0", "--slice", "0", "inside.stl", "edge.stl"}, -52, "Found Object edge.stl partly inside, can not be sliced."},
        {{"--mtcpp", "11", "--slice", "0", "cube.stl"}, -59, "plate 1: triangle count 12 exceeds the limit:11"},
    };
    for (const auto &c : cases) {
        const test::ChildResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.code & 0xff) << c.arguments.front() << " " << c.arguments[1] << "\n" << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments.front() << "\n" << result.err;
        EXPECT_NE(result.out.find(failure_line), std::string::npos) << c.arguments.front();
    }
}

// Transforms act in command order on every object; the model report shows
// the result (cube.stl is 10 x 20 x 30).
TEST_F(CommandLineRun, TransformsApplyInCommandOrder)
{
    TriangleMesh(its_make_cube(0.1, 0.1, 0.1)).write_stl_binary(m_folder.file("tiny.stl"));
    const struct {
        std::vector<std::string> transforms;
        const char              *file;
        const char              *x, *y, *z;
    } cases[] = {
        {{"--rotate-x", "90", "--rotate", "90"}, "cube.stl", "30.000000", "10.000000", "20.000000"},
        {{"--rotate", "90", "--rotate-x", "90"}, "cube.stl", "20.000000", "30.000000", "10.000000"},
        {{"--rotate-y", "90"}, "cube.stl", "30.000000", "20.000000", "10.000000"},
        {{"--scale", "2"}, "cube.stl", "20.000000", "40.000000", "60.000000"},
        // A model this small was saved in metres.
        {{"--convert-unit"}, "tiny.stl", "99.999999", "99.999999", "99.999999"},
        {{"--convert-unit"}, "cube.stl", "10.000000", "20.000000", "30.000000"},
        // Orientation lays the tall box down; only objects that asked for it,
        // and an assembled object is a new one.
        {{"--orient", "1"}, "cube.stl", "30.000000", "20.000000", "10.000000"},
        {{"--orient", "2"}, "cube.stl", "10.000000", "20.000000", "30.000000"},
        {{"--orient", "1", "--assemble"}, "cube.stl", "10.000000", "20.000000", "30.000000"},
        {{"--assemble", "--orient", "1"}, "cube.stl", "30.000000", "20.000000", "10.000000"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> arguments = c.transforms;
        arguments.insert(arguments.end(), {"--info", c.file});
        const test::ChildResult result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const auto values = report_values(result.out);
        EXPECT_EQ(values.at("size_x"), c.x) << c.transforms.front();
        EXPECT_EQ(values.at("size_y"), c.y) << c.transforms.front();
        EXPECT_EQ(values.at("size_z"), c.z) << c.transforms.front();
    }

    const test::ChildResult assembled = run({"--assemble", "--info", "cube.stl", "tiny.stl"});
    ASSERT_EQ(assembled.status, 0) << assembled.err;
    const size_t first = assembled.out.find("size_x = ");
    ASSERT_NE(first, std::string::npos) << assembled.out;
    EXPECT_EQ(assembled.out.find("size_x = ", first + 1), std::string::npos) << "one object\n" << assembled.out;
}

// The real case is 101 mm tall against a 100 mm default printer; lying on
// its side it passes every plate check.
TEST_F(CommandLineRun, TallSampleFitsOnceTurned)
{
    const std::string rear_case = sample("stl_binary/rear_case.stl");
    if (rear_case.empty())
        GTEST_SKIP() << "the sample models are not available";
    const test::ChildResult as_is = run({"--slice", "0", rear_case});
    EXPECT_EQ(as_is.status, -50 & 0xff) << as_is.err;
    const test::ChildResult turned = run({"--rotate-x", "90", "--ensure-on-bed", "--slice", "0", "--outputdir", "out", rear_case});
    EXPECT_EQ(turned.status, 0) << turned.err;
    EXPECT_TRUE(fs::exists(m_folder.file("out/plate_1.gcode")));
}

// Runs without a model build no plates and end as before.
TEST_F(CommandLineRun, RunsWithoutModelEndNormally)
{
    const test::ChildResult result = run({"--help", "--export-settings", "settings.json"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(m_folder.file("settings.json")));
    EXPECT_EQ(result.out.find(failure_line), std::string::npos);
}

TEST_F(CommandLineRun, InstalledLauncherRunsFromItsLink)
{
    const test::ChildResult install =
        test::run_child(ZINTRA_CMAKE_COMMAND, {"--install", ZINTRA_BUILD_DIR, "--prefix", m_folder.file("prefix")}, m_folder.path());
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    const test::ChildResult result = test::run_child(m_folder.file("prefix/bin/tolvar-slicer"), {"--info", "cube.stl"}, m_folder.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(report_values(result.out).at("number_of_facets"), "12");
}

TEST_F(CommandLineRun, LibraryExportsOnlyItsEntry)
{
    const fs::path library = fs::path(ZINTRA_LAUNCHER_PATH).parent_path() / "libtolvar-slicer.so";
    const test::ChildResult result = test::run_child("/usr/bin/nm", {"-D", "--defined-only", library.string()}, m_folder.path());
    if (result.status != 0)
        GTEST_SKIP() << "nm is not available: " << result.err;
    std::istringstream       lines(result.out);
    std::vector<std::string> symbols;
    for (std::string address, kind, name; lines >> address >> kind >> name;)
        symbols.push_back(name);
    EXPECT_EQ(symbols, std::vector<std::string>{"kivoslicer_main"});
}

} // namespace
} // namespace Zintra
