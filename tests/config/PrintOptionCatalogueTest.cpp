// Invariants of the filament-printer rows of the print option table: default
// types, enumeration defaults, percentage bases, sampled rows, the addition
// order and the extruder key lists.
#include "config/ConfigOptionLists.hpp"
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace Zintra;

namespace {

const PrintOptionDefTable &defs() { return print_option_defs(); }

const ConfigOptionDef &def_of(const std::string &key)
{
    const ConfigOptionDef *def = defs().find(key);
    if (def == nullptr)
        throw std::runtime_error("undefined key " + key);
    return *def;
}

// Serial numbers of the first and the last filament-printer row built here.
uint64_t first_ordinal() { return def_of("reduce_crossing_wall").ordinal; }
uint64_t last_ordinal() { return def_of("has_scarf_joint_seam").ordinal; }

// Every record whose latest addition falls in the filament-printer runs built here.
std::vector<const ConfigOptionDef *> filament_printer_rows()
{
    std::vector<const ConfigOptionDef *> rows;
    for (const auto &[key, def] : defs().options)
        if (def.ordinal >= first_ordinal() && def.ordinal <= last_ordinal())
            rows.push_back(&def);
    return rows;
}

TEST(PrintOptionCatalogue, AdditionOrderAndCounts)
{
    const uint64_t first = first_ordinal();
    // 79, 73 and 94 additions, one of them a re-addition.
    EXPECT_EQ(last_ordinal() - first + 1, 246u);
    EXPECT_EQ(filament_printer_rows().size(), 245u);
    EXPECT_EQ(first, def_of("preset_name").ordinal + 1);
    EXPECT_EQ(def_of("max_bridge_length").ordinal, first + 78);
    EXPECT_EQ(def_of("machine_end_gcode").ordinal, first + 79);
    EXPECT_EQ(def_of("filament_vendor").ordinal, first + 151);
    EXPECT_EQ(def_of("infill_direction").ordinal, first + 152);
    for (uint64_t n = first; n <= last_ordinal(); ++n)
        EXPECT_EQ(defs().by_ordinal.count(n), 1u) << n;
    for (const ConfigOptionDef *def : filament_printer_rows())
        EXPECT_EQ(def->printer_technology, ptFFF) << def->opt_key;
}

TEST(PrintOptionCatalogue, DefaultsAreOfTheDefinitionType)
{
    for (const auto &[key, def] : defs().options) {
        if (def.default_value == nullptr)
            continue;
        EXPECT_EQ(def.default_value->type(), def.type) << key;
    }
    // The one filament-printer row without a default still yields the empty value.
    const ConfigOptionDef &extruder = def_of("extruder");
    EXPECT_EQ(extruder.default_value, nullptr);
    EXPECT_EQ(extruder.create_default_option()->getInt(), 0);
    for (const ConfigOptionDef *def : filament_printer_rows())
        if (def->opt_key != "extruder") {
            EXPECT_NE(def->default_value, nullptr) << def->opt_key;
        }
}

TEST(PrintOptionCatalogue, EnumerationDefaultsAreAmongTheirValues)
{
    for (const auto &[key, def] : defs().options) {
        if (def.type != coEnum && def.type != coEnums)
            continue;
        ASSERT_NE(def.enum_keys_map, nullptr) << key;
        EXPECT_FALSE(def.enum_values.empty()) << key;
        if (!def.enum_labels.empty()) {
            EXPECT_EQ(def.enum_labels.size(), def.enum_values.size()) << key;
        }
        for (const std::string &value : def.enum_values)
            EXPECT_EQ(def.enum_keys_map->count(value), 1u) << key << " " << value;
        if (def.default_value == nullptr)
            continue;
        const std::unique_ptr<ConfigOption> value = def.create_default_option();
        if (def.type == coEnum)
            EXPECT_TRUE(def.has_enum_value(value->serialize())) << key;
        else
            for (const std::string &entry : static_cast<const ConfigOptionVectorBase &>(*value).values_as_strings())
                EXPECT_TRUE(def.has_enum_value(entry)) << key << " " << entry;
    }
}

TEST(PrintOptionCatalogue, PercentagesNameADefinedBase)
{
    // Bases added by the later filament-printer runs; checked once they exist.
    const std::set<std::string> added_later{"inner_wall_line_width", "nozzle_diameter", "travel_speed"};
    for (const auto &[key, def] : defs().options) {
        if (def.ratio_over.empty())
            continue;
        if (defs().find(def.ratio_over) == nullptr && added_later.count(def.ratio_over) != 0)
            continue;
        EXPECT_NE(defs().find(def.ratio_over), nullptr) << key << " over " << def.ratio_over;
    }
}

struct SampledRow
{
    const char *key;
    int         type;
    const char *label;
    const char *default_text;
    int         min;
    int         max;
    int         mode;
    const char *sidetext;
};

TEST(PrintOptionCatalogue, SampledRows)
{
    const SampledRow rows[] = {
        {"max_travel_detour_distance", coFloatOrPercent, "Avoid crossing wall - Max detour length", "0", 0, INT_MAX,
         comAdvanced, "mm or %"},
        {"cool_plate_temp", coInts, "Other layers", "35", 0, 300, comSimple, "°C"},
        {"cool_plate_temp_initial_layer", coInts, "Initial layer", "35", 0, 120, comSimple, "°C"},
        {"textured_cool_plate_temp_initial_layer", coInts, "Initial layer", "40", 0, 120, comSimple, "°C"},
        {"hot_plate_temp_initial_layer", coInts, "Initial layer", "45", INT_MIN, 300, comSimple, "°C"},
        {"curr_bed_type", coEnum, "Bed type", "Cool Plate", INT_MIN, INT_MAX, comSimple, ""},
        {"gap_fill_target", coEnum, "Apply gap fill", "nowhere", INT_MIN, INT_MAX, comAdvanced, ""},
        {"overhang_fan_threshold", coEnums, "Cooling overhang threshold", "95%", INT_MIN, INT_MAX, comAdvanced, ""},
        {"bridge_density", coPercent, "Bridge density", "100%", 10, 100, comAdvanced, "%"},
        {"min_width_top_surface", coFloatOrPercent, "One wall threshold", "300%", 0, INT_MAX, comAdvanced, "mm or %"},
        {"internal_bridge_speed", coFloatOrPercent, "Internal", "150%", 1, INT_MAX, comAdvanced, "mm/s or %"},
        {"brim_ears_max_angle", coFloat, "Brim ear max angle", "125", 0, 180, comAdvanced, "°"},
        {"upward_compatible_machine", coStrings, "upward compatible machine", "", INT_MIN, INT_MAX, comDevelop, ""},
        {"dont_filter_internal_bridges", coEnum, "Filter out small internal bridges (beta)", "disabled", INT_MIN,
         INT_MAX, comAdvanced, ""},
        {"filament_end_gcode", coStrings, "End G-code", "\" \"", INT_MIN, INT_MAX, comAdvanced, ""},
        {"top_surface_pattern", coEnum, "Top surface pattern", "monotonicline", INT_MIN, INT_MAX, comSimple, ""},
        {"bottom_surface_pattern", coEnum, "Bottom surface pattern", "monotonic", INT_MIN, INT_MAX, comSimple, ""},
        {"wall_sequence", coEnum, "Walls printing order", "inner wall/outer wall", INT_MIN, INT_MAX, comAdvanced, ""},
        {"nozzle_height", coFloat, "Nozzle height", "2.5", 0, INT_MAX, comDevelop, "mm"},
        {"bed_mesh_min", coPoint, "Bed mesh min", "-99999,-99999", INT_MIN, INT_MAX, comAdvanced, "mm"},
        {"bed_mesh_probe_distance", coPoint, "Probe point distance", "50,50", 0, INT_MAX, comAdvanced, "mm"},
        {"adaptive_bed_mesh_margin", coFloat, "Mesh margin", "0", INT_MIN, INT_MAX, comAdvanced, "mm"},
        {"filament_flow_ratio", coFloats, "Flow ratio", "1", INT_MIN, 2, comAdvanced, ""},
        {"print_flow_ratio", coFloat, "Flow ratio", "1", 0, 2, comAdvanced, ""},
        {"filament_shrink", coPercents, "Shrinkage (XY)", "100%", 10, INT_MAX, comAdvanced, "%"},
        {"filament_cooling_moves", coInts, "Number of cooling moves", "4", INT_MIN, 20, comAdvanced, ""},
        {"temperature_vitrification", coInts, "Softening temperature", "100", INT_MIN, INT_MAX, comSimple, "°C"},
        {"required_nozzle_HRC", coInts, "Required nozzle HRC", "0", 0, 500, comDevelop, ""},
        {"filament_colour", coStrings, "Color", "#F2754E", INT_MIN, INT_MAX, comAdvanced, ""},
        {"filament_vendor", coStrings, "Vendor", "(Undefined)", INT_MIN, INT_MAX, comAdvanced, ""},
        {"sparse_infill_density", coPercent, "Sparse infill density", "20%", 0, 100, comSimple, "%"},
        {"sparse_infill_pattern", coEnum, "Sparse infill pattern", "crosshatch", INT_MIN, INT_MAX, comSimple, ""},
        {"infill_anchor", coFloatOrPercent, "Sparse infill anchor length", "400%", INT_MIN, INT_MAX, comAdvanced,
         "mm or %"},
        {"infill_anchor_max", coFloatOrPercent, "Maximum length of the infill anchor", "20", INT_MIN, INT_MAX,
         comAdvanced, "mm or %"},
        {"accel_to_decel_factor", coPercent, "accel_to_decel", "50%", 1, 100, comAdvanced, "%"},
        {"support_material_interface_fan_speed", coInts, "Support interface fan speed", "-1", -1, 100, comAdvanced,
         "%"},
        {"nozzle_temperature_initial_layer", coInts, "Initial layer", "200", 0, 1500, comSimple, "°C"},
        {"fuzzy_skin_point_distance", coFloat, "Fuzzy skin point distance", "0.8", 0, 5, comSimple, "mm"},
        {"best_object_pos", coPoint, "Best object position", "0.5,0.5", INT_MIN, INT_MAX, comAdvanced, ""},
        {"gcode_flavor", coEnum, "G-code flavor", "marlin", INT_MIN, INT_MAX, comAdvanced, ""},
        {"sparse_infill_filament", coInt, "Infill", "1", 1, INT_MAX, comAdvanced, ""},
        {"ironing_pattern", coEnum, "Ironing Pattern", "zig-zag", INT_MIN, INT_MAX, comAdvanced, ""},
        {"ironing_angle", coFloat, "Ironing angle", "-1", -1, 359, comAdvanced, "°"},
        {"interlocking_orientation", coFloat, "Interlocking direction", "22.5", 0, 360, comAdvanced, "°"},
        {"has_scarf_joint_seam", coBool, "", "0", INT_MIN, INT_MAX, comAdvanced, ""},
    };
    for (const SampledRow &row : rows) {
        SCOPED_TRACE(row.key);
        const ConfigOptionDef &def = def_of(row.key);
        EXPECT_EQ(def.type, row.type);
        EXPECT_EQ(def.label, row.label);
        EXPECT_EQ(def.create_default_option()->serialize(), row.default_text);
        EXPECT_EQ(def.min, row.min);
        EXPECT_EQ(def.max, row.max);
        EXPECT_EQ(def.mode, row.mode);
        EXPECT_EQ(def.sidetext, row.sidetext);
    }
}

TEST(PrintOptionCatalogue, LabelsPercentBasesAndCommandLineForms)
{
    EXPECT_EQ(def_of("cool_plate_temp").full_label, "Bed temperature");
    EXPECT_EQ(def_of("eng_plate_temp_initial_layer").full_label, "Initial layer bed temperature");
    EXPECT_EQ(def_of("overhang_reverse").full_label, "Overhang reversal");
    EXPECT_EQ(def_of("nozzle_temperature_initial_layer").full_label, "Initial layer nozzle temperature");

    const std::vector<std::tuple<const char *, const char *, double>> bases{
        {"max_travel_detour_distance", "", 1000.},
        {"min_width_top_surface", "inner_wall_line_width", 15.},
        {"overhang_reverse_threshold", "line_width", 20.},
        {"overhang_1_4_speed", "outer_wall_speed", 1.},
        {"internal_bridge_speed", "bridge_speed", 1.},
        {"small_perimeter_speed", "outer_wall_speed", 1.},
        {"line_width", "nozzle_diameter", 10.},
        {"infill_anchor", "sparse_infill_line_width", 1000.},
        {"infill_anchor_max", "sparse_infill_line_width", 1000.},
        {"bridge_acceleration", "outer_wall_acceleration", 1.},
        {"initial_layer_travel_speed", "travel_speed", 1.},
        {"ironing_flow", "layer_height", 1.},
    };
    for (const auto &[key, base, literal] : bases) {
        EXPECT_EQ(def_of(key).ratio_over, base) << key;
        EXPECT_EQ(def_of(key).max_literal, literal) << key;
    }

    for (const char *key : {"compatible_printers", "print_compatible_printers", "inherits", "inherits_group",
                            "filament_ids", "filament_vendor", "default_print_profile"})
        EXPECT_TRUE(def_of(key).cli_args(key).empty()) << key;
    EXPECT_EQ(def_of("filament_settings_id").cli_args("filament_settings_id"),
              std::vector<std::string>{"filament-settings-id"});
    EXPECT_TRUE(def_of("filament_vendor").readonly);
    EXPECT_EQ(def_of("compatible_machine_expression_group").label, "");
    EXPECT_EQ(def_of("compatible_prints").mode, comDevelop);
    EXPECT_EQ(def_of("different_settings_to_system").mode, comSimple);
}

TEST(PrintOptionCatalogue, RowsWithSpecialRules)
{
    // Added twice: one record under both serial numbers, the later addition's values.
    const ConfigOptionDef &outer = def_of("outer_wall_acceleration");
    EXPECT_EQ(outer.tooltip, "Acceleration of outer wall. Using a lower value can improve quality");
    EXPECT_EQ(outer.default_value->serialize(), "500");
    EXPECT_EQ(outer.ordinal, def_of("top_surface_acceleration").ordinal + 1);
    EXPECT_EQ(defs().by_ordinal.at(def_of("infill_anchor_max").ordinal + 1), &outer);

    const ConfigOptionDef &anchor = def_of("infill_anchor");
    const ConfigOptionDef &anchor_max = def_of("infill_anchor_max");
    EXPECT_EQ(anchor_max.enum_values, anchor.enum_values);
    EXPECT_EQ(anchor_max.gui_type, GUIType::open_value_list);
    EXPECT_EQ(anchor_max.enum_labels.front(), "0 (Simple connect)");
    EXPECT_EQ(anchor.enum_labels.front(), "0 (no open anchors)");

    const ConfigOptionDef &bed = def_of("curr_bed_type");
    EXPECT_FALSE(bed.has_enum_value("Default Plate"));
    EXPECT_EQ(bed.enum_keys_map->at("Default Plate"), btDefaultPlate);
    EXPECT_EQ(bed.enum_values.size(), 5u);
    EXPECT_EQ(bed.enum_labels.front(), "Smooth Cool Plate");
    EXPECT_EQ(bed.create_default_option()->getInt(), btCoolPlate);

    const ConfigOptionDef &threshold = def_of("overhang_fan_threshold");
    EXPECT_EQ(threshold.enum_labels, threshold.enum_values);
    EXPECT_EQ(static_cast<const ConfigOptionInts &>(*threshold.default_value).values, std::vector<int>{ofts95});

    const ConfigOptionDef &top = def_of("top_surface_pattern");
    for (const char *key : {"bottom_surface_pattern", "internal_solid_infill_pattern"}) {
        EXPECT_EQ(def_of(key).enum_values, top.enum_values) << key;
        EXPECT_EQ(def_of(key).enum_labels, top.enum_labels) << key;
    }
    EXPECT_EQ(top.enum_values.size(), 8u);

    EXPECT_EQ(def_of("extruder").enum_labels, (std::vector<std::string>{"default", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(def_of("extruder").enum_values.empty());

    const ConfigOptionDef &filament_type = def_of("filament_type");
    EXPECT_EQ(filament_type.enum_values.size(), 35u);
    EXPECT_EQ(filament_type.enum_values.front(), "ABS");
    EXPECT_EQ(filament_type.enum_values.back(), "TPU");
    EXPECT_TRUE(filament_type.enum_labels.empty());
    EXPECT_EQ(filament_type.gui_flags, "show_value");

    EXPECT_EQ(static_cast<const ConfigOptionString &>(*def_of("machine_end_gcode").default_value).value,
              "M104 S0 ; turn off temperature\nG28 X0  ; home X axis\nM84     ; disable motors\n");
    const auto &model = static_cast<const ConfigOptionStrings &>(
        *def_of("small_area_infill_flow_compensation_model").default_value);
    ASSERT_EQ(model.values.size(), 10u);
    EXPECT_EQ(model.values.front(), "0,0");
    EXPECT_EQ(model.values[1], "\n0.2,0.4444");
    EXPECT_EQ(model.values.back(), "\n10,1");
    EXPECT_EQ(static_cast<const ConfigOptionStrings &>(*def_of("adaptive_pressure_advance_model").default_value).values,
              std::vector<std::string>{"0,0,0\n0,0,0"});
    EXPECT_EQ(static_cast<const ConfigOptionStrings &>(*def_of("filament_ramming_parameters").default_value).values,
              std::vector<std::string>{"120 100 6.6 6.8 7.2 7.6 7.9 8.2 8.7 9.4 9.9 10.0| 0.05 6.6 0.45 6.8 0.95 7.8 "
                                       "1.45 8.3 1.95 9.7 2.45 10 2.95 7.6 3.45 7.6 3.95 7.6 4.45 7.6 4.95 7.6"});
}

TEST(PrintOptionCatalogue, ExtruderKeyLists)
{
    const std::vector<std::string> &extruder = defs().extruder_option_keys;
    const std::vector<std::string> &retract  = defs().extruder_retract_keys;
    ASSERT_EQ(extruder.size(), 25u);
    EXPECT_EQ(extruder.front(), "nozzle_diameter");
    EXPECT_EQ(extruder[21], "extruder_colour");
    EXPECT_EQ(extruder.back(), "long_retractions_when_cut");
    ASSERT_EQ(retract.size(), 17u);
    EXPECT_TRUE(std::adjacent_find(retract.begin(), retract.end(), std::greater_equal<>()) == retract.end());
    EXPECT_TRUE(std::binary_search(retract.begin(), retract.end(), "travel_slope"));
    for (const std::string &key : retract)
        EXPECT_NE(std::find(extruder.begin(), extruder.end(), key), extruder.end()) << key;
    for (const std::string &key : extruder)
        if (const ConfigOptionDef *def = defs().find(key)) {
            EXPECT_NE(def->type & coVectorType, 0) << key;
        }
    for (const char *key : {"extruder_offset", "extruder_colour", "default_filament_profile"})
        EXPECT_NE(defs().find(key), nullptr) << key;
    EXPECT_TRUE(defs().filament_option_keys.empty());
    EXPECT_TRUE(defs().filament_retract_keys.empty());
}

} // namespace
