#include "geometry/ExPolygon.hpp"
#include "geometry/VoronoiSides.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::Geometry;

namespace {

Lines square_with_hole()
{
    ExPolygon island(Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } },
                     { Polygon{ { 300, 300 }, { 300, 700 }, { 700, 700 }, { 700, 300 } } });
    return island.lines();
}

std::vector<size_t> all_labels(const VoronoiDiagram &vd)
{
    std::vector<size_t> out;
    for (const auto &v : vd.vertices()) out.push_back(v.color());
    for (const auto &e : vd.edges()) out.push_back(e.color());
    for (const auto &c : vd.cells()) out.push_back(c.color());
    return out;
}

} // namespace

TEST(VoronoiSides, SquareWithHole)
{
    const Lines lines = square_with_hole();
    VoronoiDiagram vd;
    vd.build(lines.begin(), lines.end(), true);
    classify_sides(vd, lines);

    for (const VoronoiEdge &edge : vd.edges()) {
        EXPECT_NE(side_of(edge), VoronoiSide::unknown);
        if (edge.vertex1() == nullptr) {
            EXPECT_EQ(side_of(edge), VoronoiSide::outside);
            EXPECT_EQ(side_of(*edge.twin()), edge.is_primary() ? VoronoiSide::outside : VoronoiSide::contour);
        }
    }
    for (const VoronoiVertex &v : vd.vertices()) {
        const bool on_input = std::any_of(lines.begin(), lines.end(), [&](const Line &l) { return point_coincides(l.a, v); });
        const bool in_ring  = v.x() > 0 && v.x() < 1000 && v.y() > 0 && v.y() < 1000 && !(v.x() > 300 && v.x() < 700 && v.y() > 300 && v.y() < 700);
        if (on_input) {
            EXPECT_EQ(side_of(v), VoronoiSide::contour);
        } else if (in_ring) {
            EXPECT_EQ(side_of(v), VoronoiSide::inside) << v.x() << ", " << v.y();
        }
    }
    // The primary edges between the ring's vertices run inside.
    size_t inside_edges = 0;
    for (const VoronoiEdge &edge : vd.edges())
        inside_edges += edge.is_primary() && side_of(edge) == VoronoiSide::inside;
    EXPECT_GT(inside_edges, 8u);

    const auto first = all_labels(vd);
    classify_sides(vd, lines);
    EXPECT_EQ(all_labels(vd), first);
    reset_sides(vd);
    for (const auto label : all_labels(vd))
        EXPECT_EQ(label, size_t(VoronoiSide::unknown));
}

TEST(VoronoiSides, PointCoincidenceToleratesAFewUnitsInTheLastPlace)
{
    const double x = 1000.;
    EXPECT_TRUE(point_coincides(Point(1000, 0), VoronoiVertex(std::nextafter(x, 2000.), -0.)));
    double near = x, far = x;
    for (int i = 0; i < 128; ++i) near = std::nextafter(near, 0.);
    for (int i = 0; i < 129; ++i) far = std::nextafter(far, 0.);
    EXPECT_TRUE(point_coincides(Point(1000, 0), VoronoiVertex(near, 0.)));
    EXPECT_FALSE(point_coincides(Point(1000, 0), VoronoiVertex(far, 0.)));
    EXPECT_TRUE(point_coincides(Point(0, 0), VoronoiVertex(-0., 0.)));
}
