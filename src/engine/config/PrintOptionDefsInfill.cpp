// Filament-printer options, third run: infill, accelerations and jerks, the
// initial layer, fuzzy skin, machine flags, infill combination, interlocking,
// ironing and the custom G-code slots.
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

void PrintOptionDefTable::add_infill_and_motion_options()
{
    ConfigOptionDef *def = nullptr;

    // Accelerations and jerks: advanced real values with a unit and a lower limit.
    const auto motion_limit = [this](const char *key, const char *label, const char *tooltip, const char *unit,
                                     int min, double value) {
        ConfigOptionDef &limit = add(key, coFloat);
        limit.label    = label;
        limit.tooltip  = tooltip;
        limit.sidetext = unit;
        limit.min      = min;
        limit.mode     = comAdvanced;
        limit.set_default_value(std::make_unique<ConfigOptionFloat>(value));
    };

    def = &add("infill_direction", coFloat);
    def->label = "Sparse infill direction";
    def->category = "Strength";
    def->tooltip = "Angle of the sparse infill pattern, which sets the direction of its lines.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 360;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(45.));

    def = &add("solid_infill_direction", coFloat);
    def->label = "Solid infill direction";
    def->category = "Strength";
    def->tooltip = "Angle of the solid infill pattern, which sets the direction of its lines.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 360;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(45.));

    def = &add("rotate_solid_infill_direction", coBool);
    def->label = "Rotate solid infill direction";
    def->category = "Strength";
    def->tooltip = "The solid infill direction turns by 90° on each layer.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("sparse_infill_density", coPercent);
    def->label = "Sparse infill density";
    def->category = "Strength";
    def->tooltip = "100% turns all sparse infill into solid infill printed with the internal solid infill pattern.";
    def->sidetext = "%";
    def->min = 0;
    def->max = 100;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(20.));

    def = &add("sparse_infill_pattern", coEnum);
    def->label = "Sparse infill pattern";
    def->category = "Strength";
    def->tooltip = "Line pattern of the internal sparse infill.";
    set_enum_keys<InfillPattern>(*def, {"concentric", "zig-zag", "grid", "line", "cubic", "triangles", "tri-hexagon",
                                        "gyroid", "honeycomb", "adaptivecubic", "alignedrectilinear", "3dhoneycomb",
                                        "hilbertcurve", "archimedeanchords", "octagramspiral", "supportcubic",
                                        "lightning", "crosshatch"},
                                 {"Concentric", "Rectilinear", "Grid", "Line", "Cubic", "Triangles", "Tri-hexagon",
                                  "Gyroid", "Honeycomb", "Adaptive Cubic", "Aligned Rectilinear", "3D Honeycomb",
                                  "Hilbert Curve", "Archimedean Chords", "Octagram Spiral", "Support Cubic",
                                  "Lightning", "Cross Hatch"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<InfillPattern>>(ipCrossHatch));

    def = &add("infill_anchor", coFloatOrPercent);
    def->label = "Sparse infill anchor length";
    def->category = "Strength";
    def->tooltip = "The program joins two close infill lines by a perimeter segment. Where no segment shorter than "
                   "infill_anchor_max exists, the line is anchored at one side only, on a segment no longer than "
                   "this value and never longer than infill_anchor_max. 0 disables anchors joined to a single infill "
                   "line.";
    def->sidetext = "mm or %";
    def->ratio_over = "sparse_infill_line_width";
    def->max_literal = 1000;
    def->gui_type = GUIType::open_value_list;
    def->mode = comAdvanced;
    def->enum_values = {"0", "1", "2", "5", "10", "1000"};
    def->enum_labels = {"0 (no open anchors)", "1 mm", "2 mm", "5 mm", "10 mm", "1000 (unlimited)"};
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(400., true));
    const ConfigOptionDef &infill_anchor = *def;

    // Takes unit, ratio, editor, literal limit and suggested values from the anchor length.
    def = &add("infill_anchor_max", coFloatOrPercent);
    def->label = "Maximum length of the infill anchor";
    def->category = "Strength";
    def->tooltip = "Upper limit of the anchor length. 0 selects the older connection method, which gives the same "
                   "result as an anchor length of 1000 with a maximum of 0.";
    def->sidetext = infill_anchor.sidetext;
    def->ratio_over = infill_anchor.ratio_over;
    def->max_literal = infill_anchor.max_literal;
    def->gui_type = infill_anchor.gui_type;
    def->mode = comAdvanced;
    def->enum_values = infill_anchor.enum_values;
    def->enum_labels = {"0 (Simple connect)", "1 mm", "2 mm", "5 mm", "10 mm", "1000 (unlimited)"};
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(20., false));

    motion_limit("outer_wall_acceleration", "Outer wall", "Acceleration of the outer wall.", "mm/s²", 0, 10000.);
    motion_limit("inner_wall_acceleration", "Inner wall", "Acceleration of inner walls.", "mm/s²", 0, 10000.);
    motion_limit("travel_acceleration", "Travel", "Acceleration of travel moves.", "mm/s²", 0, 10000.);
    motion_limit("top_surface_acceleration", "Top surface",
                 "Acceleration of top surface infill. A lower value can improve the top surface quality.", "mm/s²", 0, 500.);
    // Added again: the same record takes this tooltip and default and a later serial number.
    motion_limit("outer_wall_acceleration", "Outer wall",
                 "Acceleration of outer wall. Using a lower value can improve quality", "mm/s²", 0, 500.);

    def = &add("bridge_acceleration", coFloatOrPercent);
    def->label = "Bridge";
    def->tooltip = "Acceleration of bridges. A percent refers to the outer wall acceleration.";
    def->sidetext = "mm/s² or %";
    def->ratio_over = "outer_wall_acceleration";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(50., true));

    def = &add("sparse_infill_acceleration", coFloatOrPercent);
    def->label = "Sparse infill";
    def->tooltip = "Acceleration of sparse infill. A percent refers to the default acceleration.";
    def->sidetext = "mm/s² or %";
    def->ratio_over = "default_acceleration";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(100., true));

    def = &add("internal_solid_infill_acceleration", coFloatOrPercent);
    def->label = "Internal solid infill";
    def->tooltip = "Acceleration of internal solid infill. A percent refers to the default acceleration.";
    def->sidetext = "mm/s² or %";
    def->ratio_over = "default_acceleration";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(100., true));

    def = &add("initial_layer_acceleration", coFloat);
    def->label = "Initial layer";
    def->tooltip = "Acceleration of the initial layer. A lower value can improve bed adhesion.";
    def->sidetext = "mm/s²";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(300.));

    def = &add("accel_to_decel_enable", coBool);
    def->label = "Enable accel_to_decel";
    def->tooltip = "When on, the firmware's max_accel_to_decel is adjusted automatically (Klipper).";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("accel_to_decel_factor", coPercent);
    def->label = "accel_to_decel";
    def->tooltip = "The firmware's max_accel_to_decel is set to this percent of the acceleration (Klipper).";
    def->sidetext = "%";
    def->min = 1;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(50.));

    motion_limit("default_jerk", "Default", "Default jerk.", "mm/s", 0, 0.);
    motion_limit("outer_wall_jerk", "Outer wall", "Jerk of the outer wall.", "mm/s", 0, 9.);
    motion_limit("inner_wall_jerk", "Inner wall", "Jerk of inner walls.", "mm/s", 0, 9.);
    motion_limit("top_surface_jerk", "Top surface", "Jerk of top surface infill.", "mm/s", 1, 9.);
    motion_limit("infill_jerk", "Infill", "Jerk of infill.", "mm/s", 1, 9.);
    motion_limit("initial_layer_jerk", "Initial layer", "Jerk of the initial layer.", "mm/s", 1, 9.);
    motion_limit("travel_jerk", "Travel", "Jerk of travel moves.", "mm/s", 1, 12.);

    def = &add("initial_layer_line_width", coFloatOrPercent);
    def->label = "Initial layer";
    def->category = "Quality";
    def->tooltip = "Line width of the initial layer. A percent refers to the nozzle diameter.";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("initial_layer_print_height", coFloat);
    def->label = "Initial layer height";
    def->category = "Quality";
    def->tooltip = "Height of the initial layer. A thicker initial layer can improve bed adhesion.";
    def->sidetext = "mm";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.2));

    def = &add("initial_layer_speed", coFloat);
    def->label = "Initial layer";
    def->tooltip = "Applies to the first layer except its solid infill.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(30.));

    def = &add("initial_layer_infill_speed", coFloat);
    def->label = "Initial layer infill";
    def->tooltip = "Applies to the solid infill of the first layer.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(60.));

    def = &add("initial_layer_travel_speed", coFloatOrPercent);
    def->label = "Initial layer travel speed";
    def->category = "Speed";
    def->tooltip = "Travel speed on the initial layer. A percent refers to the travel speed.";
    def->sidetext = "mm/s or %";
    def->ratio_over = "travel_speed";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(100., true));

    def = &add("slow_down_layers", coInt);
    def->label = "Number of slow layers";
    def->category = "Speed";
    def->tooltip = "The first layers print slower. The speed rises linearly over this number of layers.";
    def->sidetext = "layers";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("nozzle_temperature_initial_layer", coInts);
    def->label = "Initial layer";
    def->full_label = "Initial layer nozzle temperature";
    def->tooltip = "Nozzle temperature for printing the initial layer with this filament.";
    def->sidetext = "°C";
    def->min = 0;
    def->max = 1500;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{200}));

    def = &add("full_fan_speed_layer", coInts);
    def->label = "Full fan speed at layer";
    def->tooltip = "The fan ramps linearly from zero at layer close_fan_the_first_x_layers to full speed at this "
                   "layer. A value lower than close_fan_the_first_x_layers is ignored and full speed starts at "
                   "close_fan_the_first_x_layers + 1.";
    def->sidetext = "layer";
    def->min = 0;
    def->max = 1000;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("support_material_interface_fan_speed", coInts);
    def->label = "Support interface fan speed";
    def->tooltip = "Enforced on all support interfaces. -1 turns the override off.";
    def->sidetext = "%";
    def->min = -1;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{-1}));

    def = &add("fuzzy_skin", coEnum);
    def->label = "Fuzzy Skin";
    def->category = "Others";
    def->tooltip = "Jitter the walls randomly while printing, which gives them a rough look.";
    set_enum_keys<FuzzySkinType>(*def, {"none", "external", "all", "allwalls"},
                                 {"None", "Contour", "Contour and hole", "All walls"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<FuzzySkinType>>(fstNone));

    def = &add("fuzzy_skin_thickness", coFloat);
    def->label = "Fuzzy skin thickness";
    def->category = "Others";
    def->tooltip = "Width within which the wall points are jittered.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 1;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.3));

    def = &add("fuzzy_skin_point_distance", coFloat);
    def->label = "Fuzzy skin point distance";
    def->category = "Others";
    def->tooltip = "Average distance between the random points on each segment.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 5;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.8));

    def = &add("fuzzy_skin_first_layer", coBool);
    def->label = "Apply fuzzy skin to first layer";
    def->category = "Others";
    def->tooltip = "Apply fuzzy skin to the first layer as well.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("filter_out_gap_fill", coFloat);
    def->label = "Filter out tiny gaps";
    def->category = "Layers and Perimeters";
    def->tooltip = "Gap fill shorter than this length is not printed. Applies to top, bottom and solid infill and, "
                   "with the classic wall generator, to wall gap fill.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("gap_infill_speed", coFloat);
    def->label = "Gap infill";
    def->category = "Speed";
    def->tooltip = "Speed of gap infill.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(30.));

    def = &add("precise_z_height", coBool);
    def->label = "Precise Z height";
    def->tooltip = "The heights of the last few layers are fine-tuned so that the object ends at its exact height.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("enable_arc_fitting", coBool);
    def->label = "Arc fitting";
    def->tooltip = "G-code uses G2 and G3 arcs. The fitting tolerance equals resolution.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("gcode_add_line_number", coBool);
    def->label = "Add line number";
    def->tooltip = "Each G-code line starts with a line number Nx.";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("scan_first_layer", coBool);
    def->label = "Scan first layer";
    def->tooltip = "The printer's camera checks the first layer.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("nozzle_type", coEnum);
    def->label = "Nozzle type";
    def->tooltip = "Metal material of the nozzle, which decides its abrasion resistance.";
    def->mode = comAdvanced;
    set_enum_keys<NozzleType>(*def, {"undefine", "hardened_steel", "stainless_steel", "brass"},
                              {"Undefine", "Hardened steel", "Stainless steel", "Brass"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<NozzleType>>(ntUndefine));

    def = &add("nozzle_hrc", coInt);
    def->label = "Nozzle HRC";
    def->tooltip = "Nozzle hardness. 0 means no hardness check while slicing.";
    def->sidetext = "HRC";
    def->min = 0;
    def->max = 500;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("printer_structure", coEnum);
    def->label = "Printer structure";
    def->tooltip = "The physical arrangement of the printer axes.";
    def->mode = comDevelop;
    set_enum_keys<PrinterStructure>(*def, {"undefine", "corexy", "i3", "hbot", "delta"},
                                    {"Undefine", "CoreXY", "I3", "Hbot", "Delta"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<PrinterStructure>>(pstrUndefine));

    def = &add("best_object_pos", coPoint);
    def->label = "Best object position";
    def->tooltip = "Preferred arrangement position, each coordinate in [0,1] of the bed shape.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPoint>(Vec2d(0.5, 0.5)));

    def = &add("auxiliary_fan", coBool);
    def->label = "Auxiliary part cooling fan";
    def->tooltip = "The machine has an auxiliary part cooling fan, driven by \"M106 P2 S(0-255)\".";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("fan_speedup_time", coFloat);
    def->tooltip = "Fan commands are moved this many seconds earlier, assuming infinite acceleration and counting "
                   "only G1 and G0 moves. Custom G-code acts as a barrier. Commands are not moved into the start "
                   "G-code when only the custom start G-code is used. 0 turns it off.";
    def->sidetext = "s";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("fan_speedup_overhangs", coBool);
    def->label = "Only overhangs";
    def->tooltip = "The fan lead time applies only to overhang cooling.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("fan_kickstart", coFloat);
    def->label = "Fan kick-start time";
    def->tooltip = "A full-speed fan command is emitted for this many seconds before the target speed. 0 turns it "
                   "off.";
    def->sidetext = "s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("time_cost", coFloat);
    def->label = "Time cost";
    def->tooltip = "Cost of running the printer per hour.";
    def->sidetext = "money/h";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("support_chamber_temp_control", coBool);
    def->label = "Support control chamber temperature";
    def->tooltip = "The machine controls chamber temperature with \"M141 S(0-255)\".";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("support_air_filtration", coBool);
    def->label = "Support air filtration";
    def->tooltip = "The machine has air filtration, driven by \"M106 P3 S(0-255)\".";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("gcode_flavor", coEnum);
    def->label = "G-code flavor";
    def->tooltip = "The G-code dialect the printer firmware understands.";
    def->mode = comAdvanced;
    set_enum_keys<GCodeFlavor>(*def, {"marlin", "klipper", "reprapfirmware", "marlin2"},
                               {"Marlin(legacy)", "Klipper", "RepRapFirmware", "Marlin 2"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<GCodeFlavor>>(gcfMarlinLegacy));

    def = &add("pellet_modded_printer", coBool);
    def->label = "Pellet Modded Printer";
    def->tooltip = "The printer uses pellets instead of filament.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("support_multi_bed_types", coBool);
    def->label = "Support multi bed types";
    def->tooltip = "The printer can print on several kinds of bed plate.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("gcode_label_objects", coBool);
    def->label = "Label objects";
    def->tooltip = "Print moves are labelled with their object in G-code comments. Not compatible with a "
                   "single-extruder multi-material set-up or with flushing into objects or infill.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("exclude_object", coBool);
    def->label = "Exclude objects";
    def->tooltip = "Adds EXCLUDE OBJECT commands to the G-code.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("gcode_comments", coBool);
    def->label = "Verbose G-code";
    def->tooltip = "Every G-code line gets a descriptive comment.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("infill_combination", coBool);
    def->label = "Infill combination";
    def->category = "Strength";
    def->tooltip = "Sparse infill of several layers is printed together. Walls keep the layer height.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("infill_combination_max_layer_height", coFloatOrPercent);
    def->label = "Infill combination - Max layer height";
    def->category = "Strength";
    def->tooltip = "0 or 100% means the nozzle diameter. The number of combined layers is this height divided by the "
                   "layer height, rounded down. The value must not exceed the nozzle diameter.";
    def->sidetext = "mm or %";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(100., true));

    def = &add("sparse_infill_filament", coInt);
    def->label = "Infill";
    def->category = "Extruders";
    def->tooltip = "Filament used to print the sparse infill.";
    def->gui_type = GUIType::open_int_list;
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("sparse_infill_line_width", coFloatOrPercent);
    def->label = "Sparse infill";
    def->category = "Quality";
    def->tooltip = "Line width of sparse infill. A percent refers to the nozzle diameter.";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("infill_wall_overlap", coPercent);
    def->label = "Infill/Wall overlap";
    def->category = "Strength";
    def->tooltip = "Infill is enlarged to overlap the walls by this percent.";
    def->sidetext = "%";
    def->ratio_over = "inner_wall_line_width";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(15.));

    def = &add("top_bottom_infill_wall_overlap", coPercent);
    def->label = "Top/Bottom solid infill/wall overlap";
    def->category = "Strength";
    def->tooltip = "Top solid infill is enlarged to overlap the walls by this percent.";
    def->sidetext = "%";
    def->ratio_over = "inner_wall_line_width";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(25.));

    def = &add("sparse_infill_speed", coFloat);
    def->label = "Sparse infill";
    def->category = "Speed";
    def->tooltip = "Speed of internal sparse infill.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(100.));

    def = &add("inherits", coString);
    def->label = "Inherits profile";
    def->tooltip = "Name of the parent profile.";
    def->full_width = true;
    def->height = 5;
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("inherits_group", coStrings);
    def->tooltip = "Parent profiles of the presets in a group.";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("interface_shells", coBool);
    def->label = "Interface shells";
    def->category = "Quality";
    def->tooltip = "Force the generation of solid shells between adjacent materials or volumes.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("mmu_segmented_region_max_width", coFloat);
    def->label = "Maximum width of a segmented region";
    def->category = "Advanced";
    def->tooltip = "Maximum width of a segmented region. 0 turns the feature off.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("mmu_segmented_region_interlocking_depth", coFloat);
    def->label = "Interlocking depth of a segmented region";
    def->category = "Advanced";
    def->tooltip = "Ignored when mmu_segmented_region_max_width is 0 or smaller than this depth. 0 turns it off.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("interlocking_beam", coBool);
    def->label = "Use beam interlocking";
    def->category = "Advanced";
    def->tooltip = "Beams interlock where different filaments touch.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("interlocking_beam_width", coFloat);
    def->label = "Interlocking beam width";
    def->category = "Advanced";
    def->tooltip = "Width of the interlocking beams.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.8));

    def = &add("interlocking_orientation", coFloat);
    def->label = "Interlocking direction";
    def->category = "Advanced";
    def->tooltip = "Orientation of the interlocking beams.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 360;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(22.5));

    def = &add("interlocking_beam_layer_count", coInt);
    def->label = "Interlocking beam layers";
    def->category = "Advanced";
    def->tooltip = "Beam height in layers.";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(2));

    def = &add("interlocking_depth", coInt);
    def->label = "Interlocking depth";
    def->category = "Advanced";
    def->tooltip = "Distance from the filament boundary, in cells.";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(2));

    def = &add("interlocking_boundary_avoidance", coInt);
    def->label = "Interlocking boundary avoidance";
    def->category = "Advanced";
    def->tooltip = "Distance from the model outside without interlocking, in cells.";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(2));

    def = &add("ironing_type", coEnum);
    def->label = "Ironing Type";
    def->category = "Quality";
    def->tooltip = "Ironing runs a hot nozzle over flat surfaces with a small flow to make them smooth; this chooses "
                   "which layers are ironed.";
    def->mode = comAdvanced;
    set_enum_keys<IroningType>(*def, {"no ironing", "top", "topmost", "solid"},
                               {"No ironing", "Top surfaces", "Topmost surface", "All solid layer"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<IroningType>>(itNoIroning));

    def = &add("ironing_pattern", coEnum);
    def->label = "Ironing Pattern";
    def->category = "Quality";
    def->tooltip = "Line pattern of ironing.";
    def->mode = comAdvanced;
    set_enum_keys<InfillPattern>(*def, {"concentric", "zig-zag"}, {"Concentric", "Rectilinear"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<InfillPattern>>(ipRectilinear));

    def = &add("ironing_flow", coPercent);
    def->label = "Ironing flow";
    def->category = "Quality";
    def->tooltip = "Amount of material extruded during ironing, relative to the flow of a normal layer.";
    def->sidetext = "%";
    def->ratio_over = "layer_height";
    def->min = 0;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(10.));

    def = &add("ironing_spacing", coFloat);
    def->label = "Ironing line spacing";
    def->category = "Quality";
    def->tooltip = "Distance between the ironing lines.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.1));

    def = &add("ironing_speed", coFloat);
    def->label = "Ironing speed";
    def->category = "Quality";
    def->tooltip = "Print speed of the ironing lines.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(20.));

    def = &add("ironing_angle", coFloat);
    def->label = "Ironing angle";
    def->category = "Quality";
    def->tooltip = "A negative value uses the default direction.";
    def->sidetext = "°";
    def->min = -1;
    def->max = 359;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(-1.));

    def = &add("layer_change_gcode", coString);
    def->label = "Layer change G-code";
    def->tooltip = "Inserted at every layer change, after the Z lift.";
    def->multiline = true;
    def->full_width = true;
    def->height = 5;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("time_lapse_gcode", coString);
    def->label = "Time lapse G-code";
    def->tooltip = "G-code inserted at every layer change for time-lapse recording.";
    def->multiline = true;
    def->full_width = true;
    def->height = 5;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("silent_mode", coBool);
    def->label = "Supports silent mode";
    def->tooltip = "The machine supports a silent mode that uses lower accelerations.";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("emit_machine_limits_to_gcode", coBool);
    def->label = "Emit limits to G-code";
    def->category = "Machine limits";
    def->tooltip = "Machine limits are written to the G-code. Ignored for the Klipper flavor.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("machine_pause_gcode", coString);
    def->label = "Pause G-code";
    def->tooltip = "G-code inserted for a pause of the print.";
    def->multiline = true;
    def->full_width = true;
    def->height = 12;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("template_custom_gcode", coString);
    def->label = "Custom G-code";
    def->tooltip = "G-code inserted for a custom G-code insertion.";
    def->multiline = true;
    def->full_width = true;
    def->height = 12;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("small_area_infill_flow_compensation", coBool);
    def->label = "Small area flow compensation (beta)";
    def->tooltip = "Reduce the flow of small infill areas, following the flow compensation model.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("small_area_infill_flow_compensation_model", coStrings);
    def->label = "Flow Compensation Model";
    def->tooltip = "One pair per line, extrusion length and flow factor separated by a comma, as in \"1.234,5.678\".";
    def->gui_flags = "serialized";
    def->multiline = true;
    def->full_width = true;
    def->height = 15;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{"0,0",
                                                                                                    "\n0.2,0.4444",
                                                                                                    "\n0.4,0.6145",
                                                                                                    "\n0.6,0.7059",
                                                                                                    "\n0.8,0.7619",
                                                                                                    "\n1.5,0.8571",
                                                                                                    "\n2,0.8889",
                                                                                                    "\n3,0.9231",
                                                                                                    "\n5,0.9520",
                                                                                                    "\n10,1"}));

    def = &add("has_scarf_joint_seam", coBool);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));
}

} // namespace Zintra
