// The placer's steps that do not depend on the bed kind: the free region,
// the start rule and the final alignment of a pile.
#include "arrange/NfpPlacer.hpp"

namespace Zintra::arrangement::libnest2d::placers {

namespace {

Point nearest_boundary_point(const ExPolygons &region, const Point &target)
{
    Point  best = target;
    double best_d2 = std::numeric_limits<double>::max();
    auto   visit = [&](const Polygon &ring) {
        const Points &pts = ring.points;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point &a = pts[i], &b = pts[(i + 1) % pts.size()];
            const double dx = double(b.x - a.x), dy = double(b.y - a.y), l2 = dx * dx + dy * dy;
            double t = l2 > 0. ? (double(target.x - a.x) * dx + double(target.y - a.y) * dy) / l2 : 0.;
            t = std::clamp(t, 0., 1.);
            const Point  p(a.x + round_coord(t * dx), a.y + round_coord(t * dy));
            const double d2 = distance_squared(p, target);
            if (d2 < best_d2) {
                best_d2 = d2;
                best    = p;
            }
        }
    };
    for (const ExPolygon &polygon : region) {
        visit(polygon.contour);
        for (const Polygon &hole : polygon.holes)
            visit(hole);
    }
    return best;
}

Point box_point(const Box &box, Alignment alignment)
{
    switch (alignment) {
    case Alignment::CENTER: return box.center();
    case Alignment::BOTTOM_LEFT: return box.minc;
    case Alignment::BOTTOM_RIGHT: return Point(box.maxc.x, box.minc.y);
    case Alignment::TOP_LEFT: return Point(box.minc.x, box.maxc.y);
    case Alignment::TOP_RIGHT: return box.maxc;
    default: return Point(0, 0);
    }
}

} // namespace

void place_nfp(NfpResult &nfp, const Item &placed, const Item &orbiting)
{
    nfp.polygon.translate(placed.reference_vertex() + orbiting.reference_vertex() - orbiting.bottom_vertex() - nfp.reference);
}

ExPolygons free_region_of(const Item &item, const ItemRefs &obstacles, const Box &bed_box)
{
    item.prepare_caches();
    for (const Item *obstacle : obstacles)
        obstacle->prepare_caches();
    const Polygon &orbiting = item.transformed_outline().contour;
    Polygons       nfps(obstacles.size());
    enumerate(obstacles.size(), true, [&](size_t n) {
        NfpResult nfp = convex_nfp(obstacles[n]->transformed_outline().contour, orbiting);
        place_nfp(nfp, *obstacles[n], item);
        nfps[n] = std::move(nfp.polygon);
    });
    const NfpResult inner = inner_fit_rect(bed_box, orbiting);
    if (inner.polygon.empty())
        return {};
    return difference_to_expolygons(Polygons{ inner.polygon }, nfps);
}

void place_at(Item &item, const Box &bed_box, Alignment alignment)
{
    const Box shrunk(bed_box.minc + Point(10, 10), bed_box.maxc - Point(10, 10));
    const Box ibb = item.bounding_box();
    if (alignment > Alignment::TOP_RIGHT)
        return;
    item.translate(box_point(shrunk, alignment) - box_point(ibb, alignment));
}

Point pile_alignment_shift(const Polygon &hull, const Box &bed_box, const NfpPConfig &config)
{
    const Box pile = points_box(hull.points);
    if (config.alignment == Alignment::USER_DEFINED)
        return config.best_object_pos - pile.center();
    return box_point(bed_box, config.alignment) - box_point(pile, config.alignment);
}

Point pile_alignment_shift(const Polygon &hull, const Circle &bed)
{
    return bed.center - enclosing_circle(hull).center;
}

void align_items(const ItemRefs &items, const Box &bed_box, const Point &shift, const Polygon &hull)
{
    ItemRefs fixed;
    for (Item *item : items)
        if (item->is_fixed)
            fixed.push_back(item);
    const Item       shape{ ExPolygon(hull) };
    const ExPolygons region = free_region_of(shape, fixed, bed_box);
    if (region.empty())
        return;
    const Point target = shape.reference_vertex() + shift;
    const bool  inside = std::any_of(region.begin(), region.end(),
                                     [&target](const ExPolygon &p) { return p.contains(target, false); });
    const Point move = inside ? shift : shift + (nearest_boundary_point(region, target) - target);
    if (move == Point(0, 0))
        return;
    for (Item *item : items)
        if (!item->is_virtual && !item->is_fixed)
            item->translate(move);
}

} // namespace Zintra::arrangement::libnest2d::placers
