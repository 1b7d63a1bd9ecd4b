#include "print/PathConflicts.hpp"

#include "print/Print.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

ExtrusionPath wall(const Points &points, ExtrusionRole role = ExtrusionRole::OuterWall)
{
    ExtrusionPath path(role);
    path.polyline.points = points;
    path.width           = 0.4f;
    path.height          = 0.2f;
    return path;
}

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

struct ConflictFixture
{
    Model model;
    Print print;

    // An object with one region per layer at the given heights, each layer
    // holding the given wall; support paths go into matching support layers.
    PrintObject *add_object(const std::string &name, const std::vector<double> &print_z, const ExtrusionPath &path,
                            bool as_support = false)
    {
        ModelObject *object = add_cube_object(model);
        object->name        = name;
        std::lock_guard<std::mutex> lock(print.state_mutex());
        PrintObject *print_object = print.add_object(std::make_unique<PrintObject>(
            &print, object, Transform3d::Identity(), PrintInstances{ { nullptr, object->instances.front(), Point() } }));
        double below = 0.;
        for (size_t i = 0; i < print_z.size(); ++i) {
            const double height = print_z[i] - below;
            if (as_support) {
                SupportLayer *layer = print_object->add_support_layer(int(i), 0, height, print_z[i]);
                layer->support_fills.entities.push_back(new ExtrusionPath(path));
            } else {
                Layer *layer = print_object->add_layer(int(i), height, print_z[i], print_z[i] - height / 2.);
                layer->add_region(&region)->perimeters.entities.push_back(new ExtrusionPath(path));
            }
            below = print_z[i];
        }
        return print_object;
    }

    PrintRegion region;
};

} // namespace

TEST(PathConflicts, CrossingWallsOfTwoObjects)
{
    ConflictFixture    f;
    const PrintObject *a = f.add_object("left", { 0.2, 0.4 }, wall({ mm(0, 5), mm(10, 5) }));
    const PrintObject *b = f.add_object("right", { 0.2, 0.4 }, wall({ mm(5, 0), mm(5, 10) }));
    std::optional<PathConflict> result;
    check_path_conflicts(result, { a, b }, std::nullopt);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->first_name == "left" ? result->second_name : result->first_name, "right");
    EXPECT_NEAR(result->height, 0., 1e-6);
    EXPECT_EQ(result->layer_index, -1);

    // One object alone is never checked.
    check_path_conflicts(result, { a }, std::nullopt);
    EXPECT_FALSE(result.has_value());
}

TEST(PathConflicts, TouchingEndsAndNearbyCrossings)
{
    struct Case
    {
        Points        second;
        ExtrusionRole role;
        bool          conflict;
    };
    // The first wall runs from (0, 5) to (10, 5).
    const Case cases[] = {
        { { mm(10, 5), mm(10, 10) }, ExtrusionRole::OuterWall, false },      // touches at an end
        { { mm(9.98, 0), mm(9.98, 10) }, ExtrusionRole::OuterWall, true },   // 0.02 mm inside both
        { { mm(5, 0), mm(5, 10) }, ExtrusionRole::Support, true },            // support against a wall keeps the wall's limit
    };
    for (const Case &c : cases) {
        ConflictFixture    f;
        const PrintObject *a = f.add_object("a", { 0.2 }, wall({ mm(0, 5), mm(10, 5) }));
        const PrintObject *b = f.add_object("b", { 0.2 }, wall(c.second, c.role));
        std::optional<PathConflict> result;
        check_path_conflicts(result, { a, b }, std::nullopt);
        EXPECT_EQ(result.has_value(), c.conflict);
    }

    // Two support paths crossing near their ends tolerate it.
    ConflictFixture    f;
    const PrintObject *a = f.add_object("a", { 0.2 }, wall({ mm(0, 5), mm(10, 5) }, ExtrusionRole::Support), true);
    const PrintObject *b = f.add_object("b", { 0.2 }, wall({ mm(5, 0), mm(5, 10) }, ExtrusionRole::Support), true);
    std::optional<PathConflict> result;
    check_path_conflicts(result, { a, b }, std::nullopt);
    EXPECT_FALSE(result.has_value());
}

TEST(PathConflicts, LowestLayerIsReportedWhateverTheTaskOrder)
{
    ConflictFixture     f;
    std::vector<double> heights;
    for (int i = 1; i <= 400; ++i)
        heights.push_back(0.2 * i);
    // The crossing wall exists only from layer 150 up.
    const PrintObject *a = f.add_object("a", heights, wall({ mm(0, 5), mm(10, 5) }));
    PrintObject       *b = f.add_object("b", heights, wall({ mm(20, 0), mm(20, 10) }));
    for (size_t i = 150; i < b->layers().size(); ++i) {
        auto *path = static_cast<ExtrusionPath *>(b->layers()[i]->get_region(0)->perimeters.entities.front());
        path->polyline.points = { mm(5, 0), mm(5, 10) };
    }
    for (int run = 0; run < 5; ++run) {
        std::optional<PathConflict> result;
        check_path_conflicts(result, { a, b }, std::nullopt);
        ASSERT_TRUE(result.has_value());
        EXPECT_NEAR(result->height, 0.2 * 150, 1e-4);
    }
}

TEST(PathConflicts, WipeTowerFootprint)
{
    ConflictFixture    f;
    const PrintObject *a = f.add_object("cube", { 0.2, 0.4 }, wall({ mm(0, 55), mm(100, 55) }));
    WipeTowerFootprint tower;
    tower.pos          = Vec2f(50.f, 50.f);
    tower.width        = 20.f;
    tower.depth        = 10.f;
    tower.height       = 0.4f;
    tower.layer_height = 0.2f;
    tower.brim_width   = 2.f;
    ASSERT_EQ(tower.extrusion_layers().size(), 2u);
    EXPECT_EQ(tower.extrusion_layers().front().size(), 2u);
    std::optional<PathConflict> result;
    check_path_conflicts(result, { a }, tower);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->first_name, "WipeTower");
    EXPECT_EQ(result->second_name, "cube");
    EXPECT_EQ(result->first_object, nullptr);

    tower.layer_height = 0.f;
    EXPECT_TRUE(tower.extrusion_layers().empty());
}

TEST(PathConflicts, GridWalkVisitsEveryCellOnce)
{
    const coord_t cell = scaled(1.);
    using Cells        = std::vector<std::pair<coord_t, coord_t>>;
    EXPECT_EQ(line_grid_cells(Line(mm(0.5, 0.5), mm(0.7, 0.2)), cell, cell), (Cells{ { 0, 0 } }));
    EXPECT_EQ(line_grid_cells(Line(mm(0.5, 0.5), mm(3.5, 0.5)), cell, cell), (Cells{ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } }));
    EXPECT_EQ(line_grid_cells(Line(mm(0.5, 3.5), mm(0.5, 1.5)), cell, cell), (Cells{ { 0, 3 }, { 0, 2 }, { 0, 1 } }));
    const Cells diagonal = line_grid_cells(Line(mm(0.5, 0.2), mm(2.5, 1.8)), cell, cell);
    EXPECT_EQ(diagonal.front(), (std::pair<coord_t, coord_t>{ 0, 0 }));
    EXPECT_EQ(diagonal.back(), (std::pair<coord_t, coord_t>{ 2, 1 }));
    EXPECT_EQ(diagonal.size(), 4u);
}
