// The region set of one model object, shared by all its print objects: per
// layer range the boxes of its volumes, the chain of volume regions (parts,
// negative volumes, modifiers stacked over parents) and the painted regions,
// with the distinct region settings they use.
#pragma once

#include "config/PrintConfig.hpp"
#include "model/Model.hpp"
#include "print/PrintRegion.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zintra {

// One height interval of an object with the layer-range settings over it; gaps
// between the user's ranges and the space above them carry no settings.
struct LayerRangeEntry
{
    t_layer_height_range range;
    const ModelConfig   *settings = nullptr;
};
using LayerRangeList = std::vector<LayerRangeEntry>;

// The ranges cover [0, largest double) without gaps: holes and the top are
// filled with entries without settings, overlaps are cut.
LayerRangeList layer_range_list(const t_layer_config_ranges &ranges);

// A volume's box in millimetres, in the set's frame (placement without x/y translation).
struct VolumeBox
{
    ObjectID volume_id = 0;
    Vec3f    min       = Vec3f::Zero();
    Vec3f    max       = Vec3f::Zero();
};

// A part, negative volume or modifier with the region it prints with in one range.
struct VolumeRegionLink
{
    const ModelVolume *model_volume = nullptr;
    // Index of the link this modifier lies over; -1 for none.
    int              parent = -1;
    // Null for a negative volume.
    PrintRegion     *region = nullptr;
    const VolumeBox *box    = nullptr;
    // Filled by the slicing code that walks links of one region.
    const VolumeRegionLink *prev_same_region = nullptr;
};

// The area of a volume region painted with one filament.
struct PaintedRegionLink
{
    // 1-based filament number.
    unsigned int extruder = 0;
    // Index of the painted link in the same range's links.
    int          parent   = -1;
    PrintRegion *region   = nullptr;
};

struct RangeRegions
{
    t_layer_height_range range{ 0., 0. };
    const ModelConfig   *settings = nullptr;
    // Sorted by volume id.
    std::vector<VolumeBox>         boxes;
    std::vector<VolumeRegionLink>  links;
    std::vector<PaintedRegionLink> painted_links;

    // Null when the volume has no box in this range.
    const VolumeBox *volume_box(ObjectID volume_id) const;
};

class SharedObjectRegions
{
public:
    SharedObjectRegions();
    SharedObjectRegions(const SharedObjectRegions &) = delete;
    SharedObjectRegions &operator=(const SharedObjectRegions &) = delete;

    // In creation order; a region's object region id is its index here.
    std::vector<std::unique_ptr<PrintRegion>> regions;
    std::vector<RangeRegions>                 ranges;
    // The placement the boxes were computed with.
    Transform3d boxes_trafo;
    // Ascending; volumes whose boxes in ranges are still valid.
    std::vector<ObjectID> boxed_volume_ids;

    // Empties regions, ranges and boxed volumes; the transformation stays.
    void clear();

    // Holders: print objects pointing to the set and the apply bookkeeping.
    // Changed only on the thread that applies changes to the print.
    void add_use() { ++m_use_count; }
    // Deletes the set with its regions when the last holder lets go.
    static void release(SharedObjectRegions *regions);
    size_t use_count() const { return m_use_count; }

private:
    size_t m_use_count = 0;
};

// Called when a region's settings are updated in place: old settings, new
// settings and the keys that differ.
using RegionConfigChangedFn =
    std::function<void(const PrintRegionConfig &, const PrintRegionConfig &, const t_config_option_keys &)>;

// Builds the set (a new one when old is null): boxes (kept from old where still
// valid), links and painted links, each distinct region setting once.
SharedObjectRegions *build_object_regions(SharedObjectRegions *old, const LayerRangeList &ranges, ModelVolumePtrs volumes,
                                          const PrintRegionConfig &default_region_config, const Transform3d &trafo,
                                          size_t filament_count, float xy_offset, const std::vector<unsigned int> &painting_extruders);
// Checks that the links of the set still give the regions they hold: a region
// used by one link only is updated in place (reported through the callback);
// false when the set has to be rebuilt.
bool verify_object_regions(ModelVolumePtrs volumes, const PrintRegionConfig &default_region_config, size_t filament_count,
                           SharedObjectRegions &regions, const RegionConfigChangedFn &on_region_changed);
// Drops the regions and keeps only the boxes of volumes that still stand
// where they stood in the set.
void keep_unchanged_volume_boxes(SharedObjectRegions &regions, ModelVolumePtrs held_volumes, ModelVolumePtrs new_volumes);
// Whether b turns into a only about z (mirroring allowed), at the same height and scale.
bool differs_only_by_z_rotation_or_mirror(const Transform3d &a, const Transform3d &b);

// Single precision: boxes are stored that way.
using BoxTransform = Eigen::Matrix<float, 4, 4, Eigen::DontAlign>;

// The set's placement times the volume's matrix, without x/y translation.
BoxTransform box_transformation(const Transform3d &trafo, const Transform3d &volume_matrix);
// The box of a mesh under m, widened by offset in x and y and by 0.0001 mm in
// z; nullopt for a mesh without triangles.
std::optional<VolumeBox> transformed_mesh_box(const indexed_triangle_set &mesh, const BoxTransform &m, float offset);
// The boxes of the parts of a mesh inside each z range, widened like above, in one pass over its triangles.
std::vector<std::optional<VolumeBox>> transformed_mesh_boxes_in_ranges(const indexed_triangle_set &mesh, const BoxTransform &m,
                                                                       const std::vector<t_layer_height_range> &ranges, float offset);

// Refills the ranges' boxes for the volumes that need one (parts, negative
// volumes, modifiers): boxes of the volumes in boxed_volume_ids are kept,
// the others computed; boxed_volume_ids then lists every such volume.
void update_volume_boxes(std::vector<RangeRegions> &ranges, std::vector<ObjectID> &boxed_volume_ids, ModelVolumePtrs volumes,
                         const Transform3d &trafo, float offset);

// The painted filaments of an object, 1 to 15: none with a single filament.
std::vector<unsigned int> painting_extruders(const ModelObject &object, size_t filament_count);

} // namespace Zintra
