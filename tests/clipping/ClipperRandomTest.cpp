// Randomized invariants of the Boolean operations over many seeds.
#include "ClipTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::ClipperLib;
using namespace Zintra::ClipperLib::testing;

namespace {

// Random polygon of `n` vertices: star-shaped (simple) or with arbitrary
// vertices (self-intersecting), near the given centre.
ClipPath random_polygon(std::mt19937 &rng, bool simple, int n, coord_t cx, coord_t cy, double r)
{
    if (simple)
        return random_star(rng, cx, cy, r * 0.3, r, n);
    std::uniform_int_distribution<coord_t> d(coord_t(-r), coord_t(r));
    ClipPath                               p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(cx + d(rng), cy + d(rng));
    return p;
}

// Parity containment in a result: rings of a result never overlap.
int inside_result(const Point &pt, const ClipPaths &paths)
{
    int parity = 0;
    for (const ClipPath &p : paths) {
        const int r = point_in_polygon(pt, p);
        if (r < 0)
            return -1;
        parity ^= r;
    }
    return parity;
}

// Winding number of a point against closed paths (the point is off every edge).
int winding_number(const Point &pt, const ClipPaths &paths)
{
    int w = 0;
    for (const ClipPath &p : paths)
        for (size_t i = 0; i < p.size(); ++i) {
            const Point &a = p[i], &b = p[(i + 1) % p.size()];
            const double cross = double(b.x - a.x) * double(pt.y - a.y) - double(pt.x - a.x) * double(b.y - a.y);
            if (a.y <= pt.y && b.y > pt.y && cross > 0)
                ++w;
            else if (a.y > pt.y && b.y <= pt.y && cross < 0)
                --w;
        }
    return w;
}

bool filled(int w, WindingRule rule)
{
    switch (rule) {
    case winding_even_odd: return (w & 1) != 0;
    case winding_non_zero: return w != 0;
    case winding_positive: return w > 0;
    default: return w < 0;
    }
}

double distance_to_edges(const Point &pt, const ClipPaths &paths)
{
    double best = 1e300;
    for (const ClipPath &p : paths)
        for (size_t i = 0; i < p.size(); ++i) {
            const Point &a = p[i], &b = p[(i + 1) % p.size()];
            const double dx = double(b.x - a.x), dy = double(b.y - a.y);
            const double len2 = dx * dx + dy * dy;
            double       t    = len2 > 0 ? (double(pt.x - a.x) * dx + double(pt.y - a.y) * dy) / len2 : 0.;
            t                 = std::clamp(t, 0., 1.);
            const double ex = double(a.x) + t * dx - double(pt.x), ey = double(a.y) + t * dy - double(pt.y);
            best            = std::min(best, std::sqrt(ex * ex + ey * ey));
        }
    return best;
}

bool expected_inside(ClipOperation op, bool a, bool b)
{
    switch (op) {
    case clip_intersection: return a && b;
    case clip_union: return a || b;
    case clip_difference: return a && !b;
    default: return a != b;
    }
}

} // namespace

TEST(ClipperRandom, AreaIdentitiesOfSimplePolygons)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937    rng(seed);
        const int       n = 3 + int(seed % 40);
        const ClipPaths a{ random_polygon(rng, true, n, 0, 0, 1e6) };
        const ClipPaths b{ random_polygon(rng, true, n + 3, coord_t(seed % 7) * 100000, coord_t(seed % 5) * 150000, 1e6) };
        const double    area_a = area(a[0]), area_b = area(b[0]);
        const double    i = total_area(run(clip_intersection, a, b));
        const double    u = total_area(run(clip_union, a, b));
        const double    d = total_area(run(clip_difference, a, b));
        const double    x = total_area(run(clip_xor, a, b));
        const double    tol = 1e-6 * (area_a + area_b);
        EXPECT_NEAR(u, area_a + area_b - i, tol) << "seed " << seed;
        EXPECT_NEAR(x, u - i, tol) << "seed " << seed;
        EXPECT_NEAR(d + i, area_a, tol) << "seed " << seed;
        EXPECT_GE(i, -tol);
        EXPECT_LE(i, std::min(area_a, area_b) + tol);
    }
}

// Every operation under every fill rule, on self-intersecting random input,
// sampled at random points away from all edges.
TEST(ClipperRandom, ContainmentMatchesFillRules)
{
    const WindingRule rules[] = { winding_even_odd, winding_non_zero, winding_positive, winding_negative };
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937    rng(seed);
        const ClipPaths a{ random_polygon(rng, false, 5 + int(seed % 9), 0, 0, 1e5),
                           random_polygon(rng, seed % 2 == 0, 6, 20000, 0, 5e4) };
        const ClipPaths b{ random_polygon(rng, false, 4 + int(seed % 11), 10000, 10000, 1e5) };
        ClipPaths       inputs = a;
        inputs.insert(inputs.end(), b.begin(), b.end());
        std::uniform_int_distribution<coord_t> sample(-120000, 130000);
        std::vector<Point>                     points;
        while (points.size() < 40) {
            const Point pt(sample(rng), sample(rng));
            if (distance_to_edges(pt, inputs) > 4.)
                points.push_back(pt);
        }
        for (WindingRule rule : rules)
            for (ClipOperation op : { clip_intersection, clip_union, clip_difference, clip_xor }) {
                const ClipPaths out = run(op, a, b, rule);
                for (const Point &pt : points) {
                    const bool want = expected_inside(op, filled(winding_number(pt, a), rule), filled(winding_number(pt, b), rule));
                    EXPECT_EQ(inside_result(pt, out), int(want))
                        << "seed " << seed << " rule " << rule << " op " << op << " at " << pt.x << "," << pt.y;
                }
            }
    }
}

TEST(ClipperRandom, ResultsAreOrientedAndTreesNest)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        ClipPaths    subject;
        for (int i = 0; i < 12; ++i)
            subject.push_back(random_polygon(rng, i % 3 != 0, 8, coord_t(i % 4) * 30000, coord_t(i / 4) * 30000, 4e4));
        Clipper c;
        c.add_paths(subject, role_subject, true);
        PolyTree tree;
        ASSERT_TRUE(c.execute(clip_union, tree, winding_non_zero, winding_non_zero)) << "seed " << seed;
        const ClipPaths flat = run(clip_union, subject, {}, winding_non_zero);
        ClipPaths       from_tree;
        tree_to_paths(tree, from_tree);
        EXPECT_NEAR(total_area(from_tree), total_area(flat), 1e-9 * std::fabs(total_area(flat)) + 1.);
        std::vector<const PolyNode *> stack(tree.children.begin(), tree.children.end());
        while (!stack.empty()) {
            const PolyNode *node = stack.back();
            stack.pop_back();
            EXPECT_EQ(node->is_hole(), area(node->contour) < 0) << "seed " << seed;
            for (const PolyNode *child : node->children) {
                EXPECT_NE(point_in_polygon(child->contour.front(), node->contour), 0) << "seed " << seed;
                stack.push_back(child);
            }
        }
    }
}

TEST(ClipperRandom, StrictlySimpleRingsNeverRepeatAVertex)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        // A coarse grid makes vertices meet often; its spacing keeps rounding of
        // crossings small against the areas.
        std::uniform_int_distribution<coord_t> d(0, 12);
        ClipPaths                              subject(3);
        for (ClipPath &p : subject)
            for (int i = 0; i < 7; ++i)
                p.emplace_back(d(rng) * 10000, d(rng) * 10000);
        for (WindingRule rule : { winding_even_odd, winding_non_zero }) {
            const ClipPaths plain  = run(clip_union, subject, {}, rule);
            const ClipPaths simple = run(clip_union, subject, {}, rule, option_strictly_simple);
            // Touch points are taken at rounded positions, so the areas agree to rounding.
            const double tol = 1e-6 * total_area(plain);
            EXPECT_NEAR(total_area(simple), total_area(plain), tol) << "seed " << seed;
            for (const ClipPath &p : simple) {
                ClipPath sorted = p;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "seed " << seed;
            }
            Clipper c(option_strictly_simple);
            c.add_paths(subject, role_subject, true);
            PolyTree tree;
            ASSERT_TRUE(c.execute(clip_union, tree, rule, rule));
            ClipPaths from_tree;
            tree_to_paths(tree, from_tree);
            EXPECT_NEAR(total_area(from_tree), total_area(simple), 1e-9) << "seed " << seed;
        }
    }
}

namespace {

double length(const ClipPath &p)
{
    double l = 0;
    for (size_t i = 1; i < p.size(); ++i)
        l += std::hypot(double(p[i].x - p[i - 1].x), double(p[i].y - p[i - 1].y));
    return l;
}

ClipPaths clip_open(ClipOperation op, const ClipPaths &lines, const ClipPaths &clip)
{
    Clipper c;
    c.add_paths(lines, role_subject, false);
    c.add_paths(clip, role_clip, true);
    PolyTree tree;
    EXPECT_TRUE(c.execute(op, tree, winding_non_zero, winding_non_zero));
    ClipPaths out;
    open_paths_from_tree(tree, out);
    EXPECT_EQ(out.size(), tree.child_count());
    return out;
}

} // namespace

TEST(ClipperRandom, OpenPathsSplitByRegion)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937                           rng(seed);
        const ClipPaths                        region{ random_star(rng, 0, 0, 3e5, 1e6, 12 + int(seed % 20)) };
        std::uniform_int_distribution<coord_t> d(-1200000, 1200000);
        ClipPaths                              lines(2);
        for (ClipPath &l : lines)
            for (int i = 0; i < 6; ++i)
                l.emplace_back(d(rng), d(rng));
        const ClipPaths inside  = clip_open(clip_intersection, lines, region);
        const ClipPaths outside = clip_open(clip_difference, lines, region);
        double total = 0, pieces = 0;
        for (const ClipPath &l : lines)
            total += length(l);
        for (const ClipPaths *set : { &inside, &outside })
            for (const ClipPath &p : *set) {
                pieces += length(p);
                EXPECT_GE(p.size(), 2u);
                // The middle of every segment lies on the right side of the outline.
                for (size_t i = 1; i < p.size(); ++i) {
                    const Point mid((p[i].x + p[i - 1].x) / 2, (p[i].y + p[i - 1].y) / 2);
                    const int expected = set == &inside ? 1 : 0;
                    EXPECT_TRUE(distance_to_edges(mid, region) <= 2. || point_in_polygon(mid, region[0]) == expected)
                        << "seed " << seed;
                }
            }
        EXPECT_NEAR(pieces, total, 1e-6 * total) << "seed " << seed;
    }
}

// Grid input full of shared vertices, collinear and overlapping edges, under
// every rule: execute always succeeds and the areas stay consistent. (Strictly
// simple output is left out: where input edges fold back over each other it can
// give a split-off piece the wrong orientation.)
TEST(ClipperRandom, DegenerateGridInput)
{
    const WindingRule rules[] = { winding_even_odd, winding_non_zero, winding_positive, winding_negative };
    const int         options[] = { 0, option_preserve_collinear, option_reverse_output };
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937                           rng(seed);
        std::uniform_int_distribution<coord_t> d(0, 6);
        auto                                   polygons = [&](int count) {
            ClipPaths out(count);
            for (ClipPath &p : out)
                for (int i = 0; i < 5; ++i)
                    p.emplace_back(d(rng) * 1000000, d(rng) * 1000000);
            return out;
        };
        const ClipPaths   a = polygons(3), b = polygons(2);
        const WindingRule rule = rules[seed % 4];
        const int         opts = options[(seed / 4) % 3];
        const double      sign = opts == option_reverse_output ? -1. : 1.;
        auto              measure = [&](ClipOperation op, const ClipPaths &s, const ClipPaths &c) {
            return sign * total_area(run(op, s, c, rule, opts));
        };
        const double area_a = measure(clip_union, a, {}), area_b = measure(clip_union, b, {});
        const double i = measure(clip_intersection, a, b), u = measure(clip_union, a, b);
        const double tol = 1e-6 * (area_a + area_b) + 1.;
        EXPECT_NEAR(u, area_a + area_b - i, tol) << "seed " << seed;
        EXPECT_NEAR(measure(clip_xor, a, b), u - i, tol) << "seed " << seed;
        EXPECT_NEAR(measure(clip_difference, a, b) + i, area_a, tol) << "seed " << seed;

        Clipper c(opts);
        c.add_paths(a, role_subject, true);
        c.add_paths(b, role_clip, true);
        PolyTree tree;
        ASSERT_TRUE(c.execute(clip_xor, tree, rule, rule)) << "seed " << seed;
        ClipPaths flat;
        tree_to_paths(tree, flat);
        EXPECT_NEAR(sign * total_area(flat), u - i, tol) << "seed " << seed;
    }
}
