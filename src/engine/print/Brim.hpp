// The brim: the areas planned around (and inside) every object's first layer,
// ears on sharp corners, and the concentric loops that fill the areas.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "model/ObjectBase.hpp"
#include "print/ExtrusionEntityCollection.hpp"

#include <map>
#include <utility>
#include <vector>

namespace Zintra {

class ModelVolume;
class Print;
class PrintObject;
struct PrintInstance;

using BrimAreas = std::map<ObjectID, ExPolygons>;
// (object, one-based extruder printing its first layer), in planning order.
using ObjectBrimExtruders = std::vector<std::pair<ObjectID, unsigned int>>;

// One 24-sided disk of the radius on every sharp corner of the contours:
// convex corners of outer outlines, concave corners of hole outlines, whose
// interior angle is below max_angle_deg. Contours are first simplified at the
// detection length when that leaves at least a quadrilateral.
ExPolygons place_brim_ears(const ExPolygons &outlines, coord_t radius, coord_t detection_length, double max_angle_deg,
                           bool outer);

// Plans the brim areas of every object (plate-relative, all copies) into
// brim_areas; support_brim_areas stays empty. first_layer_extruders are
// zero-based, in printing order. Returns every planned area.
ExPolygons plan_brim_areas(const Print &print, float spacing, BrimAreas &brim_areas, BrimAreas &support_brim_areas,
                           const ObjectBrimExtruders &object_brim_extruders,
                           const std::vector<unsigned int> &first_layer_extruders);

// The automatic brim width in mm for one group of touching parts, from its
// height (written to height_out), footprint stiffness, warping tendency and speed.
double compute_auto_brim_width(double adhesion, double max_speed, std::vector<const ModelVolume *> volumes,
                               const ExPolygons &slices, double &height_out);

// 2 for PETG-like, 0.5 for TPU first-layer materials, else 1.
double brim_adhesion_factor(const PrintObject &object);

// Appends one copy's share of the object's brim, cut back by the areas placed before.
void add_instance_brim_area(const ExPolygons &placed, const ExPolygons &object_brim, const PrintInstance &instance,
                            const Print &print, BrimAreas &brim_areas);

const PrintObject *find_print_object(const Print &print, ObjectID id);

// The brim step: plans the areas, records every object's first-layer box, and
// fills the loop collections and the outlines (both in absolute coordinates).
void generate_brims(Print &print, Polygons &brim_outlines, std::map<ObjectID, ExtrusionEntityCollection> &brim_collections,
                    std::map<ObjectID, ExtrusionEntityCollection> &support_brim_collections,
                    const ObjectBrimExtruders &object_brim_extruders, const std::vector<unsigned int> &first_layer_extruders);

// The brim loops of one object's areas, nested outside in, in absolute coordinates.
ExtrusionEntityCollection brim_area_to_extrusions(const ExPolygons &areas, const Print &print);

// Concentric loop outlines stepping one spacing inward from every boundary,
// the first half a spacing inside; outermost round first.
Polygons brim_loops_of_area(ExPolygons areas, const Print &print);

// One loop per closed polyline, one path per open one (fewer than two points
// are skipped); the polylines are consumed.
void append_polylines_as_extrusions(ExtrusionEntityCollection &dst, Polylines &polylines, ExtrusionRole role,
                                    double mm3_per_mm, float width, float height);

} // namespace Zintra
