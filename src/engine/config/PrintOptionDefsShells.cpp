// Filament-printer options, first run: travel detours, bed plates and their
// temperatures, filament sequences, bottom shells, gap fill, overhang cooling
// and speeds, bridges, brims, preset compatibility, print order and fans.
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

#include <climits>

namespace Zintra {

void PrintOptionDefTable::add_shell_and_bridge_options()
{
    ConfigOptionDef *def = nullptr;

    def = &add("reduce_crossing_wall", coBool);
    def->label = "Avoid crossing wall";
    def->category = "Quality";
    def->tooltip = "Travel moves detour so as not to cross walls.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("max_travel_detour_distance", coFloatOrPercent);
    def->label = "Avoid crossing wall - Max detour length";
    def->category = "Quality";
    def->tooltip = "Maximum detour length for avoiding crossing walls: no detour longer than this is made. A percent "
                   "refers to the length of the direct travel path. Zero to disable";
    def->sidetext = "mm or %";
    def->max_literal = 1000;
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    // Bed temperatures per plate kind, for the later layers and for the initial one. Only two initial-layer
    // temperatures stop at 120, and the hot plate's has no lower limit.
    struct PlateTemperature
    {
        const char *key;
        bool        initial_layer;
        int         value;
        int         min;
        int         max;
    };
    const PlateTemperature plate_temperatures[] = {
        {"cool_plate_temp", false, 35, 0, 300},
        {"textured_cool_plate_temp", false, 40, 0, 300},
        {"eng_plate_temp", false, 45, 0, 300},
        {"hot_plate_temp", false, 45, 0, 300},
        {"textured_plate_temp", false, 45, 0, 300},
        {"cool_plate_temp_initial_layer", true, 35, 0, 120},
        {"textured_cool_plate_temp_initial_layer", true, 40, 0, 120},
        {"eng_plate_temp_initial_layer", true, 45, 0, 300},
        {"hot_plate_temp_initial_layer", true, 45, INT_MIN, 300},
        {"textured_plate_temp_initial_layer", true, 45, 0, 300},
    };
    for (const PlateTemperature &plate : plate_temperatures) {
        def = &add(plate.key, coInts);
        def->label = plate.initial_layer ? "Initial layer" : "Other layers";
        def->full_label = plate.initial_layer ? "Initial layer bed temperature" : "Bed temperature";
        def->tooltip = plate.initial_layer
                           ? "Bed temperature of the initial layer on this plate kind. 0 means the filament cannot be "
                             "printed on this plate kind."
                           : "Bed temperature of the layers after the initial one on this plate kind. 0 means the "
                             "filament cannot be printed on this plate kind.";
        def->sidetext = "°C";
        def->min = plate.min;
        def->max = plate.max;
        def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{plate.value}));
    }

    def = &add("curr_bed_type", coEnum);
    def->label = "Bed type";
    def->tooltip = "Bed type the print is made on; it selects which of the plate temperatures apply.";
    // "Default Plate" stays a valid name of the table but is not offered.
    set_enum_keys<BedType>(*def, {"Cool Plate", "Engineering Plate", "High Temp Plate", "Textured PEI Plate",
                                  "Textured Cool Plate"},
                           {"Smooth Cool Plate", "Engineering Plate", "Smooth High Temp Plate", "Textured PEI Plate",
                            "Textured Cool Plate"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<BedType>>(btCoolPlate));

    def = &add("first_layer_print_sequence", coInts);
    def->label = "First layer print sequence";
    def->min = 0;
    def->max = 16;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("other_layers_print_sequence", coInts);
    def->label = "Other layers print sequence";
    def->min = 0;
    def->max = 16;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("other_layers_print_sequence_nums", coInt);
    def->label = "The number of other layers print sequence";
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("first_layer_sequence_choice", coEnum);
    def->label = "First layer filament sequence";
    def->category = "Quality";
    set_enum_keys<LayerSeq>(*def, {"Auto", "Customize"}, {"Auto", "Customize"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<LayerSeq>>(flsAuto));

    def = &add("other_layers_sequence_choice", coEnum);
    def->label = "Other layers filament sequence";
    def->category = "Quality";
    set_enum_keys<LayerSeq>(*def, {"Auto", "Customize"}, {"Auto", "Customize"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<LayerSeq>>(flsAuto));

    def = &add("before_layer_change_gcode", coString);
    def->label = "Before layer change G-code";
    def->tooltip = "Inserted at every layer change before the Z lift.";
    def->multiline = true;
    def->full_width = true;
    def->height = 5;
    def->mode = comAdvanced;
    // Relative extrusion on a Marlin flavour, both the defaults, needs this reset to validate.
    def->set_default_value(std::make_unique<ConfigOptionString>("G92 E0"));

    def = &add("bottom_shell_layers", coInt);
    def->label = "Bottom shell layers";
    def->full_label = "Bottom shell layers";
    def->category = "Strength";
    def->tooltip = "Solid bottom layers including the bottom surface. Raised when their thickness is below "
                   "bottom_shell_thickness.";
    def->sidetext = "layers";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionInt>(3));

    def = &add("bottom_shell_thickness", coFloat);
    def->label = "Bottom shell thickness";
    def->full_label = "Bottom shell thickness";
    def->category = "Strength";
    def->tooltip = "Minimum thickness of the bottom shell. 0 disables it and the layer count alone decides.";
    def->sidetext = "mm";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("gap_fill_target", coEnum);
    def->label = "Apply gap fill";
    def->category = "Strength";
    def->tooltip = "Gap fill on top, bottom and internal solid surfaces, on top and bottom surfaces only, or on no "
                   "solid infill. Gap fill between perimeters is not governed by it.";
    def->mode = comAdvanced;
    set_enum_keys<GapFillTarget>(*def, {"everywhere", "topbottom", "nowhere"},
                                 {"Everywhere", "Top and bottom surfaces", "Nowhere"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<GapFillTarget>>(gftNowhere));

    def = &add("enable_overhang_bridge_fan", coBools);
    def->label = "Force cooling for overhang and bridge";
    def->tooltip = "Part cooling fan speed set for overhangs and bridges.";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{true}));

    def = &add("overhang_fan_speed", coInts);
    def->label = "Fan speed for overhang";
    def->tooltip = "Fan speed forced for bridges and for overhang walls beyond overhang_fan_threshold.";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{100}));

    // A list of overhang steps, one per extruder, named through their own key table.
    def = &add("overhang_fan_threshold", coEnums);
    def->label = "Cooling overhang threshold";
    def->tooltip = "Force cooling fan to a specific speed when the overhang degree of the printed part exceeds this "
                   "value. The percentage is the unsupported share of the line width, and \"0%\" forces cooling on "
                   "every outer wall.";
    def->sidetext = "";
    def->mode = comAdvanced;
    set_enum_keys<OverhangFanThresholdStep>(*def, {"0%", "10%", "25%", "50%", "75%", "95%"},
                                            {"0%", "10%", "25%", "50%", "75%", "95%"});
    def->set_default_value(std::make_unique<ConfigOptionEnumsGeneric>(
        &ConfigOptionEnum<OverhangFanThresholdStep>::enum_values_by_key(), std::vector<int>{ofts95}));

    def = &add("bridge_angle", coFloat);
    def->label = "Bridge infill direction";
    def->category = "Strength";
    def->tooltip = "0 lets the bridging angle be computed. Any other value is used for external bridges. 180 stands "
                   "for a zero angle.";
    def->sidetext = "°";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("bridge_density", coPercent);
    def->label = "Bridge density";
    def->category = "Strength";
    def->tooltip = "Applies to external bridges. 100% is a solid bridge.";
    def->sidetext = "%";
    def->min = 10;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(100.));

    def = &add("bridge_flow", coFloat);
    def->label = "Bridge flow ratio";
    def->category = "Quality";
    def->tooltip = "Multiplied with the filament flow ratio and, when set, the object's flow ratio.";
    def->min = 0;
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("internal_bridge_flow", coFloat);
    def->label = "Internal bridge flow ratio";
    def->category = "Quality";
    def->tooltip = "First layer over sparse infill. Multiplied with bridge_flow, the filament flow ratio and, when "
                   "set, the object's flow ratio.";
    def->min = 0;
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("top_solid_infill_flow_ratio", coFloat);
    def->label = "Top surface flow ratio";
    def->category = "Advanced";
    def->tooltip = "Multiplied with the filament flow ratio and, when set, the object's flow ratio.";
    def->min = 0;
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("bottom_solid_infill_flow_ratio", coFloat);
    def->label = "Bottom surface flow ratio";
    def->category = "Advanced";
    def->tooltip = "Multiplied with the filament flow ratio and, when set, the object's flow ratio.";
    def->min = 0;
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("precise_outer_wall", coBool);
    def->label = "Precise wall";
    def->category = "Quality";
    def->tooltip = "Takes effect only with the inner/outer wall sequence.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("only_one_wall_top", coBool);
    def->label = "Only one wall on top surfaces";
    def->category = "Quality";
    def->tooltip = "One wall on flat top surfaces.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("min_width_top_surface", coFloatOrPercent);
    def->label = "One wall threshold";
    def->category = "Quality";
    def->tooltip = "A partly covered top surface narrower than this is not treated as top surface by the one-wall "
                   "rule.";
    def->sidetext = "mm or %";
    def->ratio_over = "inner_wall_line_width";
    def->max_literal = 15;
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(300., true));

    def = &add("only_one_wall_first_layer", coBool);
    def->label = "Only one wall on first layer";
    def->category = "Quality";
    def->tooltip = "One wall on the first layer.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("extra_perimeters_on_overhangs", coBool);
    def->label = "Extra perimeters on overhangs";
    def->category = "Quality";
    def->tooltip = "Extra perimeter paths over steep overhangs and where bridges cannot be anchored.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("overhang_reverse", coBool);
    def->label = "Reverse on even";
    def->full_label = "Overhang reversal";
    def->category = "Quality";
    def->tooltip = "On even layers, perimeters with a part over an overhang are extruded in the reverse direction.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("overhang_reverse_internal_only", coBool);
    def->label = "Reverse only internal perimeters";
    def->full_label = "Reverse only internal perimeters";
    def->category = "Quality";
    def->tooltip = "The reversal applies to internal perimeters only.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("counterbore_hole_bridging", coEnum);
    def->label = "Bridge counterbore holes";
    def->category = "Quality";
    def->tooltip = "No bridge, a bridge over part of the unsupported area, or a full sacrificial bridge layer.";
    def->mode = comAdvanced;
    set_enum_keys<CounterboreHoleBridgingOption>(*def, {"none", "partiallybridge", "sacrificiallayer"},
                                                 {"None", "Partially bridged", "Sacrificial layer"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<CounterboreHoleBridgingOption>>(chbNone));

    def = &add("overhang_reverse_threshold", coFloatOrPercent);
    def->label = "Reverse threshold";
    def->full_label = "Overhang reversal threshold";
    def->category = "Quality";
    def->tooltip = "Overhang needed before reversal applies. 0 reverses on every even layer.";
    def->sidetext = "mm or %";
    def->ratio_over = "line_width";
    def->max_literal = 20;
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(50., true));

    def = &add("overhang_speed_classic", coBool);
    def->label = "Classic mode";
    def->category = "Speed";
    def->tooltip = "Use the classic mode for overhang speeds.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("enable_overhang_speed", coBool);
    def->label = "Slow down for overhang";
    def->category = "Speed";
    def->tooltip = "Slow down printing by the degree of overhang.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("slowdown_for_curled_perimeters", coBool);
    def->label = "Slow down for curled perimeters";
    def->category = "Speed";
    def->tooltip = "Slow down where perimeters may have curled up. When on, overhanging perimeters take the overhang "
                   "speeds even inside bridges.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    // Speeds by overhang range, each labelled with its range.
    for (const auto &[key, range] :
         {std::pair{"overhang_1_4_speed", "(10%, 25%)"}, std::pair{"overhang_2_4_speed", "[25%, 50%)"},
          std::pair{"overhang_3_4_speed", "[50%, 75%)"}, std::pair{"overhang_4_4_speed", "[75%, 100%)"}}) {
        def = &add(key, coFloatOrPercent);
        def->label = range;
        def->full_label = range;
        def->category = "Speed";
        def->sidetext = "mm/s or %";
        def->ratio_over = "outer_wall_speed";
        def->min = 0;
        def->mode = comAdvanced;
        def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    }

    def = &add("bridge_speed", coFloat);
    def->label = "External";
    def->category = "Speed";
    def->tooltip = "External bridges. Also the speed of overhang walls supported by less than 13% when "
                   "slowdown_for_curled_perimeters is off or overhang_speed_classic is on.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(25.));

    def = &add("internal_bridge_speed", coFloatOrPercent);
    def->label = "Internal";
    def->category = "Speed";
    def->tooltip = "Speed of internal bridges. A percent refers to the external bridge speed.";
    def->sidetext = "mm/s or %";
    def->ratio_over = "bridge_speed";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(150., true));

    def = &add("brim_width", coFloat);
    def->label = "Brim width";
    def->category = "Support";
    def->tooltip = "Distance from the model to the outermost brim line.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("brim_type", coEnum);
    def->label = "Brim type";
    def->category = "Support";
    def->tooltip = "With auto_brim the brim width is computed.";
    set_enum_keys<BrimType>(*def, {"auto_brim", "brim_ears", "outer_only", "inner_only", "outer_and_inner", "no_brim"},
                            {"Auto", "Mouse ear", "Outer brim only", "Inner brim only", "Outer and inner brim",
                             "No-brim"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<BrimType>>(btAutoBrim));

    def = &add("brim_object_gap", coFloat);
    def->label = "Brim-object gap";
    def->category = "Support";
    def->tooltip = "Gap between the innermost brim line and the object.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("brim_ears", coBool);
    def->label = "Brim ears";
    def->category = "Support";
    def->tooltip = "Only draw brim over the sharp edges of the model.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("brim_ears_max_angle", coFloat);
    def->label = "Brim ear max angle";
    def->category = "Support";
    def->tooltip = "Largest corner angle that gets a brim ear. 0 creates no brim, about 180 everything but straight "
                   "sections.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 180;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(125.));

    def = &add("brim_ears_detection_length", coFloat);
    def->label = "Brim ear detection radius";
    def->category = "Support";
    def->tooltip = "Decimation length before sharp corners are detected. 0 deactivates the decimation.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("compatible_printers", coStrings);
    def->label = "Compatible machine";
    def->cli = ConfigOptionDef::nocli;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("upward_compatible_machine", coStrings);
    def->label = "upward compatible machine";
    def->cli = ConfigOptionDef::nocli;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("compatible_printers_condition", coString);
    def->label = "Compatible machine condition";
    def->cli = ConfigOptionDef::nocli;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("compatible_prints", coStrings);
    def->label = "Compatible process profiles";
    def->cli = ConfigOptionDef::nocli;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("compatible_prints_condition", coString);
    def->label = "Compatible process profiles condition";
    def->cli = ConfigOptionDef::nocli;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    // Preset bookkeeping without label, kept off the command line.
    for (const char *key : {"compatible_machine_expression_group", "compatible_process_expression_group",
                            "different_settings_to_system", "print_compatible_printers"}) {
        def = &add(key, coStrings);
        def->cli = ConfigOptionDef::nocli;
        def->set_default_value(std::make_unique<ConfigOptionStrings>());
    }

    def = &add("print_sequence", coEnum);
    def->label = "Print sequence";
    def->tooltip = "Print all objects layer by layer, or finish one object before starting the next.";
    set_enum_keys<PrintSequence>(*def, {"by layer", "by object"}, {"By layer", "By object"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<PrintSequence>>(psByLayer));

    def = &add("print_order", coEnum);
    def->label = "Intra-layer order";
    def->tooltip = "Order in which the objects of one layer are printed.";
    def->mode = comAdvanced;
    set_enum_keys<PrintOrder>(*def, {"default", "as_obj_list"}, {"Default", "As object list"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<PrintOrder>>(poDefault));

    def = &add("slow_down_for_layer_cooling", coBools);
    def->label = "Slow printing down for better layer cooling";
    def->tooltip = "Slows printing so that a layer takes no less than the layer-time threshold of the fan settings.";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{true}));

    def = &add("default_acceleration", coFloat);
    def->label = "Normal printing";
    def->tooltip = "Default acceleration of printing and travel moves, the initial layer excepted.";
    def->sidetext = "mm/s²";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(500.));

    def = &add("default_filament_profile", coStrings);
    def->label = "Default filament profile";
    def->tooltip = "Filament profile chosen when switching to this printer profile.";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("default_print_profile", coString);
    def->label = "Default process profile";
    def->tooltip = "Process profile chosen when switching to this printer profile.";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("activate_air_filtration", coBools);
    def->label = "Activate air filtration";
    def->tooltip = "Driven by the G-code command \"M106 P3 S(0-255)\".";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("during_print_exhaust_fan_speed", coInts);
    def->label = "Fan speed";
    def->tooltip = "Exhaust fan speed while printing. Overrides the speed set in the filament's custom G-code.";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{60}));

    def = &add("complete_print_exhaust_fan_speed", coInts);
    def->label = "Fan speed";
    def->tooltip = "Exhaust fan speed after the print completes.";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{80}));

    def = &add("close_fan_the_first_x_layers", coInts);
    def->label = "No cooling for the first";
    def->tooltip = "All cooling fans off for this many first layers.";
    def->sidetext = "layers";
    def->min = 0;
    def->max = 1000;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{1}));

    def = &add("bridge_no_support", coBool);
    def->label = "Don't support bridges";
    def->category = "Support";
    def->tooltip = "The bridge area is not supported as a whole.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("thick_bridges", coBool);
    def->label = "Thick bridges";
    def->category = "Quality";
    def->tooltip = "Bridges are printed with the full nozzle diameter as height, which makes them stronger over long "
                   "spans.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("thick_internal_bridges", coBool);
    def->label = "Thick internal bridges";
    def->category = "Quality";
    def->tooltip = "Internal bridges over sparse infill are printed with the full nozzle diameter as height.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("dont_filter_internal_bridges", coEnum);
    def->label = "Filter out small internal bridges (beta)";
    def->category = "Quality";
    def->tooltip = "Small internal bridges are filtered out, created on heavily slanted surfaces only, or created on "
                   "every potential internal overhang.";
    def->mode = comAdvanced;
    set_enum_keys<InternalBridgeFilter>(*def, {"disabled", "limited", "nofilter"},
                                        {"Filter", "Limited filtering", "No filtering"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<InternalBridgeFilter>>(ibfDisabled));

    def = &add("max_bridge_length", coFloat);
    def->label = "Max bridge length";
    def->category = "Support";
    def->tooltip = "Longer bridges get support. 0 supports every bridge.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(10.));
}

} // namespace Zintra
