#include "WrapperTestUtils.hpp"

#include "clipping/ClipperUtils.hpp"

#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

#include <functional>

using namespace Zintra;
using namespace Zintra::testing;
using ClipperLib::testing::rect;

namespace {

Polygon  box(coord_t x0, coord_t y0, coord_t x1, coord_t y1) { return Polygon(rect(x0, y0, x1, y1)); }
Surfaces as_surfaces(const ExPolygons &e)
{
    Surfaces out;
    for (const ExPolygon &x : e)
        out.emplace_back(SurfaceType::internal, x);
    return out;
}
SurfacesPtr pointers(Surfaces &s)
{
    SurfacesPtr out;
    for (Surface &x : s)
        out.push_back(&x);
    return out;
}

} // namespace

TEST(OffsetOperations, EmptyInputsGiveEmptyResults)
{
    const Polygons p;
    const ExPolygons e;
    Surfaces s;
    const SurfacesPtr sp;
    const std::vector<std::function<size_t()>> ops = {
        [&] { return offset_polygons(p, 10.f).size(); },
        [&] { return offset_polygons(e, -10.f).size(); },
        [&] { return offset_polygons(s, 10.f).size(); },
        [&] { return offset_polygons(sp, 10.f).size(); },
        [&] { return offset_polygons(ExPolygon(), 10.f).size(); },
        [&] { return offset_polygon(Polygon(), 10.f).size(); },
        [&] { return offset_polylines(Polylines(), 10.f, ClipperLib::join_round, 0.25, ClipperLib::end_open_round).size(); },
        [&] { return offset_to_expolygons(p, -10.f).size(); },
        [&] { return offset_to_expolygons(e, 10.f).size(); },
        [&] { return offset_to_expolygons(s, 10.f).size(); },
        [&] { return offset_to_expolygons(sp, 10.f).size(); },
        [&] { return stroke_outlines(p, 10.f).size(); },
        [&] { return offset_twice_polygons(e, 10.f, -10.f).size(); },
        [&] { return offset_twice_to_expolygons(e, 10.f, -10.f).size(); },
        [&] { return offset_twice_to_expolygons(s, 10.f, -10.f).size(); },
        [&] { return grow_then_shrink_polygons(p, 10.f, 10.f).size(); },
        [&] { return grow_then_shrink_to_expolygons(p, 10.f, 10.f).size(); },
        [&] { return grow_then_shrink_to_expolygons(s, 10.f, 10.f).size(); },
        [&] { return shrink_then_grow_polygons(p, 10.f, 10.f).size(); },
        [&] { return shrink_then_grow_polygons(e, 10.f, 10.f).size(); },
        [&] { return shrink_then_grow_polygons(s, 10.f, 10.f).size(); },
    };
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(ops[i](), 0u) << "operation " << i;
}

TEST(OffsetOperations, ZeroDelta)
{
    // Polygons take the shrink route: the union comes back.
    const Polygons overlapping{ square(0, 0, 100), square(50, 0, 100) };
    EXPECT_EQ(canonical(offset_polygons(overlapping, 0.f)), canonical(Polygons{ box(0, 0, 150, 100) }));
    // Islands are offset one by one and not unioned.
    const ExPolygons islands{ ExPolygon(square(0, 0, 100)), ExPolygon(square(50, 0, 100)) };
    EXPECT_EQ(canonical(offset_polygons(islands, 0.f)), canonical(overlapping));
}

TEST(OffsetOperations, IslandsWithHoles)
{
    const ExPolygon thin = ring(0, 0, 100, 20);
    EXPECT_TRUE(offset_polygons(thin, -60.f).empty()) << "shrunk beyond its half width";
    EXPECT_TRUE(offset_polygons(thin, -11.f).empty()) << "the grown hole covers the shrunk contour";
    EXPECT_EQ(canonical(offset_polygons(thin, -5.f)), canonical(Polygons{ box(5, 5, 95, 95), reversed(box(15, 15, 85, 85)) }));
    const ExPolygon small_hole = ring(0, 0, 100, 40);
    EXPECT_EQ(canonical(offset_polygons(small_hole, 15.f)), canonical(Polygons{ box(-15, -15, 115, 115) }));
    EXPECT_EQ(canonical(offset_polygons(small_hole, 5.f)), canonical(Polygons{ box(-5, -5, 105, 105), reversed(box(45, 45, 55, 55)) }));

    // Two islands that grow into each other merge only as a list.
    const ExPolygons pair{ ExPolygon(square(0, 0, 100)), ExPolygon(square(104, 0, 100)) };
    EXPECT_EQ(offset_polygons(pair, 3.f).size(), 1u);
    EXPECT_EQ(offset_polygons(pair[0], 3.f).size(), 1u);
    Surfaces surfaces = as_surfaces(pair);
    EXPECT_EQ(canonical(offset_polygons(surfaces, 3.f)), canonical(offset_polygons(pair, 3.f)));
    EXPECT_EQ(canonical(offset_polygons(pointers(surfaces), 3.f)), canonical(offset_polygons(pair, 3.f)));

    const ExPolygons expected{ ExPolygon(box(5, 5, 95, 95), { reversed(box(15, 15, 85, 85)) }) };
    Surfaces holed = as_surfaces({ thin });
    EXPECT_EQ(canonical(offset_to_expolygons(ExPolygons{ thin }, -5.f)), canonical(expected));
    EXPECT_EQ(canonical(offset_to_expolygons(holed, -5.f)), canonical(expected));
    EXPECT_EQ(canonical(offset_to_expolygons(pointers(holed), -5.f)), canonical(expected));
    EXPECT_EQ(canonical(offset_to_expolygons(thin, -5.f)), canonical(expected));
    EXPECT_EQ(canonical(offset_to_expolygons(Polygons{ thin.contour, thin.holes[0] }, -5.f)), canonical(expected));
}

TEST(OffsetOperations, SinglePathsAndStrokes)
{
    const Polygon ccw = square(0, 0, 100), cw = reversed(ccw);
    EXPECT_EQ(canonical(offset_polygon(ccw, 10.f)), canonical(Polygons{ box(-10, -10, 110, 110) }));
    const Polygons hole = offset_polygon(cw, 10.f);
    ASSERT_EQ(hole.size(), 1u);
    EXPECT_TRUE(hole[0].is_clockwise());
    EXPECT_EQ(canonical(hole), canonical(Polygons{ reversed(box(10, 10, 90, 90)) }));

    EXPECT_EQ(canonical(stroke_outlines(ccw, 20.f)), canonical(Polygons{ box(-10, -10, 110, 110), reversed(box(10, 10, 90, 90)) }));
    EXPECT_EQ(canonical(stroke_outlines(Polygons{ ccw }, 20.f)), canonical(stroke_outlines(ccw, 20.f)));

    const Polyline line{ { 0, 0 }, { 100, 0 } };
    EXPECT_EQ(canonical(offset_polyline(line, 10.f, ClipperLib::join_miter, 3., ClipperLib::end_open_butt)), canonical(Polygons{ box(0, -10, 100, 10) }));
    EXPECT_EQ(canonical(offset_polylines({ line, line }, 10.f, ClipperLib::join_miter, 3., ClipperLib::end_open_square)),
              canonical(Polygons{ box(-10, -10, 110, 10) }));
}

TEST(OffsetOperations, TwoOffsetsInARow)
{
    // Two squares 4 apart: growing by 3 and shrinking back closes the gap.
    const Polygons   near{ square(0, 0, 100), square(104, 0, 100) };
    const ExPolygons near_islands{ ExPolygon(near[0]), ExPolygon(near[1]) };
    EXPECT_EQ(canonical(grow_then_shrink_polygons(near, 3.f, 3.f)), canonical(Polygons{ box(0, 0, 204, 100) }));
    EXPECT_EQ(canonical(grow_then_shrink_to_expolygons(near, 3.f, 3.f)), canonical(ExPolygons{ ExPolygon(box(0, 0, 204, 100)) }));
    EXPECT_EQ(canonical(grow_then_shrink_to_expolygons(as_surfaces(near_islands), 3.f, 3.f)), canonical(ExPolygons{ ExPolygon(box(0, 0, 204, 100)) }));
    EXPECT_EQ(canonical(offset_twice_to_expolygons(near_islands, 3.f, -3.f)), canonical(ExPolygons{ ExPolygon(box(0, 0, 204, 100)) }));
    EXPECT_EQ(canonical(offset_twice_to_expolygons(as_surfaces(near_islands), 3.f, -3.f)), canonical(ExPolygons{ ExPolygon(box(0, 0, 204, 100)) }));
    EXPECT_EQ(canonical(offset_twice_polygons(near_islands, 3.f, -3.f)), canonical(Polygons{ box(0, 0, 204, 100) }));

    // A square with a strip 4 wide: shrinking by 3 and growing back drops the strip.
    const Polygons   flagged = union_polygons(Polygons{ square(0, 0, 100), box(100, 0, 300, 4) });
    const ExPolygons flagged_islands{ ExPolygon(flagged[0]) };
    for (const Polygons &out : { shrink_then_grow_polygons(flagged, 3.f, 3.f), shrink_then_grow_polygons(flagged_islands, 3.f, 3.f),
                                 shrink_then_grow_polygons(as_surfaces(flagged_islands), 3.f, 3.f) })
        EXPECT_EQ(canonical(out), canonical(Polygons{ square(0, 0, 100) }));
}

TEST(BooleanOperations, EmptyInputs)
{
    const Polygons   sq{ square(0, 0, 100), square(50, 50, 100) };
    const ExPolygons none;
    EXPECT_TRUE(difference_polygons(Polygons(), sq).empty());
    EXPECT_TRUE(intersection_to_expolygons(none, sq).empty());
    EXPECT_TRUE(difference_to_expolygons(none, sq).empty());
    EXPECT_EQ(canonical(difference_polygons(sq, Polygons())), canonical(union_polygons(sq)));
    EXPECT_EQ(union_polygons(sq).size(), 1u);
    EXPECT_TRUE(intersection_polygons(sq, Polygons()).empty());
}

TEST(BooleanOperations, SafetyOffset)
{
    const Polygons a{ square(0, 0, 100) }, b{ square(100, 0, 100) };
    EXPECT_EQ(canonical(difference_polygons(a, b)), canonical(a));
    EXPECT_EQ(canonical(difference_polygons(a, b, SafetyOffset::grow_clip)), canonical(Polygons{ box(0, 0, 90, 100) }));
    EXPECT_EQ(canonical(difference_to_expolygons(a, b, SafetyOffset::grow_clip)), canonical(ExPolygons{ ExPolygon(box(0, 0, 90, 100)) }));
    // An intersection keeps a band 10 wider around the clip region.
    const Polygons inner{ square(40, 40, 20) };
    EXPECT_EQ(canonical(intersection_polygons(a, inner, SafetyOffset::grow_clip)), canonical(Polygons{ square(30, 30, 40) }));
}

TEST(BooleanOperations, HolesXorAndUnions)
{
    const Polygons contour_and_hole{ square(0, 0, 100), reversed(square(20, 20, 60)) };
    const ExPolygons holed = union_to_expolygons(contour_and_hole);
    ASSERT_EQ(holed.size(), 1u);
    EXPECT_EQ(holed[0].holes.size(), 1u);
    const Polygons both_ccw{ square(0, 0, 100), square(20, 20, 60) };
    EXPECT_EQ(union_to_expolygons(both_ccw)[0].holes.size(), 0u);
    EXPECT_EQ(union_to_expolygons(both_ccw, ClipperLib::winding_even_odd)[0].holes.size(), 1u);
    EXPECT_EQ(canonical(union_polygons(both_ccw, ClipperLib::winding_even_odd)), canonical(Polygons{ square(0, 0, 100), reversed(square(20, 20, 60)) }));

    const ExPolygons list{ ring(0, 0, 100, 20), ExPolygon(square(500, 0, 100)) };
    const ExPolygons other{ ExPolygon(square(1000, 0, 100)) };
    EXPECT_TRUE(xor_to_expolygons(list, list).empty());
    EXPECT_EQ(canonical(xor_to_expolygons(list, other)), canonical(union_to_expolygons(list, other)));
    EXPECT_EQ(canonical(xor_to_expolygons(list, other[0])), canonical(union_to_expolygons(list, other)));
    EXPECT_EQ(canonical(union_to_expolygons(list, Polygons{ other[0].contour })), canonical(union_to_expolygons(list, other)));
    EXPECT_EQ(canonical(union_to_expolygons(as_surfaces(list))), canonical(list));
    EXPECT_EQ(canonical(union_polygons(list)), canonical(union_polygons(contour_and_hole, Polygons{ square(500, 0, 100) })));

    const Polygons first{ square(0, 0, 100) }, second{ square(50, 0, 100), square(500, 0, 10) };
    EXPECT_EQ(canonical(union_polygons(first, second)), canonical(union_polygons(Polygons{ first[0], second[0], second[1] })));
    EXPECT_EQ(first.size(), 1u);
}

TEST(BooleanOperations, EveryInputKindAgrees)
{
    // A ring minus (or cut by) a square over its right side, through every overload.
    const ExPolygon  subject = ring(0, 0, 100, 20);
    const ExPolygons subjects{ subject };
    Surfaces         surfaces = as_surfaces(subjects);
    const SurfacesPtr subject_ptrs = pointers(surfaces);
    const Polygons   subject_polys{ subject.contour, subject.holes[0] };
    const Polygon    clip_poly = box(50, -10, 150, 110);
    const Polygons   clip{ clip_poly };
    const ExPolygons clips{ ExPolygon(clip_poly) };
    Surfaces         clip_surfaces = as_surfaces(clips);

    const auto diff = canonical(difference_to_expolygons(subjects, clip));
    EXPECT_DOUBLE_EQ(total_area(difference_to_expolygons(subjects, clip)), 50. * 100. - 30. * 60.);
    for (const ExPolygons &r : { difference_to_expolygons(subjects, clips), difference_to_expolygons(subjects, clip_surfaces),
                                 difference_to_expolygons(subject_ptrs, clips), difference_to_expolygons(subject_ptrs, clip),
                                 difference_to_expolygons(subject_polys, clip), difference_to_expolygons(subject_polys, clips),
                                 difference_to_expolygons(subject_polys, clip_surfaces), difference_to_expolygons(surfaces, clip_surfaces),
                                 difference_to_expolygons(surfaces, clips), difference_to_expolygons(surfaces, clip),
                                 difference_to_expolygons(subject, clip), difference_to_expolygons(subject, clip_poly) })
        EXPECT_EQ(canonical(r), diff);
    const auto cut = canonical(intersection_to_expolygons(subjects, clip));
    for (const ExPolygons &r : { intersection_to_expolygons(subjects, clips), intersection_to_expolygons(subjects, clips[0]),
                                 intersection_to_expolygons(subject_ptrs, clips), intersection_to_expolygons(subject_polys, clip),
                                 intersection_to_expolygons(subject_polys, clips), intersection_to_expolygons(surfaces, clip_surfaces),
                                 intersection_to_expolygons(surfaces, clips), intersection_to_expolygons(surfaces, clip),
                                 intersection_to_expolygons(subject, clips[0]), intersection_to_expolygons(subject, clips),
                                 intersection_to_expolygons(subject, clip) })
        EXPECT_EQ(canonical(r), cut);
    const auto diff_polys = canonical(difference_polygons(subject_polys, clip));
    for (const Polygons &r : { difference_polygons(subject_polys, clips), difference_polygons(subjects, clips), difference_polygons(subjects, clip),
                               difference_polygons(surfaces, clip) })
        EXPECT_EQ(canonical(r), diff_polys);
    const auto cut_polys = canonical(intersection_polygons(subject_polys, clip));
    for (const Polygons &r : { intersection_polygons(subject_polys, clips[0]), intersection_polygons(subject_polys, clip_poly),
                               intersection_polygons(subjects, clips), intersection_polygons(subjects, clip), intersection_polygons(surfaces, clip),
                               intersection_polygons(surfaces, clips), intersection_polygons(subject, clips[0]) })
        EXPECT_EQ(canonical(r), cut_polys);
    EXPECT_EQ(canonical(difference_polygons(subject.contour, clip_poly)), canonical(Polygons{ box(0, 0, 50, 100) }));
    EXPECT_EQ(canonical(intersection_polygons(subject.contour, clip_poly)), canonical(Polygons{ box(50, 0, 100, 100) }));
    // The clip less the ring: one C-shaped piece around the ring's right side and one in its hole.
    const ExPolygons rest = difference_to_expolygons(clip_poly, subjects);
    EXPECT_EQ(rest.size(), 2u);
    EXPECT_DOUBLE_EQ(total_area(rest), 100. * 120. - (50. * 100. - 30. * 60.));
}

TEST(BooleanOperations, PreclippedFormsMatchThePlainOnes)
{
    const Polygons subject{ square(0, 0, 1000), square(3000, 0, 1000) };
    const Polygons clip{
        box(500, -5000, 600, 5000),        // crosses the box
        box(-20000, 20000, -10000, 30000), // wholly outside
        box(-9000, -9000, 9000, 9000),     // contains the box
        Polygon{ { 900, 500 }, { 50000, 400 }, { 50000, 600 } },
    };
    for (const Polygons &c : { Polygons{ clip[0] }, Polygons{ clip[1] }, Polygons{ clip[2] }, Polygons{ clip[3] }, clip }) {
        for (SafetyOffset safety : { SafetyOffset::none, SafetyOffset::grow_clip }) {
            EXPECT_EQ(canonical(difference_polygons_preclipped(subject, c, safety)), canonical(difference_polygons(subject, c, safety)));
            EXPECT_EQ(canonical(intersection_polygons_preclipped(subject, c, safety)), canonical(intersection_polygons(subject, c, safety)));
        }
    }
}

TEST(ClipperUtils, SameResultsFromManyThreads)
{
    std::vector<ExPolygons> inputs;
    std::mt19937            rng(11);
    for (int i = 0; i < 64; ++i) {
        ExPolygons layer;
        for (int k = 0; k < 6; ++k)
            layer.emplace_back(Polygon(ClipperLib::testing::random_star(rng, 3000 * k, 1000 * (i % 5), 400, 1500, 40)));
        inputs.push_back(std::move(layer));
    }
    auto work = [&](size_t i) {
        const ExPolygons grown = offset_to_expolygons(inputs[i], 200.f);
        return std::make_pair(grown, difference_to_expolygons(grown, offset_polygons(inputs[(i + 1) % inputs.size()], -100.f)));
    };
    std::vector<std::pair<ExPolygons, ExPolygons>> serial(inputs.size()), parallel(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        serial[i] = work(i);
    tbb::parallel_for(size_t(0), inputs.size(), [&](size_t i) { parallel[i] = work(i); });
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(canonical(parallel[i].first), canonical(serial[i].first)) << i;
        EXPECT_EQ(canonical(parallel[i].second), canonical(serial[i].second)) << i;
    }
}
