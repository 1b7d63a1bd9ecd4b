// Turns the single-wall layers of a vase into one continuous spiral: every
// extrusion of a spiral layer rises with the length already covered, travels
// and retractions inside the spiral go, the extrusion ramps in over the first
// spiral layer and out after the last, and each layer's path can be blended
// towards the one below.
#pragma once

#include "config/PrintConfig.hpp"
#include "gcode/GCodeReader.hpp"
#include "geometry/Point.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Zintra {

class SpiralVase
{
public:
    struct NearestPoint
    {
        Vec2f point    = Vec2f::Zero();
        float distance = 0.f;
    };

    explicit SpiralVase(const PrintConfig &config);
    SpiralVase(PrintConfig &&) = delete;

    // Before each layer: whether it is a spiral layer; the first spiral layer is the transition.
    void set_enabled(bool enabled)
    {
        m_transition_layer = enabled && !m_enabled;
        m_enabled          = enabled;
    }
    bool is_enabled() const { return m_enabled; }
    bool is_transition_layer() const { return m_transition_layer; }
    // Farthest distance, mm, a point is pulled towards the layer below.
    void set_max_xy_smoothing(float distance) { m_max_xy_smoothing = distance; }

    std::string process_layer(const std::string &gcode, bool last_layer);

    // The foot of the nearest segment of the polyline; nothing with fewer than two points.
    static std::optional<NearestPoint> nearest_point_on_polyline(const Vec2f &point, const std::vector<Vec2f> &polyline);

private:
    const PrintConfig                  &m_config;
    GCodeReader                         m_reader;
    float                               m_max_xy_smoothing = 0.f;
    bool                                m_enabled          = false;
    bool                                m_transition_layer = false;
    bool                                m_smooth_spiral    = false;
    std::optional<std::vector<Vec2f>>   m_previous_layer;
};

} // namespace Zintra
