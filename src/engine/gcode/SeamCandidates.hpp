// Seam candidates of one wall loop: every vertex (plus extra points along
// painted edges) with its turn angle and paint state, and the centre of the
// loop's longest enforced stretch.
#pragma once

#include "gcode/SeamRecords.hpp"
#include "gcode/SeamVisibility.hpp"
#include "geometry/Polygon.hpp"
#include "mesh/AABBTree.hpp"
#include "mesh/IndexedTriangleSet.hpp"

#include <vector>

namespace Zintra {

// Temporary data of one object's preparation: the painted enforcer and
// blocker facets and the surface visibility.
struct SeamModelInfo
{
    indexed_triangle_set enforcer_mesh;
    indexed_triangle_set blocker_mesh;
    AABBTree             enforcer_tree;
    AABBTree             blocker_tree;
    SeamVisibilityModel  visibility;

    bool enforcer_within(const Vec3f &point, float distance) const;
    bool blocker_within(const Vec3f &point, float distance) const;
};

// Signed turning angle at every vertex (positive for a left turn), measured
// between arms of at least min_arm_length mm. lengths[i] runs from point i to
// the next, the last one closing the loop.
std::vector<float> vertex_turn_angles(const Points &points, const std::vector<float> &lengths, float min_arm_length);

// Outer-wall flow of a loop's region: nozzle diameter and width in mm.
struct LoopFlow
{
    float nozzle_diameter = 0.5f;
    float width           = 0.f;
};

// Appends one loop and its candidates to the layer. The candidates start at
// the polygon's lowest (x, then y) vertex, so the result does not depend on
// where slicing happened to start the loop.
void add_loop_candidates(const Polygon &polygon, float z, const LoopFlow &flow, const SeamModelInfo &info,
                         LayerSeamData &layer);

// Marks the middle (sharp corners preferred) of the longest enforced stretch
// of the loop's candidates; a loop enforced all round or not at all gets none.
void mark_enforcer_centre(std::vector<SeamCandidate> &candidates, const SeamLoop &loop);

} // namespace Zintra
