// Seams and scarf joints, wiping, skirt, layer time, solid infill, spiral
// vase, time-lapse, tool preheating, start G-code, single-extruder
// multi-material switches, slicing mode and the support and tree-support family.
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

void PrintOptionDefTable::add_support_options()
{
    ConfigOptionDef *def = &add("seam_position", coEnum);
    def->label = "Seam position";
    def->category = "Quality";
    set_enum_keys<SeamPosition>(*def, {"nearest", "aligned", "back", "random"},
                                {"Nearest", "Aligned", "Back", "Random"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SeamPosition>>(spAligned));

    def = &add("staggered_inner_seams", coBool);
    def->label = "Staggered inner seams";
    def->tooltip = "Inner seams shift backwards with depth, forming a zigzag.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("seam_gap", coFloatOrPercent);
    def->label = "Seam gap";
    def->tooltip = "The loop is shortened by this amount at the seam; a percent is taken of the nozzle diameter.";
    def->sidetext = "mm or %";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(10., true));

    def = &add("seam_slope_type", coEnum);
    def->label = "Scarf joint seam (beta)";
    def->mode = comAdvanced;
    set_enum_keys<SeamScarfType>(*def, {"none", "external", "all"}, {"None", "Contour", "Contour and hole"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SeamScarfType>>(sstNone));

    def = &add("seam_slope_conditional", coBool);
    def->label = "Conditional scarf joint";
    def->tooltip = "Scarf only on smooth loops.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("scarf_angle_threshold", coInt);
    def->label = "Conditional angle threshold";
    def->tooltip = "A scarf is used when the largest angle in the loop exceeds this value.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 180;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(155));

    def = &add("scarf_overhang_threshold", coPercent);
    def->label = "Conditional overhang threshold";
    def->category = "Quality";
    def->tooltip =
        "A scarf is used when the unsupported part of the loop is below this percent of the outer wall width.";
    def->sidetext = "%";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(40.));

    def = &add("scarf_joint_speed", coFloatOrPercent);
    def->label = "Scarf joint speed";
    def->category = "Quality";
    def->tooltip = "A percent is taken of the outer or inner wall speed; a value above the wall speed falls back to "
                   "the slower of the two.";
    def->sidetext = "mm/s or %";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(100., true));

    def = &add("scarf_joint_flow_ratio", coFloat);
    def->label = "Scarf joint flow ratio";
    def->max = 2;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("seam_slope_start_height", coFloatOrPercent);
    def->label = "Scarf start height";
    def->sidetext = "mm or %";
    def->ratio_over = "layer_height";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("seam_slope_entire_loop", coBool);
    def->label = "Scarf around entire wall";
    def->tooltip = "The scarf covers the whole loop.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("seam_slope_min_length", coFloat);
    def->label = "Scarf length";
    def->tooltip = "0 turns the scarf off.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(20.));

    def = &add("seam_slope_steps", coInt);
    def->label = "Scarf steps";
    def->tooltip = "Minimum number of segments of a scarf.";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(10));

    def = &add("seam_slope_inner_walls", coBool);
    def->label = "Scarf joint for inner walls";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("role_based_wipe_speed", coBool);
    def->label = "Role base wipe speed";
    def->tooltip = "Wipe speed follows the speed of the current extrusion role.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("wipe_on_loops", coBool);
    def->label = "Wipe on loops";
    def->tooltip = "A small inward move before leaving a loop.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("wipe_before_external_loop", coBool);
    def->label = "Wipe before external loop";
    def->tooltip = "De-retraction happens slightly inside the start of the outer wall.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("wipe_speed", coFloatOrPercent);
    def->label = "Wipe speed";
    def->sidetext = "mm/s or %";
    def->ratio_over = "travel_speed";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(80., true));

    def = &add("skirt_distance", coFloat);
    def->label = "Skirt distance";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 60;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.));

    def = &add("skirt_start_angle", coFloat);
    def->label = "Skirt start point";
    def->tooltip = "Angle from the object centre; 0 is rightmost, counter-clockwise positive.";
    def->sidetext = "°";
    def->min = -180;
    def->max = 180;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(-135.));

    def = &add("skirt_height", coInt);
    def->label = "Skirt height";
    def->tooltip = "Number of skirt layers.";
    def->sidetext = "layers";
    def->max = 10000;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("draft_shield", coEnum);
    def->label = "Draft shield";
    def->tooltip = "\"enabled\" makes the skirt as tall as the highest object; otherwise skirt_height applies.";
    def->mode = comAdvanced;
    set_enum_keys<DraftShield>(*def, {"disabled", "enabled"}, {"Disabled", "Enabled"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<DraftShield>>(dsDisabled));

    def = &add("skirt_type", coEnum);
    def->label = "Skirt type";
    def->full_label = "Skirt type";
    def->tooltip = "\"combined\" is one skirt for all objects; \"perobject\" one skirt per object.";
    def->mode = comAdvanced;
    set_enum_keys<SkirtType>(*def, {"combined", "perobject"}, {"Combined", "Per object"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SkirtType>>(stCombined));

    def = &add("skirt_loops", coInt);
    def->label = "Skirt loops";
    def->full_label = "Skirt loops";
    def->tooltip = "0 turns the skirt off.";
    def->min = 0;
    def->max = 10;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("skirt_speed", coFloat);
    def->label = "Skirt speed";
    def->full_label = "Skirt speed";
    def->tooltip = "0 means the default extrusion speed of the layer.";
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(50.));

    def = &add("min_skirt_length", coFloat);
    def->label = "Skirt minimum extrusion length";
    def->full_label = "Skirt minimum extrusion length";
    def->tooltip = "Minimum extruded filament length of the skirt; 0 turns it off.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("slow_down_layer_time", coFloats);
    def->label = "Layer time";
    def->tooltip = "Speed drops when the estimated layer time is below this value.";
    def->sidetext = "s";
    def->min = 0;
    def->max = 1000;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{5}));

    def = &add("minimum_sparse_infill_area", coFloat);
    def->label = "Minimum sparse infill threshold";
    def->category = "Strength";
    def->tooltip = "Smaller sparse infill areas become internal solid infill.";
    def->sidetext = "mm²";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(15.));

    def = &add("solid_infill_filament", coInt);
    def->label = "Solid infill";
    def->category = "Extruders";
    def->gui_type = GUIType::open_int_list;
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("internal_solid_infill_line_width", coFloatOrPercent);
    def->label = "Internal solid infill";
    def->category = "Quality";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("internal_solid_infill_speed", coFloat);
    def->label = "Internal solid infill";
    def->category = "Speed";
    def->tooltip = "Speed of internal solid infill, not of the top and bottom surfaces.";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(100.));

    def = &add("spiral_mode", coBool);
    def->label = "Spiral vase";
    def->tooltip = "Single outer wall with a continuous Z rise, solid bottom layers, no seam.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("spiral_mode_smooth", coBool);
    def->label = "Smooth Spiral";
    def->tooltip = "Also smooths X and Y moves.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("spiral_mode_max_xy_smoothing", coFloatOrPercent);
    def->label = "Max XY Smoothing";
    def->tooltip = "Largest XY displacement of points.";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(200., true));

    def = &add("timelapse_type", coEnum);
    def->label = "Timelapse";
    def->tooltip = "A snapshot after each layer; \"1\" (smooth) moves the toolhead to the purge chute for the snapshot "
                   "and needs the prime tower.";
    set_enum_keys<TimelapseType>(*def, {"0", "1"}, {"Traditional", "Smooth"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<TimelapseType>>(tlTraditional));

    def = &add("standby_temperature_delta", coInt);
    def->label = "Temperature variation";
    def->tooltip = "Applied to inactive extruders; not used when idle_temperature is non-zero.";
    def->sidetext = "∆°C";
    def->min = -1500;
    def->max = 1500;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(-5));

    def = &add("preheat_time", coFloat);
    def->label = "Preheat time";
    def->tooltip = "The next tool is preheated this many seconds early with an M104 command.";
    def->sidetext = "s";
    def->min = 0;
    def->max = 120;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(30.));

    def = &add("preheat_steps", coInt);
    def->label = "Preheat steps";
    def->tooltip = "Number of preheat commands (such as M104.1); 1 for ordinary printers.";
    def->min = 1;
    def->max = 10;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("machine_start_gcode", coString);
    def->label = "Start G-code";
    def->multiline = true;
    def->full_width = true;
    def->height = 12;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>("G28 ; home all axes\nG1 Z5 F5000 ; lift nozzle\n"));

    def = &add("filament_start_gcode", coStrings);
    def->label = "Start G-code";
    def->multiline = true;
    def->full_width = true;
    def->height = 12;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionStrings>(std::initializer_list<std::string>{" "}));

    def = &add("single_extruder_multi_material", coBool);
    def->label = "Single Extruder Multi Material";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("manual_filament_change", coBool);
    def->label = "Manual Filament Change";
    def->tooltip = "The custom change-filament G-code is omitted only at the start, and tool-change commands are "
                   "skipped throughout.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("purge_in_prime_tower", coBool);
    def->label = "Purge in prime tower";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("enable_filament_ramming", coBool);
    def->label = "Enable filament ramming";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("wipe_tower_no_sparse_layers", coBool);
    def->label = "No sparse layers (beta)";
    def->tooltip = "No tower on layers without tool change.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("single_extruder_multi_material_priming", coBool);
    def->label = "Prime all printing extruders";
    def->tooltip = "All used extruders prime at the front edge of the bed at the start.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("slice_closing_radius", coFloat);
    def->label = "Slice gap closing radius";
    def->category = "Quality";
    def->tooltip = "Cracks narrower than twice this radius are closed while slicing the mesh.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.049));

    def = &add("slicing_mode", coEnum);
    def->label = "Slicing Mode";
    def->category = "Other";
    def->mode = comAdvanced;
    set_enum_keys<SlicingMode>(*def, {"regular", "even_odd", "close_holes"}, {"Regular", "Even-odd", "Close holes"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SlicingMode>>(smRegular));

    def = &add("z_offset", coFloat);
    def->label = "Z offset";
    def->tooltip = "Added to every Z coordinate of the G-code.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("enable_support", coBool);
    def->label = "Enable support";
    def->category = "Support";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("support_type", coEnum);
    def->label = "Type";
    def->category = "Support";
    def->tooltip = "The manual variants generate only enforced supports.";
    set_enum_keys<SupportType>(*def, {"normal(auto)", "tree(auto)", "normal(manual)", "tree(manual)"},
                               {"normal(auto)", "tree(auto)", "normal(manual)", "tree(manual)"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SupportType>>(stNormalAuto));

    def = &add("support_object_xy_distance", coFloat);
    def->label = "Support/object xy distance";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.35));

    def = &add("support_angle", coFloat);
    def->label = "Pattern angle";
    def->category = "Support";
    def->sidetext = "°";
    def->min = 0;
    def->max = 359;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("support_on_build_plate_only", coBool);
    def->label = "On build plate only";
    def->category = "Support";
    def->tooltip = "No support resting on the model.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("support_critical_regions_only", coBool);
    def->label = "Support critical regions only";
    def->category = "Support";
    def->tooltip = "Support only for critical regions such as sharp tails and cantilevers.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("support_remove_small_overhang", coBool);
    def->label = "Remove small overhangs";
    def->category = "Support";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("support_top_z_distance", coFloat);
    def->label = "Top Z distance";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.2));

    def = &add("support_bottom_z_distance", coFloat);
    def->label = "Bottom Z distance";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.2));

    def = &add("enforce_support_layers", coInt);
    def->category = "Support";
    def->sidetext = "layers";
    def->min = 0;
    def->max = 5000;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("support_filament", coInt);
    def->label = "Support/raft base";
    def->category = "Support";
    def->tooltip = "0 means the current filament.";
    def->gui_type = GUIType::open_int_list;
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("support_interface_not_for_body", coBool);
    def->label = "Avoid interface filament for base";
    def->category = "Support";
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("support_line_width", coFloatOrPercent);
    def->label = "Support";
    def->category = "Quality";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("support_interface_loop_pattern", coBool);
    def->label = "Interface use loop pattern";
    def->category = "Support";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("support_interface_filament", coInt);
    def->label = "Support/raft interface";
    def->category = "Support";
    def->tooltip = "0 means the current filament.";
    def->gui_type = GUIType::open_int_list;
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("support_interface_top_layers", coInt);
    def->label = "Top interface layers";
    def->category = "Support";
    def->sidetext = "layers";
    def->gui_type = GUIType::open_int_list;
    def->min = 0;
    def->mode = comAdvanced;
    def->enum_values = {"0", "1", "2", "3"};
    def->enum_labels = {"0", "1", "2", "3"};
    def->set_default_value(std::make_unique<ConfigOptionInt>(3));

    def = &add("support_interface_bottom_layers", coInt);
    def->label = "Bottom interface layers";
    def->category = "Support";
    def->sidetext = "layers";
    def->gui_type = GUIType::open_int_list;
    def->min = -1;
    def->mode = comAdvanced;
    // "Same as top", then the choices of the top interface layers.
    def->enum_values = {"-1"};
    def->enum_labels = {"Same as top"};
    {
        const ConfigOptionDef &top = options.at("support_interface_top_layers");
        def->enum_values.insert(def->enum_values.end(), top.enum_values.begin(), top.enum_values.end());
        def->enum_labels.insert(def->enum_labels.end(), top.enum_labels.begin(), top.enum_labels.end());
    }
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("support_interface_spacing", coFloat);
    def->label = "Top interface spacing";
    def->category = "Support";
    def->tooltip = "0 means a solid interface.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.5));

    def = &add("support_bottom_interface_spacing", coFloat);
    def->label = "Bottom interface spacing";
    def->category = "Support";
    def->tooltip = "0 means a solid interface.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.5));

    def = &add("support_interface_speed", coFloat);
    def->label = "Support interface";
    def->category = "Speed";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(80.));

    def = &add("support_base_pattern", coEnum);
    def->label = "Base pattern";
    def->category = "Support";
    def->mode = comAdvanced;
    set_enum_keys<SupportMaterialPattern>(
        *def, {"default", "rectilinear", "rectilinear-grid", "honeycomb", "lightning", "hollow"},
        {"Default", "Rectilinear", "Rectilinear grid", "Honeycomb", "Lightning", "Hollow"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SupportMaterialPattern>>(smpDefault));

    def = &add("support_interface_pattern", coEnum);
    def->label = "Interface pattern";
    def->category = "Support";
    def->tooltip = "\"auto\" prints non-soluble interfaces rectilinear and soluble interfaces concentric.";
    def->mode = comAdvanced;
    set_enum_keys<SupportMaterialInterfacePattern>(
        *def, {"auto", "rectilinear", "concentric", "rectilinear_interlaced", "grid"},
        {"Default", "Rectilinear", "Concentric", "Rectilinear Interlaced", "Grid"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SupportMaterialInterfacePattern>>(smipAuto));

    def = &add("support_base_pattern_spacing", coFloat);
    def->label = "Base pattern spacing";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.5));

    def = &add("support_expansion", coFloat);
    def->label = "Normal Support expansion";
    def->category = "Support";
    def->tooltip = "Positive grows, negative shrinks the support footprint.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("support_speed", coFloat);
    def->label = "Support";
    def->category = "Speed";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(80.));

    def = &add("support_style", coEnum);
    def->label = "Style";
    def->category = "Support";
    def->tooltip = "\"default\" is grid for normal support and organic for tree support.";
    def->mode = comAdvanced;
    set_enum_keys<SupportMaterialStyle>(
        *def, {"default", "grid", "snug", "organic", "tree_slim", "tree_strong", "tree_hybrid"},
        {"Default (Grid/Organic", "Grid", "Snug", "Organic", "Tree Slim", "Tree Strong", "Tree Hybrid"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SupportMaterialStyle>>(smsDefault));

    def = &add("independent_support_layer_height", coBool);
    def->label = "Independent support layer height";
    def->category = "Support";
    def->tooltip = "Not in effect when the prime tower is enabled.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("support_threshold_angle", coInt);
    def->label = "Threshold angle";
    def->category = "Support";
    def->tooltip = "Overhangs with a slope angle below this value get support.";
    def->sidetext = "°";
    def->min = 1;
    def->max = 90;
    def->set_default_value(std::make_unique<ConfigOptionInt>(30));

    def = &add("tree_support_branch_angle", coFloat);
    def->label = "Tree support branch angle";
    def->category = "Support";
    def->sidetext = "°";
    def->min = 0;
    def->max = 60;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(40.));

    def = &add("tree_support_branch_angle_organic", coFloat);
    def->label = "Tree support branch angle";
    def->category = "Support";
    def->sidetext = "°";
    def->min = 0;
    def->max = 60;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(40.));

    def = &add("tree_support_angle_slow", coFloat);
    def->label = "Preferred Branch Angle";
    def->category = "Support";
    def->sidetext = "°";
    def->min = 10;
    def->max = 85;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(25.));

    def = &add("tree_support_branch_distance", coFloat);
    def->label = "Tree support branch distance";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 1;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(5.));

    def = &add("tree_support_branch_distance_organic", coFloat);
    def->label = "Tree support branch distance";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 1;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("tree_support_top_rate", coPercent);
    def->label = "Branch Density";
    def->category = "Support";
    def->sidetext = "%";
    def->min = 5;
    def->max_literal = 35.;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(30.));

    def = &add("tree_support_adaptive_layer_height", coBool);
    def->label = "Adaptive layer height";
    def->category = "Quality";
    def->tooltip = "Tree support layer heights after the first are computed.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("tree_support_auto_brim", coBool);
    def->label = "Auto brim width";
    def->category = "Quality";
    def->tooltip = "The tree support brim width is computed.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("tree_support_brim_width", coFloat);
    def->label = "Tree support brim width";
    def->category = "Quality";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(3.));

    def = &add("tree_support_tip_diameter", coFloat);
    def->label = "Tip Diameter";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.8));

    def = &add("tree_support_branch_diameter", coFloat);
    def->label = "Tree support branch diameter";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 1;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(5.));

    def = &add("tree_support_branch_diameter_organic", coFloat);
    def->label = "Tree support branch diameter";
    def->category = "Support";
    def->sidetext = "mm";
    def->min = 1;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.));

    def = &add("tree_support_branch_diameter_angle", coFloat);
    def->label = "Branch Diameter Angle";
    def->category = "Support";
    def->tooltip = "0 keeps branches uniformly thick.";
    def->sidetext = "°";
    def->min = 0;
    def->max = 15;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(5.));

    def = &add("tree_support_branch_diameter_double_wall", coFloat);
    def->label = "Branch Diameter with double walls";
    def->category = "Support";
    def->tooltip = "Branches wider than a circle of this diameter get two walls; 0 turns it off.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(3.));

    def = &add("tree_support_wall_count", coInt);
    def->label = "Support wall loops";
    def->category = "Support";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("tree_support_with_infill", coBool);
    def->label = "Tree support with infill";
    def->category = "Support";
    def->tooltip = "Infill inside large hollows of tree supports.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));
}

} // namespace Zintra
