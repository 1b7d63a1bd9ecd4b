// One placement group of a model object in a print: its copies on the bed,
// its settings, its layer and support-layer stacks, and the invalidation of
// its steps when settings or copies change.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/Transformation.hpp"
#include "model/SlicingParams.hpp"
#include "print/Layer.hpp"
#include "print/PrintObjectBase.hpp"
#include "print/PrintSteps.hpp"

namespace Zintra {

class Print;
class PrintObject;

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
    coord_t height() const { return m_size.z(); }
    double max_z() const { return m_max_z; }
    const Point &center_offset() const { return m_center_offset; }
    const ObjectSlicingParams &slicing_parameters() const { return m_slicing_params; }
    void set_slicing_parameters(const ObjectSlicingParams &params) { m_slicing_params = params; }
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
    // Forgets the borrowed layers without deleting them and resets every object step.
    void clear_shared_object();
    // Borrows the shared object's layer and support-layer pointers and copies its first-layer data.
    void copy_layers_from_shared_object();
    // Takes the shared object's overhang areas and boxes layer by layer.
    void copy_layers_overhang_from_shared_object();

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
};

using PrintObjectPtrs = std::vector<PrintObject *>;

// Identical geometry, transformation apart from the bed position, painting
// and settings: b may take a's layers instead of being sliced.
bool is_same_object_for_sharing(const PrintObject &a, const PrintObject &b);

} // namespace Zintra
