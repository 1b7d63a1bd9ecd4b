// Printer machine limits, cooling bounds, multi-material parking, overhang
// reshaping, walls, post-processing, printer identity, raft and retraction.
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

namespace Zintra {

namespace {

// Default limits of one axis: feed rate, acceleration and jerk, each holding
// the values of the two machine states the G-code writer distinguishes.
struct AxisLimitDefaults
{
    const char *name;
    std::vector<double> max_feedrate;
    std::vector<double> max_acceleration;
    std::vector<double> max_jerk;
};

// A per-axis machine limit: a real list of the "Machine limits" category with
// no short label.
void add_axis_limit(ConfigOptionDefTable &table, const std::string &key, const std::string &full_label,
                    const std::string &tooltip, const char *unit, const std::vector<double> &defaults)
{
    ConfigOptionDef &def = table.add(key, coFloats);
    def.full_label = full_label;
    def.category = "Machine limits";
    def.tooltip = tooltip;
    def.sidetext = unit;
    def.min = 0;
    def.set_default_value(std::make_unique<ConfigOptionFloats>(defaults));
}

} // namespace

void PrintOptionDefTable::add_machine_options()
{
    const std::array<AxisLimitDefaults, 4> axes{{
        {"x", {500., 200.}, {1000., 1000.}, {10., 10.}},
        {"y", {500., 200.}, {1000., 1000.}, {10., 10.}},
        {"z", {12., 12.}, {500., 200.}, {0.2, 0.4}},
        {"e", {120., 120.}, {5000., 5000.}, {2.5, 2.5}},
    }};
    for (const AxisLimitDefaults &axis : axes) {
        const std::string name = axis.name;
        std::string upper;
        std::transform(name.begin(), name.end(), std::back_inserter(upper),
                       [](char c) { return char(std::toupper(c)); });
        add_axis_limit(*this, "machine_max_speed_" + name, "Maximum speed " + upper,
                       "Maximum speed of " + upper + " axis", "mm/s", axis.max_feedrate);
        add_axis_limit(*this, "machine_max_acceleration_" + name, "Maximum acceleration " + upper,
                       "Maximum acceleration of the " + upper + " axis", "mm/s²", axis.max_acceleration);
        add_axis_limit(*this, "machine_max_jerk_" + name, "Maximum jerk " + upper,
                       "Maximum jerk of the " + upper + " axis", "mm/s", axis.max_jerk);
    }

    ConfigOptionDef *def = &add("machine_min_extruding_rate", coFloats);
    def->full_label = "Minimum speed for extruding";
    def->category = "Machine limits";
    def->tooltip = "Written to the G-code as \"M205 S\".";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0, 0}));

    def = &add("machine_min_travel_rate", coFloats);
    def->full_label = "Minimum travel speed";
    def->category = "Machine limits";
    def->tooltip = "Written to the G-code as \"M205 T\".";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0, 0}));

    def = &add("machine_max_acceleration_extruding", coFloats);
    def->full_label = "Maximum acceleration for extruding";
    def->category = "Machine limits";
    def->tooltip = "Written to the G-code as \"M204 P\".";
    def->sidetext = "mm/s²";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1500, 1250}));

    def = &add("machine_max_acceleration_retracting", coFloats);
    def->full_label = "Maximum acceleration for retracting";
    def->category = "Machine limits";
    def->tooltip = "Written to the G-code as \"M204 R\".";
    def->sidetext = "mm/s²";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1500, 1250}));

    def = &add("machine_max_acceleration_travel", coFloats);
    def->full_label = "Maximum acceleration for travel";
    def->category = "Machine limits";
    def->tooltip = "Written to the G-code as \"M204 T\"; applies to Marlin 2 only.";
    def->sidetext = "mm/s²";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0, 0}));

    def = &add("fan_max_speed", coFloats);
    def->label = "Fan speed";
    def->tooltip = "Upper bound of the part cooling fan under automatic cooling.";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{100}));

    def = &add("max_layer_height", coFloats);
    def->label = "Max";
    def->tooltip = "Upper bound for adaptive layer height.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("max_volumetric_extrusion_rate_slope", coFloat);
    def->label = "Extrusion rate smoothing";
    def->tooltip =
        "Largest change of volumetric flow per second; 0 turns it off; a non-zero value turns arc fitting off.";
    def->sidetext = "mm³/s²";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("max_volumetric_extrusion_rate_slope_segment_length", coInt);
    def->label = "Smoothing segment length";
    def->tooltip = "Allowed values 1 to 5.";
    def->min = 1;
    def->max = 5;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(3));

    def = &add("fan_min_speed", coFloats);
    def->label = "Fan speed";
    def->tooltip = "Lowest speed of the part cooling fan.";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{20}));

    def = &add("additional_cooling_fan_speed", coInts);
    def->label = "Fan speed";
    def->tooltip = "Auxiliary fan speed during printing except the first no-cooling layers; needs auxiliary_fan; set "
                   "with M106 P2 S(0-255).";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("min_layer_height", coFloats);
    def->label = "Min";
    def->tooltip = "Lower bound for adaptive layer height.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.07}));

    def = &add("slow_down_min_speed", coFloats);
    def->label = "Min print speed";
    def->tooltip = "Lowest speed when slowing down to keep the minimum layer time.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{10}));

    def = &add("nozzle_diameter", coFloats);
    def->label = "Nozzle diameter";
    def->sidetext = "mm";
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.4}));

    def = &add("notes", coString);
    def->label = "Configuration notes";
    def->tooltip = "Added to the comments of the G-code header.";
    def->multiline = true;
    def->full_width = true;
    def->height = 13;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("host_type", coEnum);
    def->label = "Host Type";
    def->tooltip = "Kind of print host that G-code is uploaded to.";
    def->cli = ConfigOptionDef::nocli;
    def->mode = comAdvanced;
    set_enum_keys<PrintHostType>(*def,
                                 {"dravolink", "dravoconnect", "octoprint", "duet", "flashair", "astrobox", "repetier",
                                  "mks", "esp3d", "obico", "flashforge", "simplyprint"},
                                 {"DravoLink", "DravoConnect", "Octo/Klipper", "Duet", "FlashAir", "AstroBox",
                                  "Repetier", "MKS", "ESP3D", "Obico", "Flashforge", "SimplyPrint"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<PrintHostType>>(htOctoPrint));

    def = &add("nozzle_volume", coFloat);
    def->label = "Nozzle volume";
    def->tooltip = "Volume between the cutter and the nozzle tip.";
    def->sidetext = "mm³";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("cooling_tube_retraction", coFloat);
    def->label = "Cooling tube position";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(91.5));

    def = &add("cooling_tube_length", coFloat);
    def->label = "Cooling tube length";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(5.));

    def = &add("high_current_on_filament_swap", coBool);
    def->label = "High extruder current on filament swap";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("parking_pos_retraction", coFloat);
    def->label = "Filament parking position";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(92.));

    def = &add("extra_loading_move", coFloat);
    def->label = "Extra loading distance";
    def->tooltip = "0 loads the distance of the unload; positive loads further; negative loads less.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(-2.));

    def = &add("start_end_points", coPoints);
    def->label = "Start end points";
    def->tooltip = "Start and end points, from the cutter area to the purge chute.";
    def->readonly = true;
    def->mode = comDevelop;
    def->set_default_value(
        std::make_unique<ConfigOptionPoints>(std::initializer_list<Vec2d>{Vec2d(30, -3), Vec2d(54, 245)}));

    def = &add("reduce_infill_retraction", coBool);
    def->label = "Reduce infill retraction";
    def->tooltip = "No retraction when the travel lies wholly inside infill.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("ooze_prevention", coBool);
    def->label = "Enable";
    def->tooltip = "Inactive extruders drop their temperature.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("filename_format", coString);
    def->label = "Filename format";
    def->tooltip = "Template of the exported file name.";
    def->full_width = true;
    def->mode = comAdvanced;
    def->set_default_value(
        std::make_unique<ConfigOptionString>("{input_filename_base}_{filament_type[initial_tool]}_{print_time}.gcode"));

    def = &add("make_overhang_printable", coBool);
    def->label = "Make overhangs printable";
    def->category = "Quality";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("make_overhang_printable_angle", coFloat);
    def->label = "Make overhangs printable - Maximum angle";
    def->category = "Quality";
    def->tooltip = "90° leaves the model unchanged; 0 replaces all overhangs with conical material.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 90;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(55.));

    def = &add("make_overhang_printable_hole_size", coFloat);
    def->label = "Make overhangs printable - Hole area";
    def->category = "Quality";
    def->tooltip = "Largest hole area in the model base left unfilled; 0 fills all holes.";
    def->sidetext = "mm²";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("detect_overhang_wall", coBool);
    def->label = "Detect overhang wall";
    def->category = "Quality";
    def->tooltip = "Overhang percent relative to line width selects the speed; 100% overhang uses the bridge speed.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("wall_filament", coInt);
    def->label = "Walls";
    def->category = "Extruders";
    def->gui_type = GUIType::open_int_list;
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("inner_wall_line_width", coFloatOrPercent);
    def->label = "Inner wall";
    def->category = "Quality";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("inner_wall_speed", coFloat);
    def->label = "Inner wall";
    def->category = "Speed";
    def->sidetext = "mm/s";
    def->aliases = {"perimeter_feed_rate"};
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(60.));

    def = &add("wall_loops", coInt);
    def->label = "Wall loops";
    def->category = "Strength";
    def->tooltip = "Number of walls per layer.";
    def->min = 0;
    def->max = 1000;
    def->set_default_value(std::make_unique<ConfigOptionInt>(2));

    def = &add("alternate_extra_wall", coBool);
    def->label = "Alternate extra wall";
    def->category = "Strength";
    def->tooltip = "One extra wall on every other layer; requires ensure_vertical_shell_thickness off.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("post_process", coStrings);
    def->label = "Post-processing Scripts";
    def->tooltip = "Absolute script paths separated by semicolons; each script gets the absolute G-code path as first "
                   "argument and reads the settings from environment variables.";
    def->gui_flags = "serialized";
    def->multiline = true;
    def->full_width = true;
    def->height = 6;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("printer_model", coString);
    def->label = "Printer type";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("printer_notes", coString);
    def->label = "Printer notes";
    def->multiline = true;
    def->full_width = true;
    def->height = 13;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("printer_variant", coString);
    def->label = "Printer variant";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("print_settings_id", coString);
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("printer_settings_id", coString);
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("raft_contact_distance", coFloat);
    def->label = "Raft contact Z distance";
    def->category = "Support";
    def->tooltip = "Ignored for soluble interfaces.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.1));

    def = &add("raft_expansion", coFloat);
    def->label = "Raft expansion";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.5));

    def = &add("raft_first_layer_density", coPercent);
    def->label = "Initial layer density";
    def->category = "Support";
    def->sidetext = "%";
    def->min = 10;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(90.));

    def = &add("raft_first_layer_expansion", coFloat);
    def->label = "Initial layer expansion";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.));

    def = &add("raft_layers", coInt);
    def->label = "Raft layers";
    def->category = "Support";
    def->tooltip = "The object is raised by this many support layers.";
    def->sidetext = "layers";
    def->min = 0;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("resolution", coFloat);
    def->label = "Resolution";
    def->tooltip = "Tolerance of contour simplification before paths are generated.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.01));

    def = &add("retraction_minimum_travel", coFloats);
    def->label = "Travel distance threshold";
    def->tooltip = "Retract only for longer travels.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{2}));

    def = &add("retract_before_wipe", coPercents);
    def->label = "Retract amount before wipe";
    def->tooltip = "Relative to the retraction length.";
    def->sidetext = "%";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercents>(std::initializer_list<double>{100}));

    def = &add("retract_when_changing_layer", coBools);
    def->label = "Retract when change layer";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("retraction_length", coFloats);
    def->label = "Length";
    def->full_label = "Retraction Length";
    def->tooltip = "0 turns retraction off.";
    def->sidetext = "mm";
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.8}));

    def = &add("enable_long_retraction_when_cut", coInt);
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("long_retractions_when_cut", coBools);
    def->label = "Long retraction when cut(experimental)";
    def->tooltip = "Longer retraction and cut at filament changes.";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("retraction_distances_when_cut", coFloats);
    def->label = "Retraction distance when cut";
    def->tooltip = "Retraction length before the cut at a filament change.";
    def->min = 10;
    def->max = 18;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{18}));

    def = &add("retract_length_toolchange", coFloats);
    def->label = "Length";
    def->full_label = "Retraction Length (Toolchange)";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{10}));

    def = &add("z_hop", coFloats);
    def->label = "Z hop when retract";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 5;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.4}));

    def = &add("retract_lift_above", coFloats);
    def->label = "Z hop lower boundary";
    def->tooltip = "Z hop only happens when the nozzle is above this height.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("retract_lift_below", coFloats);
    def->label = "Z hop upper boundary";
    def->tooltip = "Z hop only happens when the nozzle is below this height; 0 means no upper boundary.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("z_hop_types", coEnums);
    def->label = "Z hop type";
    def->mode = comAdvanced;
    set_enum_keys<LiftMotionType>(*def, {"Auto Lift", "Normal Lift", "Slope Lift", "Spiral Lift"},
                                  {"Auto", "Normal", "Slope", "Spiral"});
    def->set_default_value(std::make_unique<ConfigOptionEnumsGeneric>(
        &ConfigOptionEnum<LiftMotionType>::enum_values_by_key(), std::vector<int>{lmtSlopeLift}));

    def = &add("travel_slope", coFloats);
    def->label = "Traveling angle";
    def->tooltip = "Travel angle of the slope and spiral lifts; 90° gives a normal lift.";
    def->sidetext = "°";
    def->min = 1;
    def->max = 90;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{3}));

    def = &add("retract_lift_above", coFloats);
    def->label = "Only lift Z above";
    def->tooltip = "Z hop only happens when the nozzle is above this height.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("retract_lift_below", coFloats);
    def->label = "Only lift Z below";
    def->tooltip = "Z hop only happens when the nozzle is below this height; 0 means no upper boundary.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("retract_lift_enforce", coEnums);
    def->label = "On surfaces";
    def->tooltip = "Surfaces on which Z hop applies, limited further by the lift bounds.";
    def->mode = comAdvanced;
    set_enum_keys<LiftEnforceSurfaces>(*def, {"All Surfaces", "Top Only", "Bottom Only", "Top and Bottom"},
                                       {"All Surfaces", "Top Only", "Bottom Only", "Top and Bottom"});
    def->set_default_value(std::make_unique<ConfigOptionEnumsGeneric>(
        &ConfigOptionEnum<LiftEnforceSurfaces>::enum_values_by_key(), std::vector<int>{lesAllSurfaces}));

    def = &add("retract_restart_extra", coFloats);
    def->label = "Extra length on restart";
    def->tooltip = "Extra filament pushed after the travel.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("retract_restart_extra_toolchange", coFloats);
    def->label = "Extra length on restart";
    def->tooltip = "Extra filament pushed after a tool change.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("retraction_speed", coFloats);
    def->label = "Retraction Speed";
    def->full_label = "Retraction Speed";
    def->sidetext = "mm/s";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{30}));

    def = &add("deretraction_speed", coFloats);
    def->label = "De-retraction Speed";
    def->full_label = "De-retraction Speed";
    def->tooltip = "0 means the retraction speed.";
    def->sidetext = "mm/s";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0}));

    def = &add("use_firmware_retraction", coBool);
    def->label = "Use firmware retraction";
    def->tooltip = "Retraction by G10 and G11.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("uvl_calib_mark_logo", coBool);
    def->label = "Show auto-calibration marks";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("disable_m73", coBool);
    def->label = "Disable set remaining print time";
    def->tooltip = "No M73 remaining-time commands.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));
}

} // namespace Zintra
