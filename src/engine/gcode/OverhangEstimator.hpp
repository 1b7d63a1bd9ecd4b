// Speeds along a wall path from how far each point hangs over the previous
// layer's outline and how close it runs to lines of that layer that curled up.
#pragma once

#include "geometry/LinesDistancer.hpp"
#include "geometry/Point.hpp"

#include <map>
#include <vector>

namespace Zintra {

class ExtrusionPath;
class Layer;
class PrintObject;

class OverhangEstimator
{
public:
    // A speed in mm/s, or a percentage of the caller's base speed.
    struct SpeedValue
    {
        double value   = 0.;
        bool   percent = false;
    };

    struct ProcessedPoint
    {
        Point position;
        // mm/s.
        float speed = 0.f;
        // 1 fully supported, 0 or less unsupported.
        float overlap = 1.f;
    };

    // Takes the outline and curled lines of the layer below this layer of its
    // object, and makes that object the current one.
    void prepare_layer(const Layer &layer);
    void set_current_object(const PrintObject *object) { m_current_object = object; }
    // Whether the current object has a previous layer to measure against.
    bool has_previous_layer() const;

    // One point per point of the path as extended near the outline. The two
    // lists must not be empty.
    std::vector<ProcessedPoint> estimate_path_speeds(const ExtrusionPath &path, const std::vector<double> &overlap_levels,
                                                     const std::vector<SpeedValue> &speeds, float percentage_base,
                                                     float unslowed_speed, bool slow_down_for_curled_edges) const;

private:
    struct PreviousLayer
    {
        LinesDistancer outline;
        // Scaled segments with their curled height (mm) by index.
        LinesDistancer     curled;
        std::vector<float> curled_heights;
    };

    float curled_distance(const PreviousLayer &previous, const Vec2d &current, const Vec2d &next, float width,
                          float height) const;

    std::map<const PrintObject *, PreviousLayer> m_previous_layers;
    const PrintObject                           *m_current_object = nullptr;
};

} // namespace Zintra
