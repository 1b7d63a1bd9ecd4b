// The slice road run in this process, where the state it leaves is visible.
#include "cli/CLI.hpp"
#include "helpers/TempFolder.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

int run_cli(const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv{ "tolvar-slicer" };
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    CLI cli;
    return cli.run(int(argv.size()) - 1, argv.data());
}

// A plain model brings no filament files; the per-extruder table still gets
// the configuration's filaments before slicing.
TEST(SlicePlates, ExtruderTableFilledWithoutFilamentFiles)
{
    test::TempFolder folder;
    TriangleMesh(its_make_cube(20, 20, 10)).write_stl_binary(folder.file("cube.stl"));
    Model::extruder_params.clear();
    run_cli({ "--before-layer-change-gcode", "G92 E0", "--slice", "0", folder.file("cube.stl") });
    EXPECT_FALSE(Model::extruder_params.empty());
}

} // namespace
} // namespace Zintra
