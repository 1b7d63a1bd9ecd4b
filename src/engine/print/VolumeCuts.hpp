// Cutting the volumes of an object at the slice heights of its layers: which
// volumes are cut, at which heights, and under which transformation.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/ExPolygon.hpp"
#include "mesh/TriangleMeshSlicer.hpp"
#include "model/Model.hpp"
#include "print/ObjectRegions.hpp"

#include <algorithm>
#include <vector>

namespace Zintra {

// The outlines of one volume, one entry per slice height (possibly empty).
struct VolumeCuts
{
    ObjectID                volume_id = 0;
    std::vector<ExPolygons> slices;
};

// Records kept in ascending volume id; null when the volume has none.
VolumeCuts *find_volume_cuts(std::vector<VolumeCuts> &cuts, ObjectID volume_id);

// One entry per height; the parameters' transformation is the object's, the
// volume's own matrix is applied here. Mirrored volumes keep their outlines'
// orientation.
std::vector<ExPolygons> cut_volume(const ModelVolume &volume, const std::vector<float> &heights,
                                   const MeshSliceSettingsEx &params, const ThrowOnCancel &throw_if_canceled);
// The same, cut only at the heights inside the ascending z intervals; the
// entries outside them stay empty.
std::vector<ExPolygons> cut_volume_in_ranges(const ModelVolume &volume, const std::vector<float> &heights,
                                             const std::vector<t_layer_height_range> &intervals,
                                             const MeshSliceSettingsEx &params, const ThrowOnCancel &throw_if_canceled);

// The parts, negative volumes and modifiers of an object cut at the heights,
// each only inside the layer ranges it takes part in; ascending volume id,
// volumes that yield no entry left out.
std::vector<VolumeCuts> cut_object_volumes(const PrintConfig &print_config, const PrintObjectConfig &object_config,
                                           const Transform3d &object_transformation, ModelVolumePtrs volumes,
                                           const std::vector<RangeRegions> &ranges, const std::vector<float> &heights,
                                           const ThrowOnCancel &throw_if_canceled);

// The slicing parameters shared by every volume of an object.
MeshSliceSettingsEx volume_cut_settings(const PrintConfig &print_config, const PrintObjectConfig &object_config,
                                        const Transform3d &object_transformation);
// The slicing parameters of a model part in a spiral vase: the largest
// outline only, above the bottom shell (layer count, then thickness in mm).
void set_spiral_vase_mode(MeshSliceSettingsEx &params, const std::vector<float> &heights, int bottom_shell_layers,
                          double bottom_shell_thickness);

// The range of ascending layer-height ranges (each with a `range` pair of
// bottom and top z) that height z belongs to: the first whose top is not
// below z, a top within 0.0001 mm counting as not below; at a shared bound
// z goes to the upper range. ranges must not be empty.
template<typename Ranges> auto find_layer_range(Ranges &ranges, double z) -> decltype(ranges.begin())
{
    auto it = std::lower_bound(ranges.begin(), ranges.end(), z,
                               [](const auto &range, double value) { return range.range.second + 0.0001 < value; });
    if (it == ranges.end())
        return std::prev(it);
    if (z == it->range.second) {
        auto next = std::next(it);
        if (next != ranges.end() && next->range.first == z)
            return next;
    }
    return it;
}

} // namespace Zintra
