#include "arrange/Arrange.hpp"
#include "arrange/NestItem.hpp"
#include "clipping/ClipperUtils.hpp"
#include "geometry/ConvexHull.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Zintra;
using namespace Zintra::arrangement;

namespace {

ArrangePolygon square_item(double side_mm, int index)
{
    ArrangePolygon item;
    const coord_t  s = scaled(side_mm);
    item.poly        = ExPolygon(Polygon{ { 0, 0 }, { s, 0 }, { s, s }, { 0, s } });
    item.bed_idx     = 0;
    item.item_id     = index;
    item.inflation   = scaled(0.5);
    item.extrude_ids = { 1 };
    item.name        = "item" + std::to_string(index);
    return item;
}

// Irregular convex footprints, the same for every call with one seed.
ArrangePolygons random_hulls(size_t count, unsigned seed)
{
    std::mt19937                           rng(seed);
    std::uniform_real_distribution<double> size(5., 40.), angle(0., 2. * std::numbers::pi);
    ArrangePolygons                        items;
    for (size_t i = 0; i < count; ++i) {
        const double w = size(rng), h = size(rng);
        Points       pts;
        for (int k = 0; k < 12; ++k) {
            const double a = angle(rng);
            pts.emplace_back(scaled(w / 2. * std::cos(a)), scaled(h / 2. * std::sin(a)));
        }
        ArrangePolygon item = square_item(1., int(i));
        item.poly           = ExPolygon(convex_hull(pts));
        items.push_back(item);
    }
    return items;
}

ArrangeParams quiet_params()
{
    ArrangeParams params;
    params.progress = nullptr;
    params.accuracy = 0.65f;
    return params;
}

ExPolygon placed_outline(const ArrangePolygon &item)
{
    ExPolygon outline = item.poly;
    outline.contour.rotate(std::cos(item.rotation), std::sin(item.rotation));
    outline.contour.translate(item.translation);
    return outline;
}

Points box_bed(double w_mm, double h_mm)
{
    return { { 0, 0 }, { scaled(w_mm), 0 }, { scaled(w_mm), scaled(h_mm) }, { 0, scaled(h_mm) } };
}

// Placed items of one plate overlap nothing and stay inside the box.
void expect_sound_placement(const ArrangePolygons &items, const Points &bed)
{
    const BoundingBox bed_box(bed);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].bed_idx < 0)
            continue;
        const ExPolygon a = placed_outline(items[i]);
        const BoundingBox ab = get_bounding_box(a);
        EXPECT_GE(ab.min.x, bed_box.min.x) << i;
        EXPECT_GE(ab.min.y, bed_box.min.y) << i;
        EXPECT_LE(ab.max.x, bed_box.max.x) << i;
        EXPECT_LE(ab.max.y, bed_box.max.y) << i;
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].bed_idx != items[i].bed_idx)
                continue;
            double overlap = 0.;
            for (const ExPolygon &e : intersection_to_expolygons(ExPolygons{ a }, ExPolygons{ placed_outline(items[j]) }))
                overlap += e.area();
            EXPECT_LT(overlap, 1e6) << i << " and " << j;
        }
    }
}

} // namespace

TEST(ArrangeBed, Classification)
{
    EXPECT_FALSE(std::get<libnest2d::Box>(classify_bed({})).defined);
    const libnest2d::Box around = std::get<libnest2d::Box>(classify_bed({ { 1000, 2000 } }));
    EXPECT_EQ(around.center(), Point(1000, 2000));
    EXPECT_TRUE(std::get<libnest2d::Box>(classify_bed(box_bed(200., 100.))).defined);

    Points cut = box_bed(200., 200.);
    cut[2] = Point(scaled(190.), scaled(200.));
    cut.insert(cut.begin() + 2, Point(scaled(200.), scaled(190.)));
    EXPECT_TRUE(std::holds_alternative<libnest2d::PolygonBed>(classify_bed(cut)));

    Points round;
    for (int i = 0; i < 64; ++i)
        round.emplace_back(scaled(100. * std::cos(i * std::numbers::pi / 32.)), scaled(100. * std::sin(i * std::numbers::pi / 32.)));
    EXPECT_NEAR(std::get<libnest2d::Circle>(classify_bed(round)).radius, scaled(100.), 1000.);
    EXPECT_TRUE(std::holds_alternative<libnest2d::Circle>(classify_bed({ { 0, 0 }, { 1000, 1000 } })));
    const Points diamond{ { 0, -1000000 }, { 1000000, 0 }, { 0, 1000000 }, { -1000000, 0 } };
    EXPECT_TRUE(std::holds_alternative<libnest2d::Circle>(classify_bed(diamond)));
    const Points ell{ { 0, 0 }, { 2000000, 0 }, { 2000000, 1000000 }, { 1000000, 1000000 }, { 1000000, 2000000 }, { 0, 2000000 } };
    EXPECT_TRUE(std::holds_alternative<libnest2d::PolygonBed>(classify_bed(ell)));
}

TEST(ArrangeParamsText, KeysInOrderWithoutClosingBrace)
{
    const std::string text = ArrangeParams().to_json_text();
    EXPECT_EQ(text.rfind("{\"min_obj_distance\":0,\"accuracy\":1.000000,\"parallel\":1,", 0), 0u);
    EXPECT_NE(text.find("\"is_seq_print\":0,\"bed_shrink_x\":1.000000,"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\"printable_height\":256.000000,"));
}

TEST(ArrangeEntry, PlacesWithoutOverlapAndOpensPlates)
{
    ArrangePolygons items;
    for (int i = 0; i < 12; ++i)
        items.push_back(square_item(40., i));
    items.push_back(square_item(120., 12));
    ArrangePolygon two_points = square_item(10., 13);
    two_points.poly.contour.points.resize(2);
    two_points.translation = Point(7, 7);
    items.push_back(two_points);
    ArrangePolygon not_taking_part = square_item(10., 14);
    not_taking_part.bed_idx        = -1;
    items.push_back(not_taking_part);

    std::vector<unsigned> counts;
    ArrangeParams         params = quiet_params();
    params.progress              = [&counts](unsigned count, std::string) { counts.push_back(count); };
    const Points bed             = box_bed(100., 100.);
    arrange(items, {}, bed, params);

    EXPECT_EQ(items[12].bed_idx, -1);
    EXPECT_EQ(items[13].translation, Point(7, 7));
    EXPECT_EQ(items[14].bed_idx, -1);
    std::vector<int> order;
    int              plates = 0;
    for (int i = 0; i < 12; ++i) {
        ASSERT_GE(items[i].bed_idx, 0) << i;
        plates = std::max(plates, items[i].bed_idx + 1);
        order.push_back(items[i].item_id);
    }
    // Four 41 mm squares per 100 mm plate.
    EXPECT_EQ(plates, 3);
    std::sort(order.begin(), order.end());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(counts.size(), 12u);
    expect_sound_placement(items, bed);
}

TEST(ArrangeEntry, AvoidsFixedObstaclesAndStopsEarly)
{
    ArrangePolygons items;
    for (int i = 0; i < 6; ++i)
        items.push_back(square_item(30., i));
    ArrangePolygon obstacle = square_item(60., 99);
    obstacle.translation    = Point(scaled(20.), scaled(20.));
    obstacle.inflation      = 0;
    const Points bed        = box_bed(150., 150.);
    arrange(items, { obstacle }, bed, quiet_params());
    ArrangePolygons all = items;
    obstacle.bed_idx    = 0;
    all.push_back(obstacle);
    expect_sound_placement(all, bed);

    ArrangePolygons stopped;
    for (int i = 0; i < 6; ++i)
        stopped.push_back(square_item(30., i));
    unsigned      placed = 0;
    ArrangeParams params = quiet_params();
    params.progress       = [&placed](unsigned count, std::string) { placed = count; };
    params.stop_condition = [&placed] { return placed >= 2; };
    arrange(stopped, {}, bed, params);
    EXPECT_EQ(placed, 2u);
    EXPECT_EQ(std::count_if(stopped.begin(), stopped.end(), [](const ArrangePolygon &p) { return p.translation == Point(0, 0); }), 4);
}

TEST(ArrangeEntry, ParallelAndSerialAgreeOnEveryBedKind)
{
    Points round;
    for (int i = 0; i < 64; ++i)
        round.emplace_back(scaled(120. * std::cos(i * std::numbers::pi / 32.)), scaled(120. * std::sin(i * std::numbers::pi / 32.)));
    const Points hexagonish{ { 0, 0 }, { scaled(200.), 0 }, { scaled(230.), scaled(100.) }, { scaled(200.), scaled(200.) },
                             { 0, scaled(200.) }, { scaled(-10.), scaled(100.) } };
    for (const Points &bed : { box_bed(200., 200.), round, hexagonish, Points{} }) {
        ArrangePolygons serial = random_hulls(15, 7), parallel = serial;
        ArrangeParams   params = quiet_params();
        params.parallel        = false;
        arrange(serial, {}, bed, params);
        params.parallel = true;
        arrange(parallel, {}, bed, params);
        for (size_t i = 0; i < serial.size(); ++i) {
            EXPECT_EQ(serial[i].translation, parallel[i].translation) << i;
            EXPECT_EQ(serial[i].bed_idx, parallel[i].bed_idx) << i;
            EXPECT_GE(serial[i].bed_idx, 0) << i;
        }
    }
}

TEST(ArrangeEntry, DegenerateInputsDoNotThrowOrHang)
{
    ArrangePolygons items = random_hulls(5, 3);
    items[0].poly.contour.points.insert(items[0].poly.contour.points.begin() + 1, items[0].poly.contour.points[1]);
    items[1].poly = ExPolygon(Polygon{ { 0, 0 }, { scaled(20.), 0 }, { 0, scaled(20.) } });
    ArrangeParams params = quiet_params();
    params.allow_rotations = true;
    params.accuracy        = 5.f;
    EXPECT_NO_THROW(arrange(items, {}, box_bed(100., 100.), params));
    EXPECT_GE(items[1].bed_idx, 0);
    params.accuracy = 0.f;
    params.printable_height = 0.f;
    EXPECT_NO_THROW(arrange(items, {}, {}, params));
}

TEST(ArrangeItems, NestingItemFromRecord)
{
    std::vector<libnest2d::Item> items;
    ArrangePolygon               record = square_item(10., 3);
    record.first_bed_temp               = 60;
    record.bed_temp                     = 55;
    libnest2d::add_nesting_item(record, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_LT(items[0].raw_shape().contour.area(), 0.);
    EXPECT_GT(items[0].area(), 0.);
    EXPECT_EQ(items[0].bed_temp, 60.);
    EXPECT_EQ(items[0].bounding_box().width(), scaled(11.));
    record.poly.contour.points.pop_back();
    record.poly.contour.points.pop_back();
    libnest2d::add_nesting_item(record, items);
    EXPECT_EQ(items.size(), 1u);
}

TEST(ArrangeEntry, CircleBedKeepsItemsInside)
{
    Points round;
    const coord_t radius = scaled(120.);
    for (int i = 0; i < 64; ++i)
        round.emplace_back(round_coord(double(radius) * std::cos(i * std::numbers::pi / 32.)),
                           round_coord(double(radius) * std::sin(i * std::numbers::pi / 32.)));
    ArrangePolygons items = random_hulls(20, 11);
    arrange(items, {}, round, quiet_params());
    int plates = 0;
    for (const ArrangePolygon &item : items) {
        ASSERT_GE(item.bed_idx, 0);
        plates = std::max(plates, item.bed_idx + 1);
        for (const Point &p : placed_outline(item).contour.points)
            EXPECT_LE(std::sqrt(distance_squared(p, Point(0, 0))), double(radius));
    }
    EXPECT_LE(plates, 3);
}

TEST(ArrangeEntry, RetryWithoutAPlatesObstaclesNeverLandsOnThem)
{
    const Points   bed = box_bed(100., 100.);
    ArrangePolygon blocker = square_item(80., 50);
    blocker.translation    = Point(scaled(10.), scaled(10.));
    blocker.inflation      = 0;
    ArrangePolygons crowded{ square_item(30., 0) };
    arrange(crowded, { blocker }, bed, quiet_params());
    EXPECT_EQ(crowded[0].bed_idx, 1);

    // A hot-bed object beside a cold-bed one only costs a penalty; without it
    // the plate takes the item, beside the object.
    ArrangePolygon hot = square_item(30., 51);
    hot.translation    = Point(scaled(5.), scaled(5.));
    hot.inflation      = 0;
    hot.filament_temp_type = 0;
    ArrangePolygons cold{ square_item(30., 0) };
    cold[0].filament_temp_type = 1;
    arrange(cold, { hot }, bed, quiet_params());
    EXPECT_EQ(cold[0].bed_idx, 0);
    hot.bed_idx = 0;
    cold.push_back(hot);
    expect_sound_placement(cold, bed);
}

TEST(ArrangeEntry, ExcludedRegionStaysFree)
{
    const Points   bed = box_bed(100., 100.);
    ArrangePolygon region = square_item(40., 90);
    region.translation    = Point(scaled(30.), scaled(30.));
    region.inflation      = 0;
    region.is_virtual     = true;
    ArrangePolygons items;
    for (int i = 0; i < 4; ++i)
        items.push_back(square_item(25., i));
    ArrangeParams params = quiet_params();
    params.excluded_regions.push_back(region);
    arrange(items, { region }, bed, params);
    region.bed_idx = 0;
    items.push_back(region);
    for (size_t i = 0; i + 1 < items.size(); ++i)
        EXPECT_EQ(items[i].bed_idx, 0) << i;
    expect_sound_placement(items, bed);
}
