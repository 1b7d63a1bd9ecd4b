#include "preset/PresetKeyLists.hpp"

#include "config/PrintOptionDefs.hpp"

namespace Zintra {

const t_config_option_keys preset_print_options = {
    "layer_height", "initial_layer_print_height", "wall_loops", "alternate_extra_wall", "slice_closing_radius",
    "spiral_mode", "spiral_mode_smooth", "spiral_mode_max_xy_smoothing", "slicing_mode", "top_shell_layers",
    "top_shell_thickness", "bottom_shell_layers", "bottom_shell_thickness", "extra_perimeters_on_overhangs",
    "ensure_vertical_shell_thickness", "reduce_crossing_wall", "detect_thin_wall", "detect_overhang_wall",
    "overhang_reverse", "overhang_reverse_threshold", "overhang_reverse_internal_only", "wall_direction",
    "seam_position", "staggered_inner_seams", "wall_sequence", "is_infill_first", "sparse_infill_density",
    "sparse_infill_pattern", "top_surface_pattern", "bottom_surface_pattern", "infill_direction",
    "solid_infill_direction", "rotate_solid_infill_direction", "counterbore_hole_bridging",
    "minimum_sparse_infill_area", "reduce_infill_retraction", "internal_solid_infill_pattern", "gap_fill_target",
    "ironing_type", "ironing_pattern", "ironing_flow", "ironing_speed", "ironing_spacing", "ironing_angle",
    "max_travel_detour_distance", "fuzzy_skin", "fuzzy_skin_thickness", "fuzzy_skin_point_distance",
    "fuzzy_skin_first_layer", "max_volumetric_extrusion_rate_slope",
    "max_volumetric_extrusion_rate_slope_segment_length", "inner_wall_speed", "outer_wall_speed", "sparse_infill_speed",
    "internal_solid_infill_speed", "top_surface_speed", "support_speed", "support_object_xy_distance",
    "support_interface_speed", "bridge_speed", "internal_bridge_speed", "gap_infill_speed", "travel_speed",
    "travel_speed_z", "initial_layer_speed", "outer_wall_acceleration", "initial_layer_acceleration",
    "top_surface_acceleration", "default_acceleration", "skirt_type", "skirt_loops", "skirt_speed", "min_skirt_length",
    "skirt_distance", "skirt_start_angle", "skirt_height", "draft_shield", "brim_width", "brim_object_gap", "brim_type",
    "brim_ears_max_angle", "brim_ears_detection_length", "enable_support", "support_type", "support_threshold_angle",
    "enforce_support_layers", "raft_layers", "raft_first_layer_density", "raft_first_layer_expansion",
    "raft_contact_distance", "raft_expansion", "support_base_pattern", "support_base_pattern_spacing",
    "support_expansion", "support_style", "independent_support_layer_height", "support_angle",
    "support_interface_top_layers", "support_interface_bottom_layers", "support_interface_pattern",
    "support_interface_spacing", "support_interface_loop_pattern", "support_top_z_distance",
    "support_on_build_plate_only", "support_critical_regions_only", "bridge_no_support", "thick_bridges",
    "thick_internal_bridges", "dont_filter_internal_bridges", "max_bridge_length", "print_sequence", "print_order",
    "support_remove_small_overhang", "filename_format", "wall_filament", "support_bottom_z_distance",
    "sparse_infill_filament", "solid_infill_filament", "support_filament", "support_interface_filament",
    "support_interface_not_for_body", "ooze_prevention", "standby_temperature_delta", "preheat_time", "preheat_steps",
    "interface_shells", "line_width", "initial_layer_line_width", "inner_wall_line_width", "outer_wall_line_width",
    "sparse_infill_line_width", "internal_solid_infill_line_width", "top_surface_line_width", "support_line_width",
    "infill_wall_overlap", "top_bottom_infill_wall_overlap", "bridge_flow", "internal_bridge_flow",
    "elefant_foot_compensation", "elefant_foot_compensation_layers", "xy_contour_compensation", "xy_hole_compensation",
    "resolution", "enable_prime_tower", "prime_tower_width", "prime_tower_brim_width", "prime_volume",
    "wipe_tower_no_sparse_layers", "compatible_printers", "compatible_printers_condition", "inherits",
    "flush_into_infill", "flush_into_objects", "flush_into_support", "tree_support_branch_angle",
    "tree_support_angle_slow", "tree_support_wall_count", "tree_support_top_rate", "tree_support_branch_distance",
    "tree_support_tip_diameter", "tree_support_branch_diameter", "tree_support_branch_diameter_angle",
    "tree_support_branch_diameter_double_wall", "detect_narrow_internal_solid_infill", "gcode_add_line_number",
    "enable_arc_fitting", "precise_z_height", "infill_combination", "infill_combination_max_layer_height",
    "support_bottom_interface_spacing", "enable_overhang_speed", "slowdown_for_curled_perimeters", "overhang_1_4_speed",
    "overhang_2_4_speed", "overhang_3_4_speed", "overhang_4_4_speed", "initial_layer_infill_speed", "only_one_wall_top",
    "timelapse_type", "wall_generator", "wall_transition_length", "wall_transition_filter_deviation",
    "wall_transition_angle", "wall_distribution_count", "min_feature_size", "min_bead_width", "post_process",
    "min_length_factor", "small_perimeter_speed", "small_perimeter_threshold", "bridge_angle", "filter_out_gap_fill",
    "travel_acceleration", "inner_wall_acceleration", "min_width_top_surface", "default_jerk", "outer_wall_jerk",
    "inner_wall_jerk", "infill_jerk", "top_surface_jerk", "initial_layer_jerk", "travel_jerk",
    "top_solid_infill_flow_ratio", "bottom_solid_infill_flow_ratio", "only_one_wall_first_layer", "print_flow_ratio",
    "seam_gap", "role_based_wipe_speed", "wipe_speed", "accel_to_decel_enable", "accel_to_decel_factor",
    "wipe_on_loops", "wipe_before_external_loop", "bridge_density", "precise_outer_wall", "overhang_speed_classic",
    "bridge_acceleration", "sparse_infill_acceleration", "internal_solid_infill_acceleration",
    "tree_support_adaptive_layer_height", "tree_support_auto_brim", "tree_support_brim_width", "gcode_comments",
    "gcode_label_objects", "initial_layer_travel_speed", "exclude_object", "slow_down_layers", "infill_anchor",
    "infill_anchor_max", "initial_layer_min_bead_width", "make_overhang_printable", "make_overhang_printable_angle",
    "make_overhang_printable_hole_size", "notes", "wipe_tower_cone_angle", "wipe_tower_extra_spacing",
    "wipe_tower_max_purge_speed", "wipe_tower_filament", "wiping_volumes_extruders", "wipe_tower_bridging",
    "wipe_tower_extra_flow", "single_extruder_multi_material_priming", "wipe_tower_rotation_angle",
    "tree_support_branch_distance_organic", "tree_support_branch_diameter_organic", "tree_support_branch_angle_organic",
    "hole_to_polyhole", "hole_to_polyhole_threshold", "hole_to_polyhole_twisted", "mmu_segmented_region_max_width",
    "mmu_segmented_region_interlocking_depth", "small_area_infill_flow_compensation",
    "small_area_infill_flow_compensation_model", "seam_slope_type", "seam_slope_conditional", "scarf_angle_threshold",
    "scarf_joint_speed", "scarf_joint_flow_ratio", "seam_slope_start_height", "seam_slope_entire_loop",
    "seam_slope_min_length", "seam_slope_steps", "seam_slope_inner_walls", "scarf_overhang_threshold",
    "interlocking_beam", "interlocking_orientation", "interlocking_beam_layer_count", "interlocking_depth",
    "interlocking_boundary_avoidance", "interlocking_beam_width"
};

const t_config_option_keys preset_filament_options = {
    "default_filament_colour", "required_nozzle_HRC", "filament_diameter", "pellet_flow_coefficient", "filament_type",
    "filament_soluble", "filament_is_support", "filament_max_volumetric_speed", "filament_flow_ratio",
    "filament_density", "filament_cost", "filament_minimal_purge_on_wipe_tower", "nozzle_temperature",
    "nozzle_temperature_initial_layer", "cool_plate_temp", "textured_cool_plate_temp", "eng_plate_temp",
    "hot_plate_temp", "textured_plate_temp", "cool_plate_temp_initial_layer", "textured_cool_plate_temp_initial_layer",
    "eng_plate_temp_initial_layer", "hot_plate_temp_initial_layer", "textured_plate_temp_initial_layer",
    "temperature_vitrification", "reduce_fan_stop_start_freq", "dont_slow_down_outer_wall",
    "slow_down_for_layer_cooling", "fan_min_speed", "fan_max_speed", "enable_overhang_bridge_fan", "overhang_fan_speed",
    "overhang_fan_threshold", "close_fan_the_first_x_layers", "full_fan_speed_layer", "fan_cooling_layer_time",
    "slow_down_layer_time", "slow_down_min_speed", "filament_start_gcode", "filament_end_gcode",
    "activate_air_filtration", "during_print_exhaust_fan_speed", "complete_print_exhaust_fan_speed",
    "filament_retraction_length", "filament_z_hop", "filament_z_hop_types", "filament_retract_lift_above",
    "filament_retract_lift_below", "filament_retract_lift_enforce", "filament_retraction_speed",
    "filament_deretraction_speed", "filament_retract_restart_extra", "filament_retraction_minimum_travel",
    "filament_retract_when_changing_layer", "filament_wipe", "filament_retract_before_wipe", "filament_vendor",
    "compatible_prints", "compatible_prints_condition", "compatible_printers", "compatible_printers_condition",
    "inherits", "filament_wipe_distance", "additional_cooling_fan_speed", "nozzle_temperature_range_low",
    "nozzle_temperature_range_high", "enable_pressure_advance", "pressure_advance", "adaptive_pressure_advance",
    "adaptive_pressure_advance_model", "adaptive_pressure_advance_overhangs", "adaptive_pressure_advance_bridges",
    "chamber_temperature", "filament_shrink", "filament_shrinkage_compensation_z",
    "support_material_interface_fan_speed", "filament_notes", "filament_loading_speed", "filament_loading_speed_start",
    "filament_unloading_speed", "filament_unloading_speed_start", "filament_toolchange_delay", "filament_cooling_moves",
    "filament_stamping_loading_speed", "filament_stamping_distance", "filament_cooling_initial_speed",
    "filament_cooling_final_speed", "filament_ramming_parameters", "filament_multitool_ramming",
    "filament_multitool_ramming_volume", "filament_multitool_ramming_flow", "activate_chamber_temp_control",
    "filament_long_retractions_when_cut", "filament_retraction_distances_when_cut", "idle_temperature"
};

const t_config_option_keys preset_machine_limits_options = {
    "machine_max_acceleration_extruding", "machine_max_acceleration_retracting", "machine_max_acceleration_travel",
    "machine_max_acceleration_x", "machine_max_acceleration_y", "machine_max_acceleration_z",
    "machine_max_acceleration_e", "machine_max_speed_x", "machine_max_speed_y", "machine_max_speed_z",
    "machine_max_speed_e", "machine_min_extruding_rate", "machine_min_travel_rate", "machine_max_jerk_x",
    "machine_max_jerk_y", "machine_max_jerk_z", "machine_max_jerk_e"
};

const t_config_option_keys preset_printer_options = {
    "printer_technology", "printable_area", "bed_exclude_area", "bed_custom_texture", "bed_custom_model",
    "gcode_flavor", "fan_kickstart", "fan_speedup_time", "fan_speedup_overhangs", "single_extruder_multi_material",
    "manual_filament_change", "machine_start_gcode", "machine_end_gcode", "before_layer_change_gcode",
    "printing_by_object_gcode", "layer_change_gcode", "time_lapse_gcode", "change_filament_gcode",
    "change_extrusion_role_gcode", "printer_model", "printer_variant", "printable_height", "extruder_clearance_radius",
    "extruder_clearance_height_to_lid", "extruder_clearance_height_to_rod", "nozzle_height", "default_print_profile",
    "inherits", "silent_mode", "scan_first_layer", "machine_load_filament_time", "machine_unload_filament_time",
    "machine_tool_change_time", "time_cost", "machine_pause_gcode", "template_custom_gcode", "nozzle_type",
    "nozzle_hrc", "auxiliary_fan", "nozzle_volume", "upward_compatible_machine", "z_hop_types", "travel_slope",
    "retract_lift_enforce", "support_chamber_temp_control", "support_air_filtration", "printer_structure",
    "best_object_pos", "head_wrap_detect_zone", "host_type", "print_host", "printhost_apikey", "uvl_use_printhost",
    "print_host_webui", "printhost_cafile", "printhost_port", "printhost_authorization_type", "printhost_user",
    "printhost_password", "printhost_ssl_ignore_revoke", "thumbnails", "thumbnails_format", "use_firmware_retraction",
    "use_relative_e_distances", "printer_notes", "cooling_tube_retraction", "cooling_tube_length",
    "high_current_on_filament_swap", "parking_pos_retraction", "extra_loading_move", "purge_in_prime_tower",
    "enable_filament_ramming", "z_offset", "disable_m73", "preferred_orientation", "emit_machine_limits_to_gcode",
    "pellet_modded_printer", "support_multi_bed_types", "bed_mesh_min", "bed_mesh_max", "bed_mesh_probe_distance",
    "adaptive_bed_mesh_margin", "enable_long_retraction_when_cut", "long_retractions_when_cut",
    "retraction_distances_when_cut"
};

const t_config_option_keys preset_sla_print_options = {
    "layer_height", "faded_layers", "supports_enable", "support_head_front_diameter", "support_head_penetration",
    "support_head_width", "support_pillar_diameter", "support_small_pillar_diameter_percent",
    "support_max_bridges_on_pillar", "support_pillar_connection_mode", "support_buildplate_only",
    "support_pillar_widening_factor", "support_base_diameter", "support_base_height", "support_base_safety_distance",
    "support_critical_angle", "support_max_bridge_length", "support_max_pillar_link_distance",
    "support_object_elevation", "support_points_density_relative", "support_points_minimal_distance",
    "slice_closing_radius", "pad_enable", "pad_wall_thickness", "pad_wall_height", "pad_brim_size",
    "pad_max_merge_distance", "pad_wall_slope", "pad_object_gap", "pad_around_object", "pad_around_object_everywhere",
    "pad_object_connector_stride", "pad_object_connector_width", "pad_object_connector_penetration", "hollowing_enable",
    "hollowing_min_thickness", "hollowing_quality", "hollowing_closing_distance", "filename_format",
    "default_sla_print_profile", "compatible_printers", "compatible_printers_condition", "inherits"
};

const t_config_option_keys preset_sla_material_options = {
    "material_colour", "material_type", "initial_layer_height", "bottle_cost", "bottle_volume", "bottle_weight",
    "material_density", "exposure_time", "initial_exposure_time", "material_correction", "material_correction_x",
    "material_correction_y", "material_correction_z", "material_vendor", "material_print_speed",
    "default_sla_material_profile", "compatible_prints", "compatible_prints_condition", "compatible_printers",
    "compatible_printers_condition", "inherits"
};

const t_config_option_keys preset_sla_printer_options = {
    "printer_technology", "printable_area", "bed_custom_texture", "bed_custom_model", "printable_height",
    "display_width", "display_height", "display_pixels_x", "display_pixels_y", "display_mirror_x", "display_mirror_y",
    "display_orientation", "fast_tilt_time", "slow_tilt_time", "area_fill", "relative_correction",
    "relative_correction_x", "relative_correction_y", "relative_correction_z", "absolute_correction",
    "elefant_foot_compensation", "elefant_foot_min_width", "gamma_correction", "min_exposure_time", "max_exposure_time",
    "min_initial_exposure_time", "max_initial_exposure_time", "inherits"
};

const t_config_option_keys physical_printer_options = {
    "preset_name", "preset_names", "printer_technology", "uvl_use_printhost", "host_type", "print_host",
    "print_host_webui", "printhost_apikey", "printhost_cafile", "printhost_port", "printhost_authorization_type",
    "printhost_user", "printhost_password", "printhost_ssl_ignore_revoke"
};
const t_config_option_keys &composed_printer_options()
{
    static const t_config_option_keys keys = [] {
        const t_config_option_keys &extruder_keys = print_option_defs().extruder_option_keys;
        t_config_option_keys composed;
        composed.reserve(preset_printer_options.size() + preset_machine_limits_options.size() + extruder_keys.size());
        for (const t_config_option_keys *part :
             {&preset_printer_options, &preset_machine_limits_options, &extruder_keys})
            composed.insert(composed.end(), part->begin(), part->end());
        return composed;
    }();
    return keys;
}

} // namespace Zintra
