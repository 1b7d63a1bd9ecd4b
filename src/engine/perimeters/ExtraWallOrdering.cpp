#include "perimeters/ExtraWallOrdering.hpp"

#include "geometry/LinesDistancer.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_set>

namespace Zintra {

Polylines join_polyline_ends(Polylines polylines, double limit)
{
    std::map<size_t, Polyline> left;
    for (size_t i = 0; i < polylines.size(); ++i)
        if (!polylines[i].points.empty())
            left.emplace(i, std::move(polylines[i]));
    const double limit2 = limit * limit;
    for (auto base = left.begin(); base != left.end(); ++base) {
        Polyline &joined = base->second;
        for (auto next = std::next(base); next != left.end();) {
            Polyline &other = next->second;
            if (distance_squared(joined.last_point(), other.first_point()) < limit2) {
                joined.append(std::move(other));
            } else if (distance_squared(joined.last_point(), other.last_point()) < limit2) {
                other.reverse();
                joined.append(std::move(other));
            } else if (distance_squared(joined.first_point(), other.last_point()) < limit2) {
                other.append(std::move(joined));
                joined = std::move(other);
                joined.reverse();
            } else if (distance_squared(joined.first_point(), other.first_point()) < limit2) {
                joined.reverse();
                joined.append(std::move(other));
                joined.reverse();
            } else {
                ++next;
                continue;
            }
            next = left.erase(next);
        }
    }
    Polylines out;
    out.reserve(left.size());
    for (auto &[index, polyline] : left)
        out.push_back(std::move(polyline));
    return out;
}

namespace {

LinesDistancer segments_of(const Polyline &polyline) { return LinesDistancer(polyline.lines()); }

bool some_point_near(const Polyline &points, const LinesDistancer &segments, double limit)
{
    return std::any_of(points.points.begin(), points.points.end(), [&](const Point &p) {
        const double d2 = segments.closest_segment(Vec2d(double(p.x), double(p.y))).squared_distance;
        return d2 < limit * limit;
    });
}

} // namespace

bool paths_are_close(const ExtrusionPath &a, const ExtrusionPath &b, double limit)
{
    return some_point_near(a.polyline, segments_of(b.polyline), limit) ||
           some_point_near(b.polyline, segments_of(a.polyline), limit);
}

ExtrusionPaths order_extra_wall_paths(const ExtrusionPaths &paths, size_t anchored, double spacing)
{
    ExtrusionPaths out;
    if (paths.empty())
        return out;
    const size_t n = paths.size();
    constexpr size_t marker = std::numeric_limits<size_t>::max();
    std::vector<std::unordered_set<size_t>> waits_for(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < i; ++j)
            if (paths_are_close(paths[i], paths[j], 1.5 * spacing))
                waits_for[i].insert(j);

    // Turn the dependencies so that they point outward from the anchored paths.
    std::vector<bool> processed(n, false);
    for (size_t i = 0; i < std::min(anchored, n); ++i)
        processed[i] = true;
    for (size_t pass = anchored; pass < n; ++pass) {
        bool changed = false;
        for (size_t i = anchored; i < n; ++i) {
            if (processed[i] || std::none_of(waits_for[i].begin(), waits_for[i].end(),
                                             [&](size_t j) { return j != marker && processed[j]; }))
                continue;
            for (auto it = waits_for[i].begin(); it != waits_for[i].end();) {
                if (*it != marker && !processed[*it]) {
                    waits_for[*it].insert(i);
                    it = waits_for[i].erase(it);
                } else {
                    ++it;
                }
            }
            processed[i] = true;
            changed = true;
        }
        if (!changed)
            break;
    }

    Point      current = paths.front().first_point();
    const auto nearest_free = [&](bool &reversed) {
        size_t best = marker;
        double best_d2 = std::numeric_limits<double>::max();
        for (size_t i = 0; i < n; ++i) {
            if (!waits_for[i].empty())
                continue;
            for (bool last : {false, true}) {
                const double d2 = distance_squared(current, last ? paths[i].last_point() : paths[i].first_point());
                if (d2 < best_d2) {
                    best_d2 = d2;
                    best = i;
                    reversed = last;
                }
            }
        }
        return best;
    };
    ExtrusionPaths sorted;
    bool           reversed = false;
    for (size_t next = nearest_free(reversed); next != marker; next = nearest_free(reversed)) {
        sorted.push_back(paths[next]);
        if (reversed)
            sorted.back().reverse();
        waits_for[next].insert(marker);
        current = sorted.back().last_point();
        for (size_t i = 0; i < n; ++i)
            if (i != next)
                waits_for[i].erase(next);
    }

    const double join2 = 4. * spacing * spacing;
    for (ExtrusionPath &path : sorted) {
        if (!out.empty() && distance_squared(out.back().last_point(), path.first_point()) < join2)
            out.back().polyline.points.insert(out.back().polyline.points.end(), path.polyline.points.begin(),
                                              path.polyline.points.end());
        else
            out.push_back(std::move(path));
    }
    out.erase(std::remove_if(out.begin(), out.end(), [spacing](const ExtrusionPath &p) { return !(p.length() > 3. * spacing); }),
              out.end());
    return out;
}

} // namespace Zintra
