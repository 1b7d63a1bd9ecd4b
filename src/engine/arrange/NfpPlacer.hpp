// Places one item on one plate: the first item at the start corner, every
// later one where an objective is least along the boundary of the free region
// left by the no-fit polygons of the placed items, for every allowed rotation,
// keeping only positions where the whole pile still fits the bed.
#pragma once

#include "arrange/EdgeSampler.hpp"
#include "arrange/NestBeds.hpp"
#include "arrange/NoFitPolygon.hpp"
#include "arrange/ParallelEnumerate.hpp"
#include "arrange/PlacerConfig.hpp"
#include "arrange/SubplexOptimizer.hpp"
#include "clipping/ClipperUtils.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Zintra::arrangement::libnest2d::placers {

// Moves a no-fit polygon of placed and orbiting so that its points are the
// positions of orbiting's reference vertex touching placed.
void place_nfp(NfpResult &nfp, const Item &placed, const Item &orbiting);

// Positions of the item's reference vertex where it stays in bed_box and
// overlaps none of the obstacles (their caches must be ready).
ExPolygons free_region_of(const Item &item, const ItemRefs &obstacles, const Box &bed_box);

// Start-rule position of an item inside the box shrunk by 10 units.
void place_at(Item &item, const Box &bed_box, Alignment alignment);

// Moves the movable items by shift, the shift that puts their hull where
// the alignment asks, or, when the hull would land on a fixed item or off the
// box there, only as far as the nearest free position allows. Fixed items
// stay: the placement avoided them where they are.
void align_items(const ItemRefs &items, const Box &bed_box, const Point &shift, const Polygon &hull);

template<typename Bin>
class NfpPlacer
{
public:
    NfpPlacer(const Bin &bin, const NfpPConfig &config) : m_bin(bin), m_config(config)
    {
        m_items.reserve(50);
        m_norm = std::sqrt(std::abs(bin_area(bin)));
    }

    void configure(const NfpPConfig &config) { m_config = config; }
    NfpPConfig       &config() { return m_config; }
    const ItemRefs   &items() const { return m_items; }
    double            score() const { return m_score; }
    int               plate_id() const { return m_plate_id; }
    void              set_plate_id(int id) { m_plate_id = id; }

    void preload(const ItemRefs &fixed)
    {
        m_items.insert(m_items.end(), fixed.begin(), fixed.end());
        if (m_config.preload_hook)
            m_config.preload_hook(fixed, m_config);
    }

    void accept(const PackResult &result)
    {
        if (result.item == nullptr)
            return;
        Item &item = *result.item;
        item.set_translation(result.move);
        item.set_rotation(result.rotation);
        m_items.push_back(&item);
        m_pile = union_to_expolygons(m_pile, ExPolygons{ item.transformed_outline() });
        m_score += result.score;
    }

    template<typename Predicate>
    void clear_items(Predicate &&remove)
    {
        align_pile();
        std::erase_if(m_items, [&remove](Item *item) { return remove(*item); });
    }

    // Moves the finished pile to the configured alignment.
    void align_pile()
    {
        if (m_items.empty() || m_config.alignment == Alignment::DONT_ALIGN)
            return;
        ExPolygons moving;
        for (Item *item : m_items)
            if (!item->is_fixed)
                moving.push_back(item->transformed_outline());
        if (moving.empty())
            return;
        const Polygon hull = outlines_hull(moving);
        align_items(m_items, bed_box(m_bin), alignment_shift(hull), hull);
    }

    PackResult try_place(Item &item, std::span<Item *const> remaining = {})
    {
        constexpr double largest = std::numeric_limits<double>::max();
        double        best_overfit = largest, global_score = largest;
        const Point   t0 = item.translation();
        const Radians r0 = item.rotation();
        Point         final_move(0, 0);
        Radians       final_rotation = r0;
        bool          can_pack = false;
        const Box     box = bed_box(m_bin);

        if (std::all_of(m_items.begin(), m_items.end(), [](const Item *p) { return p->is_virtual && !p->is_wipe_tower; })) {
            double  e = start_excess(item, box);
            Point   best_move = item.translation();
            Radians best_rotation = r0;
            for (const Radians &r : m_config.rotations) {
                item.set_translation(t0);
                item.set_rotation(Radians(r0 + r));
                if (const double v = start_excess(item, box); v < e) {
                    e             = v;
                    best_move     = item.translation();
                    best_rotation = item.rotation();
                }
            }
            item.set_translation(best_move);
            item.set_rotation(best_rotation);
            if (e <= 0.)
                return PackResult{ &item, best_move, best_rotation, 1.0, 0.2, 0 };
            best_overfit = e;
        }

        const ExPolygons pile = m_pile;
        // The hull of the pile with an item is the hull of the pile's hull with it.
        const Points pile_hull = outlines_hull(pile).points;
        for (const Radians &r : m_config.rotations) {
            item.set_translation(t0);
            item.set_rotation(Radians(r0 + r));
            const Box parked = item.bounding_box();
            item.translate(Point(box.maxc.x - parked.maxc.x, box.maxc.y - parked.minc.y));
            const ExPolygons region = free_region(item, box);
            const Point      v = item.reference_vertex(), s = item.translation();
            if (m_config.pre_pack_hook)
                m_config.pre_pack_hook(pile, m_items, remaining);
            item.prepare_caches();

            // Every start of every outline is optimised in one parallel loop;
            // the outlines are then judged in order, as one loop per outline would.
            std::vector<EdgeSampler> samplers;
            std::vector<Search>      searches;
            for (const ExPolygon &polygon : region) {
                EdgeSampler &sampler = samplers.emplace_back(polygon);
                sampler.set_accuracy(m_config.accuracy);
            }
            for (size_t i = 0; i < samplers.size(); ++i)
                for (size_t outline = 0; outline < samplers[i].outline_count(); ++outline)
                    for (double start : samplers[i].start_positions(outline))
                        searches.push_back({ i, outline, start, 0., 0. });
            enumerate(searches.size(), m_config.parallel, [&](size_t n) {
                Search &search = searches[n];
                std::tie(search.position, search.score) =
                    optimise(item, samplers[search.sampler], search.outline, search.start, v, s);
            });

            double best_score = largest;
            Point  best_point(0, 0);
            for (auto first = searches.begin(); first != searches.end();) {
                auto last = std::find_if(first, searches.end(), [first](const Search &o) {
                    return o.sampler != first->sampler || o.outline != first->outline;
                });
                const auto winner = std::min_element(first, last, [](const Search &a, const Search &b) { return a.score < b.score; });
                first = last;
                if (!(best_score > winner->score))
                    continue;
                const Point  p    = samplers[winner->sampler].point_at(winner->outline, winner->position);
                const double miss = fit_check(item, pile_hull, p - v + s);
                if (miss <= 0.) {
                    best_score = winner->score;
                    best_point = p;
                } else
                    best_overfit = std::min(best_overfit, miss);
            }
            if (best_score < global_score) {
                final_move     = best_point - v + s;
                final_rotation = Radians(r0 + r);
                global_score   = best_score;
                can_pack       = true;
            }
        }
        item.set_translation(final_move);
        item.set_rotation(final_rotation);
        if (can_pack)
            return PackResult{ &item, final_move, final_rotation, 1.0, global_score, 0 };
        PackResult failed;
        failed.overfit = best_overfit;
        return failed;
    }

    // Positions of the item's reference vertex where it stays in box and
    // overlaps no placed item.
    ExPolygons free_region(const Item &item, const Box &box) const { return free_region_of(item, m_items, box); }

private:
    // One bounded search from a start position along one outline of the free region.
    struct Search
    {
        size_t sampler;
        size_t outline;
        double start;
        double position;
        double score;
    };

    double start_excess(Item &item, const Box &box) const
    {
        place_at(item, box, m_config.start_alignment);
        return bed_excess(item.transformed_outline().contour, m_bin) + blocked_at_start(item, box);
    }

    double blocked_at_start(const Item &item, const Box &box) const
    {
        if (m_items.empty())
            return 0.;
        const Point v = item.reference_vertex();
        for (const ExPolygon &polygon : free_region(item, box))
            if (polygon.contains(v, true))
                return 0.;
        return 1.;
    }

    double fit_check(Item &item, const Points &pile_hull, const Point &move) const
    {
        item.set_translation(move);
        const Polygon hull = hull_with(pile_hull, item.transformed_outline());
        return m_config.alignment == Alignment::DONT_ALIGN ? strict_inside(hull, m_bin) : bed_excess(hull, m_bin);
    }

    std::function<double(const Item &)> objective() const
    {
        if (m_config.objective)
            return [this](const Item &candidate) { return m_config.objective(candidate, m_items); };
        return default_objective();
    }

    std::function<double(const Item &)> default_objective() const
    {
        const Box       box       = bed_box(m_bin);
        const Alignment alignment = m_config.alignment;
        const Point     reference = alignment == Alignment::BOTTOM_LEFT ? box.minc : box.center();
        const Box       pile_box  = m_pile.empty() ? Box() : points_box(collect_points(m_pile));
        return [this, box, alignment, reference, pile_box](const Item &candidate) {
            const Box ib = candidate.bounding_box();
            const Box fb = pile_box.defined ? merged(ib, pile_box) : ib;
            const Point  c = ib.center();
            const double s = alignment == Alignment::BOTTOM_LEFT ? std::abs(double(c.y - reference.y))
                                                                 : std::sqrt(distance_squared(c, reference));
            double penalty = 0.;
            if (alignment == Alignment::DONT_ALIGN)
                penalty = inside_box(Polygon{ fb.minc, fb.maxc }, box) ? 0. : m_norm;
            else {
                const Polygon rect{ fb.minc, Point(fb.maxc.x, fb.minc.y), fb.maxc, Point(fb.minc.x, fb.maxc.y) };
                const double  e = bed_excess(rect, m_bin);
                penalty         = std::max(0., e) * std::max(0., e);
            }
            return s / m_norm + penalty;
        };
    }

    // One bounded search along one outline of the free region from start;
    // (position, score), or (0, 0) when the optimiser fails.
    std::pair<double, double> optimise(const Item &item, const EdgeSampler &sampler, size_t outline, double start,
                                       const Point &v, const Point &s) const
    {
        try {
            Item copy = item;
            const auto score = objective();
            opt::StopCriteria stop;
            stop.relative_tolerance = 1e-20;
            // At least one evaluation: a zero budget would mean no limit.
            stop.max_evaluations = std::max(1u, unsigned(std::floor(1000.f * m_config.accuracy)));
            const opt::Result r = opt::minimize(
                [&](const std::vector<double> &t) {
                    copy.set_translation(sampler.point_at(outline, t[0]) - v + s);
                    return score(copy);
                },
                { start }, { 0. }, { 1. }, stop);
            return { r.point[0], r.value };
        } catch (const std::exception &) {
            return { 0., 0. };
        }
    }

    Point alignment_shift(const Polygon &hull) const;

    Bin        m_bin;
    NfpPConfig m_config;
    ItemRefs   m_items;
    ExPolygons m_pile;
    double     m_norm = 0.;
    double     m_score = 0.;
    int        m_plate_id = 0;
};

// The alignment's point of the hull's box onto the same point of the bed box.
Point pile_alignment_shift(const Polygon &hull, const Box &bed_box, const NfpPConfig &config);
// The hull's enclosing circle onto the bed's centre.
Point pile_alignment_shift(const Polygon &hull, const Circle &bed);

template<typename Bin>
Point NfpPlacer<Bin>::alignment_shift(const Polygon &hull) const
{
    return pile_alignment_shift(hull, bed_box(m_bin), m_config);
}

template<>
inline Point NfpPlacer<Circle>::alignment_shift(const Polygon &hull) const
{
    return pile_alignment_shift(hull, m_bin);
}

} // namespace Zintra::arrangement::libnest2d::placers
