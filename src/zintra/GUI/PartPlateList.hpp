// All build plates of a project, laid out in a square-ish grid with a fifth of
// a plate between neighbours, and the unprintable plate that collects the
// instances beside the grid. The list owns the plates and one print and one
// G-code result per print index, keeps membership in step with the model,
// maps arrangement beds to plates and turns plates into project records and
// back.
#pragma once

#include "zintra/GUI/PartPlate.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Zintra {
class Print;
}

namespace Zintra::GUI {

// Most plates a project holds; also the bed index of an item on no plate.
constexpr int max_plate_count = 36;
// Object indices from this value on name the wipe tower of plate (index - value).
constexpr int wipe_tower_object_base = 1000;

class PartPlateList : public ObjectBase
{
public:
    // The host is the window side; the command line passes none.
    PartPlateList(int width, int depth, int height, Plater *plater, Model *model, PrinterTechnology technology = ptFFF,
                  std::unique_ptr<PartPlateHost> host = nullptr);
    PartPlateList(Plater *plater, Model *model, PrinterTechnology technology = ptFFF,
                  std::unique_ptr<PartPlateHost> host = nullptr);
    ~PartPlateList() override;
    PartPlateList(const PartPlateList &)            = delete;
    PartPlateList &operator=(const PartPlateList &) = delete;

    void           set_host(std::unique_ptr<PartPlateHost> host) { m_host = std::move(host); }
    PartPlateHost *host() const { return m_host.get(); }
    Model         *get_model() const { return m_model; }

    void init();
    void reinit();
    void clear(bool delete_plates = false, bool release_print_list = false, bool except_locked = false, int plate_index = -1);
    // Drops every plate; with reinit builds the first one again.
    void reset(bool reinit);

    // Creation, deletion, order and locking; -1 refuses.
    int  create_plate(bool adjust_position = true);
    int  delete_plate(int index);
    int  delete_selected_plate() { return delete_plate(m_current_plate); }
    int  move_plate_to_index(int old_index, int new_index);
    int  lock_plate(int index, bool state);
    int  duplicate_plate(int index);

    PartPlate *get_plate(int index) const;
    PartPlate *get_selected_plate() const;
    PartPlate *get_curr_plate() const { return get_plate(m_current_plate); }
    PartPlate &unprintable_plate() { return m_unprintable_plate; }
    int  get_plate_count() const { return int(m_plate_list.size()); }
    int  get_curr_plate_index() const { return m_current_plate; }
    int  get_plate_cols() const { return m_plate_cols; }
    int  get_plate_width() const { return m_plate_width; }
    int  get_plate_depth() const { return m_plate_depth; }
    int  get_plate_height() const { return m_plate_height; }
    const BoundingBoxf3 &get_bounding_box() const { return m_plate_area_bbox; }
    bool is_all_slice_results_valid() const;

    // Selection.
    int  select_plate(int index);
    int  select_plate_by_obj(int obj_index, int instance_index);

    // The grid.
    static int compute_column_count(int count);
    Vec3d compute_origin(int index, int columns) const;
    Vec2d compute_shape_position(int index, int columns) const;
    Vec3d compute_origin_using_new_size(int index, int width, int depth) const;
    Vec3d compute_origin_for_unprintable() const;
    double plate_stride_x() const { return m_plate_width * 1.2; }
    double plate_stride_y() const { return m_plate_depth * 1.2; }
    void  calc_bounding_box();
    void  update_plate_cols();
    void  update_all_plates_pos_and_size(bool with_instance_move, bool with_unprintable_move, bool switch_plate_type,
                                         bool do_clear);
    void  reset_size(int width, int depth, int height, bool reload_objects = true, bool update_shapes = false);
    bool  set_shapes(const std::vector<Vec2d> &shape, const std::vector<Vec2d> &exclude_areas, const std::string &texture_filename,
                     float height_to_lid, float height_to_rod);
    void  set_logo_texture_file(const std::string &texture_filename);
    const std::string &get_logo_texture_filename() const { return m_logo_texture_filename; }
    void  set_default_wipe_tower_pos(int plate_index);

    // Membership.
    int  find_instance(int obj_id, int instance_id) const;
    int  find_instance_inside(int obj_id, int instance_id) const;
    int  find_plate_by_print_index(int print_index) const;
    int  add_to_plate(int obj_id, int instance_id, int plate_index);
    int  notify_instance_update(int obj_id, int instance_id, bool is_new = false);
    int  notify_instance_removed(int obj_id, int instance_id);
    int  reload_all_objects(bool except_locked = false, int plate_index = -1);
    int  construct_objects_list_for_new_plate(int plate_index);
    bool intersects(const BoundingBoxf3 &box) const;
    bool any_plate_contains(const BoundingBoxf3 &box) const;
    bool has_plate_ready_for_slice() const;
    bool is_all_slice_results_ready_for_print() const;
    bool is_all_slice_results_ready_for_export() const;

    // Extruders.
    std::set<int>                       get_extruders(bool conside_custom_gcode = false) const;
    std::vector<PartPlate *>            get_nonempty_plate_list() const;
    std::vector<const GCodeProcessorResult *> get_nonempty_plate_results() const;

    // Arrangement hooks.
    bool preprocess_arrange_polygon(int obj_index, int instance_index, arrangement::ArrangePolygon &item, bool selected) const;
    bool preprocess_arrange_polygon_locked_plate(int obj_index, int instance_index, arrangement::ArrangePolygon &item,
                                                 bool selected) const;
    bool preprocess_exclude_areas(std::vector<arrangement::ArrangePolygon> &fixed_items, int num_plates, float inflation = 0) const;
    bool preprocess_nonprefered_areas(std::vector<arrangement::ArrangePolygon> &regions, int num_plates, float inflation = 0) const;
    void postprocess_bed_index_for_selected(arrangement::ArrangePolygon &item);
    void postprocess_bed_index_for_unselected(arrangement::ArrangePolygon &item) const;
    void postprocess_bed_index_for_current_plate(arrangement::ArrangePolygon &item) const;
    void postprocess_arrange_polygon(arrangement::ArrangePolygon &item, bool selected) const;
    int  rebuild_plates_after_arrangement(bool recycle_plates = true, bool except_locked = false, int plate_index = -1);

    // Prints and results.
    Print                *get_current_print() const;
    GCodeProcessorResult *get_current_slice_result() const;
    int  destroy_print(int print_index);
    void invalid_all_slice_result();
    void get_sliced_result(std::vector<bool> &sliced_result, std::vector<std::string> &gcode_paths);

    // Project records.
    int store_to_3mf_structure(PlateDataPtrs &plate_data_list, bool with_slice_info = true, int plate_index = -1);
    int load_from_3mf_structure(const PlateDataPtrs &plate_data_list);
    int get_gcode_files();

    // Debug dump at trace level.
    void print() const;

private:
    void  create_print_and_result(PartPlate &plate);
    void  place_unprintable_plate(bool with_instance_move);
    Vec2d bed_position(int index) const;
    void  move_bed_to(int index);
    // Moves an engine bed index past the locked plates onto a plate index;
    // false when it lies beyond the last plate.
    bool  map_bed_past_locked_plates(arrangement::ArrangePolygon &item) const;
    // Moves an item between plate i's frame and the scene: +1 into the scene, -1 out of it.
    void  shift_to_plate_frame(arrangement::ArrangePolygon &item, int plate_index, int direction) const;

    std::unique_ptr<PartPlateHost> m_host;
    Plater            *m_plater = nullptr;
    Model             *m_model  = nullptr;
    PrinterTechnology  m_printer_technology = ptFFF;
    std::vector<std::unique_ptr<PartPlate>>                 m_plate_list;
    std::map<int, std::unique_ptr<Print>>                   m_print_list;
    std::map<int, std::unique_ptr<GCodeProcessorResult>>    m_gcode_result_list;
    std::mutex         m_plates_mutex;
    int                m_plate_count = 0;
    int                m_plate_cols  = 0;
    int                m_current_plate = 0;
    int                m_print_index_counter = 0;
    int                m_plate_width  = 0;
    int                m_plate_depth  = 0;
    int                m_plate_height = 0;
    float              m_height_to_lid = 0.f;
    float              m_height_to_rod = 0.f;
    PartPlate          m_unprintable_plate;
    std::vector<Vec2d> m_bed_shape;
    std::vector<Vec2d> m_bed_exclude_areas;
    BoundingBoxf3      m_plate_area_bbox;
    bool               m_initialized = false;
    std::string        m_logo_texture_filename;
};

} // namespace Zintra::GUI
