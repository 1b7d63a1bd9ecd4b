#include "geometry/PathBoundingBox.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

TEST(PathBoundingBox, OutlineOfABox)
{
    const BoundingBox box(Point(0, 0), Point(10, 5));
    const Polygon     outline = box.polygon();
    EXPECT_EQ(outline.points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } }));
    EXPECT_TRUE(outline.is_counter_clockwise());
    Polygon into{ Point(9, 9) };
    box.polygon(&into);
    EXPECT_EQ(into.points, outline.points);
}

TEST(PathBoundingBox, FootprintOfRealBoxes)
{
    mm_per_unit = 0.000001;
    const BoundingBoxf3 box(Vec3d(-1.5, 0.25, 0.), Vec3d(2., 3.0000009, 4.));
    EXPECT_EQ(box.polygon(false).points, (Points{ { -1, 0 }, { 2, 0 }, { 2, 3 }, { -1, 3 } }));
    EXPECT_EQ(box.polygon(true).points, (Points{ { -1500000, 250000 }, { 2000000, 250000 }, { 2000000, 3000000 }, { -1500000, 3000000 } }));
    const BoundingBox3Base<Vec3f> boxf(Vec3f(0.f, 0.f, 0.f), Vec3f(1.f, 2.f, 3.f));
    EXPECT_EQ(boxf.polygon(true).points[2], Point(1000000, 2000000));
}

TEST(PathBoundingBox, BoxesOfPaths)
{
    const Polygon square{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    // Both slivers have no area; only the flat one lacks extent on an axis and is ignored.
    const Polygon diagonal{ { 20, 20 }, { 30, 30 }, { 40, 40 } };
    const Polygon flat{ { 20, 5 }, { 30, 5 }, { 40, 5 } };
    EXPECT_FALSE(get_bounding_box(Polygons{}).defined);
    EXPECT_FALSE(get_bounding_box(Polylines{}).defined);

    const BoundingBox with_flat = get_bounding_box(Polygons{ square, flat });
    EXPECT_EQ(with_flat.min, Point(0, 0));
    EXPECT_EQ(with_flat.max, Point(10, 10));
    EXPECT_EQ(get_bounding_box(Polygons{ square, diagonal }).max, Point(40, 40));

    // The second polyline has extent in x alone: ignored.
    const BoundingBox lines = get_bounding_box(Polylines{ Polyline{ { 0, 0 }, { 10, 10 } }, Polyline{ { 50, 5 }, { 60, 5 } } });
    EXPECT_EQ(lines.max, Point(10, 10));
    EXPECT_EQ(get_bounding_box(Polyline{ { 0, 0 }, { 10, 10 } }).max, Point(10, 10));
    EXPECT_FALSE(get_bounding_box(Polyline{ { 0, 0 }, { 10, 0 } }).defined);

    const std::vector<BoundingBox> boxes = get_bounding_boxes({ square, flat });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].defined);
    EXPECT_FALSE(boxes[1].defined);

    const BoundingBox rotated = get_bounding_box_rotated(Polygons{ square, flat }, std::numbers::pi / 2.);
    EXPECT_EQ(rotated.min, Point(-10, 0));
    EXPECT_EQ(rotated.max, Point(0, 40));
    EXPECT_FALSE(get_bounding_box_rotated(Polygons{}, 1.).defined);
}
