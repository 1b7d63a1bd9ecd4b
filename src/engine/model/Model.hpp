// The scene the user edits and prints: a model owns its objects and
// materials, an object owns its volumes (mesh parts) and instances
// (placements). Elements are recognised by their ids, never by address.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Point.hpp"
#include "geometry/Polygon.hpp"
#include "geometry/Transformation.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/CustomGcodeInfo.hpp"
#include "model/FacetsAnnotation.hpp"
#include "model/ModelConfig.hpp"
#include "model/ModelLoadingTypes.hpp"
#include "model/ModelNeighbourRecords.hpp"
#include "model/ModelSpeedTables.hpp"
#include "model/ObjectBase.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class Model;
class ModelObject;
class ModelVolume;
class ModelInstance;
class ModelMaterial;
class BuildVolume;
class PrintConfig;
namespace arrangement { struct ArrangePolygon; }

enum class ModelVolumeType : int {
    INVALID          = -1,
    NORMAL_PART      = 0,
    NEGATIVE_PART    = 1,
    MODIFIER_PART    = 2,
    SUPPORT_BLOCKER  = 3,
    SUPPORT_ENFORCER = 4,
};

// A requested unit change; other values scale by 1.
enum class UnitConversion : int { TO_INCHES = 0, FROM_INCHES = 1, TO_METERS = 2, FROM_METERS = 3 };

// Unknown texts give NORMAL_PART; values other than 1 to 4 give "normal_part".
ModelVolumeType    type_from_string(const std::string &text);
std::string        type_to_string(ModelVolumeType type);

// Custom layer heights: a flat list of (z, layer height) pairs.
class LayerHeightProfile final : public ObjectWithTimestamp
{
public:
    LayerHeightProfile() = default;
    explicit LayerHeightProfile(ObjectID id) : ObjectWithTimestamp(id) {}

    const std::vector<double> &get() const { return m_data; }
    void set(const std::vector<double> &data)
    {
        if (m_data != data) {
            m_data = data;
            touch();
        }
    }
    void set(std::vector<double> &&data)
    {
        if (m_data != data) {
            m_data = std::move(data);
            touch();
        }
    }
    void clear()
    {
        m_data.clear();
        touch();
    }
    bool empty() const { return m_data.empty(); }

    void copy_identity(const LayerHeightProfile &other)
    {
        copy_id(other);
        copy_timestamp(other);
    }

private:
    friend class ModelObject;
    std::vector<double> m_data;
};

class ModelMaterial final : public ObjectBase
{
public:
    std::map<std::string, std::string> attributes;
    ModelConfigObject                  config;

    Model *get_model() const { return m_model; }

private:
    friend class Model;
    explicit ModelMaterial(Model *model) : m_model(model) {}
    // Same id, attributes and settings (with their id and stamp).
    ModelMaterial(const ModelMaterial &other);
    ModelMaterial &operator=(const ModelMaterial &) = delete;

    Model *m_model = nullptr;
};

class ModelWipeTower final : public ObjectBase
{
public:
    std::vector<Vec2d> positions;
    double             rotation = 0.;
};

class CutObjectBase final : public ObjectBase
{
public:
    CutObjectBase() : ObjectBase(0) {}

    uint64_t check_sum      = 1;
    uint64_t connectors_cnt = 0;

    bool valid() const { return id() != 0; }
    void copy_from(const CutObjectBase &other)
    {
        copy_id(other);
        check_sum      = other.check_sum;
        connectors_cnt = other.connectors_cnt;
    }
    void init() { assign_fresh_id(); }
    // The identity as a saved project recorded it.
    void restore(ObjectID cut_id, uint64_t sum, uint64_t count)
    {
        set_id(cut_id);
        check_sum      = sum;
        connectors_cnt = count;
    }
};

struct SlaSupportPoint
{
    Vec3f pos               = Vec3f::Zero();
    float head_front_radius = 0.f;
    bool  is_new_island     = false;

    bool operator==(const SlaSupportPoint &) const = default;
};

struct SlaDrainHole
{
    Vec3f pos    = Vec3f::Zero();
    Vec3f normal = Vec3f::Zero();
    float radius = 0.f;
    float height = 0.f;
    bool  failed = false;

    bool operator==(const SlaDrainHole &) const = default;
};

// (z low, z high) of a range of per-height setting overrides.
using t_layer_height_range  = std::pair<double, double>;
using t_layer_config_ranges = std::map<t_layer_height_range, ModelConfig>;

struct ModelVolumeSource
{
    std::string input_file;
    int         object_idx            = -1;
    int         volume_idx            = -1;
    Vec3d       mesh_offset           = Vec3d::Zero();
    Transform3d transform             = Transform3d::Identity();
    bool        converted_from_inches = false;
    bool        converted_from_meters = false;
    bool        from_builtin_objects  = false;
};

enum class CutConnectorKind : int32_t { Plug = 0, Dowel = 1, Snap = 2 };

struct ModelVolumeCutInfo
{
    bool  from_upper       = true;
    bool  is_connector     = false;
    bool  is_processed     = true;
    // A CutConnectorKind value.
    int   connector_type   = 0;
    float radius_tolerance = 0.f;
    float height_tolerance = 0.f;

    bool is_cut_connector() const { return is_connector && is_processed; }
};

class ModelVolume final : public ObjectBase
{
public:
    std::string        name;
    ModelVolumeSource  source;
    ModelVolumeCutInfo cut_info;
    ModelConfigObject  config;
    FacetsAnnotation   support_paint;
    FacetsAnnotation   seam_paint;
    FacetsAnnotation   color_paint;
    std::vector<int>   extruder_cache;
    uint64_t           extruder_cache_stamp = 0;
    FacetsAnnotation   extra_paint;
    std::optional<TextConfiguration> text_configuration;
    std::optional<EmbossShapeRecord> emboss_shape;

    // Shares the mesh.
    ModelVolume(ModelObject *object, std::shared_ptr<const TriangleMesh> mesh, ModelVolumeType type);
    // Keeps its own copy of the mesh; the hull is made for more than one facet.
    ModelVolume(ModelObject *object, TriangleMesh mesh, ModelVolumeType type);
    // Settings of the other with a new mesh: fresh ids, no paint.
    ModelVolume(ModelObject *object, const ModelVolume &other, TriangleMesh &&mesh);
    // Shares the other's mesh and keeps its ids and its support, seam and colour paint.
    ModelVolume(ModelObject *object, const ModelVolume &other);
    ModelVolume &operator=(const ModelVolume &) = delete;

    ModelObject *get_object() const { return m_object; }
    void         set_object(ModelObject *object) { m_object = object; }

    const TriangleMesh                 &mesh() const { return *m_mesh; }
    const std::shared_ptr<const TriangleMesh> &mesh_ptr() const { return m_mesh; }
    void set_mesh(TriangleMesh &&mesh) { m_mesh = std::make_shared<const TriangleMesh>(std::move(mesh)); }
    void set_mesh(std::shared_ptr<const TriangleMesh> mesh) { m_mesh = std::move(mesh); }

    ModelVolumeType type() const { return m_type; }
    void            set_type(ModelVolumeType type) { m_type = type; }
    bool            is_model_part() const { return m_type == ModelVolumeType::NORMAL_PART; }
    bool            is_modifier() const { return m_type == ModelVolumeType::MODIFIER_PART; }
    bool            is_negative_volume() const { return m_type == ModelVolumeType::NEGATIVE_PART; }
    bool            is_support_enforcer() const { return m_type == ModelVolumeType::SUPPORT_ENFORCER; }
    bool            is_support_blocker() const { return m_type == ModelVolumeType::SUPPORT_BLOCKER; }
    bool            is_cut_connector() const { return cut_info.is_cut_connector(); }

    const std::string &material_id() const { return m_material_id; }
    // A non-empty id needs the volume's object to belong to a model.
    void set_material_id(const std::string &material_id);
    void set_material(const std::string &material_id, const ModelMaterial &material);
    ModelMaterial *material() const;

    // Geometry (placement inside the object, footprints, hull).
    const Transformation &get_transformation() const { return m_transformation; }
    void                  set_transformation(const Transformation &t) { m_transformation = t; }
    const Transform3d    &get_matrix() const { return m_transformation.matrix(); }
    Vec3d                 get_offset() const { return m_transformation.offset(); }
    void                  set_offset(const Vec3d &offset) { m_transformation.set_offset(offset); }
    void                  translate(const Vec3d &displacement) { set_offset(get_offset() + displacement); }

    void calculate_convex_hull();
    // Computed on first use: reading a large model should not pay for hulls
    // nobody asks for. Null for a mesh of fewer than two facets.
    const std::shared_ptr<const TriangleMesh> &get_convex_hull() const;
    // Volumes sharing one mesh share its hull too.
    void set_convex_hull(std::shared_ptr<const TriangleMesh> hull) { m_convex_hull = std::move(hull); }
    void calculate_convex_hull_2d(const Transform3d &placement);
    const Polygon &get_convex_hull_2d(const Transform3d &instance_matrix);
    void center_geometry(bool update_source_offset);

    void rotate(double angle, const Vec3d &axis);
    void rotate(double angle, int axis);
    void mirror(int axis);
    void scale(const Vec3d &factors);
    void scale_geometry(const Vec3f &factors);
    void scale_geometry(float factor) { scale_geometry(Vec3f(factor, factor, factor)); }
    void convert_from_imperial_units();
    void convert_from_meters();
    void transform_mesh(const Transform3d &t, bool fix_left_handed);
    void transform_mesh(const Matrix3d &m, bool fix_left_handed);

    int repaired_errors_count() const;

    // Widens and deepens a processed cut connector by its tolerances.
    void apply_connector_tolerance();

    // Painting.
    void reset_painting();
    void clamp_painted_extruders(size_t extruders_count);
    // Splits in place into one volume per shell; the number of volumes now standing for it.
    size_t split();

    // Extruders and paint.
    int                   extruder_id() const;
    std::vector<int>      get_extruders();
    std::vector<uint64_t> painted_extruder_indices() const;
    bool                  is_only_model_part() const;
    bool                  is_splittable();

    // -1 unknown, 0 one part, 1 several.
    int splittable = -1;

    void set_new_unique_id();
    void assign_fresh_id() override { set_new_unique_id(); }

private:
    friend class ModelObject;
    // The plain copy: everything, ids and owner included.
    ModelVolume(const ModelVolume &other) = default;

    ModelObject                        *m_object = nullptr;
    std::shared_ptr<const TriangleMesh> m_mesh;
    ModelVolumeType                     m_type = ModelVolumeType::NORMAL_PART;
    std::string                         m_material_id;
    mutable std::shared_ptr<const TriangleMesh> m_convex_hull;
    Polygon                             m_hull_2d_cache;
    Transform3d                         m_hull_2d_cache_matrix = Transform3d(Eigen::Matrix4d::Zero());
    Polygon                             m_hull_2d_untranslated;
    Transformation                      m_transformation;
};

class ModelInstance final : public ObjectBase
{
public:
    Transformation transformation;
    Transformation assemble_transformation;
    Vec3d          assemble_offset      = Vec3d::Zero();
    bool           assemble_initialized = false;
    // 0 inside, 1 partly outside, 2 fully outside the build volume.
    uint8_t  print_volume_state   = 0;
    bool     printable            = true;
    bool     label_uses_loaded_id = false;
    int      arrange_order        = 0;
    uint64_t loaded_id            = 0;
    Polygon  hull_2d;

    explicit ModelInstance(ModelObject *object) : m_object(object) {}
    ModelInstance(const ModelInstance &other) = default;
    ModelInstance &operator=(const ModelInstance &) = delete;

    ModelObject *get_object() const { return m_object; }
    void         set_object(ModelObject *object) { m_object = object; }

    // The id that labels the instance in G-code.
    uint64_t label_id() const { return label_uses_loaded_id && loaded_id != 0 ? loaded_id : id(); }

    const Transformation &get_transformation() const { return transformation; }
    void                  set_transformation(const Transformation &t) { transformation = t; }
    const Transform3d    &get_matrix() const { return transformation.matrix(); }
    Vec3d                 get_offset() const { return transformation.offset(); }
    void                  set_offset(const Vec3d &offset) { transformation.set_offset(offset); }
    double                get_rotation(int axis) const { return transformation.rotation_angles()(axis); }

    Polygon       convex_hull_2d();
    void          invalidate_convex_hull_2d() { hull_2d.points.clear(); }
    BoundingBoxf3 transform_bounding_box(const BoundingBoxf3 &box, bool dont_translate = false) const;
    Vec3d         transform_vector(const Vec3d &v, bool dont_translate = false) const;
    void          transform_mesh(TriangleMesh &mesh, bool dont_translate = false) const;
    void          transform_polygon(Polygon &polygon) const;

    void   get_arrange_polygon(arrangement::ArrangePolygon &item, const DynamicPrintConfig &config);
    double auto_brim_width(double adhesion) const;

private:
    ModelObject *m_object = nullptr;
};

using ModelVolumePtrs   = std::vector<ModelVolume *>;
using ModelInstancePtrs = std::vector<ModelInstance *>;
using ModelObjectPtrs   = std::vector<ModelObject *>;

class ModelObject final : public ObjectBase
{
public:
    std::string           name;
    std::string           module_name;
    std::string           input_file;
    ModelInstancePtrs     instances;
    ModelVolumePtrs       volumes;
    ModelConfigObject     config;
    t_layer_config_ranges layer_config_ranges;
    LayerHeightProfile    layer_height_profile;
    bool                  printable = true;
    std::vector<SlaSupportPoint>    sla_support_points;
    int                             sla_points_status = 0;
    std::vector<SlaDrainHole>       sla_drain_holes;
    std::vector<CutConnectorRecord> cut_connectors;
    CutObjectBase                   cut_id;
    Vec3d                           origin_translation = Vec3d::Zero();
    std::vector<ObjectID>           released_volume_ids;

    explicit ModelObject(Model *model) : m_model(model) {}
    ModelObject(const ModelObject &other);
    ModelObject(ModelObject &&other) = delete;
    ModelObject &operator=(const ModelObject &other) { return assign_copy(other); }
    ~ModelObject() override;

    // Copies ids; the caller renumbers when the copy joins a scene as a new element.
    ModelObject &assign_copy(const ModelObject &other);
    ModelObject &assign_move(ModelObject &other);
    void         assign_fresh_id() override;
    // A renumbered copy without volumes, SLA points and input file that keeps
    // the cut id and points to this object's model without being listed there.
    void clone_for_cut(ModelObject **out) const;

    Model *get_model() const { return m_model; }
    void   set_model(Model *model) { m_model = model; }

    // Editing.
    ModelInstance *add_instance();
    ModelInstance *add_instance(const ModelInstance &other);
    ModelInstance *add_instance(const Vec3d &offset, const Vec3d &scaling_factor, const Vec3d &rotation, const Vec3d &mirror);
    ModelVolume   *add_volume(const TriangleMesh &mesh, ModelVolumeType type = ModelVolumeType::NORMAL_PART);
    ModelVolume   *add_volume(TriangleMesh &&mesh);
    ModelVolume   *add_volume(const ModelVolume &other, TriangleMesh &&mesh);
    ModelVolume   *add_volume(const ModelVolume &other, ModelVolumeType type = ModelVolumeType::INVALID);
    ModelVolume   *add_volume_sharing_mesh(const ModelVolume &other, ModelVolumeType type);
    void           delete_instance(size_t idx);
    void           delete_last_instance();
    void           delete_volume(size_t idx);
    void           delete_connectors();
    void           clear_instances();
    void           clear_volumes();
    void           sort_volumes(bool full_sort);

    // Geometry; the queries fill the caches below.
    const BoundingBoxf3 &bounding_box() const;
    const BoundingBoxf3 &bounding_box_approx() const;
    BoundingBoxf3        instance_bounding_box(size_t instance_idx, bool dont_translate = false) const;
    BoundingBoxf3        instance_bounding_box(const ModelInstance &instance, bool dont_translate = false) const;
    BoundingBoxf3        instance_convex_hull_bounding_box(size_t instance_idx, bool dont_translate = false) const;
    BoundingBoxf3        instance_convex_hull_bounding_box(const ModelInstance &instance, bool dont_translate = false) const;
    // Throws InvalidArgument for an object without instances.
    const BoundingBoxf3 &raw_bounding_box() const;
    const BoundingBoxf3 &raw_mesh_bounding_box() const;
    void                 update_min_max_z() const;
    double               min_z() const;
    double               max_z() const;
    TriangleMesh         raw_mesh() const;
    indexed_triangle_set raw_triangle_set() const;
    TriangleMesh         mesh() const;
    Polygon              convex_hull_2d(const Transform3d &instance_matrix) const;
    void                 invalidate_bounding_boxes() const;
    // Layer-range overrides or a variable layer-height profile.
    bool                 has_custom_layering() const { return !layer_config_ranges.empty() || !layer_height_profile.get().empty(); }

    void center_around_origin(bool include_modifiers = true);
    void translate(const Vec3d &displacement);
    void translate(double x, double y, double z) { translate(Vec3d(x, y, z)); }
    void translate_instance(size_t instance_idx, const Vec3d &displacement);
    void translate_instances(const Vec3d &displacement);
    void ensure_on_bed(bool allow_sinking = false);

    // Shape changes.
    void rotate(double angle, const Vec3d &axis);
    void rotate(double angle, int axis);
    void mirror(int axis);
    void scale_volumes(const Vec3d &factors);
    void scale_meshes(double factor);
    void scale_to_fit(const Vec3d &size);
    void bake_instance_tilt_into_meshes(size_t instance_idx);
    void merge_all_volumes();

    MeshStats get_object_stl_stats() const;
    void      print_mesh_report() const;

    int get_backup_id() const;

    // Painting, splitting, merging and unit conversion.
    bool is_support_painted() const;
    bool is_seam_painted() const;
    bool is_mm_painted() const;
    // A copy with fresh ids for itself and everything it owns, not added to the model.
    ModelObject    *new_copy() const;
    void            split(ModelObjectPtrs *new_objects);
    // Empty when the object has one volume or an index is not a volume index.
    ModelObjectPtrs merge_selected_volumes(const std::vector<int> &volume_indices);
    // Replaces the only volume by this object's mesh combined with other's
    // ("UNION", "A_NOT_B" or "INTERSECTION"); false, changing nothing, when
    // the object has not exactly one volume.
    bool            apply_mesh_boolean(const ModelObject &other, const std::string &operation);
    void            convert_units(ModelObjectPtrs &new_objects, UnitConversion conversion, std::vector<int> volume_indices);

    // Queries.
    unsigned      update_instances_print_volume_state(const BuildVolume &build_volume);
    bool          has_model_part() const;
    size_t        model_part_count() const;
    size_t        materials_count() const;
    bool          has_connectors() const;
    void          invalidate_cut();
    size_t        facet_count() const;
    // A negative index sums over the whole object; an index past the volumes gives 0.
    int           repaired_errors_count(int volume_idx) const;
    std::string   export_file_name() const;
    BoundingBoxf3 all_volumes_bounding_box() const;
    // An index past the instances gives 0.
    double        instance_top_z(size_t instance_idx) const;
    double        instance_bottom_z(size_t instance_idx) const;

private:
    friend class Model;
    // For copying: every id 0 and no owner, filled by assign_copy or assign_move.
    explicit ModelObject(int) : ObjectBase(0), config(0), layer_height_profile(0), m_model(nullptr) {}
    void delete_all_volumes();
    void delete_all_instances();
    // A renumbered copy out of the model, without volumes, SLA points and input file.
    ModelObject *detached_empty_copy() const;
    void shift_world_boxes(const Vec3d &displacement);
    template<class MeshOf> BoundingBoxf3 parts_box(const ModelInstance &instance, bool dont_translate, MeshOf mesh_of) const;

    Model *m_model = nullptr;

    mutable BoundingBoxf3 m_approx_box;
    mutable bool          m_approx_box_valid = false;
    mutable BoundingBoxf3 m_exact_box;
    mutable bool          m_exact_box_valid = false;
    mutable bool          m_exact_z_valid   = false;
    mutable BoundingBoxf3 m_raw_box;
    mutable bool          m_raw_box_valid = false;
    mutable BoundingBoxf3 m_raw_mesh_box;
    mutable bool          m_raw_mesh_box_valid = false;
};

class Model final : public ObjectBase
{
public:
    std::map<std::string, ModelMaterial *> materials;
    ModelObjectPtrs                        objects;
    ModelWipeTower                         wipe_tower;
    std::string                            reference_id;
    std::string                            reference_id_2;
    std::shared_ptr<ModelDesignInfo>       design_info;
    std::shared_ptr<ModelInfo>             model_info;
    std::shared_ptr<ModelProfileInfo>      profile_info;
    std::string                            tool_name;
    std::string                            tool_version;
    std::vector<std::string>               metadata_names;
    std::vector<std::string>               metadata_values;
    int                                    current_plate_index = 0;
    std::map<int, CustomGcodeInfo>         plate_custom_gcodes;
    std::unique_ptr<PressureAdvancePattern> pa_pattern;
    std::string                            backup_path;
    bool                                   need_backup = false;
    std::map<int, int>                     object_backup_ids;
    int                                    next_object_backup_id = 1;

    Model() = default;
    Model(const Model &other);
    Model(Model &&other);
    Model &operator=(const Model &other) { return assign_copy(other); }
    Model &operator=(Model &&other) { return assign_move(other); }
    ~Model() override;

    Model &assign_copy(const Model &other);
    Model &assign_move(Model &other);
    void   assign_fresh_id() override;

    void set_need_backup() { need_backup = true; }
    // A copy of the current plate's custom G-code plan; an empty plan of mode 0 when it has none.
    CustomGcodeInfo get_curr_plate_custom_gcodes() const;

    // Editing.
    ModelObject   *add_object();
    ModelObject   *add_object(const std::string &name, const std::string &path, const TriangleMesh &mesh);
    ModelObject   *add_object(const std::string &name, const std::string &path, TriangleMesh &&mesh);
    ModelObject   *add_object(const ModelObject &other);
    bool           add_default_instances();
    ModelMaterial *add_material(const std::string &material_id);
    ModelMaterial *add_material(const std::string &material_id, const ModelMaterial &other);
    ModelMaterial *get_material(const std::string &material_id) const;
    void           delete_material(const std::string &material_id);
    void           delete_object(size_t idx);
    bool           delete_object(ModelObject *object);
    bool           delete_object_by_id(ObjectID id);
    void           clear_objects();
    void           clear_materials();
    void           adjust_min_z();
    void           convert_from_imperial_units(bool only_small_volumes);
    void           convert_from_meters(bool only_small_volumes);
    int            get_object_backup_id(const ModelObject &object);
    // -1 for an object without an entry.
    int            get_object_backup_id(const ModelObject &object) const;
    // Hands every object and volume to the caller without deleting them.
    void           release_objects_and_volumes(std::vector<ObjectBase *> &released);

    // Geometry.
    BoundingBoxf3 bounding_box() const;
    BoundingBoxf3 bounding_box_approx() const;
    double        max_z() const;
    TriangleMesh  mesh() const;
    bool          center_instances_around_point(const Vec2d &point);

    // Backup folder, created on first demand under the program's temporary
    // folder; empty, with nothing created, while no temporary folder is set.
    std::string get_backup_path();
    std::string get_backup_path(const std::string &sub_path);
    std::string get_auxiliary_file_temp_path() { return get_backup_path("Auxiliaries"); }
    void        set_backup_path(const std::string &path);
    void        remove_backup_path_if_exist();
    void        load_from(Model &other);

    // Painting, unit checks and multipart assembly.
    bool   is_support_painted() const;
    bool   is_seam_painted() const;
    bool   is_mm_painted() const;
    bool   seems_in_inches() const;
    bool   seems_in_meters() const;
    bool   seems_multipart() const;
    void   merge_into_one_object(int extruders_count);
    size_t remove_zero_volume_objects();
    static bool apply_face_colors(const std::vector<unsigned char> &face_filament_ids, unsigned char first_extruder_id, Model &model);
    static bool apply_vertex_colors(const std::vector<unsigned char> &vertex_filament_ids, unsigned char first_extruder_id, Model &model);

    // Loading; every failure throws RuntimeError with a translated message.
    static Model read_from_file(const std::string &input_file, DynamicPrintConfig *config = nullptr,
                                ConfigSubstitutionContext *substitutions = nullptr, int load_strategy = 0,
                                PlateDataPtrs *plate_data = nullptr, ProjectPresets *project_presets = nullptr,
                                bool *from_family = nullptr, Semver *file_version = nullptr,
                                const ImportProgressFn &project_progress = {}, const stl_progress_callback &stl_progress = {},
                                const StepProgressFn &step_progress = {}, const StepFileNameCheckFn &step_name_check = {},
                                ProjectInfoRecord *project_info = nullptr, int plate_id = 0,
                                const ObjColorFn &obj_color = {});
    static Model read_from_archive(const std::string &input_file, DynamicPrintConfig &config,
                                   ConfigSubstitutionContext &substitutions, int &file_type, int load_strategy,
                                   PlateDataPtrs *plate_data, ProjectPresets *project_presets, Semver *file_version,
                                   const ImportProgressFn &project_progress, ProjectInfoRecord *project_info);

    // Queries.
    unsigned    update_print_volume_state(const BuildVolume &build_volume);
    void        update_links();
    std::string propose_export_path() const;
    // An empty extension only removes the old one.
    std::string propose_export_path(const std::string &new_extension) const;
    void        set_object_backup_id(const ModelObject &object, int backup_id);

    // Process-wide digests of the current settings; no lock, one thread at a time.
    static std::map<uint64_t, ExtruderFilamentInfo> extruder_params;
    static PrintSpeedTable                          print_speed_table;
    static void   set_extruder_params(const DynamicPrintConfig &config, int extruder_count);
    static void   set_print_speed_table(const DynamicPrintConfig &config, const PrintConfig &print_config);
    static double max_print_speed(const ModelObject &object);
    static double thermal_length(const ModelVolume &volume);
    static double thermal_length(ModelVolumePtrs volumes);
    static double bed_temperature_of_volumes(ModelVolumePtrs volumes);
    static double adhesion_coefficient(const ModelVolumePtrs &volumes);

private:
    // The free project texts: reference ids, tool name and version, metadata.
    void copy_project_texts(const Model &other);
    void convert_units(bool only_small_volumes, double volume_threshold, double factor, bool inches);
};

// Same number of objects with equal ids, position by position.
bool object_lists_equal(const Model &a, const Model &b);
// a has fewer objects than b, and each of them has the id of b's object at its position.
bool object_list_extended(const Model &a, const Model &b);

// Whether the volumes of the given types differ in number, order, id or placement.
bool volume_list_changed(const ModelObject &old_object, const ModelObject &new_object, ModelVolumeType type);
bool volume_list_changed(const ModelObject &old_object, const ModelObject &new_object,
                         const std::vector<ModelVolumeType> &types);
// More than single-part, single-instance objects without settings other than an extruder.
bool model_uses_advanced_features(const Model &model);
bool model_has_multipart_object(const Model &model);

} // namespace Zintra
