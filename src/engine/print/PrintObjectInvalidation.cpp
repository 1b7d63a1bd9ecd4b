// Which object steps and print steps a change of object or region settings
// makes stale.
#include "print/Print.hpp"

#include "config/ConfigOptionEnum.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Zintra {

namespace {

enum class KeyEffect {
    slice,
    walls,
    walls_and_support,
    walls_and_infill_regions,
    infill_regions,
    infill_density,
    infill_paths,
    support_with_brim,
    support,
    enable_support,
    bridge_flow,
    gcode_export,
    tower_and_gcode,
};

const std::unordered_map<std::string, KeyEffect> &key_effects()
{
    static const std::unordered_map<std::string, KeyEffect> table = [] {
        std::unordered_map<std::string, KeyEffect> out;
        const auto add = [&out](KeyEffect effect, std::initializer_list<const char *> keys) {
            for (const char *key : keys)
                out.emplace(key, effect);
        };
        add(KeyEffect::slice,
            { "layer_height", "mmu_segmented_region_max_width", "mmu_segmented_region_interlocking_depth", "raft_layers",
              "raft_contact_distance", "slice_closing_radius", "slicing_mode", "slowdown_for_curled_perimeters",
              "make_overhang_printable", "make_overhang_printable_angle", "make_overhang_printable_hole_size", "interlocking_beam",
              "interlocking_orientation", "interlocking_beam_layer_count", "interlocking_depth", "interlocking_boundary_avoidance",
              "interlocking_beam_width", "elefant_foot_compensation", "elefant_foot_compensation_layers", "support_top_z_distance",
              "support_bottom_z_distance", "xy_hole_compensation", "xy_contour_compensation", "support_type", "bridge_no_support",
              "max_bridge_length", "support_interface_top_layers", "support_critical_regions_only", "hole_to_polyhole",
              "hole_to_polyhole_threshold", "hole_to_polyhole_twisted", "bottom_shell_layers", "top_shell_layers", "wall_generator",
              "wall_transition_length", "wall_transition_filter_deviation", "wall_transition_angle", "wall_distribution_count",
              "min_feature_size", "min_length_factor", "min_bead_width", "small_area_infill_flow_compensation_model" });
        add(KeyEffect::walls,
            { "wall_loops", "alternate_extra_wall", "top_one_wall_type", "min_width_top_surface", "only_one_wall_first_layer",
              "extra_perimeters_on_overhangs", "detect_overhang_wall", "initial_layer_line_width", "inner_wall_line_width",
              "infill_wall_overlap", "top_bottom_infill_wall_overlap", "seam_gap", "role_based_wipe_speed", "wipe_on_loops",
              "wipe_speed", "gap_infill_speed", "filter_out_gap_fill" });
        add(KeyEffect::walls_and_support,
            { "outer_wall_line_width", "wall_filament", "fuzzy_skin", "fuzzy_skin_thickness", "fuzzy_skin_point_distance",
              "fuzzy_skin_first_layer", "overhang_reverse", "overhang_reverse_internal_only", "overhang_reverse_threshold",
              "wall_direction", "enable_overhang_speed", "detect_thin_wall", "precise_outer_wall", "overhang_speed_classic" });
        add(KeyEffect::walls_and_infill_regions, { "internal_solid_infill_line_width" });
        add(KeyEffect::infill_regions,
            { "interface_shells", "infill_combination", "infill_combination_max_layer_height", "bottom_shell_thickness",
              "top_shell_thickness", "minimum_sparse_infill_area", "sparse_infill_filament", "solid_infill_filament",
              "sparse_infill_line_width", "infill_direction", "solid_infill_direction", "rotate_solid_infill_direction",
              "ensure_vertical_shell_thickness", "bridge_angle", "bridge_density", "sparse_infill_pattern" });
        add(KeyEffect::infill_density, { "sparse_infill_density" });
        add(KeyEffect::infill_paths,
            { "top_surface_pattern", "bottom_surface_pattern", "internal_solid_infill_pattern", "external_fill_link_max_length",
              "infill_anchor", "infill_anchor_max", "top_surface_line_width", "small_area_infill_flow_compensation" });
        add(KeyEffect::support_with_brim,
            { "brim_width", "brim_object_gap", "brim_type", "brim_ears_max_angle", "brim_ears_detection_length", "outer_wall_speed",
              "small_perimeter_speed", "small_perimeter_threshold", "sparse_infill_speed", "inner_wall_speed", "support_speed",
              "internal_solid_infill_speed", "top_surface_speed" });
        add(KeyEffect::support,
            { "support_angle", "support_on_build_plate_only", "support_remove_small_overhang", "enforce_support_layers",
              "support_filament", "support_line_width", "support_interface_bottom_layers", "support_interface_pattern",
              "support_interface_loop_pattern", "support_interface_filament", "support_interface_not_for_body",
              "support_interface_spacing", "support_bottom_interface_spacing", "support_base_pattern", "support_style",
              "support_object_xy_distance", "support_base_pattern_spacing", "support_expansion", "support_threshold_angle",
              "raft_expansion", "raft_first_layer_density", "raft_first_layer_expansion", "tree_support_adaptive_layer_height",
              "tree_support_auto_brim", "tree_support_brim_width", "tree_support_top_rate", "tree_support_branch_distance",
              "tree_support_branch_distance_organic", "tree_support_tip_diameter", "tree_support_branch_diameter",
              "tree_support_branch_diameter_organic", "tree_support_branch_diameter_angle",
              "tree_support_branch_diameter_double_wall", "tree_support_branch_angle", "tree_support_branch_angle_organic",
              "tree_support_angle_slow", "tree_support_wall_count" });
        add(KeyEffect::enable_support, { "enable_support" });
        add(KeyEffect::bridge_flow, { "bridge_flow", "internal_bridge_flow" });
        add(KeyEffect::gcode_export,
            { "seam_position", "seam_slope_type", "seam_slope_conditional", "scarf_angle_threshold", "scarf_overhang_threshold",
              "scarf_joint_speed", "scarf_joint_flow_ratio", "seam_slope_start_height", "seam_slope_entire_loop",
              "seam_slope_min_length", "seam_slope_steps", "seam_slope_inner_walls", "support_interface_speed",
              "overhang_1_4_speed", "overhang_2_4_speed", "overhang_3_4_speed", "overhang_4_4_speed", "bridge_speed",
              "internal_bridge_speed", "bed_mesh_min", "bed_mesh_max", "adaptive_bed_mesh_margin", "bed_mesh_probe_distance" });
        add(KeyEffect::tower_and_gcode, { "flush_into_infill", "flush_into_objects", "flush_into_support" });
        return out;
    }();
    return table;
}

double float_value(const ConfigOptionResolver &config, const std::string &key)
{
    const ConfigOption *opt = config.find_option(key);
    return opt ? opt->getFloat() : 0.;
}

int int_value(const ConfigOptionResolver &config, const std::string &key)
{
    const ConfigOption *opt = config.find_option(key);
    return opt ? opt->getInt() : 0;
}

// Densities near 0 or 100 % switch between no infill, sparse and solid, which changes the walls.
bool empty_or_solid(double density) { return std::abs(density) < 0.0001 || std::abs(density - 100.) < 0.0001; }

} // namespace

bool PrintObject::invalidate_state_by_config_options(const ConfigOptionResolver &old_config, const ConfigOptionResolver &new_config,
                                                     const t_config_option_keys &opt_keys)
{
    if (opt_keys.empty())
        return false;
    std::vector<PrintObjectStep> steps;
    bool invalidated = false;
    for (const std::string &key : opt_keys) {
        const auto it = key_effects().find(key);
        if (it == key_effects().end()) {
            invalidate_all_steps();
            invalidated = true;
            continue;
        }
        switch (it->second) {
        case KeyEffect::slice: steps.push_back(posSlice); break;
        case KeyEffect::walls: steps.push_back(posWalls); break;
        case KeyEffect::walls_and_support: steps.insert(steps.end(), { posWalls, posSupportMaterial }); break;
        case KeyEffect::walls_and_infill_regions: steps.insert(steps.end(), { posWalls, posInfillRegions }); break;
        case KeyEffect::infill_regions: steps.push_back(posInfillRegions); break;
        case KeyEffect::infill_density:
            steps.push_back(posInfillRegions);
            if (empty_or_solid(float_value(old_config, key)) || empty_or_solid(float_value(new_config, key)))
                steps.push_back(posWalls);
            break;
        case KeyEffect::infill_paths: steps.push_back(posInfillPaths); break;
        case KeyEffect::support_with_brim:
            steps.push_back(posSupportMaterial);
            if (key == "brim_type" && (int_value(old_config, key) == btOuterOnly || int_value(new_config, key) == btOuterOnly))
                steps.push_back(posWalls);
            break;
        case KeyEffect::support: steps.push_back(posSupportMaterial); break;
        case KeyEffect::enable_support:
            steps.push_back(posSupportMaterial);
            if (m_config.support_top_z_distance.value == 0.)
                steps.push_back(posSlice);
            break;
        case KeyEffect::bridge_flow:
            // The walls' overhang flow reads the bridge flows whatever the support gap.
            steps.insert(steps.end(), { posWalls, posInfillPaths });
            if (m_config.support_top_z_distance.value > 0.)
                steps.push_back(posSupportMaterial);
            break;
        case KeyEffect::gcode_export: invalidated |= print()->invalidate_step(psGCodeExport); break;
        case KeyEffect::tower_and_gcode:
            invalidated |= print()->invalidate_step(psTowerPlan);
            invalidated |= print()->invalidate_step(psGCodeExport);
            break;
        }
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    for (PrintObjectStep step : steps)
        invalidated |= invalidate_step(step);
    return invalidated;
}

} // namespace Zintra
