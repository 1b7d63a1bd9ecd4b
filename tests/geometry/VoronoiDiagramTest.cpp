#include "geometry/VoronoiDiagram.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <type_traits>

using namespace Zintra;
using namespace Zintra::Geometry;
using Issue       = VoronoiDiagram::Issue;
using RepairState = VoronoiDiagram::RepairState;

static_assert(!std::is_copy_constructible_v<VoronoiDiagram> && !std::is_move_constructible_v<VoronoiDiagram> &&
              !std::is_copy_assignable_v<VoronoiDiagram> && !std::is_move_assignable_v<VoronoiDiagram>);

namespace {

const Lines square = Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } }.lines();

// A record that carries its segment in a Line member, as the painted-region code does.
struct LineCarrierRecord
{
    Line        line;
    int32_t     color = 0;
    int32_t     from_color = 0;
    const void *owner = nullptr;
};

void expect_twins_adjacent(const VoronoiDiagram &vd)
{
    for (size_t i = 0; i + 1 < vd.edges().size(); i += 2) {
        EXPECT_EQ(vd.edges()[i].twin(), &vd.edges()[i + 1]);
        EXPECT_EQ(vd.edges()[i + 1].twin(), &vd.edges()[i]);
    }
}

size_t count_vertices_at(const VoronoiDiagram &vd, double x, double y)
{
    return std::count_if(vd.vertices().begin(), vd.vertices().end(), [&](const VoronoiVertex &v) { return v.x() == x && v.y() == y; });
}

} // namespace

TEST(VoronoiDiagram, StatesAfterBuilding)
{
    VoronoiDiagram vd;
    EXPECT_EQ(vd.state(), RepairState::unknown);
    EXPECT_EQ(vd.issue(), Issue::unknown);

    const Lines empty;
    vd.build(empty.begin(), empty.end(), true);
    EXPECT_EQ(vd.state(), RepairState::not_needed);
    EXPECT_EQ(vd.issue(), Issue::none);
    EXPECT_TRUE(vd.cells().empty());

    vd.build(square.begin(), square.end(), false);
    EXPECT_EQ(vd.state(), RepairState::unknown);
    EXPECT_EQ(vd.issue(), Issue::unknown);

    vd.build(square.begin(), square.end(), true);
    EXPECT_EQ(vd.state(), RepairState::not_needed);
    EXPECT_EQ(vd.issue(), Issue::none);
    EXPECT_FALSE(vd.is_own_copy_in_use());
    EXPECT_EQ(vd.cells().size(), 8u);
    EXPECT_EQ(count_vertices_at(vd, 500., 500.), 1u);
}

TEST(VoronoiDiagram, AllSegmentRecordsBuildTheSameDiagram)
{
    const Polygons polygons{ Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } } };
    std::vector<LineCarrierRecord> records;
    Arachne::PolygonSegmentRefs    refs;
    for (uint32_t i = 0; i < square.size(); ++i) {
        records.push_back({ square[i] });
        refs.emplace_back(&polygons, 0, i);
    }
    VoronoiDiagram from_lines, from_records, from_refs;
    from_lines.build(square.begin(), square.end(), true);
    from_records.build(records.begin(), records.end(), true);
    from_refs.build(refs.begin(), refs.end(), true);
    EXPECT_EQ(from_records.edges().size(), from_lines.edges().size());
    EXPECT_EQ(from_refs.vertices().size(), from_lines.vertices().size());
    EXPECT_EQ(from_records.state(), RepairState::not_needed);
}

TEST(VoronoiDiagram, RefusesCoordinatesBeyond32BitsAndKeepsItsDiagram)
{
    VoronoiDiagram vd;
    vd.build(square.begin(), square.end(), true);
    const size_t edges = vd.edges().size();
    // The most negative 32-bit value is refused as well: the builder negates coordinates.
    for (const Point far : { Point(int64_t(1) << 31, 0), Point(0, -(int64_t(1) << 31)), Point(int64_t(1) << 32, 0) }) {
        const Lines bad{ Line({ 0, 0 }, far), Line(far, { 0, 10 }) };
        EXPECT_THROW(vd.build(bad.begin(), bad.end(), true), InvalidArgument);
    }
    EXPECT_EQ(vd.edges().size(), edges);
    EXPECT_EQ(vd.state(), RepairState::not_needed);

    // The symmetric 32-bit extremes themselves are accepted.
    const int64_t hi = std::numeric_limits<int32_t>::max(), lo = -hi;
    const Lines edge_of_range{ Line({ lo, lo }, { hi, lo }), Line({ hi, lo }, { hi, hi }) };
    EXPECT_NO_THROW(vd.build(edge_of_range.begin(), edge_of_range.end(), false));
}

TEST(VoronoiDiagram, RotatedRebuildRestoresInputPointsExactly)
{
    const Lines outline = Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 300 }, { 700, 1000 }, { 0, 1000 } }.lines();
    VoronoiDiagram plain;
    plain.build(outline.begin(), outline.end(), true);

    VoronoiDiagram vd;
    vd.build(outline.begin(), outline.end(), true);
    EXPECT_EQ(vd.rebuild_rotated(outline.begin(), outline.end(), std::numbers::pi / 6), Issue::none);
    EXPECT_TRUE(vd.is_own_copy_in_use());
    EXPECT_EQ(vd.vertices().size(), plain.vertices().size());
    EXPECT_EQ(vd.edges().size(), plain.edges().size());
    expect_twins_adjacent(vd);
    for (const Line &l : outline)
        EXPECT_EQ(count_vertices_at(vd, double(l.a.x), double(l.a.y)), 1u);
    for (const VoronoiVertex &v : vd.vertices()) {
        EXPECT_EQ(v.color(), 0u);
        const bool near_plain = std::any_of(plain.vertices().begin(), plain.vertices().end(),
                                            [&](const VoronoiVertex &p) { return std::hypot(p.x() - v.x(), p.y() - v.y()) < 2.; });
        EXPECT_TRUE(near_plain) << v.x() << ", " << v.y();
    }
    EXPECT_EQ(vd.check_segment_cells(outline.begin(), outline.end()), Issue::none);
    EXPECT_EQ(vd.repair_by_rotation(outline.begin(), outline.end()), Issue::none);

    // A new build drops the own copy again.
    vd.build(square.begin(), square.end(), true);
    EXPECT_FALSE(vd.is_own_copy_in_use());
    EXPECT_EQ(vd.state(), RepairState::not_needed);
    EXPECT_EQ(vd.cells().size(), 8u);
}

TEST(VoronoiDiagram, RotationThatWouldLeave32BitsIsNotAttempted)
{
    const int64_t hi = std::numeric_limits<int32_t>::max();
    const Lines corner{ Line({ 0, 0 }, { hi, hi }), Line({ hi, hi }, { 0, hi }), Line({ 0, hi }, { 0, 0 }) };
    VoronoiDiagram vd;
    vd.build(corner.begin(), corner.end(), false);
    const size_t edges = vd.edges().size();
    EXPECT_EQ(vd.rebuild_rotated(corner.begin(), corner.end(), std::numbers::pi / 6), Issue::unknown);
    EXPECT_FALSE(vd.is_own_copy_in_use());
    EXPECT_EQ(vd.edges().size(), edges);
}

TEST(VoronoiDiagram, AdoptionKeepsOrderLinksAndColours)
{
    boost::polygon::voronoi_builder<int32_t> builder;
    for (const Line &l : square)
        builder.insert_segment(int32_t(l.a.x), int32_t(l.a.y), int32_t(l.b.x), int32_t(l.b.y));
    VD library;
    builder.construct(&library);
    library.edges()[3].color(5);

    VoronoiDiagram vd;
    vd.adopt_diagram(library);
    ASSERT_EQ(vd.edges().size(), library.edges().size());
    expect_twins_adjacent(vd);
    EXPECT_EQ(vd.edges()[3].color(), 5u);
    for (size_t i = 0; i < library.edges().size(); ++i) {
        const VoronoiEdge &a = library.edges()[i], &b = vd.edges()[i];
        EXPECT_EQ(a.is_primary(), b.is_primary());
        EXPECT_EQ(a.next() - library.edges().data(), b.next() - vd.edges().data());
        EXPECT_EQ(a.cell() - library.cells().data(), b.cell() - vd.cells().data());
        EXPECT_EQ(a.vertex0() == nullptr, b.vertex0() == nullptr);
    }
    for (size_t i = 0; i < library.cells().size(); ++i)
        EXPECT_EQ(library.cells()[i].source_category(), vd.cells()[i].source_category());
}

TEST(VoronoiDiagram, FailedRepairThenFlawlessRebuild)
{
    // An open corner: its segment cells are unbounded, so every check finds a missing vertex.
    const Lines corner{ Line({ 0, 0 }, { 1000, 0 }), Line({ 1000, 0 }, { 1000, 1000 }) };
    VoronoiDiagram vd;
    vd.build(corner.begin(), corner.end(), true);
    EXPECT_EQ(vd.state(), RepairState::failed);
    EXPECT_EQ(vd.issue(), Issue::missing_vertex);
    EXPECT_TRUE(vd.is_own_copy_in_use());
    EXPECT_FALSE(vd.edges().empty());
    expect_twins_adjacent(vd);

    vd.build(square.begin(), square.end(), true);
    EXPECT_EQ(vd.state(), RepairState::not_needed);
    EXPECT_FALSE(vd.is_own_copy_in_use());
    EXPECT_EQ(vd.cells().size(), 8u);
}
