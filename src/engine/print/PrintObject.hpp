// One placement group of a model object in a print: its copies on the bed,
// its settings, its layer and support-layer stacks, and the invalidation of
// its steps when settings or copies change.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/Transformation.hpp"
#include "model/SlicingParams.hpp"
#include "print/Layer.hpp"
#include "print/PrintObjectBase.hpp"
#include "print/PrintRegion.hpp"
#include "print/PrintSteps.hpp"
#include "print/VolumeCuts.hpp"

#include <utility>

namespace Zintra {

class Print;
class PrintObject;
class SharedObjectRegions;

// First-layer slices of model parts whose first layers are grouped together.
struct FirstLayerGroup
{
    int32_t               group_id = -1;
    std::vector<ObjectID> volume_ids;
    ExPolygons            slices;
};

// The first-layer slice of one model part.
struct VolumeSlices
{
    ObjectID   volume_id = 0;
    ExPolygons slices;
};

// One copy of a print object on the bed.
struct PrintInstance
{
    PrintObject         *print_object   = nullptr;
    const ModelInstance *model_instance = nullptr;
    // Scaled; the object's centre offset included.
    Point  shift;
    size_t index_in_object = 0;
    size_t index_in_print  = 0;

    // The shift relative to the plate's origin.
    Point shift_without_plate_offset() const;
    // The model object's footprint under the copy's placement, collinear points dropped.
    Polygon get_convex_hull_2d() const;
};

using PrintInstances = std::vector<PrintInstance>;

// The box of the copy's model object under the copy's placement.
BoundingBoxf3 get_bounding_box(const PrintInstance &instance);

class PrintObject : public PrintObjectBaseWithState<Print, PrintObjectStep, posCount>
{
public:
    // instances hold model instances and shifts without the centre offset.
    PrintObject(Print *print, ModelObject *model_object, const Transform3d &transformation, PrintInstances instances);
    ~PrintObject() override;

    // The footprint of the first layer with brim over all copies; written by the brim generator.
    BoundingBox first_layer_brim_box;
    // The object's own skirt when skirts go around each object.
    ExtrusionEntityCollection skirt;
    std::vector<VolumeSlices>    first_layer_volume_slices;
    std::vector<FirstLayerGroup> first_layer_groups;
    // Set by the G-code generator before it labels objects.
    size_t label_index = 0;
    // One-based wall extruders of the first layer, sorted and unique; written by the tool ordering.
    std::vector<unsigned int> object_first_layer_wall_extruders;

    const PrintObjectConfig &config() const { return m_config; }
    PrintObjectConfig &config() { return m_config; }
    const Transform3d &trafo() const { return m_trafo; }
    const PrintInstances &instances() const { return m_instances; }
    // Scaled extent of the object's box; the z extent is exact.
    const Vec3i64 &size() const { return m_size; }
    // The object's x-y box centred on the origin: the shared origin of every layer's infill pattern.
    BoundingBox bounding_box() const;
    coord_t height() const { return m_size.z(); }
    double max_z() const { return m_max_z; }
    const Point &center_offset() const { return m_center_offset; }
    const ObjectSlicingParams &slicing_parameters() const { return m_slicing_params; }
    void set_slicing_parameters(const ObjectSlicingParams &params) { m_slicing_params = params; }
    // The region slices carry surface types from an earlier fill-surface preparation.
    bool typed_slices = false;

    const LayerPtrs &layers() const { return m_layers; }
    const SupportLayerPtrs &support_layers() const { return m_support_layers; }
    size_t layer_count() const { return m_layers.size(); }
    size_t support_layer_count() const { return m_support_layers.size(); }

    // A new layer at the top of the stack, linked to the one below.
    Layer *add_layer(int id, double height, double print_z, double slice_z);
    // A new support layer at the top, with slice z -1.
    SupportLayer *add_support_layer(int id, int interface_id, double height, double print_z);
    // A tree-support layer: interface 0, support type 1.
    SupportLayer *add_tree_support_layer(int id, double height, double print_z, double slice_z);
    // Inserts a support layer before position; returns the new layer's position.
    size_t insert_support_layer(size_t position, int id, int interface_id, double height, double print_z, double slice_z);
    // Delete the layers (support layers); nothing for an object sharing another's layers.
    void clear_layers();
    void clear_support_layers();

    // The slicing step: the layer chain with every region's slices and the
    // layer's islands. Returns at once when done; SlicingError when the
    // object yields no layer.
    void slice_into_layers();
    // The wall step, which slices first.
    void make_perimeters();
    // Runs on every processing run; the step is never marked done.
    void estimate_curled_extrusions();
    // The fill-surface preparation step: typed slices, shells, external
    // surfaces and combined infill in every region's fill surfaces.
    void generate_infill_regions();
    // The infill step, which prepares the fill surfaces first.
    void generate_infill_toolpaths();
    // The ironing step.
    void ironing();

    // Sub-steps of the fill-surface preparation, in the order it runs them.
    void detect_solid_surfaces();
    void discover_vertical_shells();
    void discover_horizontal_shells();
    void process_external_surfaces();
    void bridge_over_infill();
    void combine_sparse_infill_layers();
    // The placement with the x/y translation reduced by the centre offset.
    Transform3d centred_transformation() const;
    // The cuts of every volume from the last slicing, per layer.
    std::vector<VolumeCuts> volume_cuts;

    // Layers by height (mm); eps is the caller's tolerance.
    const Layer *get_layer_at_printz(double print_z) const;
    Layer *get_layer_at_printz(double print_z) { return const_cast<Layer *>(std::as_const(*this).get_layer_at_printz(print_z)); }
    const Layer *get_layer_at_printz(double print_z, double eps) const;
    Layer *get_layer_at_printz(double print_z, double eps)
    {
        return const_cast<Layer *>(std::as_const(*this).get_layer_at_printz(print_z, eps));
    }
    const SupportLayer *support_layer_at_print_z(double print_z, double eps) const;
    SupportLayer *support_layer_at_print_z(double print_z, double eps)
    {
        return const_cast<SupportLayer *>(std::as_const(*this).support_layer_at_print_z(print_z, eps));
    }
    // The last layer whose top is below print_z + eps.
    const Layer *last_layer_below_print_z(double print_z, double eps) const;
    Layer *last_layer_below_print_z(double print_z, double eps)
    {
        return const_cast<Layer *>(std::as_const(*this).last_layer_below_print_z(print_z, eps));
    }
    // The number of layers whose top is below print_z + eps; -1 for none.
    int get_layer_index_above_printz(double print_z, double eps) const;
    // The lowest layer whose bottom lies within eps of bottom_z.
    const Layer *layer_at_bottom_z(double bottom_z, double eps) const;
    Layer *layer_at_bottom_z(double bottom_z, double eps)
    {
        return const_cast<Layer *>(std::as_const(*this).layer_at_bottom_z(bottom_z, eps));
    }
    // Appends the layers whose top lies in [low, high + 0.0001 mm] and the
    // union of their overhang boxes.
    void layers_in_z_range(float low, float high, std::vector<LayerPtrs> &layers_out, std::vector<BoundingBox> &boxes_out) const;

    // Support enabled or enforced on some layers, or a raft.
    bool has_support_material() const;
    // The first layer's island boxes over the first copy (plate coordinates),
    // with its area and height; the stored box with brim when the object has a brim.
    BoundingBox get_first_layer_bbox(float &area, float &layer_height, std::string &name) const;

    // The copies' shifts relative to the plate's origin.
    Points instance_shifts() const;
    // Appends the support layers whose print z lies in [low, high + 0.0001 mm]
    // and the union of their overhang boxes.
    void support_layers_in_band(double low, double high, std::vector<SupportLayerPtrs> &layers_out,
                                std::vector<BoundingBox> &boxes_out) const;
    // Settles the layer-height profile: the model object's own when none is
    // given, else one made from the object's layer ranges when the given one
    // does not fit the object. True when the profile was filled or replaced.
    static bool update_layer_height_profile(const ModelObject &model_object, const ObjectSlicingParams &params,
                                            std::vector<double> &profile);

    // Shares the layers of an identical object instead of slicing.
    PrintObject *shared_object() const { return m_shared_object; }
    void set_shared_object(PrintObject *object);
    // Forgets the borrowed layers without deleting them and resets the object's
    // own steps; the caller holds the state mutex.
    void clear_shared_object();
    // Borrows the shared object's layer and support-layer pointers and copies its first-layer data.
    void copy_layers_from_shared_object();
    // Takes the shared object's overhang areas and boxes layer by layer.
    void copy_layers_overhang_from_shared_object();

    // Region settings of a volume: the parent's, then the object's own (for a
    // part), the volume's, its material's and the range's; filament numbers
    // past the filament count become 1, odd densities and fuzzy skin are tamed.
    static PrintRegionConfig region_config_for_volume(const PrintRegionConfig &parent, const DynamicPrintConfig *range_config,
                                                      const ModelVolume &volume, size_t filament_count);
    // The defaults with the object's own (normalised) settings over them.
    static PrintObjectConfig object_config_for_model_object(const PrintObjectConfig &defaults, const ModelObject &object,
                                                            size_t filament_count);
    // Layering of a model object before any print object exists; a height
    // limit of 0 or less takes the object's raw height.
    static ObjectSlicingParams slicing_parameters(const DynamicPrintConfig &full_config, const ModelObject &object, double object_height,
                                                  const Vec3d &shrinkage_compensation);
    // Zero-based, sorted, without duplicates: the extruders of the object's
    // regions and of its volumes.
    std::vector<unsigned int> object_extruders() const;
    // Recomputes the slicing parameters when they were made invalid.
    void refresh_slicing_parameters();

    // The region set of the model object; the object holds one use of it.
    SharedObjectRegions *shared_regions() const { return m_shared_regions; }
    void set_shared_regions(SharedObjectRegions *regions);
    // The regions the object prints with, in the set's order.
    std::vector<PrintRegion *> all_print_regions() const;

    // Replaces the copies; 0 unchanged, 1 changed without invalidation, 2 changed and invalidated.
    int set_instances(PrintInstances &&instances);

    // The caller holds the print's state mutex. Invalidating a step also
    // invalidates the steps built on it and the print steps that use it.
    bool invalidate_step(PrintObjectStep step);
    bool invalidate_all_steps();
    // Invalidates what a change of these keys between the two configurations makes stale.
    bool invalidate_state_by_config_options(const ConfigOptionResolver &old_config, const ConfigOptionResolver &new_config,
                                            const t_config_option_keys &opt_keys);

private:
    // Cuts the volumes into the layers' regions, drops empty top layers and
    // applies the XY corrections.
    void fill_layer_regions();
    void convert_holes_to_polyholes();
    void group_first_layer_by_volume(const LayerPtrs &layers, size_t first_layer);
    void apply_painted_segmentation();
    void make_overhang_printable();

    bool invalidate_print_steps(std::initializer_list<PrintStep> steps);

    PrintObjectConfig   m_config;
    Transform3d         m_trafo;
    PrintInstances      m_instances;
    Vec3i64             m_size = Vec3i64::Zero();
    double              m_max_z = 0.;
    Point               m_center_offset;
    ObjectSlicingParams m_slicing_params;
    LayerPtrs           m_layers;
    SupportLayerPtrs    m_support_layers;
    PrintObject        *m_shared_object = nullptr;
    SharedObjectRegions *m_shared_regions = nullptr;
};

using PrintObjectPtrs = std::vector<PrintObject *>;

// Appends one linked layer per (bottom, top) pair of boundaries, measured
// from the object's base, above any raft; the object has no layers yet.
const LayerPtrs &create_layer_chain(PrintObject &object, const std::vector<double> &boundaries);
// The slice heights of the layers, in single precision.
std::vector<float> layer_slice_heights(const LayerPtrs &layers);

// Copies the source's options that the target has; a non-zero "extruder"
// first sets all three filaments, and filament numbers of 0 are not copied.
void apply_region_options(PrintRegionConfig &target, const DynamicPrintConfig &source);

// Identical geometry, transformation apart from the bed position, painting
// and settings: b may take a's layers instead of being sliced.
bool is_same_object_for_sharing(const PrintObject &a, const PrintObject &b);

} // namespace Zintra
