// The G-code generator of one export. This holds the state its text services
// share: the working configuration, the command writer, the bridge to the
// macro language with its output variables, the origin and last position,
// the current layer, the wipe path and the role and fan trackers of the
// extrusion output.
#pragma once

#include "config/PlaceholderParser.hpp"
#include "gcode/AvoidCrossingPerimeters.hpp"
#include "gcode/GCodeOutputStream.hpp"
#include "gcode/GCodeWriter.hpp"
#include "gcode/LayerResult.hpp"
#include "gcode/ThumbnailRenderer.hpp"
#include "gcode/LayerExtrusionGroups.hpp"
#include "gcode/ObjectLayerPair.hpp"
#include "gcode/OverhangEstimator.hpp"
#include "gcode/RetractWhenCrossingPerimeters.hpp"
#include "gcode/SeamPlacer.hpp"
#include "gcode/Wipe.hpp"
#include "geometry/Point.hpp"
#include "geometry/Polygon.hpp"
#include "model/ObjectBase.hpp"
#include "print/ExtrusionLoop.hpp"

#include <array>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class ExtrusionEntityCollection;
class GCodeProcessor;
class LayerTools;
class Layer;
class Print;
class PrintObject;
class PrintRegion;
struct CalibParams;
struct GCodeProcessorResult;
class ToolOrdering;
struct PrintInstance;
class WipeTowerIntegration;
struct CustomGcodeItem;

class GCode;

// Lowers the nozzle of the extruder being left to its standby temperature and
// heats the new one back up around a tool change.
struct OozePrevention
{
    bool enabled = false;

    std::string pre_toolchange(GCode &gcode) const;
    std::string post_toolchange(GCode &gcode) const;
};

class GCode
{
public:
    using GCodeOutputStream = Zintra::GCodeOutputStream;

    // The macro language's view of the machine: output variables that a
    // template reads and may change, taken back into the writer afterwards.
    class PlaceholderParserIntegration
    {
    public:
        // Length of the per-extruder output lists; higher extruder ids are not published.
        static constexpr size_t max_extruders = 64;

        void reset(const GCodeWriter &writer);
        void update_from_writer(const GCodeWriter &writer);
        // Throws RuntimeError when a template resized a list or wrote a value that is not finite.
        void validate_output_vector_variables() const;

        PlaceholderParser                   parser;
        DynamicConfig                       output_config;
        PlaceholderParser::PersistentState  context;
        // First failure of every template name.
        std::map<std::string, std::string> failed_templates;
        unsigned int                       extruder_count = 0;

        std::vector<double> opt_position_copy;
        std::vector<double> opt_e_position_copy;
        std::vector<double> opt_e_retracted_copy;
        std::vector<double> opt_e_restart_extra_copy;

        ConfigOptionFloats *position() { return floats("position"); }
        ConfigOptionFloats *e_position() { return floats("e_position"); }
        ConfigOptionFloats *e_retracted() { return floats("e_retracted"); }
        ConfigOptionFloats *e_restart_extra() { return floats("e_restart_extra"); }

    private:
        ConfigOptionFloats       *floats(const std::string &key);
        const ConfigOptionFloats *floats(const std::string &key) const;
    };

    // A comma-separated statistics line with one value per extruder id from 0.
    struct ExtruderValueLine
    {
        std::string text;
        unsigned int count = 0;
    };

    // A travel target height that keeps the current one.
    static constexpr double keep_z = std::numeric_limits<double>::max();

    GCode();
    ~GCode();

    // The print settings of the export.
    PrintConfig       &config() { return m_config; }
    const PrintConfig &config() const { return m_config; }
    // With the object and region settings in force.
    FullPrintConfig       &full_config() { return m_config; }
    const FullPrintConfig &full_config() const { return m_config; }
    GCodeWriter       &writer() { return m_writer; }
    const GCodeWriter &writer() const { return m_writer; }
    PlaceholderParserIntegration       &placeholder_parser_integration() { return m_placeholder_parser_integration; }
    const PlaceholderParserIntegration &placeholder_parser_integration() const
    {
        return m_placeholder_parser_integration;
    }
    PlaceholderParser &placeholder_parser() { return m_placeholder_parser_integration.parser; }

    // Millimetres; added to every scaled point written.
    const Vec2d &origin() const { return m_origin; }
    // Moves the origin; the last position and the wipe path keep their place on the bed.
    void set_origin(const Vec2d &origin);
    void set_origin(double x, double y) { set_origin(Vec2d(x, y)); }
    // Scaled point to G-code XY: origin + point - the current extruder's offset.
    Vec2d point_to_gcode(const Point &point) const;
    // The same rounded to 3 decimals.
    Vec2d point_to_gcode_quantized(const Point &point) const;
    // Bed millimetres to a scaled point of the generator's frame, no extruder offset.
    Point gcode_to_point(float x, float y) const;
    const Point &last_pos() const { return m_last_pos; }
    bool         last_pos_defined() const { return m_last_pos_defined; }
    void         set_last_pos(const Point &pos)
    {
        m_last_pos         = pos;
        m_last_pos_defined = true;
    }

    // Expands one custom template and takes the changed machine state back.
    // A failure gives an error report in place of the text and is remembered
    // by template name.
    std::string evaluate_custom_gcode(const std::string &name, const std::string &templ, unsigned int extruder_id,
                                      const DynamicConfig *extra = nullptr);

    // (source name, tag) of analysis tags found in the user's templates, at most five.
    static std::vector<std::pair<std::string, std::string>> find_reserved_keywords(const PrintConfig &config);
    // Appends the tags one template holds until the list has `limit` pairs.
    static void collect_reserved_keywords(const std::string &source, const std::string &templ,
                                          std::vector<std::pair<std::string, std::string>> &found, size_t limit);

    // Object labels.
    static std::string label_sanitize(const std::string &text);
    static std::string label_name(const PrintObject &object, size_t instance_index);
    static std::string polygon_to_string(const Polygon &polygon, const Print &print, bool raw);

    // Appends the extruder's value with `decimals` fixed decimals, "0" for
    // every lower id without one; ids must come in increasing order.
    static void append_extruder_value(ExtruderValueLine &line, unsigned int extruder_id, double value, int decimals = 2);

    // The tool-head path to the filament cutter, three points in mm.
    static std::vector<Vec2d> cutter_path(const Print &print);

    // The printer's motion limits as firmware commands, for the flavours that take them.
    static void emit_machine_limits(GCodeOutputStream &file, const PrintConfig &config);

    // The print being exported; null outside an export.
    void         set_print(Print *print) { m_print = print; }
    Print       *print() { return m_print; }
    const Print *print() const { return m_print; }
    // The print belongs to the maker's own printer family.
    bool is_uvl_printer() const;

    // Prepared once per export before the first layer; chooses wall seams.
    SeamPlacer       &seam_placer() { return m_seam_placer; }
    const SeamPlacer &seam_placer() const { return m_seam_placer; }

    // The layer being written, an object or a support layer; null between layers.
    void         set_layer(const Layer *layer) { m_layer = layer; }
    const Layer *layer() const { return m_layer; }
    // The current layer rests on the bed.
    bool is_first_layer() const;
    // Number of the current layer in the export, -1 before the first change.
    int  layer_index() const { return m_layer_index; }
    void set_layer_index(int index) { m_layer_index = index; }
    void set_layer_count(unsigned int count) { m_layer_count = count; }
    // Height of the current layer with the Z offset, mm.
    double nominal_z() const { return m_nominal_z; }
    void   set_nominal_z(double z) { m_nominal_z = z; }
    // The layer change left its Z move to the next travel.
    bool layer_lift_pending() const { return m_layer_lift_pending; }
    double max_layer_z() const { return m_max_layer_z; }
    void   set_max_layer_z(double z) { m_max_layer_z = z; }

    AvoidCrossingPerimeters &travel_planner() { return m_travel_planner; }
    Wipe                &wipe() { return m_wipe; }
    const Wipe          &wipe() const { return m_wipe; }
    OverhangEstimator   &overhang_estimator() { return m_overhang_estimator; }
    // Options a calibration print changes per layer, applied before every path.
    DynamicConfig &calibration_overrides() { return m_calibration_overrides; }

    // Marker switches of the post-processors.
    bool cooling_markers_enabled = true;
    bool role_markers_enabled    = false;
    // A spiral-vase post-processor follows the generator.
    bool spiral_vase_active = false;
    // Loops are shortened by the seam gap.
    bool loop_clipping = true;
    // Tool changes of the export so far.
    unsigned int toolchange_count = 0;
    // print_z of every height that got skirt loops.
    std::vector<double> skirt_heights;

    ExtrusionRole last_extrusion_role() const { return m_last_extrusion_role; }
    ExtrusionRole last_announced_role() const { return m_last_announced_role; }
    ExtrusionRole last_non_gap_fill_role() const { return m_last_non_gap_fill_role; }

    // Tool changes.
    // The whole text of switching to the extruder; empty when it is current.
    std::string set_extruder(unsigned int extruder_id, double print_z, bool by_object = false);
    void        set_extruders(const std::vector<unsigned int> &extruder_ids);
    // The extruder's temperature for the current layer, for standby offsets.
    int toolchange_temperature(unsigned int extruder_id) const;
    // The last tool the machine start G-code selected, -1 for none.
    void set_previous_extruder(int extruder_id) { m_previous_extruder = extruder_id; }
    OozePrevention ooze_prevention;
    // Where the head travels for the filament cutter; kept from export to export.
    static inline std::array<Vec2d, 3> toolchange_travel_points{ Vec2d::Zero(), Vec2d::Zero(), Vec2d::Zero() };

    // Layer generation.
    static constexpr size_t all_instances = std::numeric_limits<size_t>::max();
    // The G-code of one print height: the pairs of every object (or, with
    // single_instance, of the one object printed on its own), in object order.
    LayerResult generate_layer_gcode(const Print &print, const std::vector<ObjectLayerPair> &pairs, LayerTools &tools,
                                     bool last_layer, const std::vector<const PrintInstance *> *ordering,
                                     size_t single_instance = all_instances);
    // Objects whose brim or support brim is still to print.
    std::set<ObjectID> objects_with_brim;
    std::set<ObjectID> supports_with_brim;
    // Extruders that printed on the first layer.
    std::set<unsigned int> first_layer_extruders;
    // The transition to the settings of the second layer was written.
    bool second_layer_done = false;
    // Object labels for the firmware are written.
    bool object_labels_enabled = false;
    // Label ids of every instance, ascending, for the maker's printers.
    std::vector<uint64_t> label_object_ids;
    // Base64 of the 64-bit mask of the ids' positions in label_object_ids.
    // Throws LogicError for an unknown id or an empty list.
    std::string encode_label_mask(const std::vector<uint64_t> &label_ids) const;
    // The tower's blocks are spliced in at the heights it prints; null without a tower.
    void set_wipe_tower(std::unique_ptr<WipeTowerIntegration> tower);
    WipeTowerIntegration *wipe_tower() { return m_wipe_tower.get(); }

    // The layer pipeline: generation, spiral vase, pressure equalizer, cooling,
    // fan mover, pressure advance and output, each stage serial and in order.
    void run_layer_pipeline(const Print &print, ToolOrdering &tool_ordering,
                            const std::vector<const PrintInstance *> &ordering, const std::vector<PrintHeight> &layers,
                            GCodeOutputStream &output);
    void run_object_layer_pipeline(const Print &print, ToolOrdering &tool_ordering,
                                   const std::vector<ObjectLayerPair> &layers, size_t instance_index,
                                   GCodeOutputStream &output, bool prime_extruder);
    static size_t pipeline_layers_in_flight();

    // Export.
    // Writes the G-code of the sliced print to path: a complete ".tmp" beside
    // it is renamed over the target; no failure leaves a partial target.
    // One export runs at a time in the process.
    void do_export(Print *print, const std::string &path, GCodeProcessorResult *result = nullptr,
                   ThumbnailRenderer thumbnail_cb = nullptr);
    // The whole file through the stream.
    void _do_export(Print &print, GCodeOutputStream &file, ThumbnailRenderer thumbnail_cb);
    // Layer changes of the export, neighbours closer than 1e-4 mm counted once.
    static unsigned int count_layer_changes(const Print &print);
    // "; key = value" lines of the print's full configuration, keys sorted.
    static std::string config_lines(const Print &print);
    void set_start_template_variables(const Print &print, const ToolOrdering &tool_ordering, unsigned int initial,
                                      unsigned int initial_non_support, bool has_wipe_tower);
    // The first-layer bed and nozzle temperatures, unless the template sets them.
    void emit_first_layer_temperatures(GCodeOutputStream &file, const std::string &templ, unsigned int extruder_id,
                                       bool bed_wait, bool wait);
    unsigned int layer_change_count = 0;

    // Per-height services.
    // Throws PlaceholderParserError listing every template that failed.
    void check_failed_templates() const;
    // Resets the analysis for a new file; returns whether the silent-mode estimate runs.
    static bool setup_processor(const PrintConfig &config, GCodeProcessor &processor);
    // Option keys of a plate type's bed temperature; empty outside types 1 to 5.
    static std::string bed_temp_key(int bed_type);
    static std::string bed_temp_key_first_layer(int bed_type);
    // 0 for a plate type without a temperature option.
    int bed_temperature(unsigned int extruder_id, bool first_layer, int bed_type) const;
    std::string move_to_layer(double print_z);
    std::string height_custom_gcode(const CustomGcodeItem *item, unsigned int extruder_id);
    // The writer's preamble; the writer's Z is set to the Z offset without a move.
    std::string preamble();
    // The time-lapse template of the current layer.
    std::string timelapse_gcode(double print_z);

    // Travel, retraction and wipe.
    std::string travel_to(const Point &point, ExtrusionRole role, std::string comment, double z = keep_z);
    // Whether the travel retracts; when it does, lift_kind gets the lift to use.
    bool        needs_retraction(const Polyline &travel, ExtrusionRole role, LiftKind &lift_kind);
    std::string retract(bool toolchange = false, bool is_last_retraction = false, LiftKind lift_kind = LiftKind::Normal);
    std::string unretract();
    // Whether the travel crosses object outlines printed up to 0.4 mm below the current layer.
    bool travel_crosses_printed_parts(const Polyline &travel) const;

    // Extrusion. A speed of -1 takes the role's speed.
    std::string emit_extrusion(const ExtrusionPath &path, std::string description, double speed = -1.);
    // The speed of an overhang degree between the normal speed (0) and the bridge speed (5).
    double overhang_degree_speed(double normal_speed, double overhang_degree) const;
    std::string extrude_entity(const ExtrusionEntity &entity, const std::string &description, double speed = -1.,
                               const std::vector<const ExtrusionEntity *> &region_perimeters = {});
    std::string extrude_loop(ExtrusionLoop loop, const std::string &description, double speed = -1.,
                             const std::vector<const ExtrusionEntity *> &region_perimeters = {});
    std::string extrude_multi_path(const ExtrusionMultiPath &multi_path, const std::string &description,
                                   double speed = -1.);
    std::string extrude_path(const ExtrusionPath &path, const std::string &description, double speed = -1.);
    std::string extrude_support(const ExtrusionEntityCollection &support);
    // The walls of an island region by region, each under its region's settings
    // (print_regions is indexed by the region id of the groups).
    std::string extrude_perimeters(const std::vector<const PrintRegion *> &print_regions,
                                   const std::vector<IslandRegionExtrusions> &regions);
    // The infill of an island, or only its ironing, chained from the last position.
    std::string extrude_infill(const std::vector<const PrintRegion *> &print_regions,
                               const std::vector<IslandRegionExtrusions> &regions, bool ironing);
    // The skirt loops of this height that the extruder prints.
    std::string extrude_skirt(const ExtrusionEntityCollection &skirt, const Vec2d &offset, const LayerTools &layer_tools,
                              const Layer &layer, unsigned int extruder_id);
    // The role's name for the role-change template.
    static std::string role_placeholder_name(ExtrusionRole role);

    // Layers to print.
    // Throws SlicingError when the first layer holds nothing to print.
    static std::vector<ObjectLayerPair> collect_layer_pairs(const PrintObject &object, Print *print);
    // Throws SlicingErrors with the errors of every object that failed.
    static std::vector<PrintHeight> collect_print_heights(Print &print);

    // The entry of the extruder at the pair index; an extruder without entries
    // first gets pair_count empty ones.
    static ExtruderObjectEntry &entry_for_extruder(ExtruderEntries &entries, unsigned int extruder_id, size_t pair_index,
                                                   size_t pair_count);
    // The regions one copy prints with the extruder: in the purging pass the
    // entities whose override names it for the copy, otherwise those without
    // an override or printed normally by it. Without overrides: nothing while
    // purging, else the island's own regions.
    static const std::vector<IslandRegionExtrusions> &regions_for_copy(IslandWork &island, size_t copy,
                                                                       unsigned int extruder_id, bool purging);
    // Whether some entry has islands to print.
    static bool any_entry_prints(const std::vector<ExtruderObjectEntry> &entries);

private:
    bool has_pressure_equalizer() const;
    bool fan_mover_active() const;
    // The post-processing stages; they pass the text on unchanged until their processors exist.
    LayerResult spiral_vase_stage(LayerResult layer, bool last_layer);
    LayerResult pressure_equalizer_stage(LayerResult layer);
    std::string cooling_stage(LayerResult layer);
    std::string fan_mover_stage(std::string text);
    std::string pressure_advance_stage(std::string text);
    // generate fills the next layer; layer_count layers, then fillers as the stages need.
    void run_stages(const std::function<void(LayerResult &)> &generate, size_t layer_count, bool whole_plate,
                    GCodeOutputStream &output);
    // Grouping of a layer pair's support and region extrusions by extruder.
    void group_support(const ObjectLayerPair &pair, size_t pair_index, size_t pair_count, const LayerTools &tools,
                       ExtruderEntries &by_extruder) const;
    void group_regions(const ObjectLayerPair &pair, size_t pair_index, size_t pair_count, const LayerTools &tools,
                       ExtruderEntries &by_extruder) const;
    // One instance's support, brims, walls and infill of one extruder.
    std::string extrude_instance(const Print &print, const ObjectLayerPair &pair, ExtruderObjectEntry &entry,
                                 const PrintInstance &instance);
    std::string extrude_brim_of(const ExtrusionEntityCollection &brim);
    // The per-layer change of a calibration tower print.
    std::string calibration_adjustments(const CalibParams &calib, double print_z);
    std::string object_start_label(const PrintInstance &instance) const;
    std::string object_end_label(const PrintInstance &instance) const;
    // "layer_num", "layer_z", "max_layer_z" and "filament_extruder_id" of the filament templates.
    DynamicConfig filament_template_variables(unsigned int extruder_id);
    // The evaluated template ending in a newline; empty for an empty template.
    std::string filament_template(const std::string &name, const std::string &templ, unsigned int extruder_id,
                                  DynamicConfig vars);
    // Steps 4 and 5 of an evaluation: position and extruder states back into the writer.
    void take_back_output_variables();

    unsigned int current_extruder_id() const { return m_writer.extruder() ? m_writer.extruder()->id() : 0u; }
    // The planner's route from the last position to the point.
    Polyline plan_travel(const Point &point);
    // Parts of emit_extrusion.
    std::string extrusion_moves(const ExtrusionPath &path, const std::string &description, double speed,
                                double e_per_mm, double mm3_per_mm, unsigned int acceleration, bool pa_at_path);
    std::string variable_speed_moves(const ExtrusionPath &path, const std::string &comment,
                                     const std::vector<OverhangEstimator::ProcessedPoint> &points, double nominal_f,
                                     double e_per_mm, double mm3_per_mm, unsigned int acceleration);
    std::string ramp_marker(double f_old, double f_new, double mm3_per_mm, unsigned int acceleration, bool variable);
    std::string pressure_advance_line(double flow, unsigned int acceleration, bool role_changed, bool overhang) const;
    std::string constant_fan_tags(const ExtrusionPath &path);
    std::string support_interface_fan_tags(ExtrusionRole role);
    // The path's speed before the overhang estimate; throws for a role without one.
    double extrusion_speed(const ExtrusionPath &path, double speed, double mm3_per_mm) const;
    // Per-point speeds when the overhang estimate changes the speed anywhere; empty otherwise.
    std::vector<OverhangEstimator::ProcessedPoint> dynamic_overhang_speeds(const ExtrusionPath &path, double speed,
                                                                          double mm3_per_mm) const;
    // The loop's inward moves before its seam and when leaving it.
    std::string approach_from_inside(const ExtrusionPaths &paths, const ExtrusionLoop &loop, bool hole, double speed,
                                     const std::vector<const ExtrusionEntity *> &region_perimeters);
    std::string inward_move_when_leaving(const ExtrusionPaths &paths, const ExtrusionLoop &loop, bool hole);
    // Length-weighted mean flow of the paths that extrude.
    void start_multi_segment_flow(const ExtrusionPaths &paths);
    void remember_wipe_path(const ExtrusionPaths &paths);

    FullPrintConfig              m_config;
    GCodeWriter                  m_writer;
    PlaceholderParserIntegration m_placeholder_parser_integration;
    Vec2d                        m_origin = Vec2d::Zero();
    Point                        m_last_pos;
    bool                         m_last_pos_defined = false;

    Print                        *m_print = nullptr;
    const Layer                  *m_layer = nullptr;
    SeamPlacer                    m_seam_placer;
    int                           m_layer_index = -1;
    unsigned int                  m_layer_count = 0;
    double                        m_nominal_z   = 0.;
    double                        m_max_layer_z = 0.;
    bool                          m_layer_lift_pending = false;
    Wipe                          m_wipe;
    AvoidCrossingPerimeters       m_travel_planner;
    RetractWhenCrossingPerimeters m_retract_when_crossing;
    OverhangEstimator             m_overhang_estimator;
    DynamicConfig                 m_calibration_overrides;
    int                           m_previous_extruder = -1;
    float                         m_last_layer_z  = 0.f;
    float                         m_last_height_f = 0.f;
    std::pair<const PrintObject *, Point> m_last_object_copy{ nullptr, Point() };
    std::unique_ptr<WipeTowerIntegration> m_wipe_tower;

    ExtrusionRole m_last_extrusion_role    = ExtrusionRole::None;
    ExtrusionRole m_last_announced_role    = ExtrusionRole::None;
    ExtrusionRole m_last_non_gap_fill_role = ExtrusionRole::None;
    float         m_last_width             = 0.f;
    float         m_last_height            = 0.f;
    bool          m_overhang_fan_open      = false;
    bool          m_support_interface_fan_open = false;
    double        m_last_announced_flow    = 0.;
    // Mean flow of the loop or multi-path being written, and whether its
    // pressure-advance request was made.
    double m_multi_segment_flow   = 0.;
    bool   m_pa_request_done      = false;
};

} // namespace Zintra
