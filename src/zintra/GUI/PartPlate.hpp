// One build plate of a project: where it lies and how big it is, which model
// instances sit on it (and which of them stick out), its own settings, its
// print and G-code result, its temporary files and what the project file
// keeps of it. Instances are named by (object index, instance index) pairs.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "config/PrinterTechnology.hpp"
#include "format/project/ProjectPackageRecords.hpp"
#include "gcode/LayerPrintSequence.hpp"
#include "geometry/BoundingBox.hpp"
#include "mesh/ThumbnailData.hpp"
#include "model/ObjectBase.hpp"
#include "zintra/GUI/PartPlateHost.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {
class GCodeProcessorResult;
class Model;
class ModelInstance;
class ModelObject;
class PrintBase;
namespace arrangement {
struct ArrangePolygon;
}
} // namespace Zintra

namespace Zintra::GUI {

class PartPlateList;
class Plater;

using PlateInstancePair = std::pair<int, int>;
using PlateInstanceSet  = std::set<PlateInstancePair>;

// Print-sequence value of a plate that follows the global setting.
constexpr int plate_print_sequence_global = 2;

class PartPlate : public ObjectBase
{
public:
    // For restoring snapshots: no owner, id 0.
    PartPlate();
    PartPlate(PartPlateList *list, const Vec3d &origin, int width, int depth, int height, Plater *plater, Model *model,
              bool printable = true, PrinterTechnology technology = ptFFF);
    ~PartPlate() override;
    PartPlate(const PartPlate &)            = delete;
    PartPlate &operator=(const PartPlate &) = delete;

    // Identity, place and state flags.
    int          get_index() const { return m_plate_index; }
    void         set_index(int index);
    const Vec3d &get_origin() const { return m_origin; }
    int          get_width() const { return m_width; }
    int          get_depth() const { return m_depth; }
    int          get_height() const { return m_height; }
    bool         is_printable() const { return m_printable; }
    bool         is_locked() const { return m_locked; }
    void         lock(bool state) { m_locked = state; }
    bool         is_selected() const { return m_selected; }
    void         set_selected() { m_selected = true; }
    void         set_unselected() { m_selected = false; }
    bool         is_ready_for_slice() const { return m_ready_for_slice; }
    void         update_ready_for_slice(bool ready) { m_ready_for_slice = ready; }
    bool         has_validation_error() const { return m_has_validation_error; }
    void         set_validation_error(bool error) { m_has_validation_error = error; }
    bool         is_slice_result_valid() const { return m_slice_result_valid; }
    float        get_slice_percent() const { return m_slice_percent; }
    PrinterTechnology printer_technology() const { return m_printer_technology; }
    void         update_slice_result_valid_state(bool valid);
    // Ready unless some member lies outside.
    void         update_states();
    void         set_render_hook(std::unique_ptr<PartPlateRenderHook> hook) { m_render_hook = std::move(hook); }

    // Print and result; the list owns both.
    void set_print(PrintBase *print, GCodeProcessorResult *result, int print_index = -1);
    void get_print(PrintBase **print, GCodeProcessorResult **result, int *index) const;
    int  get_print_index() const { return m_print_index; }
    GCodeProcessorResult *get_gcode_result() const { return m_gcode_result; }
    // Re-links a plate with the list after a restore.
    void bind(PartPlateList *list, Model *model, PrinterTechnology technology);

    // Membership.
    const PlateInstanceSet &get_obj_and_inst_set() const { return m_obj_instance_set; }
    const PlateInstanceSet &get_obj_and_inst_outside_set() const { return m_outside_instance_set; }
    bool empty() const { return m_obj_instance_set.empty(); }
    // 0 done, -1 for an index outside the model.
    int  add_instance(int obj_id, int instance_id, bool move_position, const BoundingBoxf3 *bounding_box = nullptr);
    // 0 removed, 1 not on the plate.
    int  remove_instance(int obj_id, int instance_id);
    bool contains_instance(int obj_id, int instance_id) const;
    bool contains_instance_inside(int obj_id, int instance_id) const;
    bool contains_instance_inside(const ModelObject &object) const;
    bool intersect_instance(int obj_id, int instance_id, const BoundingBoxf3 *bounding_box = nullptr) const;
    bool is_left_top_of(int obj_id, int instance_id) const;
    bool check_outside(int obj_id, int instance_id, const BoundingBoxf3 *bounding_box = nullptr) const;
    void update_instance_outside_state(int obj_id, int instance_id, const BoundingBoxf3 *bounding_box = nullptr);
    // Object indices at or above the removed one move down by one.
    void shift_object_indices_after_removal(int removed_obj_id);
    // Empties both sets; with clear_slice_result also the slice state.
    void clear(bool clear_slice_result = true);
    // Hands every member to target when it overlaps it, else to fallback.
    void move_instances_to_plates(PartPlate &target, PartPlate &fallback) const;
    bool has_printable_instances() const;
    bool is_all_instances_unprintable() const;
    int  printable_instance_size() const;
    ModelInstance *get_instance_on_plate(int obj_id, int instance_id) const;

    // Geometry.
    bool set_shape(const std::vector<Vec2d> &shape, const std::vector<Vec2d> &exclude_area, const Vec2d &position,
                   float height_to_lid, float height_to_rod);
    void set_pos_and_size(const Vec3d &origin, int width, int depth, int height, bool with_instance_move, bool do_clear);
    void translate_all_instance(const Vec3d &offset);
    void calc_bounding_boxes();
    const std::vector<Vec2d> &get_raw_shape() const { return m_raw_shape; }
    const std::vector<Vec2d> &get_shape() const { return m_shape; }
    const std::vector<Vec2d> &get_exclude_area() const { return m_exclude_area; }
    float                     get_height_to_lid() const { return m_height_to_lid; }
    float                     get_height_to_rod() const { return m_height_to_rod; }
    const BoundingBoxf3      &get_bounding_box() const { return m_bounding_box; }
    const BoundingBoxf3      &get_extended_bounding_box() const { return m_extended_bounding_box; }
    const std::vector<BoundingBoxf3> &get_exclude_bounding_boxes() const { return m_exclude_bounding_box; }
    BoundingBoxf3 get_plate_box() const;
    BoundingBox   get_scaled_bounding_box() const;
    Vec3d         get_center() const;
    bool          contains(const Vec3d &point) const;
    bool          contains(const BoundingBoxf3 &box) const;
    bool          intersects(const BoundingBoxf3 &box) const;

    // The plate's own settings; an absent key follows the project.
    DynamicPrintConfig       &config() { return m_config; }
    const DynamicPrintConfig &config() const { return m_config; }
    int  get_bed_type(bool check_global = true) const;
    void set_bed_type(int bed_type);
    bool reset_bed_type();
    int  get_print_sequence() const;
    void set_print_sequence(int sequence);
    int  get_effective_print_sequence(bool *is_global = nullptr) const;
    std::vector<int> get_first_layer_print_sequence() const;
    void set_first_layer_print_sequence(const std::vector<int> &order);
    std::vector<LayerPrintSequence> get_other_layers_print_sequence() const;
    void set_other_layers_print_sequence(const std::vector<LayerPrintSequence> &orders);
    bool get_spiral_mode() const;
    bool has_spiral_mode_config() const;
    void set_spiral_mode(bool enable, bool follow_global);
    void apply_spiral_mode_object_settings(int obj_id);
    void fit_print_sequences_to_filament_count(int filament_count);
    const std::string &get_plate_name() const { return m_name; }
    void set_plate_name(const std::string &name);

    // Filaments (1-based) the plate uses.
    std::vector<int> get_extruders(bool conside_custom_gcode = false) const;
    std::vector<int> get_extruders_for_config(bool conside_custom_gcode, const DynamicPrintConfig &config) const;
    std::vector<int> get_extruders_of_objects(bool conside_custom_gcode = false) const;
    std::vector<int> get_used_extruders() const;
    std::vector<ModelObject *> get_objects() const;
    BoundingBoxf3    get_objects_bounding_box() const;
    std::string      get_result_gcode_path() const;

    // Copies of every object on the plate, for repeated prints.
    void duplicate_all_instance(unsigned int copies, bool use_skip, const std::map<int, bool> &skip_objects);

    // Wipe tower before slicing: (width, depth, height) in millimetres.
    Vec3d estimate_wipe_tower_size(const DynamicPrintConfig &config, double width, double prime_volume, int extruder_count,
                                   bool use_global_objects) const;
    void  estimate_wipe_tower_polygon(const DynamicPrintConfig &config, int plate_index, arrangement::ArrangePolygon &item,
                                      int extruder_count, bool use_global_objects) const;

    // Temporary files, made on first use; safe to ask from two threads.
    std::string get_tmp_gcode_path();
    std::string get_plate_config_file_name();
    bool        is_valid_gcode_file() const;
    void        set_tmp_gcode_path(const std::string &path);

    // What the project file keeps of the plate.
    ThumbnailData &thumbnail_data() { return m_thumbnail_data; }
    ThumbnailData &no_light_thumbnail_data() { return m_no_light_thumbnail_data; }
    ThumbnailData &top_thumbnail_data() { return m_top_thumbnail_data; }
    ThumbnailData &pick_thumbnail_data() { return m_pick_thumbnail_data; }
    const ThumbnailData &thumbnail_data() const { return m_thumbnail_data; }
    void reset_thumbnails();
    PlateBBoxData       &get_bbox_data() { return m_bbox_data; }
    const PlateBBoxData &get_bbox_data() const { return m_bbox_data; }
    // Always 0; a broken file keeps the previous box data.
    int  read_box_data_file(const std::string &path);
    const std::vector<FilamentInfo> &get_slice_filaments_info() const { return m_slice_filaments_info; }
    void set_slice_filaments_info(const std::vector<FilamentInfo> &info) { m_slice_filaments_info = info; }
    int  get_gcode_warning_code() const { return m_gcode_warning_code; }
    void set_gcode_warning_code(int code) { m_gcode_warning_code = code; }
    const std::string &get_project_gcode_file() const { return m_project_gcode_file; }
    void set_project_gcode_file(const std::string &path) { m_project_gcode_file = path; }

    // Debug dump at trace level.
    void print() const;

private:
    friend class PartPlateList;

    void init();
    PartPlateHost *host() const;
    Model         *model() const { return m_model; }
    bool           valid_instance(int obj_id, int instance_id) const;
    BoundingBoxf3  instance_box(int obj_id, int instance_id) const;
    void           notify_cleared();
    std::string    make_tmp_path(std::string &cached, const char *format);

    PartPlateList    *m_partplate_list = nullptr;
    Plater           *m_plater         = nullptr;
    Model            *m_model          = nullptr;
    PrinterTechnology m_printer_technology = ptFFF;
    PlateInstanceSet  m_obj_instance_set;
    PlateInstanceSet  m_outside_instance_set;
    int               m_plate_index = -1;
    Vec3d             m_origin      = Vec3d::Zero();
    int               m_width       = 0;
    int               m_depth       = 0;
    int               m_height      = 0;
    float             m_height_to_lid = 0.f;
    float             m_height_to_rod = 0.f;
    bool              m_printable     = true;
    bool              m_locked        = false;
    bool              m_ready_for_slice      = true;
    bool              m_slice_result_valid   = false;
    bool              m_has_validation_error = false;
    float             m_slice_percent        = 0.f;
    PrintBase            *m_print       = nullptr;
    GCodeProcessorResult *m_gcode_result = nullptr;
    std::vector<FilamentInfo> m_slice_filaments_info;
    int               m_print_index = -1;
    std::string       m_tmp_gcode_path;
    std::string       m_temp_config_3mf_path;
    std::mutex        m_tmp_path_mutex;
    std::string       m_project_gcode_file;
    std::vector<Vec2d> m_raw_shape;
    std::vector<Vec2d> m_shape;
    std::vector<Vec2d> m_exclude_area;
    BoundingBoxf3      m_bounding_box;
    BoundingBoxf3      m_extended_bounding_box;
    std::vector<BoundingBoxf3> m_exclude_bounding_box;
    BoundingBoxf3      m_front_strip_box;
    bool               m_selected = false;
    int                m_gcode_warning_code = 0;
    DynamicPrintConfig m_config;
    std::string        m_name;
    ThumbnailData      m_thumbnail_data;
    ThumbnailData      m_no_light_thumbnail_data;
    ThumbnailData      m_top_thumbnail_data;
    ThumbnailData      m_pick_thumbnail_data;
    PlateBBoxData      m_bbox_data;
    std::unique_ptr<PartPlateRenderHook> m_render_hook;
};

// Whether an object's own settings already hold every spiral-mode value.
bool is_object_config_spiral_compatible(const ModelObject &object);

} // namespace Zintra::GUI
