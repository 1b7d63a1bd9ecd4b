#include "print/Skirt.hpp"

#include "clipping/ClipperUtils.hpp"
#include "print/ExtrusionLoop.hpp"

namespace Zintra {

namespace {

// A minimum length that a loop's filament cannot reach would add loops forever.
constexpr int max_extra_loops = 1000;

} // namespace

Polygons grow_skirt_hull(const Polygon &hull, float distance)
{
    return offset_polygons(Polygons{ hull }, distance, ClipperLib::join_round, double(float(0.1 / mm_per_unit)));
}

void append_skirt_loops(const Polygon &hull, float &distance, const SkirtLoopSettings &settings, ExtrusionEntityCollection &out,
                        const std::function<void()> &throw_if_canceled)
{
    const size_t        extruders = settings.filament_per_mm.size();
    std::vector<double> extruded(extruders, 0.);
    size_t              x          = 0;
    int                 extra      = 0;
    ExtrusionPath       attributes(ExtrusionRole::Skirt);
    attributes.mm3_per_mm = double(float(settings.mm3_per_mm));
    attributes.width      = settings.width;
    attributes.height     = settings.height;
    for (int i = settings.loops; i > 0; --i) {
        throw_if_canceled();
        distance += settings.spacing;
        Polygons grown = grow_skirt_hull(hull, distance);
        for (Polygon &polygon : grown)
            polygon.simplify(0.05 / mm_per_unit);
        grown = make_polygons_strictly_simple(grown, false);
        if (grown.empty())
            break;
        const Polygon &loop = grown.front();
        ExtrusionPaths paths;
        paths.emplace_back(loop.open_at_point_index(0), attributes);
        out.entities.push_back(new ExtrusionLoop(std::move(paths), WallLoopRole::skirt));

        if (settings.min_length > 0. && extruders > 0) {
            const double added = unscaled(loop.length()) * settings.filament_per_mm[x];
            extruded[x] += added;
            if (extruded[x] < settings.min_length) {
                if (i == 1 && added > 0. && std::isfinite(added) && extra < max_extra_loops) {
                    i = 2;
                    ++extra;
                }
            } else if (x + 1 < extruders) {
                ++x;
            }
        }
    }
}

} // namespace Zintra
