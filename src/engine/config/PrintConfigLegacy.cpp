#include "config/PrintConfigLegacy.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintOptionDefs.hpp"
#include "format/GCodeThumbnailList.hpp"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Zintra {

namespace {

// Keys whose old name moved to a new one, value unchanged.
const std::unordered_map<std::string, std::string> &renamed_keys()
{
    static const std::unordered_map<std::string, std::string> renamed{
        {"enable_wipe_tower", "enable_prime_tower"},
        {"wipe_tower_width", "prime_tower_width"},
        {"wiping_volume", "prime_volume"},
        {"wipe_tower_brim_width", "prime_tower_brim_width"},
        {"tool_change_gcode", "change_filament_gcode"},
        {"bridge_fan_speed", "overhang_fan_speed"},
        {"infill_extruder", "sparse_infill_filament"},
        {"solid_infill_extruder", "solid_infill_filament"},
        {"perimeter_extruder", "wall_filament"},
        {"wipe_tower_extruder", "wipe_tower_filament"},
        {"support_material_extruder", "support_filament"},
        {"support_material_interface_extruder", "support_interface_filament"},
        {"support_material_angle", "support_angle"},
        {"support_material_enforce_layers", "enforce_support_layers"},
    };
    return renamed;
}

// Options that once accepted a percentage and now take absolute values only.
bool is_absolute_only(const std::string &key)
{
    static const std::unordered_set<std::string> keys{
        "initial_layer_print_height", "initial_layer_speed",     "internal_solid_infill_speed", "top_surface_speed",
        "support_interface_speed",    "outer_wall_speed",        "support_object_xy_distance",
    };
    return keys.count(key) > 0;
}

// Keys renamed together with a rewrite that does not depend on the value.
const std::unordered_map<std::string, std::string> &renamed_later_keys()
{
    static const std::unordered_map<std::string, std::string> renamed{
        {"inherits_cummulative", "inherits_group"},
        {"compatible_printers_condition_cummulative", "compatible_machine_expression_group"},
        {"compatible_prints_condition_cummulative", "compatible_process_expression_group"},
        {"cooling", "slow_down_for_layer_cooling"},
        {"timelapse_no_toolhead", "timelapse_type"},
        {"sparse_infill_anchor", "infill_anchor"},
        {"sparse_infill_anchor_max", "infill_anchor_max"},
        {"chamber_temperatures", "chamber_temperature"},
        {"thumbnail_size", "thumbnails"},
        {"initial_layer_flow_ratio", "bottom_solid_infill_flow_ratio"},
        {"ironing_direction", "ironing_angle"},
        {"counterbole_hole_bridging", "counterbore_hole_bridging"},
    };
    return renamed;
}

// Options that no longer exist, dropped on load. Built on first use; static
// initialisation of a local is thread-safe.
bool is_removed_key(const std::string &key)
{
    static const std::unordered_set<std::string> removed{
        "acceleration", "adaptive_layer_height", "bed_size", "bed_temperature", "bed_temperature_difference",
        "bed_temperature_initial_layer", "can_add_auxiliary_fan", "can_switch_nozzle_type", "duplicate",
        "duplicate_grid", "extra_flush_volume", "extruder_clearance_max_radius", "extruder_type",
        "filament_load_time", "filament_unload_time", "g0", "internal_bridge_support_thickness",
        "long_retraction_when_cut", "max_print_speed", "max_volumetric_speed", "overhang_totally_speed",
        "print_center", "reduce_wall_solid_infill", "remove_bed_leveling", "remove_extrusion_calibration",
        "remove_freq_sweep", "retraction_distance_when_cut", "rotate", "scale", "smooth_coefficient",
        "spaghetti_detector", "support_closing_radius", "support_remove_small_overhangs", "support_sharp_tails",
        "support_transition_line_width", "support_transition_speed", "support_with_sheath", "top_area_threshold",
        "tree_support_collision_resolution", "tree_support_with_infill", "wipe_tower_per_color_wipe", "z_hop_type",
        "z_lift_type",
    };
    return removed.count(key) > 0;
}

// The old wall-and-infill orders map onto the wall sequence alone.
std::string wall_sequence_of(const std::string &order)
{
    if (order == "inner wall/outer wall/infill" || order == "infill/inner wall/outer wall")
        return "inner wall/outer wall";
    if (order == "outer wall/inner wall/infill" || order == "infill/outer wall/inner wall")
        return "outer wall/inner wall";
    if (order == "inner-outer-inner wall/infill")
        return "inner-outer-inner wall";
    return order;
}

bool is_item_boundary(const std::string &text, size_t pos)
{
    return pos == 0 || pos >= text.size() || text[pos] == ';' || text[pos] == '"';
}

// Replaces whole list items only: a key that is part of a longer key stays.
void replace_item(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t pos = text.find(from); pos != std::string::npos;) {
        if ((pos == 0 || is_item_boundary(text, pos - 1)) && is_item_boundary(text, pos + from.size())) {
            text.replace(pos, from.size(), to);
            pos = text.find(from, pos + to.size());
        } else
            pos = text.find(from, pos + 1);
    }
}

// Each listed key is translated like a key of its own; a renamed key replaces
// the old item, a dropped one leaves an empty item.
void translate_key_list(std::string &value)
{
    std::string unquoted = value;
    unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '"'), unquoted.end());
    std::set<std::string> items;
    for (size_t start = 0;;) {
        const size_t end = unquoted.find(';', start);
        items.insert(unquoted.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const std::string &item : items) {
        std::string key = item;
        std::string unused;
        translate_legacy_print_option(key, unused);
        if (key != item && !item.empty())
            replace_item(value, item, key);
    }
}

// Renames and value rewrites after the absolute-only check.
void translate_renamed_or_rewritten(std::string &key, std::string &value)
{
    if (auto it = renamed_later_keys().find(key); it != renamed_later_keys().end())
        key = it->second;
    else if (key == "timelapse_type" && value == "2")
        value = "0";
    else if (key == "support_type" && value == "normal")
        value = "normal(manual)";
    else if (key == "support_type" && value == "tree")
        value = "tree(manual)";
    else if (key == "support_type" && value == "hybrid(auto)")
        value = "tree(auto)";
    else if (key == "support_base_pattern" && value == "none")
        value = "hollow";
    else if (key == "different_settings_to_system")
        translate_key_list(value);
    else if (key == "overhang_fan_threshold" && value == "5%")
        value = "10%";
    else if (key == "wall_infill_order") {
        key   = "wall_sequence";
        value = wall_sequence_of(value);
    } else if (key == "ensure_vertical_shell_thickness" && value == "1")
        value = "ensure_all";
    else if (key == "ensure_vertical_shell_thickness" && value == "0")
        value = "ensure_moderate";
    else if (key == "top_one_wall_type" && value != "none") {
        key   = "only_one_wall_top";
        value = "1";
    } else if (key == "draft_shield" && value == "limited")
        value = "disabled";
    else if (key == "overhang_speed_classic")
        value = "0";
}

} // namespace

void translate_legacy_print_option(std::string &opt_key, std::string &value)
{
    if (auto it = renamed_keys().find(opt_key); it != renamed_keys().end())
        opt_key = it->second;
    else if (is_absolute_only(opt_key) && value.find('%') != std::string::npos)
        opt_key.clear();
    else
        translate_renamed_or_rewritten(opt_key, value);

    if (is_removed_key(opt_key) || print_option_defs().find(opt_key) == nullptr)
        opt_key.clear();
}

namespace {

// The custom flag is set once an entry off the diagonal is not the stock 140.
bool purge_matrix_is_custom(const std::vector<double> &matrix)
{
    const size_t side = size_t(std::sqrt(double(matrix.size())) + 0.5);
    for (size_t i = 0; i < matrix.size(); ++i) {
        const bool on_diagonal = side > 0 && i / side == i % side;
        if (!on_diagonal && std::abs(matrix[i] - 140.) >= 0.0001)
            return true;
    }
    return false;
}

// The thumbnail list gets the encoding of every entry written out, taken from
// the separate format option of older configurations where an entry had none.
void convert_legacy_thumbnails(DynamicPrintConfig &config)
{
    const auto *thumbnails = dynamic_cast<const ConfigOptionString *>(config.find_option("thumbnails"));
    if (thumbnails == nullptr)
        return;
    std::string default_ext;
    if (const ConfigOption *format = config.find_option("thumbnails_format"); format != nullptr)
        if (const ConfigOptionDef *def = print_option_defs().find("thumbnails_format"); def != nullptr) {
            const int value = format->getInt();
            if (value >= 0 && size_t(value) < def->enum_values.size())
                default_ext = def->enum_values[size_t(value)];
        }
    const auto [list, errors] = make_and_check_thumbnail_list(thumbnails->value, default_ext);
    if (errors != 0)
        throw BadOptionValueException("\nInvalid value provided for parameter thumbnails: " + thumbnails->value +
                                      thumbnails_error_string(errors));
    if (list.empty())
        return;
    const t_config_enum_names &names = ConfigOptionEnum<GCodeThumbnailsFormat>::enum_keys_by_value();
    std::ostringstream         text;
    text.imbue(std::locale::classic());
    for (size_t i = 0; i < list.size(); ++i)
        text << (i > 0 ? ", " : "") << list[i].size.x() << "x" << list[i].size.y() << "/" << names[list[i].format];
    config.set_key_value("thumbnails", std::make_unique<ConfigOptionString>(text.str()));
}

} // namespace

void DynamicPrintConfig::convert_legacy_combined_options()
{
    convert_legacy_thumbnails(*this);
    if (find_option("wiping_volumes_use_custom_matrix") != nullptr)
        return;
    if (const auto *matrix = dynamic_cast<const ConfigOptionVector<double> *>(find_option("wiping_volumes_matrix")))
        set_key_value("wiping_volumes_use_custom_matrix",
                      std::make_unique<ConfigOptionBool>(purge_matrix_is_custom(matrix->values)));
}

} // namespace Zintra
