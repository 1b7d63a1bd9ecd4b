// Which print steps and object steps a change of print-wide settings makes stale.
#include "print/Print.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Zintra {

namespace {

// Keys that change only the G-code written from the sliced result.
const std::unordered_set<std::string> &gcode_only_keys()
{
    static const std::unordered_set<std::string> keys{
        "additional_cooling_fan_speed", "reduce_crossing_wall", "max_travel_detour_distance", "printable_area", "bed_exclude_area",
        "thumbnail_size", "before_layer_change_gcode", "enable_pressure_advance", "pressure_advance", "enable_overhang_bridge_fan",
        "overhang_fan_speed", "overhang_fan_threshold", "slow_down_for_layer_cooling", "default_acceleration", "deretraction_speed",
        "close_fan_the_first_x_layers", "machine_end_gcode", "printing_by_object_gcode", "filament_end_gcode", "post_process",
        "extruder_clearance_height_to_rod", "extruder_clearance_height_to_lid", "extruder_clearance_radius", "nozzle_height",
        "extruder_colour", "extruder_offset", "filament_flow_ratio", "reduce_fan_stop_start_freq", "dont_slow_down_outer_wall",
        "fan_cooling_layer_time", "full_fan_speed_layer", "fan_kickstart", "fan_speedup_overhangs", "fan_speedup_time",
        "filament_colour", "default_filament_colour", "filament_diameter", "filament_density", "filament_cost", "filament_notes",
        "outer_wall_acceleration", "inner_wall_acceleration", "initial_layer_acceleration", "top_surface_acceleration",
        "bridge_acceleration", "travel_acceleration", "sparse_infill_acceleration", "internal_solid_infill_acceleration",
        "cool_plate_temp_initial_layer", "textured_cool_plate_temp_initial_layer", "eng_plate_temp_initial_layer",
        "hot_plate_temp_initial_layer", "textured_plate_temp_initial_layer", "gcode_add_line_number", "layer_change_gcode",
        "time_lapse_gcode", "fan_min_speed", "fan_max_speed", "printable_height", "slow_down_min_speed",
        "max_volumetric_extrusion_rate_slope", "max_volumetric_extrusion_rate_slope_segment_length", "reduce_infill_retraction",
        "filename_format", "retraction_minimum_travel", "retract_before_wipe", "retract_when_changing_layer", "retraction_length",
        "retract_length_toolchange", "z_hop", "travel_slope", "retract_lift_above", "retract_lift_below", "retract_lift_enforce",
        "retract_restart_extra", "retract_restart_extra_toolchange", "retraction_speed", "use_firmware_retraction",
        "slow_down_layer_time", "standby_temperature_delta", "preheat_time", "preheat_steps", "machine_start_gcode",
        "filament_start_gcode", "change_filament_gcode", "wipe", "wipe_distance", "curr_bed_type", "nozzle_volume", "nozzle_hrc",
        "required_nozzle_HRC", "upward_compatible_machine", "is_infill_first", "chamber_temperature", "thumbnails",
        "thumbnails_format", "seam_gap", "role_based_wipe_speed", "wipe_speed", "use_relative_e_distances", "accel_to_decel_enable",
        "accel_to_decel_factor", "wipe_on_loops", "gcode_comments", "gcode_label_objects", "exclude_object",
        "support_material_interface_fan_speed", "single_extruder_multi_material_priming", "activate_air_filtration",
        "during_print_exhaust_fan_speed", "complete_print_exhaust_fan_speed", "activate_chamber_temp_control",
        "manual_filament_change", "disable_m73", "enable_long_retraction_when_cut", "long_retractions_when_cut",
        "retraction_distances_when_cut", "filament_long_retractions_when_cut", "filament_retraction_distances_when_cut",
    };
    return keys;
}

struct KeyGroup
{
    std::vector<PrintStep>       print_steps;
    std::vector<PrintObjectStep> object_steps;
};

const std::unordered_map<std::string, const KeyGroup *> &key_groups()
{
    static const KeyGroup skirt{ { psSkirtAndBrim }, {} };
    static const KeyGroup slicing{ {}, { posSlice } };
    static const KeyGroup tool_changes{ { psTowerPlan, psSkirtAndBrim }, {} };
    static const KeyGroup support_filaments{ { psTowerPlan }, { posSupportMaterial, posSupportPathSimplify } };
    static const KeyGroup first_layer{ { psSkirtAndBrim },
                                       { posWalls, posCurlEstimate, posInfillPaths, posSupportMaterial, posWallPathSimplify,
                                         posFillPathSimplify, posSupportPathSimplify } };
    static const KeyGroup z_hop{ {}, { posLiftOverhangs } };
    static const std::unordered_map<std::string, const KeyGroup *> table = [] {
        std::unordered_map<std::string, const KeyGroup *> out;
        // The first group that lists a key decides.
        const auto add = [&out](const KeyGroup &group, std::initializer_list<const char *> keys) {
            for (const char *key : keys)
                out.emplace(key, &group);
        };
        add(skirt, { "skirt_type", "skirt_loops", "skirt_speed", "skirt_height", "min_skirt_length", "draft_shield", "skirt_distance",
                     "skirt_start_angle", "ooze_prevention", "wipe_tower_x", "wipe_tower_y", "wipe_tower_rotation_angle" });
        add(slicing, { "initial_layer_print_height", "nozzle_diameter", "filament_shrink", "filament_shrinkage_compensation_z",
                       "resolution", "precise_z_height", "spiral_mode" });
        add(tool_changes,
            { "print_sequence", "filament_type", "chamber_temperature", "nozzle_temperature_initial_layer",
              "filament_minimal_purge_on_wipe_tower", "filament_max_volumetric_speed", "filament_loading_speed",
              "filament_loading_speed_start", "filament_unloading_speed", "filament_unloading_speed_start",
              "filament_toolchange_delay", "filament_cooling_moves", "filament_stamping_loading_speed", "filament_stamping_distance",
              "filament_cooling_initial_speed", "filament_cooling_final_speed", "filament_ramming_parameters",
              "filament_multitool_ramming", "filament_multitool_ramming_volume", "filament_multitool_ramming_flow", "gcode_flavor",
              "single_extruder_multi_material", "nozzle_temperature", "cool_plate_temp", "textured_cool_plate_temp", "eng_plate_temp",
              "hot_plate_temp", "textured_plate_temp", "enable_prime_tower", "prime_tower_width", "prime_tower_brim_width",
              "first_layer_print_sequence", "other_layers_print_sequence", "other_layers_print_sequence_nums",
              "wipe_tower_bridging", "wipe_tower_extra_flow", "wipe_tower_no_sparse_layers", "flush_volumes_matrix", "prime_volume",
              "flush_into_infill", "flush_into_support", "initial_layer_infill_speed", "travel_speed", "travel_speed_z",
              "initial_layer_speed", "initial_layer_travel_speed", "slow_down_layers", "idle_temperature", "wipe_tower_cone_angle",
              "wipe_tower_extra_spacing", "wipe_tower_max_purge_speed", "wipe_tower_filament", "wiping_volumes_extruders",
              "enable_filament_ramming", "purge_in_prime_tower", "z_offset", "support_multi_bed_types" });
        add(support_filaments, { "filament_soluble", "filament_is_support", "independent_support_layer_height" });
        add(first_layer, { "initial_layer_line_width", "min_layer_height", "max_layer_height", "enable_arc_fitting", "print_order",
                           "wall_sequence" });
        add(z_hop, { "z_hop_types" });
        return out;
    }();
    return table;
}

} // namespace

bool Print::invalidate_by_config_keys(const ConfigOptionResolver & /* new_config */, const t_config_option_keys &opt_keys)
{
    if (opt_keys.empty())
        return false;
    std::vector<PrintStep>       print_steps;
    std::vector<PrintObjectStep> object_steps;
    bool invalidated = false;
    for (const std::string &key : opt_keys) {
        if (gcode_only_keys().count(key)) {
            print_steps.push_back(psGCodeExport);
        } else if (const auto it = key_groups().find(key); it != key_groups().end()) {
            print_steps.insert(print_steps.end(), it->second->print_steps.begin(), it->second->print_steps.end());
            object_steps.insert(object_steps.end(), it->second->object_steps.begin(), it->second->object_steps.end());
        } else {
            invalidated |= invalidate_all_steps();
        }
    }
    std::sort(print_steps.begin(), print_steps.end());
    print_steps.erase(std::unique(print_steps.begin(), print_steps.end()), print_steps.end());
    for (PrintStep step : print_steps)
        invalidated |= invalidate_step(step);
    std::sort(object_steps.begin(), object_steps.end());
    object_steps.erase(std::unique(object_steps.begin(), object_steps.end()), object_steps.end());
    for (PrintObjectStep step : object_steps)
        for (PrintObject *object : m_objects)
            invalidated |= object->invalidate_step(step);
    return invalidated;
}

} // namespace Zintra
