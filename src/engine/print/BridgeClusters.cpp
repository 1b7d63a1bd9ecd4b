// Bottom bridges grown into the internal areas around them: bridges whose
// growth overlaps inside one area are printed as one cluster, in the
// direction found from the free edges of its first member.
#include "print/ExpansionZones.hpp"

#include "clipping/ClipperUtils.hpp"
#include "clipping/PolylineClipping.hpp"
#include "perimeters/OverhangExtraWalls.hpp"
#include "print/Layer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace Zintra {

namespace {

bool boxes_touch(const BoundingBox &a, const BoundingBox &b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

// The zone ExPolygon of a boundary index counted over all zones.
const ExPolygon *zone_expolygon(const ExpansionZones &zones, size_t global_index)
{
    for (const ExpansionZone &zone : zones) {
        if (global_index < zone.expolygons.size())
            return &zone.expolygons[global_index];
        global_index -= zone.expolygons.size();
    }
    return nullptr;
}

} // namespace

uint32_t cluster_root(const std::vector<BridgeCluster> &clusters, uint32_t index)
{
    while (clusters[index].parent != index)
        index = clusters[index].parent;
    return index;
}

bool seed_order_less(const GrowthSeed &a, const GrowthSeed &b) { return std::tie(a.source, a.boundary) < std::tie(b.source, b.boundary); }
bool seed_order_less(const GrownAreaEx &a, const GrownAreaEx &b)
{
    return std::tie(a.source, a.boundary) < std::tie(b.source, b.boundary);
}

std::pair<std::vector<GrowthSeed>, std::vector<GrownAreaEx>> collect_bridge_growth(const ExPolygons &bridges, ExpansionZones &zones)
{
    std::vector<GrowthSeed>  seeds;
    std::vector<GrownAreaEx> pieces;
    size_t                   offset = 0;
    for (ExpansionZone &zone : zones) {
        std::vector<GrowthSeed>  zone_seeds  = find_growth_seeds(bridges, zone.expolygons, zone.parameters.tiny_growth, true);
        std::vector<GrownAreaEx> zone_pieces = grow_seeds_ex(zone_seeds, zone.expolygons, zone.parameters);
        zone.expanded_into                   = !zone_pieces.empty();
        for (GrowthSeed &seed : zone_seeds) {
            seed.boundary += uint32_t(offset);
            seeds.push_back(std::move(seed));
        }
        for (GrownAreaEx &piece : zone_pieces) {
            piece.boundary += uint32_t(offset);
            pieces.push_back(std::move(piece));
        }
        offset += zone.expolygons.size();
    }
    return { std::move(seeds), std::move(pieces) };
}

std::vector<BridgeCluster> make_bridge_clusters(ExPolygons &bridges, const std::vector<GrownAreaEx> &pieces)
{
    std::vector<BridgeCluster> clusters(bridges.size());
    for (size_t i = 0; i < bridges.size(); ++i) {
        clusters[i].expolygon    = std::move(bridges[i]);
        clusters[i].parent       = uint32_t(i);
        clusters[i].first_growth = pieces.size();
    }
    bridges.clear();
    for (size_t begin = 0; begin < pieces.size();) {
        size_t end = begin + 1;
        while (end < pieces.size() && pieces[end].boundary == pieces[begin].boundary)
            ++end;
        std::vector<BoundingBox> boxes;
        for (size_t i = begin; i < end; ++i)
            boxes.push_back(pieces[i].expolygon.contour.bounding_box());
        for (size_t i = begin; i < end; ++i)
            for (size_t j = i + 1; j < end; ++j) {
                if (pieces[i].source == pieces[j].source || !boxes_touch(boxes[i - begin], boxes[j - begin]))
                    continue;
                if (intersection_polygons(pieces[i].expolygon.contour, pieces[j].expolygon.contour).empty())
                    continue;
                const uint32_t a = cluster_root(clusters, pieces[i].source);
                const uint32_t b = cluster_root(clusters, pieces[j].source);
                clusters[std::max(a, b)].parent = std::min(a, b);
            }
        begin = end;
    }
    return clusters;
}

void find_bridge_directions(const std::vector<GrowthSeed> &seeds, std::vector<BridgeCluster> &clusters, const ExpansionZones &zones)
{
    if (zones.empty())
        throw std::runtime_error("At least one expansion zone must exist!");
    for (size_t i = 0; i < clusters.size(); ++i) {
        Polygons anchors;
        int64_t  last_boundary = -1;
        for (const GrowthSeed &seed : seeds) {
            if (seed.source != i || int64_t(seed.boundary) == last_boundary)
                continue;
            last_boundary = seed.boundary;
            if (const ExPolygon *anchor = zone_expolygon(zones, seed.boundary))
                append_polygons(anchors, to_polygons(*anchor));
        }
        const Polygons grown_anchors = offset_polygons(anchors, 100.f);
        Lines          free_edges;
        for (const Polyline &edge : difference_polylines(clusters[i].expolygon.to_polylines(), grown_anchors)) {
            const Lines lines = edge.lines();
            free_edges.insert(free_edges.end(), lines.begin(), lines.end());
        }
        const Vec2d direction = bridging_direction_of_edges(free_edges, to_polygons(clusters[i].expolygon)).direction;
        clusters[i].bridge_angle = std::atan2(direction.y(), direction.x()) + std::numbers::pi;
        clusters[i].angle_set    = true;
    }
}

Surfaces merge_bridge_clusters(std::vector<BridgeCluster> &clusters, const std::vector<GrownAreaEx> &pieces, float closing_radius)
{
    for (size_t begin = 0; begin < pieces.size();) {
        size_t end = begin + 1;
        while (end < pieces.size() && pieces[end].source == pieces[begin].source)
            ++end;
        clusters[pieces[begin].source].first_growth = begin;
        begin = end;
    }
    Surfaces out;
    for (uint32_t b = 0; b < clusters.size(); ++b) {
        if (clusters[b].parent != b)
            continue;
        Polygons polygons;
        for (uint32_t i = b; i < clusters.size(); ++i) {
            if (cluster_root(clusters, i) != b)
                continue;
            append_polygons(polygons, to_polygons(clusters[i].expolygon));
            for (size_t k = clusters[i].first_growth; k < pieces.size() && pieces[k].source == i; ++k)
                append_polygons(polygons, to_polygons(pieces[k].expolygon));
        }
        for (ExPolygon &expolygon : grow_then_shrink_to_expolygons(polygons, closing_radius, closing_radius)) {
            out.emplace_back(SurfaceType::bottom_bridge, std::move(expolygon));
            out.back().bridge_angle = clusters[b].angle_set ? clusters[b].bridge_angle : -1.;
        }
    }
    return out;
}

Surfaces grow_bridges_with_directions(SurfaceCollection &surfaces, ExpansionZones &zones, float closing_radius)
{
    double     unused_thickness = -1.;
    ExPolygons bridges          = surfaces.take_by_types({ SurfaceType::bottom_bridge }, unused_thickness);
    if (bridges.empty())
        return {};
    auto [seeds, pieces] = collect_bridge_growth(bridges, zones);
    std::vector<BridgeCluster> clusters = make_bridge_clusters(bridges, pieces);
    std::sort(seeds.begin(), seeds.end(), [](const GrowthSeed &a, const GrowthSeed &b) { return seed_order_less(a, b); });
    find_bridge_directions(seeds, clusters, zones);
    std::sort(pieces.begin(), pieces.end(), [](const GrownAreaEx &a, const GrownAreaEx &b) { return seed_order_less(a, b); });
    Surfaces merged = merge_bridge_clusters(clusters, pieces, closing_radius);
    const ExPolygons merged_area = to_expolygons(merged);
    for (ExpansionZone &zone : zones)
        if (zone.expanded_into)
            zone.expolygons = difference_to_expolygons(zone.expolygons, merged_area);
    return merged;
}

} // namespace Zintra
