// The fused-filament print of one plate: its settings, its print objects and
// the results of the print-wide steps, with the invalidation of steps when
// settings change and the print's queries.
#pragma once

#include "config/ConfigOptionEnum.hpp"
#include "config/PrintConfig.hpp"
#include "gcode/ToolOrdering.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/FilamentTempClass.hpp"
#include "print/Flow.hpp"
#include "print/PathConflicts.hpp"
#include "print/PrintExceptions.hpp"
#include "print/PrintObject.hpp"
#include "print/PrintOutputStatistics.hpp"
#include "print/WipeTowerEstimate.hpp"

#include <map>
#include <set>

namespace Zintra {

// The sweep of a calibration print; mode 0 is a normal print.
struct CalibParams
{
    double start         = 0.;
    double end           = 0.;
    double step          = 0.;
    bool   print_numbers = false;
    int    mode          = 0;
};

struct GCodeProcessorResult;

class Print : public PrintBaseWithState<PrintStep, psCount>
{
public:
    Print() = default;
    ~Print() override;

    PrinterTechnology technology() const override { return ptFFF; }
    ApplyStatus apply(const Model &model, DynamicPrintConfig config) override;
    StringObjectException validate(StringObjectException *warning = nullptr, Polygons *collision_polygons = nullptr,
                                   std::vector<std::pair<Polygon, float>> *height_polygons = nullptr) override;
    // By-object printing: instances inflated by the extruder clearance must
    // not touch, nor stand in an exclusion area; instances taller than the
    // gantry allows are reported. Numbers the model instances in print order.
    StringObjectException check_sequential_clearance(Polygons *collision_polygons = nullptr,
                                                     std::vector<std::pair<Polygon, float>> *height_polygons = nullptr);
    // By-layer printing: neither instances nor the prime tower may stand in an
    // exclusion area; standing too close to each other only warns.
    StringObjectException check_layer_print_clearance(StringObjectException *warning = nullptr);
    // Invalidates every print step, deletes the print objects and the held model's objects.
    void clear() override;
    std::string make_output_name(const std::string &filename_base) const override;
    // The placeholders known only after export, each standing for itself in braces.
    static DynamicConfig statistics_placeholders();

    // Analyses G-code a project already holds into the preview result;
    // RuntimeError when the file cannot be analysed (the result is then untouched).
    void export_gcode_from_previous_file(const std::string &file, GCodeProcessorResult &result);

    // Runs every object step and then the print-wide steps, skipping what is
    // still done. With use_cache, objects holding loaded layers are not
    // sliced again. time_cost receives the seconds of the skirt-and-brim step.
    void process(long long *time_cost = nullptr, bool use_cache = false) override;
    bool empty() const override { return m_objects.empty(); }
    // The object ids in list order.
    std::vector<ObjectID> print_object_ids() const;

    const PrintConfig &config() const { return m_config; }
    PrintConfig &config() { return m_config; }
    const PrintObjectConfig &default_object_config() const { return m_default_object_config; }
    const PrintRegionConfig &default_region_config() const { return m_default_region_config; }
    const PrintObjectPtrs &objects() const { return m_objects; }
    // The distinct region settings of all objects; owned by the objects' region sets.
    const PrintRegionPtrs &print_regions() const { return m_print_regions; }
    // Some object prints supports.
    bool support_used() const { return m_support_used; }
    // Calls of apply that changed something.
    int modified_count() const { return m_modified_count; }
    PrintObject *get_object(size_t index) { return m_objects[index]; }
    const PrintObject *get_object(size_t index) const { return m_objects[index]; }
    // Takes over a print object; the apply operation creates them.
    PrintObject *add_object(std::unique_ptr<PrintObject> object);

    // The caller holds the state mutex. Every step but the G-code export
    // also invalidates the G-code export.
    bool invalidate_step(PrintStep step);
    // Invalidates what a change of these keys makes stale, in the print and in every object.
    bool invalidate_by_config_keys(const ConfigOptionResolver &new_config, const t_config_option_keys &opt_keys);

    // Done for every object; false without objects.
    bool is_object_step_done(PrintObjectStep step) const;
    // True once the G-code file of this print is written.
    bool last_step_done() const { return is_step_done(psGCodeExport); }

    unsigned int instance_count() const;
    // Every object lower than the nozzle can go below the gantry; true without objects.
    bool all_objects_below_nozzle_height() const;
    // The class of an exact, case-sensitive filament type name.
    static FilamentTempClass get_filament_temp_type(const std::string &filament_type);
    // Rockwell C hardness of a nozzle type; 0 when unknown.
    static int get_hrc_by_nozzle_type(NozzleType type);
    // One class for a plate's filament classes: the high or the low class when
    // only that one appears, else compatible.
    static int get_compatible_filament_type(const std::set<int> &filament_temp_types);
    // False exactly when both a high- (0) and a low-temperature (1) class appear.
    static bool filament_temperatures_compatible(const std::vector<int> &filament_temp_types);
    // The stored tower data once the tower is planned, else an estimate for that many extruders.
    const WipeTowerData &wipe_tower_data(size_t extruders_count = 0);
    double first_layer_print_height() const { return m_config.initial_layer_print_height.value; }
    const CalibParams &calib_params() const { return m_calib_params; }
    void               set_calib_params(const CalibParams &params) { m_calib_params = params; }
    // The G-code export step becomes new when the G-code file goes stale (the
    // caller holds the state mutex), and done when a file is in place.
    void set_gcode_file_invalidated();
    void set_gcode_file_ready();

    // Zero-based, sorted, without duplicates: the extruders of the objects'
    // regions, volumes and layer ranges.
    std::vector<unsigned int> object_extruders() const;
    // Zero-based extruders of the supports; a support filament of 0 prints with the object extruders.
    std::vector<unsigned int> support_extruders() const;
    // The object and support extruders, with the tool changes of the plate's custom G-code when asked.
    std::vector<unsigned int> extruders(bool include_custom_tool_changes = false) const;
    // The largest nozzle among the used extruders; 0 when none is used.
    double max_used_nozzle_diameter() const;
    // (x, y, z) compensation of filament shrinkage; 1 when the used filaments disagree.
    Vec3d shrinkage_scale() const;
    // All used filaments shrink alike; false when none is used.
    bool filament_shrinkage_consistent() const;
    // A non-empty message when high- and low-temperature filaments are used together.
    static StringObjectException check_multi_filaments_compatibility(const Print &print);

    // Per object, the one-based extruder of its first layer for the brim.
    std::map<ObjectID, unsigned int> get_objects_first_layer_extruders() const;
    // The extruder plan of the whole print; empty for by-object printing without a tower.
    const ToolOrdering &tool_ordering() const { return m_tool_ordering; }

    // A prime tower is printed: switched on, with a smooth time-lapse or with
    // several filaments outside spiral vase mode.
    bool has_wipe_tower() const;
    // Orders the tools, adds the tower-only support layers and plans the
    // tower's tool changes into the wipe-tower data and footprint.
    void make_wipe_tower();
    // The tower's first-layer corners and cone, in scaled plate coordinates;
    // empty without a planned tower.
    Points first_layer_wipe_tower_corners() const;
    const WipeTowerFootprint &wipe_tower_footprint() const { return m_wipe_tower_footprint; }

    // Some object has a brim: not "no_brim", a width or the automatic type, and no raft.
    bool has_brim() const;
    bool has_skirt() const { return m_config.skirt_height.value > 0; }
    // A draft shield with skirt loops rises with the whole print.
    bool has_infinite_skirt() const { return m_config.draft_shield.value == dsEnabled && m_config.skirt_loops.value > 0; }
    bool has_support_material() const;
    // The model name of the model's information record; empty without one.
    std::string get_model_name() const;
    // The plate number, 1-based, at least two digits.
    std::string get_plate_number_formatted() const;

    // The flow of the skirt loops, from the first-layer width (or the first
    // object's line width) and the nozzle of the first object's support filament.
    Flow skirt_flow() const;
    // The flow of the brim loops, from the first-layer width, else the first
    // region's inner-wall width, else the first object's line width, and the
    // nozzle of the first region's wall filament.
    Flow brim_flow() const;
    // The skirt loops (combined, or each object's own) and the skirt's outline.
    void make_skirt();
    // The first-layer footprint of every object and its support, one copy per instance.
    Polygons first_layer_islands() const;
    // The convex hull of the brims' outline, the skirt outline (or the
    // objects' footprint without both) and the wipe tower's corners.
    void finalize_first_layer_convex_hull();
    // (skirt width, skirt offset) of the skirt around each object; (0, 0) without one.
    std::pair<float, float> object_skirt_extent(double margin_height) const;
    // Millimetres relative to the plate's origin.
    Vec2d to_plate_space(const Vec2d &point_mm) const;
    Vec2d to_plate_space(const Point &point) const;

    ExtrusionEntityCollection                         skirt;
    std::map<ObjectID, ExtrusionEntityCollection>     brim_map;
    std::map<ObjectID, ExtrusionEntityCollection>     support_brim_map;
    Polygon                                           first_layer_convex_hull;
    Points                                            skirt_convex_hull;
    Vec3d                                             plate_origin = Vec3d::Zero();
    // Filled by the G-code export.
    PrintOutputStatistics                             print_statistics;
    // The tool-path crossing found by the last check, if any.
    std::optional<PathConflict>                       conflict_result;
    // The tower's place and size as the conflict check sees it.
    WipeTowerFootprint                                fake_wipe_tower;
    // The selected printer belongs to the vendor family with its own G-code rules.
    bool                                              is_uvl_printer = false;

private:
    friend class PrintApplier;

    // The tower generators, one per printer family; each fills the tower data from the plan.
    void plan_uvl_wipe_tower(const std::vector<std::vector<float>> &wipe_volumes);
    void plan_other_wipe_tower(const std::vector<std::vector<float>> &wipe_volumes);
    // The wipe-tower step: the tool plan of the whole print.
    void make_tool_plan();
    // The skirt-and-brim step; adds its whole seconds to time_cost when given.
    void make_skirt_and_brims(long long *time_cost);
    // Stores the first crossing of tool paths of different objects (or the tower).
    void run_path_conflict_check();


    // The motion-limit and filament-shrinkage warnings of validation.
    void add_motion_and_shrinkage_warnings(StringObjectException &warning) const;

    PrintConfig       m_config;
    PrintObjectConfig m_default_object_config;
    PrintRegionConfig m_default_region_config;
    PrintObjectPtrs   m_objects;
    PrintRegionPtrs   m_print_regions;
    bool              m_support_used   = false;
    int               m_modified_count = 0;
    WipeTowerData     m_wipe_tower_data;
    WipeTowerFootprint m_wipe_tower_footprint;
    ToolOrdering      m_tool_ordering;
    CalibParams       m_calib_params;
};

// The islands of one object's layers in a height range, for travel tests.
struct ObjectOutlines
{
    std::vector<const ExPolygon *> outlines;
    std::vector<BoundingBox>       boxes;
    // Of all outlines; undefined without any.
    BoundingBox box;
    // Scaled shift of every copy.
    Points shifts;
};

// Per object in print order, the islands of its layers with print_z in [low, high].
std::vector<ObjectOutlines> object_outlines_between(const Print &print, double low, double high);

// The object indices, largest support area in the band [low, high] first;
// appends per object its support layers in the band, their box and the
// copies' shifts.
std::vector<size_t> order_objects_by_support_area(const PrintObjectPtrs &objects, double low, double high,
                                                  std::vector<SupportLayerPtrs> &layers_out, std::vector<BoundingBox> &boxes_out,
                                                  std::vector<Points> &shifts_out);

// A duration text of days, hours, minutes and seconds, shortened to its two
// leading units ("1d 2h 3m 4s" gives "1d2h3m"), rounded to the minute when
// days or hours show.
std::string short_time_text(const std::string &duration);
// The wipe tower's identifier in the 3-D scene, drawn once per run.
ObjectID wipe_tower_scene_object_id();

// The option key of the bed temperature for a bed type; empty for none.
std::string get_bed_temperature_key(BedType bed_type);

// Whether the support type is one of the two tree supports.
bool is_tree_support(int support_type);

} // namespace Zintra
