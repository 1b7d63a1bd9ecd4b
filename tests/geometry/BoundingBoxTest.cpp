#include "geometry/BoundingBox.hpp"
#include "geometry/Line.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

TEST(BoundingBox, DefinedOnlyWithExtentWhenBuiltFromPoints)
{
    const BoundingBox single(Points{ { 5, 5 } });
    EXPECT_EQ(single.min, Point(5, 5));
    EXPECT_EQ(single.max, Point(5, 5));
    EXPECT_FALSE(single.defined);
    EXPECT_FALSE(BoundingBox(Points{ { 0, 0 }, { 10, 0 } }).defined);
    EXPECT_FALSE(BoundingBox(Points{}).defined);
    EXPECT_TRUE(BoundingBox(Points{ { 0, 0 }, { 10, 1 } }).defined);

    BoundingBox grown;
    grown.merge(Point(5, 5));
    EXPECT_TRUE(grown.defined);

    // One segment, even axis-parallel, gives a defined box.
    EXPECT_TRUE(get_bounding_box(Lines{ Line({ 0, 0 }, { 10, 0 }) }).defined);
}

TEST(BoundingBox, MergeIgnoresUndefinedBoxes)
{
    BoundingBox defined_box(Points{ { 0, 0 }, { 10, 10 } });
    const BoundingBox undefined_box(Points{ { 50, 50 } });
    defined_box.merge(undefined_box);
    EXPECT_EQ(defined_box.max, Point(10, 10));

    BoundingBox empty;
    empty.merge(undefined_box);
    EXPECT_FALSE(empty.defined);
    empty.merge(defined_box);
    EXPECT_TRUE(empty.defined);
    EXPECT_EQ(empty.min, Point(0, 0));

    // A flat point list is merged as a box, so it changes nothing.
    defined_box.merge(Points{ { 100, 0 }, { 200, 0 } });
    EXPECT_EQ(defined_box.max, Point(10, 10));
}

TEST(BoundingBox, MeasuresAndInPlaceChanges)
{
    BoundingBox box(Point(-3, 0), Point(0, 2));
    EXPECT_EQ(box.center(), Point(-1, 1));
    EXPECT_EQ(box.size(), Point(3, 2));
    EXPECT_DOUBLE_EQ(box.radius(), 0.5 * std::sqrt(13.));

    BoundingBox grow(Point(0, 0), Point(10, 10));
    grow.offset(0.5);
    EXPECT_EQ(grow.min, Point(-1, -1));
    EXPECT_EQ(grow.max, Point(11, 11));
    grow.offset(-0.5);
    EXPECT_EQ(grow.min, Point(0, 0));

    BoundingBox s(Point(-3, 3), Point(7, 9));
    s.scale(0.5);
    EXPECT_EQ(s.min, Point(-1, 1));
    EXPECT_EQ(s.max, Point(3, 4));
}

TEST(BoundingBox, AlignToGrid)
{
    BoundingBox box(Point(-1, 5), Point(30, 30));
    box.align_to_grid(10);
    EXPECT_EQ(box.min, Point(-10, 0));
    EXPECT_EQ(box.max, Point(30, 30));

    BoundingBox exact(Point(-20, 20), Point(30, 30));
    exact.align_to_grid(10);
    EXPECT_EQ(exact.min, Point(-20, 20));

    EXPECT_THROW(box.align_to_grid(0), InvalidArgument);
    EXPECT_THROW(box.align_to_grid(-5), InvalidArgument);
}

TEST(BoundingBox, RotatedBoxes)
{
    const BoundingBox box(Point(0, 0), Point(10, 10));
    const BoundingBox r = box.rotated(std::numbers::pi / 2.);
    EXPECT_EQ(r.min, Point(-10, 0));
    EXPECT_EQ(r.max, Point(0, 10));
    EXPECT_TRUE(r.defined);

    const BoundingBox rc = box.rotated(std::numbers::pi, Point(5, 5));
    EXPECT_EQ(rc.min, Point(0, 0));
    EXPECT_EQ(rc.max, Point(10, 10));

    EXPECT_FALSE(get_bounding_box_rotated(Points{}, 1.).defined);
    const BoundingBox one = get_bounding_box_rotated(Points{ { 10, 0 } }, std::numbers::pi / 2.);
    EXPECT_TRUE(one.defined);
    EXPECT_EQ(one.min, Point(0, 10));
}

TEST(BoundingBox, ExtentsOfPointLists)
{
    EXPECT_FALSE(get_extents({}).defined);
    EXPECT_FALSE(get_extents({ Points{}, Points{} }).defined);
    const BoundingBox single = get_extents({ Points{ { 3, 4 } } });
    EXPECT_TRUE(single.defined);
    EXPECT_EQ(single.min, Point(3, 4));
    const BoundingBox both = get_extents({ Points{ { 3, 4 } }, Points{}, Points{ { -1, 9 }, { 0, 0 } } });
    EXPECT_EQ(both.min, Point(-1, 0));
    EXPECT_EQ(both.max, Point(3, 9));
}

TEST(BoundingBoxf, GrownPointByPoint)
{
    const BoundingBoxf one(Pointfs{ Vec2d(1, 2) });
    EXPECT_TRUE(one.defined);
    EXPECT_FALSE(BoundingBoxf(Pointfs{}).defined);
    const BoundingBoxf box(Pointfs{ Vec2d(1, 2), Vec2d(-1, 5) });
    EXPECT_EQ(box.min, Vec2d(-1, 2));
    EXPECT_EQ(box.max, Vec2d(1, 5));
    EXPECT_EQ(box.center(), Vec2d(0, 3.5));
}

TEST(BoundingBoxf3, ConstructionAndTransform)
{
    try {
        BoundingBoxf3 empty{ Pointf3s{} };
        FAIL() << "an empty list must throw";
    } catch (const InvalidArgument &e) {
        EXPECT_STREQ(e.what(), "Empty point set supplied to BoundingBox3Base constructor");
    }
    EXPECT_FALSE(BoundingBoxf3(Pointf3s{ Vec3d(0, 0, 1), Vec3d(1, 1, 1) }).defined);

    const BoundingBoxf3 cube(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    EXPECT_TRUE(cube.defined);
    EXPECT_DOUBLE_EQ(cube.max_size(), 1.);
    Transform3d t = Transform3d::Identity();
    t.rotate(Eigen::AngleAxisd(std::numbers::pi / 4., Eigen::Vector3d::UnitZ()));
    const BoundingBoxf3 r = cube.transformed(t);
    EXPECT_NEAR(r.size().x(), std::sqrt(2.), 1e-12);
    EXPECT_NEAR(r.size().y(), std::sqrt(2.), 1e-12);
    EXPECT_NEAR(r.size().z(), 1., 1e-12);
    EXPECT_TRUE(r.defined);
}
