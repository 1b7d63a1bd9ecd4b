#include "algorithm/RegionGrowth.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperLib.hpp"
#include "clipping/ClipperLibZ.hpp"
#include "clipping/ClipperUtils.hpp"
#include "geometry/BoundingBox.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Zintra {

GrowthParameters GrowthParameters::make(float distance, float step, size_t max_steps)
{
    GrowthParameters out;
    // Also false for NaN: no plan, no division by the step.
    if (!(distance > 0.f) || !(step > 0.f))
        return out;
    float  tiny  = std::min(50000.f, 0.25f * distance);
    float  rest  = distance - tiny;
    size_t count = std::max<size_t>(1, size_t(std::ceil(rest / step)));
    if (max_steps > 0 && max_steps < count)
        count = max_steps;
    float wave = rest / float(count);
    if (count > 1 && double(tiny) > 0.25 * double(wave)) {
        count = std::max<size_t>(1, size_t(std::floor(double(rest) / (4. * double(tiny)))));
        wave  = rest / float(count);
    }
    if (double(tiny) > 0.25 * double(wave) || count == 1) {
        tiny = 0.2f * distance;
        wave = 0.8f * distance;
    }
    out.tiny_growth   = tiny;
    out.first_step    = wave;
    out.next_step     = wave;
    out.extra_steps   = count - 1;
    out.search_radius = 1.1f * (float(count) * wave + tiny);
    out.arc_tolerance = 100000.;
    out.shortest_edge = 0.005 * double(wave);
    return out;
}

namespace {

using ZPoint = ClipperLib_Z::ClipPoint;
using ZPath  = ClipperLib_Z::ClipPath;
using ZPaths = ClipperLib_Z::ClipPaths;

void append_tagged(ZPaths &out, const Points &points, int64_t tag, bool close)
{
    ZPath path;
    path.reserve(points.size() + 1);
    for (const Point &p : points)
        path.emplace_back(p.x, p.y, tag);
    if (close && !path.empty())
        path.push_back(path.front());
    out.push_back(std::move(path));
}

// Closed clip paths, tagged with boundary index + 1; returns the next free tag.
int64_t tag_boundary_outlines(const ExPolygons &boundaries, ZPaths &out)
{
    int64_t tag = 1;
    for (const ExPolygon &boundary : boundaries) {
        append_tagged(out, boundary.contour.points, tag, false);
        for (const Polygon &hole : boundary.holes)
            append_tagged(out, hole.points, tag, false);
        ++tag;
    }
    return tag;
}

Polygons offset_alone(const Polygon &polygon, float delta, float tiny)
{
    ClipperLib::ClipperOffset offsetter(2., 0.25, 0.005 * double(tiny));
    offsetter.add_path(polygon.points, ClipperLib::join_square, ClipperLib::end_closed_polygon);
    ClipperLib::ClipPaths solution;
    offsetter.execute(solution, delta);
    Polygons out;
    for (Points &points : solution)
        out.emplace_back(std::move(points));
    return out;
}

// The outlines of the sources grown by tiny, as open paths closed by their first point.
int64_t tag_source_outlines(const ExPolygons &sources, float tiny, int64_t first_tag, ZPaths &out)
{
    int64_t tag = first_tag;
    for (const ExPolygon &source : sources) {
        for (const Polygon &grown : offset_alone(source.contour, tiny, tiny))
            append_tagged(out, grown.points, tag, true);
        for (const Polygon &hole : source.holes)
            for (const Polygon &shrunk : offset_alone(hole, -tiny, tiny))
                append_tagged(out, shrunk.points, tag, true);
        ++tag;
    }
    return tag;
}

// A new point where two edges cross takes their common tag, or names the pair
// of tags (lowest two) as -(pair index + 1).
void record_crossing_pair(std::vector<std::pair<int64_t, int64_t>> &pairs, const ZPoint &a, const ZPoint &b, const ZPoint &c,
                          const ZPoint &d, ZPoint &pt)
{
    int64_t tags[4] = { a.z, b.z, c.z, d.z };
    std::sort(tags, tags + 4);
    const auto end = std::unique(tags, tags + 4);
    if (end - tags == 1) {
        pt.z = tags[0];
        return;
    }
    pairs.emplace_back(tags[0], tags[1]);
    pt.z = -int64_t(pairs.size());
}

struct StartPoint
{
    int64_t x, y, z;
    int64_t slot = -1;
    auto key() const { return std::tie(x, y, z); }
};

// A source outline opened at a first point inside a boundary comes back in two
// parts meeting at that point: join them.
void stitch_split_seeds(ZPaths &pieces, std::vector<StartPoint> &starts)
{
    const auto find = [&starts](const ZPoint &p) -> StartPoint * {
        StartPoint probe{ p.x, p.y, p.z };
        auto it = std::lower_bound(starts.begin(), starts.end(), probe,
                                   [](const StartPoint &l, const StartPoint &r) { return l.key() < r.key(); });
        return it != starts.end() && it->key() == probe.key() ? &*it : nullptr;
    };
    for (size_t i = 0; i < pieces.size();) {
        ZPath &piece = pieces[i];
        if (piece.empty() || piece.front() == piece.back()) {
            ++i;
            continue;
        }
        bool        at_front = true;
        StartPoint *start    = find(piece.front());
        if (start == nullptr) {
            start    = find(piece.back());
            at_front = false;
        }
        if (start == nullptr) {
            ++i;
            continue;
        }
        if (start->slot < 0) {
            start->slot = int64_t(i);
            ++i;
            continue;
        }
        // The earlier piece must end at the start point and this one begin there.
        ZPath &earlier = pieces[size_t(start->slot)];
        const ZPoint at{ start->x, start->y, start->z };
        if (!(earlier.back().x == at.x && earlier.back().y == at.y))
            std::reverse(earlier.begin(), earlier.end());
        if (!at_front)
            std::reverse(piece.begin(), piece.end());
        earlier.insert(earlier.end(), piece.begin() + 1, piece.end());
        start->slot = -1;
        if (i + 1 != pieces.size())
            piece = std::move(pieces.back());
        pieces.pop_back();
    }
}

Points to_points(const ZPath &path)
{
    Points out;
    out.reserve(path.size());
    for (const ZPoint &p : path)
        out.emplace_back(p.x, p.y);
    return out;
}

bool box_holds(const BoundingBox &box, const Point &p)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

// The boundary holding the point, border included; -1 for none.
int64_t find_containing_expolygon(const ExPolygons &boundaries, const std::vector<BoundingBox> &boxes, const Point &point)
{
    for (size_t i = 0; i < boundaries.size(); ++i)
        if (box_holds(boxes[i], point) && boundaries[i].contains(point, true))
            return int64_t(i);
    return -1;
}

std::vector<BoundingBox> contour_boxes(const ExPolygons &expolygons)
{
    std::vector<BoundingBox> boxes;
    boxes.reserve(expolygons.size());
    for (const ExPolygon &e : expolygons)
        boxes.push_back(e.contour.bounding_box());
    return boxes;
}

Polygons clip_paths_positive(const Polygons &front, const Polygons &clip)
{
    ClipperLib::Clipper clipper;
    for (const Polygon &p : front)
        clipper.add_path(p.points, ClipperLib::role_subject, true);
    for (const Polygon &p : clip)
        clipper.add_path(p.points, ClipperLib::role_clip, true);
    ClipperLib::ClipPaths solution;
    clipper.execute(ClipperLib::clip_intersection, solution, ClipperLib::winding_positive, ClipperLib::winding_positive);
    Polygons out;
    for (Points &points : solution)
        out.emplace_back(std::move(points));
    return out;
}

void append_offset(ClipperLib::ClipperOffset &offsetter, const Points &path, ClipperLib::EndStyle end, float delta, bool reverse,
                   Polygons &out)
{
    offsetter.clear();
    offsetter.add_path(path, ClipperLib::join_round, end);
    ClipperLib::ClipPaths solution;
    offsetter.execute(solution, delta);
    for (Points &points : solution) {
        if (reverse)
            std::reverse(points.begin(), points.end());
        out.emplace_back(std::move(points));
    }
}

Polygons offset_seed_paths(ClipperLib::ClipperOffset &offsetter, const std::vector<const Points *> &paths, float delta)
{
    Polygons out;
    for (const Points *path : paths) {
        const bool closed = path->size() > 1 && path->front() == path->back();
        append_offset(offsetter, *path, closed ? ClipperLib::end_closed_line : ClipperLib::end_open_round, delta, false, out);
    }
    return out;
}

// Contours grow and holes shrink; orientations stay.
Polygons offset_paths_outward(ClipperLib::ClipperOffset &offsetter, const Polygons &front, float delta)
{
    Polygons out;
    for (const Polygon &path : front) {
        const bool hole = path.area() < 0.;
        append_offset(offsetter, path.points, ClipperLib::end_closed_polygon, hole ? -delta : delta, hole, out);
    }
    return out;
}

Polygons grow_seed_group(ClipperLib::ClipperOffset &offsetter, const std::vector<const Points *> &paths, const ExPolygon &boundary,
                         const GrowthParameters &parameters)
{
    BoundingBox box;
    for (const Points *path : paths)
        for (const Point &p : *path)
            box.merge(p);
    box.offset(double(parameters.search_radius));
    const Polygons clip  = clip_polygons_by_bbox(boundary, box, false);
    Polygons       front = clip_paths_positive(offset_seed_paths(offsetter, paths, parameters.first_step), clip);
    for (uint64_t i = 0; i < parameters.extra_steps && !front.empty(); ++i)
        front = clip_paths_positive(offset_paths_outward(offsetter, front, parameters.next_step), clip);
    return front;
}

} // namespace

std::vector<GrowthSeed> find_growth_seeds(const ExPolygons &sources, const ExPolygons &boundaries, float tiny_growth, bool sorted)
{
    if (sources.empty() || boundaries.empty())
        return {};
    ZPaths        clip_paths, subject_paths;
    const int64_t first_source = tag_boundary_outlines(boundaries, clip_paths);
    const int64_t end_tag      = tag_source_outlines(sources, tiny_growth, first_source, subject_paths);

    std::vector<StartPoint> starts;
    for (const ZPath &path : subject_paths)
        if (!path.empty())
            starts.push_back({ path.front().x, path.front().y, path.front().z });
    std::sort(starts.begin(), starts.end(), [](const StartPoint &l, const StartPoint &r) { return l.key() < r.key(); });

    std::vector<std::pair<int64_t, int64_t>> pairs;
    ClipperLib_Z::Clipper clipper;
    clipper.z_fill = [&pairs](const ZPoint &a, const ZPoint &b, const ZPoint &c, const ZPoint &d, ZPoint &pt) {
        record_crossing_pair(pairs, a, b, c, d, pt);
    };
    clipper.add_paths(clip_paths, ClipperLib_Z::role_clip, true);
    clipper.add_paths(subject_paths, ClipperLib_Z::role_subject, false);
    ClipperLib_Z::PolyTree tree;
    clipper.execute(ClipperLib_Z::clip_intersection, tree, ClipperLib_Z::winding_non_zero, ClipperLib_Z::winding_non_zero);
    ZPaths pieces;
    ClipperLib_Z::open_paths_from_tree(tree, pieces);
    stitch_split_seeds(pieces, starts);

    const auto crossing = [&](const ZPoint &p, GrowthSeed &seed) {
        if (p.z >= 0 || size_t(-p.z) > pairs.size())
            return false;
        const auto [low, high] = pairs[size_t(-p.z - 1)];
        if (low < 1 || low >= first_source || high < first_source || high >= end_tag)
            return false;
        seed.source   = uint32_t(high - first_source);
        seed.boundary = uint32_t(low - 1);
        return true;
    };
    std::vector<BoundingBox> boxes;
    std::vector<GrowthSeed>  seeds;
    for (const ZPath &piece : pieces) {
        if (piece.empty())
            continue;
        GrowthSeed seed;
        if (!crossing(piece.front(), seed) && !crossing(piece.back(), seed)) {
            // A whole grown outline inside one boundary crosses no boundary edge.
            if (boxes.empty())
                boxes = contour_boxes(boundaries);
            const int64_t found = find_containing_expolygon(boundaries, boxes, Point(piece.front().x, piece.front().y));
            if (found < 0 || piece.front().z < first_source || piece.front().z >= end_tag)
                continue;
            seed.source   = uint32_t(piece.front().z - first_source);
            seed.boundary = uint32_t(found);
        }
        seed.path = to_points(piece);
        seeds.push_back(std::move(seed));
    }
    if (sorted)
        std::stable_sort(seeds.begin(), seeds.end(), [](const GrowthSeed &l, const GrowthSeed &r) {
            return std::tie(l.boundary, l.source) < std::tie(r.boundary, r.source);
        });
    return seeds;
}

std::vector<GrownArea> grow_seeds(const std::vector<GrowthSeed> &seeds, const ExPolygons &boundaries, const GrowthParameters &parameters)
{
    std::vector<GrownArea> out;
    if (!(parameters.first_step > 0.f))
        return out;
    ClipperLib::ClipperOffset offsetter(2., parameters.arc_tolerance, parameters.shortest_edge);
    for (size_t begin = 0; begin < seeds.size();) {
        size_t end = begin + 1;
        while (end < seeds.size() && seeds[end].source == seeds[begin].source && seeds[end].boundary == seeds[begin].boundary)
            ++end;
        std::vector<const Points *> paths;
        for (size_t i = begin; i < end; ++i)
            paths.push_back(&seeds[i].path);
        for (Polygon &polygon : grow_seed_group(offsetter, paths, boundaries[seeds[begin].boundary], parameters))
            out.push_back({ std::move(polygon), seeds[begin].source, seeds[begin].boundary });
        begin = end;
    }
    return out;
}

std::vector<GrownAreaEx> grow_seeds_ex(const std::vector<GrowthSeed> &seeds, const ExPolygons &boundaries,
                                       const GrowthParameters &parameters)
{
    std::vector<GrownArea>   grown = grow_seeds(seeds, boundaries, parameters);
    std::vector<GrownAreaEx> out;
    for (size_t begin = 0; begin < grown.size();) {
        size_t end = begin + 1;
        while (end < grown.size() && grown[end].source == grown[begin].source && grown[end].boundary == grown[begin].boundary)
            ++end;
        if (end - begin == 1) {
            out.push_back({ ExPolygon(std::move(grown[begin].polygon)), grown[begin].source, grown[begin].boundary });
        } else {
            Polygons polygons;
            for (size_t i = begin; i < end; ++i)
                polygons.push_back(std::move(grown[i].polygon));
            for (ExPolygon &expolygon : union_to_expolygons(polygons))
                out.push_back({ std::move(expolygon), grown[begin].source, grown[begin].boundary });
        }
        begin = end;
    }
    return out;
}

ExPolygons merge_grown_areas(ExPolygons sources, std::vector<GrownArea> grown)
{
    std::stable_sort(grown.begin(), grown.end(), [](const GrownArea &l, const GrownArea &r) { return l.source < r.source; });
    ExPolygons out;
    size_t     next = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (next == grown.size() || grown[next].source != i) {
            out.push_back(std::move(sources[i]));
            continue;
        }
        Polygons polygons;
        for (; next < grown.size() && grown[next].source == i; ++next)
            polygons.push_back(std::move(grown[next].polygon));
        append_polygons(polygons, to_polygons(sources[i]));
        // A tiny growth unites pieces that only touch the source.
        ExPolygons merged = offset_to_expolygons(polygons, 10.f);
        if (merged.size() == 1) {
            out.push_back(std::move(merged.front()));
        } else if (!sources[i].contour.points.empty()) {
            const Point first = sources[i].contour.points.front();
            const auto  found = std::find_if(merged.begin(), merged.end(), [&first](const ExPolygon &e) { return e.contains(first, true); });
            if (found != merged.end())
                out.push_back(std::move(*found));
        }
    }
    return out;
}

std::vector<GrownArea> grow_areas(const ExPolygons &sources, const ExPolygons &boundaries, const GrowthParameters &parameters)
{
    return grow_seeds(find_growth_seeds(sources, boundaries, parameters.tiny_growth, true), boundaries, parameters);
}

std::vector<GrownArea> grow_areas(const ExPolygons &sources, const ExPolygons &boundaries, float distance, float step, size_t max_steps)
{
    return grow_areas(sources, boundaries, GrowthParameters::make(distance, step, max_steps));
}

std::vector<GrownAreaEx> grow_areas_ex(const ExPolygons &sources, const ExPolygons &boundaries, float distance, float step,
                                       size_t max_steps)
{
    const GrowthParameters parameters = GrowthParameters::make(distance, step, max_steps);
    return grow_seeds_ex(find_growth_seeds(sources, boundaries, parameters.tiny_growth, true), boundaries, parameters);
}

ExPolygons grow_and_merge_areas(const ExPolygons &sources, const ExPolygons &boundaries, const GrowthParameters &parameters)
{
    return merge_grown_areas(sources, grow_areas(sources, boundaries, parameters));
}

std::vector<Polygons> grow_areas_per_source(const ExPolygons &sources, const ExPolygons &boundaries, float distance, float step,
                                            size_t max_steps)
{
    std::vector<Polygons> out(sources.size());
    for (GrownArea &area : grow_areas(sources, boundaries, distance, step, max_steps))
        out[area.source].push_back(std::move(area.polygon));
    return out;
}

} // namespace Zintra
