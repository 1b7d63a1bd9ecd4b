// Temperatures, shells, travel, wiping, the prime tower and its purge
// volumes, hole and contour compensation, thumbnails, the variable-width wall
// generator, and the filament overrides of the printer's retraction options.
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

namespace {

// The printer retraction options a filament preset may override, in the order
// the overrides are added.
const char *const filament_overridable_retraction_keys[] = {
    "retraction_length",
    "z_hop",
    "z_hop_types",
    "retract_lift_above",
    "retract_lift_below",
    "retract_lift_enforce",
    "retraction_speed",
    "deretraction_speed",
    "retract_restart_extra",
    "retraction_minimum_travel",
    "wipe_distance",
    "retract_when_changing_layer",
    "wipe",
    "retract_before_wipe",
    "long_retractions_when_cut",
    "retraction_distances_when_cut",
};

bool override_is_simple(const std::string &key)
{
    return key == "retraction_length" || key == "z_hop" || key == "long_retractions_when_cut" ||
           key == "retraction_distances_when_cut";
}

template<class T> const std::vector<T> &list_values(const ConfigOption &option)
{
    return dynamic_cast<const ConfigOptionVector<T> &>(option).values;
}

// The nullable counterpart of a printer list default, holding the same values.
std::unique_ptr<ConfigOption> nullable_copy(const ConfigOptionDef &source)
{
    const ConfigOption &value = *source.default_value;
    switch (source.type) {
    case coFloats: return std::make_unique<ConfigOptionFloatsNullable>(list_values<double>(value));
    case coPercents: return std::make_unique<ConfigOptionPercentsNullable>(list_values<double>(value));
    case coBools: return std::make_unique<ConfigOptionBoolsNullable>(list_values<unsigned char>(value));
    case coEnums:
        return std::make_unique<ConfigOptionEnumsGenericNullable>(source.enum_keys_map, list_values<int>(value));
    default: return nullptr;
    }
}

} // namespace

void PrintOptionDefTable::add_filament_retraction_overrides()
{
    for (const char *key : filament_overridable_retraction_keys) {
        // Records of a std::map stay put while others are inserted.
        const ConfigOptionDef &source = options.at(key);
        ConfigOptionDef &def = add_nullable(std::string("filament_") + key, source.type);
        def.label = source.label;
        def.full_label = source.full_label;
        def.tooltip = source.tooltip;
        def.sidetext = source.sidetext;
        def.enum_keys_map = source.enum_keys_map;
        def.enum_labels = source.enum_labels;
        def.enum_values = source.enum_values;
        def.min = source.min;
        def.max = source.max;
        def.mode = override_is_simple(key) ? comSimple : comAdvanced;
        def.set_default_value(nullable_copy(source));
    }
}

void PrintOptionDefTable::add_temperature_options()
{
    ConfigOptionDef *def = &add("activate_chamber_temp_control", coBools);
    def->label = "Activate temperature control";
    def->tooltip = "Emits M191 before machine_start_gcode and M141 at the end of the print.";
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("chamber_temperature", coInts);
    def->label = "Chamber temperature";
    def->full_label = "Chamber temperature";
    def->tooltip = "Also available to G-code templates as the variable chamber_temperature; 0 turns control off.";
    def->sidetext = "°C";
    def->min = 0;
    def->max = 1500;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("nozzle_temperature", coInts);
    def->label = "Other layers";
    def->full_label = "Nozzle temperature";
    def->sidetext = "°C";
    def->min = 0;
    def->max = 1500;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{200}));

    def = &add("nozzle_temperature_range_low", coInts);
    def->label = "Min";
    def->sidetext = "°C";
    def->min = 0;
    def->max = 1500;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{190}));

    def = &add("nozzle_temperature_range_high", coInts);
    def->label = "Max";
    def->sidetext = "°C";
    def->min = 0;
    def->max = 1500;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{240}));

    def = &add("head_wrap_detect_zone", coPoints);
    def->label = "Head wrap detect zone";
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionPoints>());

    def = &add("detect_thin_wall", coBool);
    def->label = "Detect thin wall";
    def->category = "Strength";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("change_filament_gcode", coString);
    def->label = "Change filament G-code";
    def->tooltip = "Inserted at a filament change, including the T command.";
    def->multiline = true;
    def->full_width = true;
    def->height = 5;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("change_extrusion_role_gcode", coString);
    def->label = "Change extrusion role G-code";
    def->tooltip = "Inserted when the extrusion role changes.";
    def->multiline = true;
    def->full_width = true;
    def->height = 5;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("top_surface_line_width", coFloatOrPercent);
    def->label = "Top surface";
    def->category = "Quality";
    set_nozzle_relative_width(*def);
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0., false));

    def = &add("top_surface_speed", coFloat);
    def->label = "Top surface";
    def->category = "Speed";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(100.));

    def = &add("top_shell_layers", coInt);
    def->label = "Top shell layers";
    def->full_label = "Top solid layers";
    def->category = "Strength";
    def->tooltip = "Raised when the layers give less than top_shell_thickness.";
    def->sidetext = "layers";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionInt>(4));

    def = &add("top_shell_thickness", coFloat);
    def->label = "Top shell thickness";
    def->full_label = "Top shell thickness";
    def->category = "Strength";
    def->tooltip = "Top solid layers are added until this thickness is reached; 0 turns the rule off.";
    def->sidetext = "mm";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.6));

    def = &add("travel_speed", coFloat);
    def->label = "Travel";
    def->sidetext = "mm/s";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(120.));

    def = &add("travel_speed_z", coFloat);
    def->sidetext = "mm/s";
    def->min = 0;
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("wipe", coBools);
    def->label = "Wipe while retracting";
    def->tooltip = "The nozzle moves back along the last path while retracting.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBools>(std::initializer_list<bool>{false}));

    def = &add("wipe_distance", coFloats);
    def->label = "Wipe Distance";
    def->tooltip = "Length of the wipe move.";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1}));

    def = &add("enable_prime_tower", coBool);
    def->label = "Enable";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("flush_volumes_vector", coFloats);
    def->label = "Purging volumes - load/unload volumes";
    def->set_default_value(
        std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{140, 140, 140, 140, 140, 140, 140, 140}));

    def = &add("flush_volumes_matrix", coFloats);
    def->label = "Purging volumes";
    def->set_default_value(std::make_unique<ConfigOptionFloats>(
        std::initializer_list<double>{0, 280, 280, 280, 280, 0, 280, 280, 280, 280, 0, 280, 280, 280, 280, 0}));

    def = &add("flush_multiplier", coFloat);
    def->label = "Flush multiplier";
    def->tooltip = "Actual purge volume = multiplier x table value.";
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.3));

    def = &add("prime_volume", coFloat);
    def->label = "Prime volume";
    def->tooltip = "Volume primed on the tower.";
    def->sidetext = "mm³";
    def->min = 1;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(45.));

    def = &add("wipe_tower_x", coFloats);
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{15}));

    def = &add("wipe_tower_y", coFloats);
    def->mode = comDevelop;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{220}));

    def = &add("prime_tower_width", coFloat);
    def->label = "Width";
    def->sidetext = "mm";
    def->min = 2;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(60.));

    def = &add("wipe_tower_rotation_angle", coFloat);
    def->label = "Wipe tower rotation angle";
    def->sidetext = "°";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("prime_tower_brim_width", coFloat);
    def->label = "Brim width";
    def->sidetext = "mm";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(3.));

    def = &add("wipe_tower_cone_angle", coFloat);
    def->label = "Stabilization cone apex angle";
    def->sidetext = "°";
    def->min = 0;
    def->max = 90;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("wipe_tower_max_purge_speed", coFloat);
    def->label = "Maximum wipe tower print speed";
    def->sidetext = "mm/s";
    def->min = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(90.));

    def = &add("wipe_tower_filament", coInt);
    def->label = "Wipe tower";
    def->category = "Extruders";
    def->tooltip = "0 means any available extruder, non-soluble preferred.";
    def->gui_type = GUIType::open_int_list;
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(0));

    def = &add("wiping_volumes_extruders", coFloats);
    def->label = "Purging volumes - load/unload volumes";
    def->tooltip = "Volumes to change from and to each tool, used to build the purge table.";
    def->set_default_value(
        std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{70, 70, 70, 70, 70, 70, 70, 70, 70, 70}));

    def = &add("flush_into_infill", coBool);
    def->label = "Flush into objects' infill";
    def->category = "Flush options";
    def->tooltip = "Only with the prime tower enabled.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("flush_into_support", coBool);
    def->label = "Flush into objects' support";
    def->category = "Flush options";
    def->tooltip = "Only with the prime tower enabled.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("flush_into_objects", coBool);
    def->label = "Flush into this object";
    def->category = "Flush options";
    def->tooltip = "Only with the prime tower enabled.";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("wipe_tower_bridging", coFloat);
    def->label = "Maximal bridging distance";
    def->tooltip = "Largest distance between supports on sparse tower sections.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(10.));

    def = &add("wipe_tower_extra_spacing", coPercent);
    def->label = "Wipe tower purge lines spacing";
    def->sidetext = "%";
    def->min = 100;
    def->max = 300;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(100.));

    def = &add("wipe_tower_extra_flow", coPercent);
    def->label = "Extra flow for purging";
    def->tooltip = "Line spacing adapts automatically.";
    def->sidetext = "%";
    def->min = 100;
    def->max = 300;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(100.));

    def = &add("idle_temperature", coInts);
    def->label = "Idle temperature";
    def->tooltip = "Only used with ooze_prevention; 0 turns it off.";
    def->sidetext = "°C";
    def->min = 0;
    def->max = 1500;
    def->set_default_value(std::make_unique<ConfigOptionInts>(std::initializer_list<int>{0}));

    def = &add("xy_hole_compensation", coFloat);
    def->label = "X-Y hole compensation";
    def->category = "Quality";
    def->tooltip = "Positive enlarges holes.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("xy_contour_compensation", coFloat);
    def->label = "X-Y contour compensation";
    def->category = "Quality";
    def->tooltip = "Positive enlarges outer contours.";
    def->sidetext = "mm";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("hole_to_polyhole", coBool);
    def->label = "Convert holes to polyholes";
    def->category = "Quality";
    def->tooltip = "Nearly circular holes spanning more than one layer become polyholes sized from the nozzle diameter "
                   "and the largest hole diameter.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("hole_to_polyhole_threshold", coFloatOrPercent);
    def->label = "Polyhole detection margin";
    def->category = "Quality";
    def->tooltip = "Allowed deviation of points from the estimated circle; a percent is taken of the radius.";
    def->sidetext = "mm or %";
    def->max_literal = 10.;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloatOrPercent>(0.01, false));

    def = &add("hole_to_polyhole_twisted", coBool);
    def->label = "Polyhole twist";
    def->category = "Quality";
    def->tooltip = "The polyhole rotates every layer.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("thumbnails", coString);
    def->label = "G-code thumbnails";
    def->tooltip = "Picture sizes in the form \"XxY, XxY, ...\".";
    def->gui_type = GUIType::list_as_text;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionString>("48x48/PNG,300x300/PNG"));

    def = &add("thumbnails_format", coEnum);
    def->label = "Format of G-code thumbnails";
    def->mode = comAdvanced;
    set_enum_keys<GCodeThumbnailsFormat>(*def, {"PNG", "JPG", "QOI", "BTT_TFT", "COLPIC"},
                                         {"PNG", "JPG", "QOI", "BTT TT", "ColPic"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<GCodeThumbnailsFormat>>(gtfPNG));

    def = &add("use_relative_e_distances", coBool);
    def->label = "Use relative E distances";
    def->tooltip = "The wipe tower works only in relative mode.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("wall_generator", coEnum);
    def->label = "Wall generator";
    def->category = "Quality";
    def->mode = comAdvanced;
    set_enum_keys<PerimeterGeneratorType>(*def, {"classic", "arachne"}, {"Classic", "Arachne"});
    def->set_default_value(std::make_unique<ConfigOptionEnum<PerimeterGeneratorType>>(pgtArachne));

    def = &add("wall_transition_length", coPercent);
    def->label = "Wall transition length";
    def->category = "Quality";
    def->tooltip = "A percent is taken of the nozzle diameter.";
    def->sidetext = "%";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(100.));

    def = &add("wall_transition_filter_deviation", coPercent);
    def->label = "Wall transitioning filter margin";
    def->category = "Quality";
    def->tooltip = "A percent is taken of the nozzle diameter.";
    def->sidetext = "%";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(25.));

    def = &add("wall_transition_angle", coFloat);
    def->label = "Wall transitioning threshold angle";
    def->category = "Quality";
    def->tooltip = "Wedges wider than this angle get no transitions.";
    def->sidetext = "°";
    def->min = 1;
    def->max = 59;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(10.));

    def = &add("wall_distribution_count", coInt);
    def->label = "Wall distribution count";
    def->category = "Quality";
    def->tooltip = "Number of walls, counted from the centre, over which width variation spreads.";
    def->min = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1));

    def = &add("min_feature_size", coPercent);
    def->label = "Minimum feature size";
    def->category = "Quality";
    def->tooltip = "Thinner features are dropped, thicker ones widened to min_bead_width; a percent is taken of the "
                   "nozzle diameter.";
    def->sidetext = "%";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(25.));

    def = &add("min_length_factor", coFloat);
    def->label = "Minimum wall length";
    def->category = "Quality";
    def->tooltip = "Higher values drop more short unclosed walls; top and bottom surfaces are not affected.";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 25;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.5));

    def = &add("initial_layer_min_bead_width", coPercent);
    def->label = "First layer minimum wall width";
    def->category = "Quality";
    def->tooltip = "A percent is taken of the nozzle diameter.";
    def->sidetext = "%";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(85.));

    def = &add("min_bead_width", coPercent);
    def->label = "Minimum wall width";
    def->category = "Quality";
    def->tooltip = "A percent is taken of the nozzle diameter.";
    def->sidetext = "%";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(85.));

    add_filament_retraction_overrides();

    def = &add("detect_narrow_internal_solid_infill", coBool);
    def->label = "Detect narrow internal solid infill";
    def->category = "Strength";
    def->tooltip = "Narrow internal solid areas are printed concentric, others rectilinear.";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));
}

} // namespace Zintra
