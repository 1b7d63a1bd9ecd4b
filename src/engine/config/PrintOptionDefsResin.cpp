// Resin printer, material and print options: display, tilt, corrections,
// material and bottle, exposure, preset links, supports, pad and hollowing.
// Most of their texts are single blanks.
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefHelpers.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

void PrintOptionDefTable::add_resin_options()
{
    ConfigOptionDef *def = &add("display_width", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->min = 1;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(120.));

    def = &add("display_height", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->min = 1;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(68.));

    def = &add("display_pixels_x", coInt);
    def->label = "X";
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 100;
    def->set_default_value(std::make_unique<ConfigOptionInt>(2560));

    def = &add("display_pixels_y", coInt);
    def->label = "Y";
    def->tooltip = " ";
    def->min = 100;
    def->set_default_value(std::make_unique<ConfigOptionInt>(1440));

    def = &add("display_mirror_x", coBool);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("display_mirror_y", coBool);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("display_orientation", coEnum);
    def->label = " ";
    def->tooltip = " ";
    def->mode = comAdvanced;
    set_enum_keys<SLADisplayOrientation>(*def, {"landscape", "portrait"}, {" ", " "});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SLADisplayOrientation>>(sladoPortrait));

    def = &add("fast_tilt_time", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(5.));

    def = &add("slow_tilt_time", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(8.));

    def = &add("area_fill", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(50.));

    def = &add("relative_correction", coFloats);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1, 1}));

    def = &add("relative_correction_x", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("relative_correction_y", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("relative_correction_z", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("absolute_correction", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("elefant_foot_min_width", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.2));

    def = &add("gamma_correction", coFloat);
    def->label = " ";
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->max = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("material_colour", coString);
    def->label = " ";
    def->tooltip = " ";
    def->gui_type = GUIType::colour_picker;
    def->set_default_value(std::make_unique<ConfigOptionString>("#29B2B2"));

    def = &add("material_type", coString);
    def->label = " ";
    def->tooltip = " ";
    def->gui_type = GUIType::open_value_list;
    def->gui_flags = "show_value";
    def->enum_values = {"Tough", "Flexible", "Casting", "Dental", "Heat-resistant"};
    def->set_default_value(std::make_unique<ConfigOptionString>("Tough"));

    def = &add("initial_layer_height", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.3));

    def = &add("bottle_volume", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 50;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1000.));

    def = &add("bottle_weight", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("material_density", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("bottle_cost", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("faded_layers", coInt);
    def->label = " ";
    def->tooltip = " ";
    def->min = 3;
    def->max = 20;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(10));

    def = &add("min_exposure_time", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("max_exposure_time", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(100.));

    def = &add("exposure_time", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(10.));

    def = &add("min_initial_exposure_time", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("max_initial_exposure_time", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(150.));

    def = &add("initial_exposure_time", coFloat);
    def->label = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(15.));

    def = &add("material_correction", coFloats);
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloats>(std::initializer_list<double>{1, 1, 1}));

    def = &add("material_correction_x", coFloat);
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("material_correction_y", coFloat);
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("material_correction_z", coFloat);
    def->full_label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("material_vendor", coString);
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("default_sla_material_profile", coString);
    def->label = " ";
    def->tooltip = " ";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("sla_material_settings_id", coString);
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("default_sla_print_profile", coString);
    def->label = " ";
    def->tooltip = " ";
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("sla_print_settings_id", coString);
    def->cli = ConfigOptionDef::nocli;
    def->set_default_value(std::make_unique<ConfigOptionString>(""));

    def = &add("supports_enable", coBool);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("support_head_front_diameter", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.4));

    def = &add("support_head_penetration", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.2));

    def = &add("support_head_width", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 20;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("support_pillar_diameter", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 15;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("support_small_pillar_diameter_percent", coPercent);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 1;
    def->max = 100;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionPercent>(50.));

    def = &add("support_max_bridges_on_pillar", coInt);
    def->label = " ";
    def->tooltip = " ";
    def->min = 0;
    def->max = 50;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionInt>(3));

    def = &add("support_pillar_connection_mode", coEnum);
    def->label = " ";
    def->tooltip = " ";
    def->mode = comAdvanced;
    set_enum_keys<SLAPillarConnectionMode>(*def, {"zigzag", "cross", "dynamic"}, {" ", " ", " "});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SLAPillarConnectionMode>>(slapcmDynamic));

    def = &add("support_buildplate_only", coBool);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("support_pillar_widening_factor", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->min = 0;
    def->max = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("support_base_diameter", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 30;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(4.));

    def = &add("support_base_height", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("support_base_safety_distance", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("support_critical_angle", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 90;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(45.));

    def = &add("support_max_bridge_length", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(15.));

    def = &add("support_max_pillar_link_distance", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(10.));

    def = &add("support_object_elevation", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 150;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(5.));

    def = &add("support_points_density_relative", coInt);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionInt>(100));

    def = &add("support_points_minimal_distance", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = "mm";
    def->min = 0;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("pad_enable", coBool);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->set_default_value(std::make_unique<ConfigOptionBool>(true));

    def = &add("pad_wall_thickness", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 30;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.));

    def = &add("pad_wall_height", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 30;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.));

    def = &add("pad_brim_size", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 30;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.6));

    def = &add("pad_max_merge_distance", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(50.));

    def = &add("pad_wall_slope", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 45;
    def->max = 90;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(90.));

    def = &add("pad_around_object", coBool);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("pad_around_object_everywhere", coBool);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("pad_object_gap", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(1.));

    def = &add("pad_object_connector_stride", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(10.));

    def = &add("pad_object_connector_width", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.5));

    def = &add("pad_object_connector_penetration", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 0;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.3));

    def = &add("hollowing_enable", coBool);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->set_default_value(std::make_unique<ConfigOptionBool>(false));

    def = &add("hollowing_min_thickness", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = " ";
    def->min = 1;
    def->max = 10;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(3.));

    def = &add("hollowing_quality", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->min = 0;
    def->max = 1;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(0.5));

    def = &add("hollowing_closing_distance", coFloat);
    def->label = " ";
    def->category = " ";
    def->tooltip = " ";
    def->sidetext = "mm";
    def->min = 0;
    def->max = 10;
    def->mode = comAdvanced;
    def->set_default_value(std::make_unique<ConfigOptionFloat>(2.));

    def = &add("material_print_speed", coEnum);
    def->label = " ";
    def->tooltip = " ";
    def->mode = comAdvanced;
    set_enum_keys<SLAMaterialSpeed>(*def, {"slow", "fast"}, {" ", " "});
    def->set_default_value(std::make_unique<ConfigOptionEnum<SLAMaterialSpeed>>(slamsFast));
}

} // namespace Zintra
