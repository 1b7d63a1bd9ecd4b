#include "print/PathConflicts.hpp"

#include "print/ExtrusionEntityCollection.hpp"
#include "print/Layer.hpp"
#include "print/PrintObject.hpp"
#include "model/Model.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <tuple>

namespace Zintra {

namespace {

void collect_paths(const ExtrusionEntity &entity, ExtrusionPaths &out)
{
    if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(&entity)) {
        for (const ExtrusionEntity *member : collection->entities)
            collect_paths(*member, out);
    } else if (const auto *path = dynamic_cast<const ExtrusionPath *>(&entity)) {
        out.push_back(*path);
    } else if (const auto *chain = dynamic_cast<const ExtrusionPathChain *>(&entity)) {
        out.insert(out.end(), chain->paths.begin(), chain->paths.end());
    }
}

bool is_support_role(ExtrusionRole role)
{
    return role == ExtrusionRole::Support || role == ExtrusionRole::SupportInterface || role == ExtrusionRole::SupportTransition;
}

ExtrusionPath rectangle_path(const Point &min, const Point &max, ExtrusionRole role, float height)
{
    ExtrusionPath path(role);
    path.polyline.points = { min, Point(max.x, min.y), max, Point(min.x, max.y), min };
    path.width           = 0.f;
    path.height          = height;
    return path;
}

std::string object_name(const PrintObject *object) { return object->model_object()->name; }

} // namespace

std::vector<ExtrusionPaths> WipeTowerFootprint::extrusion_layers() const
{
    std::vector<ExtrusionPaths> layers;
    if (!(layer_height > 0.f))
        return layers;
    const Point   min(std::llround(double(pos.x()) / mm_per_unit), std::llround(double(pos.y()) / mm_per_unit));
    const Point   max(min.x + coord_t(double(width) / mm_per_unit), min.y + coord_t(double(depth) / mm_per_unit));
    const coord_t brim = coord_t(double(brim_width) / mm_per_unit);
    for (float z = 0.f; height > z; z += layer_height) {
        ExtrusionPaths paths{ rectangle_path(min, max, ExtrusionRole::PrimeTower, layer_height) };
        if (layers.empty())
            paths.push_back(rectangle_path(Point(min.x - brim, min.y - brim), Point(max.x + brim, max.y + brim),
                                           ExtrusionRole::Brim, layer_height));
        layers.push_back(std::move(paths));
    }
    return layers;
}

size_t LayerPathSource::end_of_current() const
{
    const float z = m_sets[m_cursor].bottom_z;
    return size_t(std::upper_bound(m_sets.begin() + m_cursor, m_sets.end(), z,
                                   [](float value, const LayerPathSet &set) { return value < set.bottom_z; }) -
                  m_sets.begin());
}

std::pair<size_t, size_t> LayerPathSource::current_range() const
{
    return at_end() ? std::make_pair(m_cursor, m_cursor) : std::make_pair(m_cursor, end_of_current());
}

void LayerPathSource::lines_of(std::pair<size_t, size_t> range, std::vector<OwnedSegment> &out) const
{
    for (size_t i = range.first; i < range.second; ++i)
        for (const ExtrusionPath &path : m_sets[i].paths) {
            if (path.no_extrusion)
                continue;
            Polyline polyline = path.polyline;
            polyline.translate(m_offset);
            for (size_t k = 1; k < polyline.points.size(); ++k)
                out.push_back({ Line(polyline.points[k - 1], polyline.points[k]), m_owner, path.role() });
        }
}

void LayerPathSource::advance()
{
    if (at_end())
        return;
    m_cursor         = end_of_current();
    m_current_height = at_end() ? m_sets.back().bottom_z : m_sets[m_cursor].bottom_z;
}

void LayerPathQueue::push(size_t index)
{
    m_heap.push_back(index);
    std::push_heap(m_heap.begin(), m_heap.end(), [this](size_t a, size_t b) {
        return m_sources[a].current_height() > m_sources[b].current_height();
    });
}

void LayerPathQueue::add_source(LayerPathSource source)
{
    m_sources.push_back(std::move(source));
    // A source without layers has nothing to advance through.
    if (!m_sources.back().at_end())
        push(m_sources.size() - 1);
}

float LayerPathQueue::next_height()
{
    const auto later = [this](size_t a, size_t b) { return m_sources[a].current_height() > m_sources[b].current_height(); };
    const float lowest = m_sources[m_heap.front()].current_height();
    std::vector<size_t> popped;
    while (!m_heap.empty() && std::abs(m_sources[m_heap.front()].current_height() - lowest) < 1e-4f) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        popped.push_back(m_heap.back());
        m_heap.pop_back();
    }
    for (size_t index : popped) {
        m_sources[index].advance();
        if (!m_sources[index].at_end())
            push(index);
    }
    return lowest;
}

std::pair<std::vector<LayerPathSet>, std::vector<LayerPathSet>> collect_object_layer_paths(const PrintObject &object)
{
    std::vector<LayerPathSet> layers, supports;
    for (const Layer *layer : object.layers())
        for (const LayerRegion *region : layer->regions()) {
            LayerPathSet set{ {}, layer, float(layer->print_z - layer->height), float(layer->height) };
            collect_paths(region->perimeters, set.paths);
            collect_paths(region->fills, set.paths);
            layers.push_back(std::move(set));
        }
    for (const SupportLayer *layer : object.support_layers()) {
        LayerPathSet set{ {}, layer, float(layer->print_z - layer->height), float(layer->height) };
        collect_paths(layer->support_fills, set.paths);
        supports.push_back(std::move(set));
    }
    return { std::move(layers), std::move(supports) };
}

namespace {

template<class Emit> void walk_grid_cells(const Line &line, coord_t cell_x, coord_t cell_y, Emit &&emit)
{
    coord_t       x = line.a.x / cell_x, y = line.a.y / cell_y;
    const coord_t end_x = line.b.x / cell_x, end_y = line.b.y / cell_y;
    const double  dx = double(line.b.x - line.a.x), dy = double(line.b.y - line.a.y);
    const coord_t step_x = dx >= 0. ? 1 : -1, step_y = dy >= 0. ? 1 : -1;
    constexpr double far = std::numeric_limits<double>::max();
    const auto first_boundary = [](coord_t cell, coord_t step, coord_t size, coord_t start, double extent) {
        if (extent == 0.)
            return far;
        const double boundary = double(step > 0 ? (cell + 1) * size : cell * size);
        return (boundary - double(start)) / extent;
    };
    double       t_x     = first_boundary(x, step_x, cell_x, line.a.x, dx);
    double       t_y     = first_boundary(y, step_y, cell_y, line.a.y, dy);
    const double delta_x = dx == 0. ? far : double(cell_x) / std::abs(dx);
    const double delta_y = dy == 0. ? far : double(cell_y) / std::abs(dy);
    for (;;) {
        emit(x, y);
        if (x == end_x) {
            while (y != end_y) {
                y += step_y;
                emit(x, y);
            }
            break;
        }
        if (y == end_y) {
            while (x != end_x) {
                x += step_x;
                emit(x, y);
            }
            break;
        }
        if (t_y > t_x) {
            x += step_x;
            t_x += delta_x;
        } else {
            y += step_y;
            t_y += delta_y;
        }
    }
}

} // namespace

std::vector<std::pair<coord_t, coord_t>> line_grid_cells(const Line &line, coord_t cell_x, coord_t cell_y)
{
    std::vector<std::pair<coord_t, coord_t>> cells;
    walk_grid_cells(line, cell_x, cell_y, [&cells](coord_t x, coord_t y) { cells.emplace_back(x, y); });
    return cells;
}

bool lines_conflict(const OwnedSegment &a, const OwnedSegment &b)
{
    if (a.owner == b.owner)
        return false;
    Point crossing;
    if (!a.line.intersection(b.line, &crossing))
        return false;
    double nearest = std::numeric_limits<double>::max();
    for (const Point &end : { a.line.a, a.line.b, b.line.a, b.line.b })
        nearest = std::min(nearest, unscaled(std::sqrt(double(distance_squared(crossing, end)))));
    const double limit = is_support_role(a.role) && is_support_role(b.role) ? 100. : 0.01;
    return nearest > limit;
}

std::optional<std::pair<PathOwner, PathOwner>> find_layer_conflict(const std::vector<OwnedSegment> &segments)
{
    // Every (cell, segment) visit sorted by cell; within a cell the segments
    // keep their order. The reported pair is the one an incremental scan in
    // segment order would meet first: the lowest later segment, its earliest
    // cell along its walk, then the lowest earlier segment in that cell.
    struct Visit
    {
        coord_t  x, y;
        uint32_t segment;
        uint32_t step;
    };
    const coord_t      cell = coord_t(1. / mm_per_unit);
    std::vector<Visit> visits;
    visits.reserve(segments.size() * 2);
    for (uint32_t i = 0; i < uint32_t(segments.size()); ++i) {
        uint32_t step = 0;
        walk_grid_cells(segments[i].line, cell, cell, [&](coord_t x, coord_t y) { visits.push_back({ x, y, i, step++ }); });
    }
    std::sort(visits.begin(), visits.end(), [](const Visit &a, const Visit &b) {
        return std::tie(a.x, a.y, a.segment) < std::tie(b.x, b.y, b.segment);
    });
    std::optional<std::tuple<uint32_t, uint32_t, uint32_t>> best;
    for (size_t begin = 0; begin < visits.size();) {
        size_t end = begin + 1;
        while (end < visits.size() && visits[end].x == visits[begin].x && visits[end].y == visits[begin].y)
            ++end;
        for (size_t a = begin + 1; a < end; ++a) {
            if (best && visits[a].segment > std::get<0>(*best))
                break;
            for (size_t b = begin; b < a; ++b)
                if (lines_conflict(segments[visits[a].segment], segments[visits[b].segment])) {
                    const std::tuple<uint32_t, uint32_t, uint32_t> found{ visits[a].segment, visits[a].step, visits[b].segment };
                    if (!best || found < *best)
                        best = found;
                    break;
                }
        }
        begin = end;
    }
    if (!best)
        return std::nullopt;
    return std::make_pair(segments[std::get<0>(*best)].owner, segments[std::get<2>(*best)].owner);
}

void check_path_conflicts(std::optional<PathConflict> &result, std::vector<const PrintObject *> objects,
                          const std::optional<WipeTowerFootprint> &wipe_tower)
{
    result.reset();
    if (objects.size() < 2 && !wipe_tower)
        return;
    LayerPathQueue queue;
    if (wipe_tower) {
        std::vector<LayerPathSet> sets;
        const std::vector<ExtrusionPaths> layers = wipe_tower->extrusion_layers();
        for (size_t i = 0; i < layers.size(); ++i)
            sets.push_back({ layers[i], nullptr, float(i) * layers[i].front().height, 0.f });
        const Point offset(std::llround(wipe_tower->plate_origin.x()), std::llround(wipe_tower->plate_origin.y()));
        queue.add_source(LayerPathSource(std::move(sets), nullptr, offset));
    }
    std::vector<std::pair<std::vector<LayerPathSet>, std::vector<LayerPathSet>>> object_sets(objects.size());
    tbb::parallel_for(size_t(0), objects.size(), [&](size_t i) { object_sets[i] = collect_object_layer_paths(*objects[i]); });
    for (size_t i = 0; i < objects.size(); ++i) {
        const PrintObject *object = objects[i];
        const Point offset = object->instances().empty() ? Point() : object->instances().front().shift;
        queue.add_source(LayerPathSource(std::move(object_sets[i].first), object, offset));
        queue.add_source(LayerPathSource(std::move(object_sets[i].second), object, offset));
    }

    // Each check layer records which sets of which source take part; the
    // segments are made inside the parallel tasks.
    struct CheckLayer
    {
        std::vector<std::pair<size_t, size_t>> ranges;
        float                                  height;
    };
    const std::vector<LayerPathSource> &sources = queue.sources();
    std::vector<CheckLayer>             check_layers;
    while (!queue.empty()) {
        CheckLayer layer;
        layer.ranges.reserve(sources.size());
        for (const LayerPathSource &source : sources)
            layer.ranges.push_back(source.current_range());
        layer.height = queue.next_height();
        check_layers.push_back(std::move(layer));
    }

    // The lowest conflicting layer wins whatever order the tasks finish in.
    std::atomic<size_t>                        lowest{ check_layers.size() };
    std::mutex                                 found_mutex;
    std::optional<std::pair<PathOwner, PathOwner>> found;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, check_layers.size()), [&](const tbb::blocked_range<size_t> &range) {
        std::vector<OwnedSegment> segments;
        for (size_t i = range.begin(); i < range.end() && i < lowest.load(); ++i) {
            segments.clear();
            for (size_t s = 0; s < sources.size(); ++s)
                sources[s].lines_of(check_layers[i].ranges[s], segments);
            if (auto owners = find_layer_conflict(segments)) {
                std::lock_guard<std::mutex> lock(found_mutex);
                if (i < lowest.load()) {
                    lowest.store(i);
                    found = owners;
                }
                break;
            }
        }
    });
    if (!found)
        return;
    const double height = double(check_layers[lowest.load()].height);
    auto [a, b]         = *found;
    if (a == nullptr || b == nullptr) {
        const PrintObject *other = a == nullptr ? b : a;
        result = PathConflict{ "WipeTower", object_name(other), height, nullptr, other, -1 };
    } else {
        result = PathConflict{ object_name(a), object_name(b), height, a, b, -1 };
    }
}

} // namespace Zintra
