// Invariants and sampled rows of the filament-printer options from the machine
// limits to the filament retraction overrides, and of the resin options.
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefs.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>
#include <stdexcept>

using namespace Zintra;

namespace {

const ConfigOptionDef &def_of(const std::string &key)
{
    const ConfigOptionDef *def = print_option_defs().find(key);
    if (def == nullptr)
        throw std::runtime_error("undefined option " + key);
    return *def;
}

// The records of the additions numbered from the first key's serial to the
// last key's, in order, with a record added twice listed under both numbers.
std::vector<const ConfigOptionDef *> additions(const std::string &first, const std::string &last)
{
    const auto                          &by_ordinal = print_option_defs().by_ordinal;
    std::vector<const ConfigOptionDef *> out;
    for (auto it = by_ordinal.find(def_of(first).ordinal); it != by_ordinal.end(); ++it) {
        out.push_back(it->second);
        if (it->first == def_of(last).ordinal)
            break;
    }
    return out;
}

std::vector<const ConfigOptionDef *> filament_additions()
{
    return additions("machine_max_speed_x", "detect_narrow_internal_solid_infill");
}

std::vector<const ConfigOptionDef *> resin_additions()
{
    return additions("display_width", "material_print_speed");
}

// The value names of an enumeration default, one per list entry.
std::vector<std::string> default_enum_names(const ConfigOptionDef &def)
{
    std::vector<int> values;
    if (def.type == coEnum)
        values.push_back(def.default_value->getInt());
    else
        values = dynamic_cast<const ConfigOptionVector<int> &>(*def.default_value).values;
    std::vector<std::string> names;
    for (int v : values)
        for (const auto &[name, value] : *def.enum_keys_map)
            if (value == v)
                names.push_back(name);
    return names;
}

TEST(PrintOptionCatalogue, AdditionCountsAndTechnologies)
{
    const auto filament = filament_additions();
    const auto resin    = resin_additions();
    // 82 + 93 + 72 additions, two of them re-adding a key.
    EXPECT_EQ(filament.size(), 247u);
    EXPECT_EQ(std::set<const ConfigOptionDef *>(filament.begin(), filament.end()).size(), 245u);
    EXPECT_EQ(resin.size(), 76u);
    EXPECT_EQ(std::set<const ConfigOptionDef *>(resin.begin(), resin.end()).size(), 76u);

    for (const ConfigOptionDef *def : filament)
        EXPECT_EQ(def->printer_technology, ptFFF) << def->opt_key;
    size_t sla = 0;
    for (const auto &[key, def] : print_option_defs().options)
        if (def.printer_technology == ptSLA) {
            ++sla;
            EXPECT_GE(def.ordinal, def_of("display_width").ordinal) << key;
        }
    EXPECT_EQ(sla, 76u);
}

TEST(PrintOptionCatalogue, AdditionOrderAcrossGroups)
{
    const auto ordinal = [](const char *key) { return def_of(key).ordinal; };
    EXPECT_EQ(ordinal("machine_max_acceleration_x"), ordinal("machine_max_speed_x") + 1);
    EXPECT_EQ(ordinal("machine_max_speed_y"), ordinal("machine_max_speed_x") + 3);
    EXPECT_EQ(ordinal("machine_min_extruding_rate"), ordinal("machine_max_jerk_e") + 1);
    EXPECT_EQ(ordinal("seam_position"), ordinal("disable_m73") + 1);
    EXPECT_EQ(ordinal("activate_chamber_temp_control"), ordinal("tree_support_with_infill") + 1);
    EXPECT_EQ(ordinal("filament_retraction_length"), ordinal("min_bead_width") + 1);
    EXPECT_EQ(ordinal("detect_narrow_internal_solid_infill"), ordinal("filament_retraction_distances_when_cut") + 1);
    EXPECT_EQ(ordinal("display_width"), ordinal("detect_narrow_internal_solid_infill") + 1);
}

TEST(PrintOptionCatalogue, DefaultsMatchTypesAndEnumerations)
{
    auto all = filament_additions();
    for (const ConfigOptionDef *def : resin_additions())
        all.push_back(def);
    for (const ConfigOptionDef *def : all) {
        SCOPED_TRACE(def->opt_key);
        ASSERT_NE(def->default_value, nullptr);
        EXPECT_EQ(def->default_value->type(), def->type);
        EXPECT_EQ(def->default_value->nullable(), def->nullable);
        EXPECT_TRUE(def->enum_labels.empty() || def->enum_labels.size() == def->enum_values.size());
        if (!def->ratio_over.empty()) {
            EXPECT_NE(print_option_defs().find(def->ratio_over), nullptr) << def->ratio_over;
        }
        if (def->type != coEnum && def->type != coEnums) {
            EXPECT_EQ(def->enum_keys_map, nullptr);
            continue;
        }
        ASSERT_NE(def->enum_keys_map, nullptr);
        for (const std::string &value : def->enum_values)
            EXPECT_EQ(def->enum_keys_map->count(value), 1u) << value;
        const auto names = default_enum_names(*def);
        EXPECT_FALSE(names.empty());
        for (const std::string &name : names)
            EXPECT_TRUE(def->has_enum_value(name)) << name;
    }
}

struct Row
{
    const char *key;
    int         type;
    const char *label;
    const char *category;
    const char *unit;
    const char *default_text;
    int         min;
    int         max;
    int         mode;
};

constexpr int no_min = INT_MIN;
constexpr int no_max = INT_MAX;

TEST(PrintOptionCatalogue, SampledRows)
{
    const Row rows[] = {
        {"machine_max_jerk_z", coFloats, "", "Machine limits", "mm/s", "0.2,0.4", 0, no_max, comSimple},
        {"machine_max_acceleration_z", coFloats, "", "Machine limits", "mm/s²", "500,200", 0, no_max, comSimple},
        {"machine_max_speed_e", coFloats, "", "Machine limits", "mm/s", "120,120", 0, no_max, comSimple},
        {"machine_min_travel_rate", coFloats, "", "Machine limits", "mm/s", "0,0", 0, no_max, comDevelop},
        {"max_volumetric_extrusion_rate_slope_segment_length", coInt, "Smoothing segment length", "", "", "3", 1, 5,
         comAdvanced},
        {"nozzle_diameter", coFloats, "Nozzle diameter", "", "mm", "0.4", no_min, 100, comAdvanced},
        {"host_type", coEnum, "Host Type", "", "", "octoprint", no_min, no_max, comAdvanced},
        {"start_end_points", coPoints, "Start end points", "", "", "30x-3,54x245", no_min, no_max, comDevelop},
        {"enable_long_retraction_when_cut", coInt, "", "", "", "0", no_min, no_max, comDevelop},
        {"retract_lift_above", coFloats, "Only lift Z above", "", "mm", "0", 0, no_max, comAdvanced},
        {"retract_lift_below", coFloats, "Only lift Z below", "", "mm", "0", 0, no_max, comAdvanced},
        {"z_hop_types", coEnums, "Z hop type", "", "", "Slope Lift", no_min, no_max, comAdvanced},
        {"raft_first_layer_density", coPercent, "Initial layer density", "Support", "%", "90%", 10, 100, comAdvanced},
        {"seam_position", coEnum, "Seam position", "Quality", "", "aligned", no_min, no_max, comSimple},
        {"seam_gap", coFloatOrPercent, "Seam gap", "", "mm or %", "10%", 0, no_max, comAdvanced},
        {"skirt_start_angle", coFloat, "Skirt start point", "", "°", "-135", -180, 180, comAdvanced},
        {"standby_temperature_delta", coInt, "Temperature variation", "", "∆°C", "-5", -1500, 1500, comAdvanced},
        {"timelapse_type", coEnum, "Timelapse", "", "", "0", no_min, no_max, comSimple},
        {"filament_start_gcode", coStrings, "Start G-code", "", "", "\" \"", no_min, no_max, comAdvanced},
        {"enforce_support_layers", coInt, "", "Support", "layers", "0", 0, 5000, comDevelop},
        {"support_interface_bottom_layers", coInt, "Bottom interface layers", "Support", "layers", "0", -1, no_max,
         comAdvanced},
        {"support_style", coEnum, "Style", "Support", "", "default", no_min, no_max, comAdvanced},
        {"tree_support_top_rate", coPercent, "Branch Density", "Support", "%", "30%", 5, no_max, comAdvanced},
        {"chamber_temperature", coInts, "Chamber temperature", "", "°C", "0", 0, 1500, comSimple},
        {"head_wrap_detect_zone", coPoints, "Head wrap detect zone", "", "", "", no_min, no_max, comDevelop},
        {"wipe_tower_x", coFloats, "", "", "", "15", no_min, no_max, comDevelop},
        {"wipe_tower_y", coFloats, "", "", "", "220", no_min, no_max, comDevelop},
        {"flush_volumes_matrix", coFloats, "Purging volumes", "", "",
         "0,280,280,280,280,0,280,280,280,280,0,280,280,280,280,0", no_min, no_max, comSimple},
        {"hole_to_polyhole_threshold", coFloatOrPercent, "Polyhole detection margin", "Quality", "mm or %", "0.01",
         no_min, no_max, comAdvanced},
        {"thumbnails", coString, "G-code thumbnails", "", "", "48x48/PNG,300x300/PNG", no_min, no_max, comAdvanced},
        {"wall_generator", coEnum, "Wall generator", "Quality", "", "arachne", no_min, no_max, comAdvanced},
        {"wall_transition_angle", coFloat, "Wall transitioning threshold angle", "Quality", "°", "10", 1, 59,
         comAdvanced},
        {"filament_retraction_length", coFloats, "Length", "", "mm", "0.8", no_min, no_max, comSimple},
        {"filament_z_hop_types", coEnums, "Z hop type", "", "", "Slope Lift", no_min, no_max, comAdvanced},
        {"filament_retract_lift_above", coFloats, "Only lift Z above", "", "mm", "0", 0, no_max, comAdvanced},
        {"filament_retraction_distances_when_cut", coFloats, "Retraction distance when cut", "", "", "18", 10, 18,
         comSimple},
        {"filament_retract_before_wipe", coPercents, "Retract amount before wipe", "", "%", "100%", no_min, no_max,
         comAdvanced},
        {"display_pixels_x", coInt, "X", "", "", "2560", 100, no_max, comSimple},
        {"display_orientation", coEnum, " ", "", "", "portrait", no_min, no_max, comAdvanced},
        {"relative_correction", coFloats, " ", "", "", "1,1", 0, no_max, comAdvanced},
        {"gamma_correction", coFloat, " ", "", "", "1", 0, 1, comAdvanced},
        {"material_correction", coFloats, "", "", "", "1,1,1", 0, no_max, comAdvanced},
        {"faded_layers", coInt, " ", "", "", "10", 3, 20, comAdvanced},
        {"support_small_pillar_diameter_percent", coPercent, " ", " ", " ", "50%", 1, 100, comAdvanced},
        {"support_points_minimal_distance", coFloat, " ", " ", "mm", "1", 0, no_max, comSimple},
        {"pad_wall_slope", coFloat, " ", " ", " ", "90", 45, 90, comAdvanced},
        {"material_print_speed", coEnum, " ", "", "", "fast", no_min, no_max, comAdvanced},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        const ConfigOptionDef &def = def_of(row.key);
        EXPECT_EQ(def.type, row.type);
        EXPECT_EQ(def.label, row.label);
        EXPECT_EQ(def.category, row.category);
        EXPECT_EQ(def.sidetext, row.unit);
        EXPECT_EQ(def.create_default_option()->serialize(), row.default_text);
        EXPECT_EQ(def.min, row.min);
        EXPECT_EQ(def.max, row.max);
        EXPECT_EQ(def.mode, row.mode);
    }
}

TEST(PrintOptionCatalogue, MachineLimitsFromTheAxisLoop)
{
    for (const char *axis : {"X", "Y", "Z", "E"}) {
        std::string lower(1, char(std::tolower(axis[0])));
        const ConfigOptionDef &speed = def_of("machine_max_speed_" + lower);
        EXPECT_EQ(speed.full_label, std::string("Maximum speed ") + axis);
        EXPECT_EQ(speed.tooltip, std::string("Maximum speed of ") + axis + " axis");
        EXPECT_EQ(def_of("machine_max_acceleration_" + lower).tooltip,
                  std::string("Maximum acceleration of the ") + axis + " axis");
        EXPECT_EQ(def_of("machine_max_jerk_" + lower).full_label, std::string("Maximum jerk ") + axis);
        EXPECT_FALSE(speed.readonly);
    }
    EXPECT_TRUE(def_of("start_end_points").readonly);
}

TEST(PrintOptionCatalogue, ReAdditionsKeepEarlierFields)
{
    const auto &by_ordinal = print_option_defs().by_ordinal;
    for (const char *key : {"retract_lift_above", "retract_lift_below"}) {
        const ConfigOptionDef *def   = &def_of(key);
        size_t                 found = 0;
        for (const auto &[ordinal, record] : by_ordinal)
            found += record == def;
        EXPECT_EQ(found, 2u) << key;
        // The second addition comes after z_hop_types and sets no limit.
        EXPECT_GT(def->ordinal, def_of("travel_slope").ordinal) << key;
        EXPECT_EQ(def->min, 0) << key;
    }
}

TEST(PrintOptionCatalogue, FilamentOverridesCopyThePrinterOptions)
{
    const char *keys[] = {"retraction_length",         "z_hop",
                          "z_hop_types",               "retract_lift_above",
                          "retract_lift_below",        "retract_lift_enforce",
                          "retraction_speed",          "deretraction_speed",
                          "retract_restart_extra",     "retraction_minimum_travel",
                          "wipe_distance",             "retract_when_changing_layer",
                          "wipe",                      "retract_before_wipe",
                          "long_retractions_when_cut", "retraction_distances_when_cut"};
    uint64_t previous = def_of("min_bead_width").ordinal;
    for (const char *key : keys) {
        SCOPED_TRACE(key);
        const ConfigOptionDef &source = def_of(key);
        const ConfigOptionDef &copy   = def_of(std::string("filament_") + key);
        EXPECT_EQ(copy.ordinal, previous + 1);
        previous = copy.ordinal;
        EXPECT_TRUE(copy.nullable);
        EXPECT_EQ(copy.type, source.type);
        EXPECT_EQ(copy.label, source.label);
        EXPECT_EQ(copy.full_label, source.full_label);
        EXPECT_EQ(copy.tooltip, source.tooltip);
        EXPECT_EQ(copy.sidetext, source.sidetext);
        EXPECT_EQ(copy.enum_keys_map, source.enum_keys_map);
        EXPECT_EQ(copy.enum_values, source.enum_values);
        EXPECT_EQ(copy.enum_labels, source.enum_labels);
        EXPECT_EQ(copy.min, source.min);
        EXPECT_EQ(copy.max, source.max);
        EXPECT_EQ(copy.category, "");
        EXPECT_EQ(copy.default_value->serialize(), source.create_default_option()->serialize());
    }
    // An override may hold nil entries: the filament then keeps the printer value.
    auto nullable = def_of("filament_retraction_length").create_default_option();
    EXPECT_TRUE(nullable->deserialize("nil"));
    EXPECT_TRUE(nullable->is_nil());
}

TEST(PrintOptionCatalogue, ValueListsNotesAndCommandLine)
{
    const ConfigOptionDef &bottom = def_of("support_interface_bottom_layers");
    EXPECT_EQ(bottom.enum_values, (std::vector<std::string>{"-1", "0", "1", "2", "3"}));
    EXPECT_EQ(bottom.enum_labels, (std::vector<std::string>{"Same as top", "0", "1", "2", "3"}));
    EXPECT_EQ(bottom.enum_keys_map, nullptr);
    EXPECT_EQ(bottom.gui_type, GUIType::open_int_list);

    const ConfigOptionDef &style = def_of("support_style");
    EXPECT_EQ(style.enum_values.size(), 7u);
    EXPECT_EQ(style.enum_labels.front(), "Default (Grid/Organic");
    EXPECT_EQ(style.default_value->getInt(), int(smsDefault));

    EXPECT_EQ(def_of("host_type").enum_labels[2], "Octo/Klipper");
    EXPECT_EQ(def_of("host_type").cli_args("host_type"), std::vector<std::string>{});
    EXPECT_EQ(def_of("inner_wall_speed").aliases, std::vector<std::string>{"perimeter_feed_rate"});
    EXPECT_EQ(def_of("inner_wall_line_width").ratio_over, "nozzle_diameter");
    EXPECT_EQ(def_of("inner_wall_line_width").max_literal, 10.);
    EXPECT_EQ(def_of("seam_slope_start_height").ratio_over, "layer_height");
    EXPECT_EQ(def_of("wipe_speed").ratio_over, "travel_speed");
    EXPECT_EQ(def_of("tree_support_top_rate").max_literal, 35.);
    EXPECT_EQ(def_of("hole_to_polyhole_threshold").max_literal, 10.);
    EXPECT_EQ(def_of("post_process").gui_flags, "serialized");
    EXPECT_EQ(def_of("post_process").height, 6);
    EXPECT_TRUE(def_of("notes").multiline);
    EXPECT_EQ(def_of("machine_start_gcode").default_value->serialize().substr(0, 4), "G28 ");
    EXPECT_EQ(def_of("wall_generator").default_value->getInt(), int(pgtArachne));
    EXPECT_EQ(def_of("thumbnails_format").enum_labels[3], "BTT TT");
}

TEST(PrintOptionCatalogue, ResinTexts)
{
    const std::set<std::string> unlabelled{"material_correction",   "material_correction_x", "material_correction_y",
                                           "material_correction_z", "material_vendor",       "sla_material_settings_id",
                                           "sla_print_settings_id"};
    const std::set<std::string> untipped{"material_vendor", "sla_material_settings_id", "sla_print_settings_id"};
    for (const ConfigOptionDef *def : resin_additions()) {
        SCOPED_TRACE(def->opt_key);
        if (def->opt_key == "display_pixels_x" || def->opt_key == "display_pixels_y")
            EXPECT_EQ(def->label, def->opt_key == "display_pixels_x" ? "X" : "Y");
        else
            EXPECT_EQ(def->label, unlabelled.count(def->opt_key) ? "" : " ");
        EXPECT_EQ(def->tooltip, untipped.count(def->opt_key) ? "" : " ");
        for (const std::string &label : def->enum_labels)
            EXPECT_EQ(label, " ");
    }
    const ConfigOptionDef &type = def_of("material_type");
    EXPECT_EQ(type.gui_type, GUIType::open_value_list);
    EXPECT_EQ(type.gui_flags, "show_value");
    EXPECT_EQ(type.enum_values.front(), "Tough");
    EXPECT_TRUE(type.enum_labels.empty());
    EXPECT_EQ(def_of("material_colour").gui_type, GUIType::colour_picker);
    EXPECT_EQ(def_of("default_sla_print_profile").cli_args("default_sla_print_profile"), std::vector<std::string>{});

    // absolute_correction is the one real-valued resin option without a lower limit.
    for (const ConfigOptionDef *def : resin_additions()) {
        if (def->type == coFloat || def->type == coFloats) {
            EXPECT_EQ(def->min == INT_MIN, def->opt_key == "absolute_correction") << def->opt_key;
        }
    }
}

} // namespace
