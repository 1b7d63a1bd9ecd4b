// Filament-printer options, second run: end G-code blocks, surface patterns,
// outer walls and wall order, extruder geometry, bed mesh, flow and pressure
// advance, and the properties of a filament.
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

void PrintOptionDefTable::add_wall_and_filament_options()
{
    ConfigOptionDef *def = nullptr;

    def = &add("machine_end_gcode", coString);
    def->label = "End G-code";
    def->tooltip = "G-code emitted at the end of the whole print.";
    def->multiline = true;
    def->full_width = true;
    def->height = 12;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>("M104 S0 ; turn off temperature\n"
                                                                "G28 X0  ; home X axis\n"
                                                                "M84     ; disable motors\n"));

    def = &add("printing_by_object_gcode", coString);
    def->label = "Between Object Gcode";
    def->tooltip = "G-code inserted between objects, only when printing object by object.";
    def->multiline = true;
    def->full_width = true;
    def->height = 12;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("filament_end_gcode", coStrings);
    def->label = "End G-code";
    def->tooltip = "G-code emitted when the printing of this filament ends.";
    def->multiline = true;
    def->full_width = true;
    def->height = 120;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{" "}));

    def = &add("ensure_vertical_shell_thickness", coEnum);
    def->label = "Ensure vertical shell thickness";
    def->category = "Strength";
    def->tooltip = "Where solid infill is added near sloping surfaces to keep the vertical shell thickness: "
                   "nowhere, everywhere but at walls, for heavily sloping surfaces only, or for all suitable sloping "
                   "surfaces.";
    def->mode = comAdvanced;
    set_enum_keys<EnsureVerticalShellThickness>(*def, {"none", "ensure_critical_only", "ensure_moderate", "ensure_all"},
                                                {"None", "Critical Only", "Moderate", "All"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<EnsureVerticalShellThickness>>(evstAll));

    def = &add("top_surface_pattern", coEnum);
    def->label = "Top surface pattern";
    def->category = "Strength";
    def->tooltip = "Line pattern of the top surface infill.";
    set_enum_keys<InfillPattern>(*def, {"concentric", "zig-zag", "monotonic", "monotonicline", "alignedrectilinear",
                                        "hilbertcurve", "archimedeanchords", "octagramspiral"},
                                 {"Concentric", "Rectilinear", "Monotonic", "Monotonic line", "Aligned Rectilinear",
                                  "Hilbert Curve", "Archimedean Chords", "Octagram Spiral"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<InfillPattern>>(ipMonotonicLine));
    const ConfigOptionDef &top_surface_pattern = *def;

    def = &add("bottom_surface_pattern", coEnum);
    def->label = "Bottom surface pattern";
    def->category = "Strength";
    def->tooltip = "Line pattern of the bottom surface infill, the initial layer excepted.";
    copy_enum_keys(*def, top_surface_pattern);
    def->set_default_value(std::make_unique<ConfigOptionEnum<InfillPattern>>(ipMonotonic));

    def = &add("internal_solid_infill_pattern", coEnum);
    def->label = "Internal solid infill pattern";
    def->category = "Strength";
    def->tooltip = "Line pattern of internal solid infill. Concentric is used for small areas when narrow internal "
                   "solid infill detection is on.";
    copy_enum_keys(*def, top_surface_pattern);
    def->set_default_value(std::make_unique<ConfigOptionEnum<InfillPattern>>(ipMonotonic));

    def = &add("outer_wall_line_width", coFloatOrPercent);
    def->label = "Outer wall";
    def->category = "Quality";
    def->tooltip = "Line width of the outer wall. A percent refers to the nozzle diameter.";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("outer_wall_speed", coFloat);
    def->label = "Outer wall";
    def->category = "Speed";
    def->tooltip = "Speed of the outer wall, the outermost and visible one.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(60.));

    def = &add("small_perimeter_speed", coFloatOrPercent);
    def->label = "Small perimeters";
    def->category = "Speed";
    def->tooltip = "Applies to perimeters of radius up to small_perimeter_threshold. 0 means automatic.";
    def->sidetext = "mm/s or %";
    def->ratio_over = "outer_wall_speed";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(50., true));

    def = &add("small_perimeter_threshold", coFloat);
    def->label = "Small perimeters threshold";
    def->category = "Speed";
    def->tooltip = "Perimeters with a radius up to this value count as small perimeters.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("wall_sequence", coEnum);
    def->label = "Walls printing order";
    def->category = "Quality";
    def->tooltip = "The last prints the internal walls from the third perimeter on first, then the external "
                   "perimeter, then the first internal perimeter, and needs at least 3 walls.";
    def->mode = comAdvanced;
    set_enum_keys<WallSequence>(*def, {"inner wall/outer wall", "outer wall/inner wall", "inner-outer-inner wall"},
                                {"Inner/Outer", "Outer/Inner", "Inner/Outer/Inner"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<WallSequence>>(wsInnerOuter));

    def = &add("is_infill_first", coBool);
    def->label = "Print infill first";
    def->category = "Quality";
    def->tooltip = "Print infill before walls.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("wall_direction", coEnum);
    def->label = "Wall loop direction";
    def->category = "Quality";
    def->tooltip = "Any value but \"auto\" forces the direction regardless of overhang_reverse. Without effect in "
                   "spiral vase mode.";
    def->mode = comAdvanced;
    set_enum_keys<WallDirection>(*def, {"auto", "ccw", "cw"}, {"Auto", "Counter clockwise", "Clockwise"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<WallDirection>>(wdAuto));

    def = &add("extruder", coInt);
    def->label = "Extruder";
    def->category = "Extruders";
    def->gui_type = GUIType::open_int_list;
    def->min = 0;
    def->mode = comAdvanced;
    // Labels only and no default: the editor maps a chosen label to its extruder number.
    def->enum_labels = {"default", "1", "2", "3", "4", "5"};

    def = &add("extruder_clearance_height_to_rod", coFloat);
    def->label = "Height to rod";
    def->tooltip = "Distance of the nozzle tip to the lower rod, used for collision avoidance in by-object printing.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(40.));

    def = &add("extruder_clearance_height_to_lid", coFloat);
    def->label = "Height to lid";
    def->tooltip = "Distance of the nozzle tip to the lid, used for collision avoidance in by-object printing.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(120.));

    def = &add("extruder_clearance_radius", coFloat);
    def->label = "Radius";
    def->tooltip = "Clearance radius around the extruder, used for collision avoidance in by-object printing.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(40.));

    def = &add("nozzle_height", coFloat);
    def->label = "Nozzle height";
    def->tooltip = "Height of the nozzle tip above the carriage.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.5));

    def = &add("bed_mesh_min", coPoint);
    def->label = "Bed mesh min";
    def->tooltip = "The default means no limit. Adaptive bed-mesh bounds never go beyond bed_mesh_min and "
                   "bed_mesh_max.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPoint>(Vec2d(-99999, -99999)));

    def = &add("bed_mesh_max", coPoint);
    def->label = "Bed mesh max";
    def->tooltip = "Upper bound of the adaptive bed mesh. The default means no limit.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPoint>(Vec2d(99999, 99999)));

    def = &add("bed_mesh_probe_distance", coPoint);
    def->label = "Probe point distance";
    def->tooltip = "Preferred probe-grid spacing in X and Y.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPoint>(Vec2d(50, 50)));

    def = &add("adaptive_bed_mesh_margin", coFloat);
    def->label = "Mesh margin";
    def->tooltip = "Extra distance by which the adaptive mesh area grows in X and Y.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("extruder_colour", coStrings);
    def->label = "Extruder Color";
    def->tooltip = "Color of the extruder in the preview. A visual aid only.";
    def->gui_type = GUIType::colour_picker;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{""}));

    def = &add("extruder_offset", coPoints);
    def->label = "Extruder offset";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPoints>(std::initializer_list<Vec2d>{Vec2d(0, 0)}));

    def = &add("filament_flow_ratio", coFloats);
    def->label = "Flow ratio";
    def->tooltip = "Scales all extrusion of this filament.";
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1.}));

    def = &add("print_flow_ratio", coFloat);
    def->label = "Flow ratio";
    def->tooltip = "The object flow ratio is this value times the filament flow ratio.";
    def->min = 0;
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("enable_pressure_advance", coBools);
    def->label = "Enable pressure advance";
    def->tooltip = "Enabling it overwrites the automatic calibration result.";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("pressure_advance", coFloats);
    def->label = "Pressure advance";
    def->tooltip = "The firmware pressure advance or linear advance factor.";
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.02}));

    def = &add("adaptive_pressure_advance", coBools);
    def->label = "Enable adaptive pressure advance (beta)";
    def->tooltip = "When on, the pressure advance comes from a model fitted to adaptive_pressure_advance_model and "
                   "pressure_advance serves as fallback and at tool changes.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("adaptive_pressure_advance_model", coStrings);
    def->label = "Adaptive pressure advance measurements (beta)";
    def->tooltip = "One set per line, pressure advance, volumetric flow and acceleration separated by commas.";
    def->multiline = true;
    def->full_width = true;
    def->height = 15;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{"0,0,0\n0,0,0"}));

    def = &add("adaptive_pressure_advance_overhangs", coBools);
    def->label = "Enable adaptive pressure advance for overhangs (beta)";
    def->tooltip = "Adaptive pressure advance also on overhangs and where the flow changes within one feature.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("adaptive_pressure_advance_bridges", coFloats);
    def->label = "Pressure advance for bridges";
    def->tooltip = "Pressure advance used on bridges. 0 disables it.";
    def->max = 2;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.}));

    def = &add("line_width", coFloatOrPercent);
    def->label = "Default";
    def->category = "Quality";
    def->tooltip = "Default line width, used where another line width is 0.";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("reduce_fan_stop_start_freq", coBools);
    def->label = "Keep fan always on";
    def->tooltip = "The part cooling fan never stops and runs at least at minimum speed.";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("dont_slow_down_outer_wall", coBools);
    def->label = "Don't slow down outer walls";
    def->tooltip = "External perimeters are not slowed down to meet the minimum layer time.";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("fan_cooling_layer_time", coFloats);
    def->label = "Layer time";
    def->tooltip = "Fan on for layers shorter than this. Fan speed interpolated between minimum and maximum by layer "
                   "time.";
    def->sidetext = "s";
    def->min = 0;
    def->max = 1000;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{60.}));

    def = &add("default_filament_colour", coStrings);
    def->label = "Default color";
    def->tooltip = "Color of the filament as given by its preset. A visual aid only.";
    def->gui_type = GUIType::colour_picker;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{""}));

    def = &add("filament_colour", coStrings);
    def->label = "Color";
    def->tooltip = "Color of the filament in the preview. A visual aid only.";
    def->gui_type = GUIType::colour_picker;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{"#F2754E"}));

    def = &add("filament_notes", coStrings);
    def->label = "Filament notes";
    def->tooltip = "Your notes about this filament.";
    def->multiline = true;
    def->full_width = true;
    def->height = 13;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{""}));

    def = &add("required_nozzle_HRC", coInts);
    def->label = "Required nozzle HRC";
    def->tooltip = "0 means no check of the nozzle hardness.";
    def->min = 0;
    def->max = 500;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("filament_max_volumetric_speed", coFloats);
    def->label = "Max volumetric speed";
    def->tooltip = "Limits the printing speed. Must not be zero.";
    def->sidetext = "mm³/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{2.}));

    def = &add("machine_load_filament_time", coFloat);
    def->label = "Filament load time";
    def->tooltip = "Used for statistics only.";
    def->sidetext = "s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("machine_unload_filament_time", coFloat);
    def->label = "Filament unload time";
    def->tooltip = "Used for statistics only.";
    def->sidetext = "s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("machine_tool_change_time", coFloat);
    def->label = "Tool change time";
    def->tooltip = "Used for statistics only.";
    def->sidetext = "s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("filament_diameter", coFloats);
    def->label = "Diameter";
    def->tooltip = "Used to compute the extrusion amounts.";
    def->sidetext = "mm";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1.75}));

    def = &add("pellet_flow_coefficient", coFloats);
    def->label = "Pellet flow coefficient";
    def->tooltip = "Converted to a filament diameter of the square root of (4 × coefficient / π).";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.4157}));

    def = &add("filament_shrink", coPercents);
    def->label = "Shrinkage (XY)";
    def->tooltip = "Parts are scaled in X and Y to compensate, from the filament of the perimeters only.";
    def->sidetext = "%";
    def->ratio_over = "";
    def->min = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercents>(std::initializer_list<double>{100.}));

    def = &add("filament_shrinkage_compensation_z", coPercents);
    def->label = "Shrinkage (Z)";
    def->tooltip = "Parts are scaled in Z to compensate.";
    def->sidetext = "%";
    def->ratio_over = "";
    def->min = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercents>(std::initializer_list<double>{100.}));

    def = &add("filament_loading_speed", coFloats);
    def->label = "Loading speed";
    def->tooltip = "Speed used for loading the filament on the wipe tower.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{28.}));

    def = &add("filament_loading_speed_start", coFloats);
    def->label = "Loading speed at the start";
    def->tooltip = "Speed used at the very start of the loading phase.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{3.}));

    def = &add("filament_unloading_speed", coFloats);
    def->label = "Unloading speed";
    def->tooltip = "Speed used for unloading the filament on the wipe tower.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{90.}));

    def = &add("filament_unloading_speed_start", coFloats);
    def->label = "Unloading speed at the start";
    def->tooltip = "Speed used for unloading the tip of the filament right after ramming.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{100.}));

    def = &add("filament_toolchange_delay", coFloats);
    def->label = "Delay after unloading";
    def->tooltip = "Time to wait after the filament is unloaded.";
    def->sidetext = "s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.}));

    def = &add("filament_cooling_moves", coInts);
    def->label = "Number of cooling moves";
    def->tooltip = "The filament is cooled by moving it back and forth in the cooling tubes this many times.";
    def->max = 20;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{4}));

    def = &add("filament_stamping_loading_speed", coFloats);
    def->label = "Stamping loading speed";
    def->tooltip = "Speed used while stamping the filament tip.";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.}));

    def = &add("filament_stamping_distance", coFloats);
    def->label = "Stamping distance measured from the center of the cooling tube";
    def->tooltip = "Nonzero moves the filament toward the nozzle between cooling moves.";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.}));

    def = &add("filament_cooling_initial_speed", coFloats);
    def->label = "Speed of the first cooling move";
    def->tooltip = "Cooling moves accelerate from this speed.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{2.2}));

    def = &add("filament_minimal_purge_on_wipe_tower", coFloats);
    def->label = "Minimal purge on wipe tower";
    def->tooltip = "Primed into the wipe tower after every tool change before purging into infill or objects.";
    def->sidetext = "mm³";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{15.}));

    def = &add("filament_cooling_final_speed", coFloats);
    def->label = "Speed of the last cooling move";
    def->tooltip = "Cooling moves accelerate toward this speed.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{3.4}));

    def = &add("filament_ramming_parameters", coStrings);
    def->label = "Ramming parameters";
    def->tooltip = "Ramming speeds and times before the filament is unloaded on the wipe tower.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{
        "120 100 6.6 6.8 7.2 7.6 7.9 8.2 8.7 9.4 9.9 10.0| "
        "0.05 6.6 0.45 6.8 0.95 7.8 1.45 8.3 1.95 9.7 2.45 10 2.95 7.6 3.45 7.6 3.95 7.6 4.45 7.6 4.95 7.6"}));

    def = &add("filament_multitool_ramming", coBools);
    def->label = "Enable ramming for multi-tool setups";
    def->tooltip = "Ramming when single-extruder multi-material is off. Only with the wipe tower.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("filament_multitool_ramming_volume", coFloats);
    def->label = "Multi-tool ramming volume";
    def->tooltip = "Volume rammed before a tool change on a multi-tool printer.";
    def->sidetext = "mm³";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{10.}));

    def = &add("filament_multitool_ramming_flow", coFloats);
    def->label = "Multi-tool ramming flow";
    def->tooltip = "Flow used for ramming before a tool change on a multi-tool printer.";
    def->sidetext = "mm³/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{10.}));

    def = &add("filament_density", coFloats);
    def->label = "Density";
    def->tooltip = "Used for statistics only.";
    def->sidetext = "g/cm³";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.}));

    def = &add("filament_type", coStrings);
    def->label = "Type";
    def->tooltip = "The material type of the filament.";
    def->gui_type = GUIType::open_value_list;
    def->gui_flags = "show_value";
    def->enum_values = {"ABS", "ABS-GF", "ASA", "ASA-Aero", "BVOH", "EVA", "HIPS", "PA", "PA-CF", "PA-GF", "PA6-CF",
                        "PA11-CF", "PC", "PC-CF", "PCTG", "PE", "PE-CF", "PET-CF", "PETG", "PETG-CF", "PHA", "PLA",
                        "PLA-AERO", "PLA-CF", "PP", "PP-CF", "PP-GF", "PPA-CF", "PPA-GF", "PPS", "PPS-CF", "PVA",
                        "PVB", "SBS", "TPU"};
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{"PLA"}));

    def = &add("filament_soluble", coBools);
    def->label = "Soluble material";
    def->tooltip = "The filament dissolves and can be washed out after printing.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("filament_is_support", coBools);
    def->label = "Support material";
    def->tooltip = "The filament is meant for support material.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("temperature_vitrification", coInts);
    def->label = "Softening temperature";
    def->tooltip = "At or above this bed temperature, opening the front door or removing the upper glass is advised.";
    def->sidetext = "°C";
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{100}));

    def = &add("filament_cost", coFloats);
    def->label = "Price";
    def->tooltip = "Used for statistics only.";
    def->sidetext = "money/kg";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{0.}));

    def = &add("filament_settings_id", coStrings);
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{""}));

    def = &add("filament_ids", coStrings);
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionStrings>());

    def = &add("filament_vendor", coStrings);
    def->label = "Vendor";
    def->tooltip = "Vendor of the filament. Shown only.";
    def->readonly = true;
    def->cli = ConfigOptionDef::nocli;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{"(Undefined)"}));
}

} // namespace Zintra
