// Groups of model parts that touch each other, with the first-layer islands
// each group prints: the brim treats separate bodies separately.
#pragma once

#include "print/PrintObject.hpp"
#include "print/VolumeCuts.hpp"

namespace Zintra {

// Copies of the records whose volume is a model part.
std::vector<VolumeCuts> model_part_volume_slices(const std::vector<VolumeCuts> &cuts, const ModelVolumePtrs &volumes);
// Groups the parts whose slices, grown by 0.05 mm, overlap on a layer or its
// neighbours; the groups' slices are their union on the first layer.
bool group_volumes_by_contact(std::vector<VolumeCuts> &parts, std::vector<FirstLayerGroup> &groups, double resolution,
                              size_t first_layer);
bool volume_slices_touch(const VolumeCuts &a, const VolumeCuts &b);
// Cuts the negative volumes' first-layer slices out of every group.
void subtract_negative_volumes(const ModelVolumePtrs &volumes, const std::vector<VolumeCuts> &cuts,
                               std::vector<FirstLayerGroup> &groups, double resolution);
// Hands every island to the group that covers it best; islands no group covers stay out.
void regroup_first_layer_islands(std::vector<FirstLayerGroup> &groups, const ExPolygons &islands, double resolution);

} // namespace Zintra
