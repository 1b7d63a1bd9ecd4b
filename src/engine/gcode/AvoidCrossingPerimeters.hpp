// Travel planning that keeps the nozzle inside the printed islands of a layer
// and walks along their inner boundaries instead of crossing walls, or, between
// objects, routes around the holes of all objects.
#pragma once

#include "config/ConfigOptionVector.hpp"
#include "gcode/TravelBoundary.hpp"

namespace Zintra {

class Layer;
class PrintObject;

// What the planner reads of the generator for one travel.
struct TravelContext
{
    // The generator's current layer; nothing is planned without one.
    const Layer *layer = nullptr;
    // Scaled, object coordinates.
    Point last_pos;
    // Millimetres: the origin of the object copy being printed.
    Vec2d origin = Vec2d::Zero();
    // The lift of the current extruder.
    double         z_hop = 0.;
    FloatOrPercent max_travel_detour_distance;
};

class AvoidCrossingPerimeters
{
public:
    using TravelBoundary = Zintra::TravelBoundary;

    // Route in world coordinates around the holes of all objects, always or for the next travel.
    bool route_outside      = false;
    bool route_outside_once = false;
    // The next travel is not planned; so the first travel of a print never is.
    bool skip_once = true;

    // Starts a layer of an object: new shrunken islands, both boundaries dropped.
    void prepare_layer(const Layer &layer);
    // From the last position to the target, both kept as the ends; could_skip_wipe
    // tells whether the retraction that follows may do without its wipe.
    Polyline plan_travel(const TravelContext &context, const Point &target, bool &could_skip_wipe);

    const ExPolygons &inside_islands() const { return m_inside_islands; }
    const TravelBoundary &internal_boundary() const { return m_internal_boundary; }
    const TravelBoundary &external_boundary() const { return m_external_boundary; }

private:
    ExPolygons               m_inside_islands;
    std::vector<BoundingBox> m_inside_island_boxes;
    EdgeGrid::Grid           m_inside_grid;
    TravelBoundary           m_internal_boundary;
    TravelBoundary           m_external_boundary;
};

// Spacing measures of a layer in scaled units, over the regions that hold slices.
float average_external_perimeter_width(const Layer &layer);
float average_perimeter_spacing(const Layer &layer);
// Over the layers of every object of the print at this layer's height.
float average_external_perimeter_spacing(const Layer &layer);
// The mean nozzle of the object's extruders.
float default_perimeter_spacing(const PrintObject &object);

// The islands shrunk for walking inside them, without top skins.
ExPolygons collect_internal_boundary(const Layer &layer);
// The holes of every object copy at this height, grown; in world coordinates.
Polygons collect_external_boundary(const Layer &layer);

} // namespace Zintra
