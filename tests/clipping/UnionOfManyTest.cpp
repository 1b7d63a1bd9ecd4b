#include "clipping/ClipperUtils.hpp"
#include "clipping/UnionOfMany.hpp"

#include "WrapperTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zintra;
using namespace Zintra::testing;

namespace {

// count stars scattered so that they overlap a few deep, as supports and
// brims of many objects do.
Polygons scattered_stars(int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(0., 1e6 * std::sqrt(double(count)));
    Polygons out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(ClipperLib::testing::random_star(rng, coord_t(pos(rng)), coord_t(pos(rng)), 0.6e6, 1.5e6, 30));
    return out;
}

// The union of one engine run over all inputs: the reference.
Polygons single_run_union(const Polygons &polygons, ClipperLib::WindingRule fill)
{
    ClipperLib::Clipper clipper;
    clipper.add_paths(paths_of(polygons), ClipperLib::role_subject, true);
    ClipperLib::ClipPaths out;
    clipper.execute(ClipperLib::clip_union, out, fill, fill);
    return paths_to_polygons(out);
}

// The area that exactly one of the two covers.
double area_between(const Polygons &a, const Polygons &b)
{
    return total_area(difference_polygons(a, b)) + total_area(difference_polygons(b, a));
}

} // namespace

// Overlapping stars: the divided union covers the region of one engine run.
// Crossing points of merged results are rounded once more, so vertices may
// move by a unit; the regions differ by no more than that along the outline.
TEST(UnionOfMany, OverlappingPolygonsGiveTheSingleRunRegion)
{
    for (int count : {300, 1500}) {
        const Polygons stars = scattered_stars(count, uint32_t(count));
        const Polygons expected = single_run_union(stars, ClipperLib::winding_non_zero);
        const Polygons divided = union_polygons(stars);
        double outline = 0.;
        for (const Polygon &p : expected)
            outline += p.length();
        EXPECT_NEAR(total_area(divided), total_area(expected), outline * 2.) << count;
        EXPECT_LT(area_between(divided, expected), outline * 2.) << count;
        const ExPolygons islands = union_to_expolygons(stars);
        EXPECT_NEAR(total_area(islands), total_area(expected), outline * 2.) << count;
        size_t rings = 0;
        for (const ExPolygon &island : islands)
            rings += 1 + island.holes.size();
        EXPECT_EQ(rings, expected.size()) << count;
    }
}

// Islands with holes, some nested in others' holes, some touching: every ring
// comes out as one engine run gives it.
TEST(UnionOfMany, SeparateAndNestedIslandsKeepTheirRings)
{
    ExPolygons islands;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            const coord_t x = i * 1000, y = j * 1000;
            islands.push_back(ring(x, y, 900, 200));
            if ((i + j) % 3 == 0)
                islands.push_back(ExPolygon(square(x + 300, y + 300, 300)));
            if ((i + j) % 5 == 0)
                islands.push_back(ExPolygon(square(x + 900, y, 100)));
        }
    ASSERT_GE(islands.size(), union_of_many_min_inputs);
    Polygons rings;
    for (const ExPolygon &island : islands) {
        rings.push_back(island.contour);
        rings.insert(rings.end(), island.holes.begin(), island.holes.end());
    }
    const Polygons expected = single_run_union(rings, ClipperLib::winding_non_zero);
    EXPECT_EQ(canonical(union_polygons(islands)), canonical(expected));
    const ExPolygons united = union_to_expolygons(islands);
    EXPECT_EQ(canonical(united), canonical(union_to_expolygons(single_run_union(rings, ClipperLib::winding_non_zero))));
}

// Where groups could cancel each other (clockwise rings, holes outside their
// island) or under the even-odd rule, the union is the single run's.
TEST(UnionOfMany, InputsThatCouldCancelTakeTheSingleRun)
{
    Polygons stars = scattered_stars(400, 5);
    for (size_t i = 0; i < stars.size(); i += 7)
        stars[i].reverse();
    std::vector<UnionInput> inputs;
    for (const Polygon &star : stars)
        inputs.push_back({&star, nullptr});
    for (const auto fill : {ClipperLib::winding_non_zero, ClipperLib::winding_positive, ClipperLib::winding_even_odd}) {
        EXPECT_FALSE(union_of_many(inputs, fill)) << fill;
        EXPECT_EQ(canonical(union_polygons(stars, fill)), canonical(single_run_union(stars, fill))) << fill;
    }
    ExPolygons stray;
    for (int i = 0; i < 300; ++i)
        stray.push_back(ExPolygon(square(i * 1000, 0, 500), {reversed(square(i * 1000, 2000, 100))}));
    Polygons rings;
    for (const ExPolygon &island : stray) {
        rings.push_back(island.contour);
        rings.push_back(island.holes.front());
    }
    EXPECT_EQ(canonical(union_polygons(stray)), canonical(single_run_union(rings, ClipperLib::winding_non_zero)));
}
