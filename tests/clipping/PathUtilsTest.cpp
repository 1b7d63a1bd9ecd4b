#include "ClipTestUtils.hpp"

#include <sstream>

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::ClipperLib;
using namespace Zintra::ClipperLib::testing;

TEST(PathUtils, SignedArea)
{
    const ClipPath ccw{ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    EXPECT_DOUBLE_EQ(area(ccw), 1.);
    EXPECT_DOUBLE_EQ(area(ClipPath(ccw.rbegin(), ccw.rend())), -1.);
    EXPECT_DOUBLE_EQ(area(ClipPath{ { 0, 0 }, { 5, 5 } }), 0.);
}

TEST(PathUtils, PointInPolygon)
{
    const ClipPath square{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    struct Case { ClipPoint p; int expected; };
    const Case cases[] = {
        { { 5, 5 }, 1 }, { { -1, 5 }, 0 }, { { 15, 5 }, 0 }, { { 5, 15 }, 0 },
        { { 10, 10 }, -1 }, { { 0, 0 }, -1 }, { { 10, 5 }, -1 }, { { 5, 0 }, -1 }, { { 5, 10 }, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(point_in_polygon(c.p, square), c.expected) << c.p.x << "," << c.p.y;
    EXPECT_EQ(point_in_polygon(ClipPoint(1, 1), ClipPath{ { 0, 0 }, { 5, 5 } }), 0);
    // A clockwise ring gives the same answers.
    const ClipPath cw(square.rbegin(), square.rend());
    EXPECT_EQ(point_in_polygon(ClipPoint(5, 5), cw), 1);
    EXPECT_EQ(point_in_polygon(ClipPoint(5, 0), cw), -1);
}

TEST(PathUtils, Orientation)
{
    EXPECT_TRUE(orientation(ClipPath{ { 0, 0 }, { 1, 0 }, { 1, 1 } }));
    EXPECT_FALSE(orientation(ClipPath{ { 0, 0 }, { 1, 1 }, { 1, 0 } }));
    EXPECT_TRUE(orientation(ClipPath{ { 0, 0 }, { 5, 5 } }));
}

TEST(PathUtils, CleanPolygon)
{
    struct Case { ClipPath input; ClipPath expected; };
    const Case cases[] = {
        { { { 0, 0 }, { 10, 0 }, { 10, 1 }, { 10, 10 }, { 0, 10 } }, { { 0, 0 }, { 10, 1 }, { 10, 10 }, { 0, 10 } } },
        { { { 0, 0 }, { 5, 1 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } },
        { { { 0, 0 }, { 10, 0 }, { 5, 1 } }, {} },
        { {}, {} },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ClipPath out;
        clean_polygon(cases[i].input, out, 1.5);
        std::rotate(out.begin(), std::min_element(out.begin(), out.end()), out.end());
        EXPECT_EQ(out, cases[i].expected) << "case " << i;
        ClipPath in_place = cases[i].input;
        clean_polygon(in_place, 1.5);
        EXPECT_EQ(in_place.size(), cases[i].expected.size()) << "case " << i;
    }
    ClipPaths many{ cases[0].input, cases[2].input };
    ClipPaths cleaned(2);
    clean_polygons(many, cleaned, 1.5);
    EXPECT_EQ(cleaned[0].size(), 4u);
    EXPECT_TRUE(cleaned[1].empty());
    clean_polygons(many, 1.5);
    EXPECT_EQ(many[0].size(), 4u);
}

TEST(PathUtils, ReverseAndTranslate)
{
    ClipPaths paths{ { { 0, 0 }, { 1, 0 }, { 1, 1 } } };
    reverse_paths(paths);
    EXPECT_EQ(paths[0], (ClipPath{ { 1, 1 }, { 1, 0 }, { 0, 0 } }));
    ClipPath moved;
    translate_path(paths[0], moved, ClipPoint(10, -5));
    EXPECT_EQ(moved, (ClipPath{ { 11, -4 }, { 11, -5 }, { 10, -5 } }));
}

TEST(PathUtils, SimplifyPolygon)
{
    const ClipPaths out = simplify_polygon(ClipPath{ { 0, 0 }, { 10, 0 }, { 5, 5 }, { 10, 10 }, { 0, 10 }, { 5, 5 } }, winding_non_zero);
    ASSERT_EQ(out.size(), 2u);
    for (const ClipPath &p : out)
        EXPECT_DOUBLE_EQ(area(p), 25.);
}

TEST(PathUtils, MinkowskiSums)
{
    const ClipPath pattern{ { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
    const ClipPath square{ { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 } };
    auto normalized = [](ClipPaths paths) {
        for (ClipPath &p : paths)
            std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    ClipPaths band;
    minkowski_sum(pattern, square, band, true);
    const ClipPath hole_ccw{ { 1, 1 }, { 19, 1 }, { 19, 19 }, { 1, 19 } };
    EXPECT_EQ(normalized(band), normalized({ { { -1, -1 }, { 21, -1 }, { 21, 21 }, { -1, 21 } },
                                             ClipPath(hole_ccw.rbegin(), hole_ccw.rend()) }));
    ClipPaths filled;
    minkowski_sum(pattern, ClipPaths{ square }, filled, true);
    EXPECT_EQ(normalized(filled), normalized({ { { -1, -1 }, { 21, -1 }, { 21, 21 }, { -1, 21 } } }));
    ClipPaths open_band;
    minkowski_sum(pattern, square, open_band, false);
    // Three sides of the square, each widened to 2 units: 22 x 2 + 2 x 18 + 22 x 2.
    EXPECT_DOUBLE_EQ(total_area(open_band), 124.);
    ClipPaths list_open;
    minkowski_sum(pattern, ClipPaths{ square }, list_open, false);
    EXPECT_DOUBLE_EQ(total_area(list_open), total_area(open_band));
    ClipPaths diff;
    minkowski_difference(pattern, square, diff);
    EXPECT_DOUBLE_EQ(total_area(diff), 22. * 22. - 18. * 18.);
}

TEST(PathUtils, StreamOutput)
{
    std::ostringstream os;
    os << ClipPoint(1, -2);
    os << ClipPath{ { 1, 2 }, { 3, 4 } };
    os << ClipPaths{ { { 5, 6 } }, {} };
    os << ClipPath{};
    EXPECT_EQ(os.str(), "(1,-2)(1,2), (3,4)\n(5,6)\n\n");
}
