// Unsupported parts of a layer region's surfaces that bridges can span (the
// floors of counterbore holes) go straight to the fill surfaces, so no wall is
// laid around them: either the strips the bridges reach, or whole convex
// islands with their holes closed as a sacrificial layer.
#include "clipping/ClipperUtils.hpp"
#include "perimeters/BridgeDirectionDetector.hpp"
#include "perimeters/PerimeterGenerator.hpp"

#include <numbers>

namespace Zintra {

namespace {

constexpr auto safety = SafetyOffset::grow_clip;

ExPolygons without_holes(ExPolygons expolygons)
{
    for (ExPolygon &expolygon : expolygons)
        expolygon.holes.clear();
    return expolygons;
}

// The strips of the candidates that bridges reach, grown back into the surface.
ExPolygons bridged_strips(const ExPolygons &candidates, const ExPolygons &bridgeable, ExPolygons &kept, double S, double W,
                          double M)
{
    ExPolygons simplified;
    for (const ExPolygon &e : bridgeable)
        e.simplify(S, simplified);
    simplified = offset_twice_to_expolygons(simplified, float(-W), float(W));
    ExPolygons unbridgeable = difference_to_expolygons(without_holes(candidates), simplified);
    unbridgeable = offset_twice_to_expolygons(unbridgeable, float(-2. * W), float(2. * W));
    ExPolygons bridges = offset_twice_to_expolygons(
        intersection_to_expolygons(kept, difference_to_expolygons(candidates, unbridgeable), safety), float(-W / 4.),
        float(W / 4.));
    const ExPolygons reference = kept;
    kept = difference_to_expolygons(kept, candidates);
    unbridgeable = difference_to_expolygons(unbridgeable, offset_to_expolygons(bridges, float(W)));
    double remaining = M;
    while (remaining > 1.5 * W) {
        unbridgeable = offset_twice_to_expolygons(unbridgeable, float(-W / 4.), float(2.25 * W), ClipperLib::join_square);
        bridges = difference_to_expolygons(bridges, unbridgeable);
        bridges = offset_to_expolygons(bridges, float(W), ClipperLib::join_miter, 6.);
        unbridgeable = difference_to_expolygons(unbridgeable, offset_to_expolygons(bridges, float(W)));
        remaining -= W;
    }
    unbridgeable = offset_to_expolygons(unbridgeable, float(W + remaining), ClipperLib::join_square);
    bridges = difference_to_expolygons(bridges, unbridgeable);
    return intersection_to_expolygons(offset_to_expolygons(bridges, float(remaining)), reference);
}

// Convex unsupported islands that the bridges touch, grown by the margin into the surface.
ExPolygons sacrificial_islands(ExPolygons candidates, const ExPolygons &bridgeable, const ExPolygons &kept, double S,
                               double M)
{
    const ExPolygons reach = union_to_expolygons(kept, offset_to_expolygons(bridgeable, float(S / 2. + M)));
    for (size_t i = 0; i < candidates.size();) {
        const ExPolygon &c = candidates[i];
        const Polygons   simplified = c.contour.simplified(S);
        const Polygons   grown = offset_polygon(c.contour, float(M));
        ExPolygon        bigger = c;
        if (grown.size() == 1)
            bigger.contour = grown.front();
        const bool stays = simplified.size() == 1 && grown.size() == 1 && simplified.front().concave_points(0.).empty() &&
                           !intersection_to_expolygons(bridgeable, ExPolygons{c}).empty() &&
                           difference_to_expolygons(ExPolygons{bigger}, reach, safety).empty();
        if (stays)
            ++i;
        else
            candidates.erase(candidates.begin() + std::ptrdiff_t(i));
    }
    return intersection_to_expolygons(kept, offset_twice_to_expolygons(candidates, float(-S / 2.), float(S / 2. + M)));
}

// Closes the island's holes; surfaces inside it shrink and become its holes.
void close_island(ExPolygon &island, Surfaces &surfaces, size_t &s, double S, double M)
{
    island.holes.clear();
    for (size_t t = 0; t < surfaces.size(); ++t) {
        if (t == s || intersection_to_expolygons(ExPolygons{surfaces[t].expolygon}, ExPolygons{island}).empty())
            continue;
        ExPolygons pieces =
            offset_twice_to_expolygons(ExPolygons{surfaces[t].expolygon}, float(-(M + S)), float(S));
        if (pieces.size() == 1) {
            surfaces[t].expolygon = pieces.front();
            Polygon hole = pieces.front().contour;
            hole.make_clockwise();
            island.holes.push_back(hole);
            continue;
        }
        for (ExPolygon &piece : pieces) {
            Polygon hole = piece.contour;
            hole.make_clockwise();
            island.holes.push_back(hole);
            Surface copy(surfaces[t], piece);
            surfaces.push_back(std::move(copy));
        }
        surfaces.erase(surfaces.begin() + std::ptrdiff_t(t));
        if (t < s)
            --s;
        --t;
    }
}

} // namespace

void PerimeterGenerator::bridge_unsupported_areas(Surfaces &surfaces, coord_t inner_spacing, coord_t outer_width)
{
    const CounterboreHoleBridgingOption mode = region_config->counterbore_hole_bridging.value;
    if (mode == chbNone || !lower_islands || lower_islands->empty())
        return;
    const double S = double(inner_spacing), W = double(outer_width), M = 1. / mm_per_unit;
    const double bridge_angle = region_config->bridge_angle.value * std::numbers::pi / 180.;
    // Pieces split off are visited again; each visit removes what it cut out,
    // so revisits find nothing new. The budget only guards against geometry
    // that keeps splitting.
    size_t visits_left = 16 * surfaces.size() + 64;
    for (size_t s = 0; s < surfaces.size() && visits_left > 0; --visits_left) {
        ExPolygons       kept{surfaces[s].expolygon};
        const ExPolygons unsupported = difference_to_expolygons(kept, *lower_islands, safety);
        ExPolygons       candidates;
        if (!unsupported.empty())
            candidates = offset_twice_to_expolygons(unsupported, float(-S), float(S));
        if (!candidates.empty()) {
            const ExPolygons supported = difference_to_expolygons(kept, unsupported, safety);
            ExPolygons       bridgeable;
            for (const ExPolygon &candidate : candidates) {
                BridgeDirectionDetector detector(candidate, supported, inner_spacing);
                if (detector.find_angle(bridge_angle)) {
                    ExPolygons covered = union_to_expolygons(detector.covered_area(-1., true));
                    std::move(covered.begin(), covered.end(), std::back_inserter(bridgeable));
                }
            }
            if (bridgeable.empty())
                candidates.clear();
            else if (mode == chbFilled)
                candidates = sacrificial_islands(std::move(candidates), bridgeable, kept, S, M);
            else if (mode == chbBridges)
                candidates = bridged_strips(candidates, bridgeable, kept, S, W, M);
            else
                candidates.clear();
            if (mode == chbFilled)
                for (ExPolygon &island : candidates)
                    close_island(island, surfaces, s, S, M);
            if (!candidates.empty()) {
                fill_surfaces_out->append_expolygons(candidates, SurfaceType::internal);
                kept = difference_to_expolygons(kept, candidates, safety);
                for (size_t i = 0; i < kept.size();) {
                    if (intersection_to_expolygons(supported, ExPolygons{kept[i]}).empty()) {
                        fill_surfaces_out->append_expolygons(ExPolygons{kept[i]}, SurfaceType::internal);
                        kept.erase(kept.begin() + std::ptrdiff_t(i));
                    } else {
                        ++i;
                    }
                }
            }
        }
        if (kept.empty()) {
            surfaces.erase(surfaces.begin() + std::ptrdiff_t(s));
            continue;
        }
        surfaces[s].expolygon = kept.front();
        for (size_t i = 1; i < kept.size(); ++i) {
            Surface copy(surfaces[s], kept[i]);
            surfaces.push_back(std::move(copy));
        }
        ++s;
    }
}

} // namespace Zintra
