#include "clipping/ClipperUtils.hpp"
#include "mesh/TriangleMesh.hpp"
#include "mesh/TriangleMeshSlicer.hpp"
#include "perimeters/arachne/WallToolPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Zintra;
using namespace Zintra::Arachne;

// Every layer of a thin-walled enclosure: each island that can hold a bead gets walls.
TEST(WallToolPathsSample, EveryRearCaseIslandWiderThanABeadGetsWalls)
{
    const std::string path = std::string(ZINTRA_TESTDATA_DIR) + "/stl-cases/stl_binary/rear_case.stl";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "sample file missing";
    TriangleMesh mesh;
    ASSERT_TRUE(mesh.read_stl_file(path));
    const BoundingBoxf3 box = mesh.bounding_box();
    std::vector<float>  heights;
    for (double z = box.min.z() + 0.1; z < box.max.z(); z += 0.2)
        heights.push_back(float(z));
    const std::vector<ExPolygons> layers = slice_mesh_ex(mesh.its, heights, MeshSliceSettingsEx{});

    WallPlannerSettings settings;
    settings.min_bead_width         = 0.34f;
    settings.min_feature_size       = 0.1f;
    settings.wall_transition_length = 0.4f;
    settings.wall_transition_angle  = 10.f;
    const coord_t bead = scaled(0.45);
    size_t        islands = 0;
    for (size_t layer = 0; layer < layers.size(); ++layer)
        for (const ExPolygon &island : layers[layer]) {
            Polygons outline{ island.contour };
            outline.insert(outline.end(), island.holes.begin(), island.holes.end());
            if (offset_polygons(outline, -float(bead) / 2.f).empty())
                continue;
            ++islands;
            WallToolPaths planner(outline, bead, bead, 2, 0, 0.2, settings);
            EXPECT_FALSE(planner.getWallLines().empty()) << "layer " << layer;
        }
    EXPECT_GT(islands, 0u);
}
