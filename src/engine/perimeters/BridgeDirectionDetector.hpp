// Which way straight bridge lines should run over areas printed over air so
// that most of them end on the islands below, which part of the areas those
// bridges cover, and which edges stay hanging.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"

#include <vector>

namespace Zintra {

class BridgeDirectionDetector
{
public:
    // Borrows both lists; they must outlive the detector.
    BridgeDirectionDetector(const ExPolygons &areas, const ExPolygons &lower_areas, coord_t spacing);
    BridgeDirectionDetector(ExPolygon area, const ExPolygons &lower_areas, coord_t spacing);
    BridgeDirectionDetector(const BridgeDirectionDetector &) = delete;
    BridgeDirectionDetector &operator=(const BridgeDirectionDetector &) = delete;

    // Chooses the direction whose anchored test lines cover most; an override
    // angle other than 0 is the only one tried. False without anchored lines.
    bool find_angle(double override_angle = 0.);
    // Strips of the areas that bridges at the angle (-1: the chosen one) anchor on two sides.
    Polygons covered_area(double angle = -1., bool precise = true) const;
    // Two-point edges of the areas off the grown lower areas and not parallel to the angle.
    Polylines unanchored_edges(double angle = -1.) const;
    std::vector<double> candidate_angles() const;

    // Radians in [0, pi); -1 while none is known.
    double angle() const { return m_angle; }
    const Polylines  &supported_edges() const { return m_supported_edges; }
    const ExPolygons &anchor_regions() const { return m_anchor_regions; }

private:
    void compute_anchors();

    ExPolygons        m_own_areas;
    const ExPolygons &m_areas;
    const ExPolygons &m_lower_areas;
    coord_t           m_spacing;
    double            m_angle_step;
    double            m_angle = -1.;
    Polylines         m_supported_edges;
    ExPolygons        m_anchor_regions;
};

} // namespace Zintra
