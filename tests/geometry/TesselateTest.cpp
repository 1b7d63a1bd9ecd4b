#include "geometry/Tesselate.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

Polygon square_mm(double x0, double y0, double size)
{
    const coord_t a = scaled(x0), b = scaled(y0), s = scaled(size);
    return Polygon{ { a, b }, { a + s, b }, { a + s, b + s }, { a, b + s } };
}

ExPolygon square_with_hole()
{
    Polygon hole = square_mm(3., 3., 4.);
    hole.reverse();
    return ExPolygon(square_mm(0., 0., 10.), { hole });
}

// Signed area of the triangle at index i (counter-clockwise positive), in mm^2.
template<typename V> double triangle_area(const std::vector<V> &v, size_t i)
{
    return 0.5 * ((v[i + 1].x() - v[i].x()) * (v[i + 2].y() - v[i].y()) - (v[i + 2].x() - v[i].x()) * (v[i + 1].y() - v[i].y()));
}

template<typename V> double total_area(const std::vector<V> &v)
{
    double sum = 0.;
    for (size_t i = 0; i < v.size(); i += 3)
        sum += triangle_area(v, i);
    return sum;
}

} // namespace

TEST(Tesselate, SquareAtHeightCounterClockwiseAndFlipped)
{
    const ExPolygon square(square_mm(0., 0., 10.));
    const std::vector<Vec3d> tris = tessellate_expolygon_at_height(square, 2.5, false);
    ASSERT_EQ(tris.size(), 6u);
    for (const Vec3d &v : tris)
        EXPECT_EQ(v.z(), 2.5);
    for (size_t i = 0; i < tris.size(); i += 3)
        EXPECT_GT(triangle_area(tris, i), 0.);
    EXPECT_NEAR(total_area(tris), 100., 1e-9);

    const std::vector<Vec3d> flipped = tessellate_expolygon_at_height(square, 2.5, true);
    ASSERT_EQ(flipped.size(), 6u);
    EXPECT_NEAR(total_area(flipped), -100., 1e-9);
}

TEST(Tesselate, HoleStaysEmpty)
{
    const std::vector<Vec2d> tris = tessellate_expolygon_vec2d(square_with_hole(), false);
    EXPECT_EQ(tris.size(), 24u);
    EXPECT_NEAR(total_area(tris), 84., 1e-9);
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vec2d c = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.;
        EXPECT_FALSE(c.x() > 3. && c.x() < 7. && c.y() > 3. && c.y() < 7.);
    }
}

TEST(Tesselate, ListsKeepIslandsApartAndInOrder)
{
    const ExPolygons islands{ ExPolygon(square_mm(0., 0., 1.)), square_with_hole() };
    const std::vector<Vec2f> tris = tessellate_expolygons_2d(islands, false);
    ASSERT_EQ(tris.size(), 30u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_LE(tris[i].x(), 1.f);
    EXPECT_NEAR(total_area(tris), 85., 1e-3);
    EXPECT_NEAR(total_area(tessellate_expolygons_vec2d(islands, true)), -85., 1e-9);
    EXPECT_TRUE(tessellate_expolygons_at_height({}, 1., false).empty());
    EXPECT_EQ(tessellate_expolygon_2d(square_with_hole(), false).size(), 24u);
}

TEST(Tesselate, SelfCrossingContourGetsCombinedVertices)
{
    // A bow tie: the crossing at (5, 5) mm is made by the tessellator.
    const Polygon bow{ { 0, 0 }, { scaled(10.), scaled(10.) }, { scaled(10.), 0 }, { 0, scaled(10.) } };
    const std::vector<Vec3d> tris = tessellate_expolygon_at_height(ExPolygon(bow), 1., false);
    ASSERT_EQ(tris.size(), 6u);
    const size_t at_crossing = std::count_if(tris.begin(), tris.end(), [](const Vec3d &v) {
        return std::abs(v.x() - 5.) < 1e-9 && std::abs(v.y() - 5.) < 1e-9 && v.z() == 1.;
    });
    EXPECT_EQ(at_crossing, 2u);
    EXPECT_NEAR(std::abs(triangle_area(tris, 0)) + std::abs(triangle_area(tris, 3)), 50., 1e-9);
}
