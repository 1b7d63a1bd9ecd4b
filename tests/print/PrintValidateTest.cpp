#include "PrintApplyTestScene.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "platform/DataPaths.hpp"

#include <functional>

using namespace Zintra;
using namespace Zintra::test;

namespace {

template<class Option, class Value> void set(DynamicPrintConfig &config, const std::string &key, Value value)
{
    config.set_key_value(key, std::make_unique<Option>(value));
}

struct ValidateScene : ApplyScene
{
    ValidateScene()
    {
        add_cube_object(model);
        set<ConfigOptionString>(config, "layer_change_gcode", "G92 E0");
        // No acceleration warning unless a test asks for one.
        set<ConfigOptionFloat>(config, "default_acceleration", 0.);
    }

    StringObjectException validate(StringObjectException *warning = nullptr)
    {
        apply();
        return print.validate(warning);
    }
};

TEST(PrintValidate, DefaultPlateIsValidAndEmptyPrintToo)
{
    Print empty;
    EXPECT_TRUE(empty.validate().message.empty());
    ValidateScene scene;
    StringObjectException warning;
    const StringObjectException result = scene.validate(&warning);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(warning.message, "");
}

TEST(PrintValidate, ErrorsCarryTheirObjectAndKey)
{
    struct Case
    {
        const char                                *name;
        std::function<void(ValidateScene &)>       change;
        std::string                                message_start;
        bool                                       names_print_object;
        std::string                                key;
        int                                        type;
    };
    const Case cases[] = {
        { "smooth time-lapse by object",
          [](ValidateScene &s) {
              set<ConfigOptionEnum<PrintSequence>>(s.config, "print_sequence", psByObject);
              set<ConfigOptionEnum<TimelapseType>>(s.config, "timelapse_type", tlSmooth);
          },
          "Smooth mode of timelapse", false, "", 0 },
        { "spiral vase with two instances",
          [](ValidateScene &s) {
              s.model.objects[0]->add_instance()->set_offset(Vec3d(40., 0., 0.));
              set<ConfigOptionBool>(s.config, "spiral_mode", true);
          },
          "Please select \"By object\"", false, "spiral_mode", 0 },
        { "too tall",
          [](ValidateScene &s) { set<ConfigOptionFloat>(s.config, "printable_height", 5.); },
          "The object cube exceeds the maximum build volume height.", false, "", 0 },
        { "layer height over the nozzle",
          [](ValidateScene &s) { set<ConfigOptionFloat>(s.config, "layer_height", 0.6); },
          "Layer height cannot exceed nozzle diameter", true, "layer_height", 0 },
        { "first layer over the nozzle",
          [](ValidateScene &s) { set<ConfigOptionFloat>(s.config, "initial_layer_print_height", 0.6); },
          "Layer height cannot exceed nozzle diameter", true, "initial_layer_print_height", 0 },
        { "line width not above the layer height",
          [](ValidateScene &s) { set<ConfigOptionFloatOrPercent>(s.config, "inner_wall_line_width", ConfigOptionFloatOrPercent(0.2, false)); },
          "Too small line width", true, "inner_wall_line_width", 0 },
        { "relative addressing without G92 E0",
          [](ValidateScene &s) {
              set<ConfigOptionString>(s.config, "layer_change_gcode", "");
              set<ConfigOptionString>(s.config, "before_layer_change_gcode", "; nothing");
              set<ConfigOptionBool>(s.config, "use_relative_e_distances", true);
              set<ConfigOptionEnum<GCodeFlavor>>(s.config, "gcode_flavor", gcfMarlinFirmware);
          },
          "Relative extruder addressing", false, "before_layer_change_gcode", 0 },
        { "absolute addressing with G92 E0 before the layer",
          [](ValidateScene &s) {
              set<ConfigOptionBool>(s.config, "use_relative_e_distances", false);
              set<ConfigOptionString>(s.config, "before_layer_change_gcode", "  g92 e0.0 ; reset");
          },
          "\"G92 E0\" was found in before_layer_gcode", false, "before_layer_change_gcode", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ValidateScene scene;
        c.change(scene);
        StringObjectException holder;
        for (StringObjectException *warning : { static_cast<StringObjectException *>(nullptr), &holder }) {
            const StringObjectException result = scene.validate(warning);
            EXPECT_EQ(result.message.rfind(c.message_start, 0), 0u) << result.message;
            EXPECT_EQ(result.opt_key, c.key);
            EXPECT_EQ(result.type, c.type);
            if (c.names_print_object)
                EXPECT_EQ(result.object, scene.print.get_object(0));
        }
    }
}

TEST(PrintValidate, LastLayerJustOverTheHeightGetsTheAdvice)
{
    ValidateScene scene;
    // The 10 mm cube's last layer tops out above a 9.9 mm build height with its middle below it.
    set<ConfigOptionFloat>(scene.config, "printable_height", 9.9);
    const StringObjectException result = scene.validate();
    EXPECT_NE(result.message.find("its last layer exceeds"), std::string::npos);
    EXPECT_NE(result.message.find(". You might want to reduce"), std::string::npos);
    EXPECT_EQ(result.object, scene.print.model().objects[0]);
}

TEST(PrintValidate, PrimeTowerNeedsEqualLayerHeights)
{
    ValidateScene scene;
    add_cube_object(scene.model)->instances.front()->set_offset(Vec3d(40., 0., 0.));
    set<ConfigOptionBool>(scene.config, "enable_prime_tower", true);
    set<ConfigOptionBool>(scene.config, "use_relative_e_distances", true);
    set<ConfigOptionFloats>(scene.config, "filament_diameter", std::vector<double>{ 1.75, 1.75 });
    scene.model.objects[1]->config.set("extruder", 2);
    set_option(scene.model.objects[1]->config, "layer_height", "0.12");
    StringObjectException warning;
    const StringObjectException result = scene.validate(&warning);
    EXPECT_EQ(result.message, "The prime tower requires that all objects have the same layer heights");
    EXPECT_EQ(result.object, scene.print.get_object(1));
    EXPECT_EQ(result.opt_key, "initial_layer_print_height");
}

TEST(PrintValidate, VendorPrinterChecksTheBedInsteadOfTheLayerGcode)
{
    ValidateScene scene;
    set<ConfigOptionString>(scene.config, "layer_change_gcode", "");
    set<ConfigOptionBool>(scene.config, "use_relative_e_distances", true);
    set<ConfigOptionEnum<GCodeFlavor>>(scene.config, "gcode_flavor", gcfMarlinFirmware);
    set<ConfigOptionEnum<BedType>>(scene.config, "curr_bed_type", btHighTempPlate);
    set<ConfigOptionInts>(scene.config, "hot_plate_temp", std::vector<int>{ 0 });
    scene.print.is_uvl_printer = true;
    const StringObjectException result = scene.validate();
    EXPECT_EQ(result.message, "Plate 1: High Temp Plate does not support filament 1\n");
    EXPECT_EQ(result.type, 1);
    EXPECT_EQ(result.params, (std::vector<std::string>{ "1", "High Temp Plate", "1" }));

    set<ConfigOptionInts>(scene.config, "hot_plate_temp", std::vector<int>{ 60 });
    EXPECT_TRUE(scene.validate().message.empty());
}

TEST(PrintValidate, MixedTemperatureFilamentsOnOneNozzleByLayerOnly)
{
    set_resources_path(std::string(ZINTRA_FIXTURE_DIR) + "/../../resources");
    for (const bool by_object : { false, true }) {
        ValidateScene scene;
        add_cube_object(scene.model)->instances.front()->set_offset(Vec3d(60., 0., 0.));
        scene.model.objects[1]->config.set("extruder", 2);
        set<ConfigOptionFloats>(scene.config, "filament_diameter", std::vector<double>{ 1.75, 1.75 });
        set<ConfigOptionStrings>(scene.config, "filament_type", std::vector<std::string>{ "PLA", "ABS" });
        set<ConfigOptionFloats>(scene.config, "nozzle_diameter", std::vector<double>{ 0.4 });
        if (by_object)
            set<ConfigOptionEnum<PrintSequence>>(scene.config, "print_sequence", psByObject);
        const StringObjectException result = scene.validate();
        EXPECT_EQ(result.type == 2, !by_object) << result.message;
        EXPECT_EQ(result.message.rfind("Can not print multiple filaments", 0) == 0, !by_object);
    }
}

TEST(PrintValidate, WarningsOnlyWithAHolder)
{
    ValidateScene scene;
    scene.model.objects[0]->add_volume(cube_mesh(2., 2., 2.), ModelVolumeType::SUPPORT_ENFORCER);
    set<ConfigOptionBool>(scene.config, "enable_support", false);
    StringObjectException warning;
    EXPECT_TRUE(scene.validate(&warning).message.empty());
    EXPECT_EQ(warning.message, "Support enforcers are used but support is not enabled. Please enable support.");
    EXPECT_EQ(warning.object, scene.print.get_object(0));

    ValidateScene jerk;
    set<ConfigOptionFloat>(jerk.config, "inner_wall_jerk", 1.);
    set<ConfigOptionFloat>(jerk.config, "default_jerk", 100.);
    StringObjectException low;
    EXPECT_TRUE(jerk.validate(&low).message.empty());
    EXPECT_EQ(low.opt_key, "inner_wall_jerk");
    EXPECT_TRUE(jerk.validate(nullptr).message.empty());
}

} // namespace
