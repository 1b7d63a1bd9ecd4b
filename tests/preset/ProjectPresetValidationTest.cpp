#include "preset/PresetBundle.hpp"

#include "PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {
namespace {

struct ProjectCase
{
    const char *name;
    const char *printer;
    const char *filaments;
    const char *inherits;
    const char *differences; // absent when null
    int         expected;
    std::set<std::string> reported;
};

TEST(ProjectPresetValidation, ResultsFollowTheSystemParentsAndGcodeChanges)
{
    PresetBundle bundle;
    bundle.printers.load_preset("", "Sys Printer", bundle.printers.preset(0).config, false).is_system = true;
    for (const char *name : {"Sys PLA", "Sys PETG"})
        bundle.filaments.load_preset("", name, bundle.filaments.preset(0).config, false).is_system = true;

    const ProjectCase cases[] = {
        {"gcode changed", "Sys Printer", "Sys PLA;Sys PETG", ";;;", ";;layer_height;machine_start_gcode", 3,
         {"machine_start_gcode"}},
        {"own printer", "Mine", "Sys PLA;Sys PETG", ";;;", ";;;machine_start_gcode", 1, {"Mine"}},
        {"printer and filament", "Mine", "Sys PLA;My PLA", ";;;", nullptr, 2, {"Mine", "My PLA"}},
        {"child of system", "Mine", "Sys PLA;My PLA", ";;Sys PETG;Sys Printer", nullptr, 0, {}},
        {"no differences", "Sys Printer", "Sys PLA;Sys PETG", ";;;", nullptr, 0, {}},
        {"print entry ignored", "Sys Printer", "Sys PLA;Sys PETG", ";;;", "machine_start_gcode;;;", 0, {}},
    };
    for (const ProjectCase &c : cases) {
        DynamicPrintConfig config;
        set_option_text(config, "printer_settings_id", c.printer);
        set_option_text(config, "filament_settings_id", c.filaments);
        set_option_text(config, "inherits_group", c.inherits);
        set_option_text(config, "filament_diameter", "1.75,1.75");
        if (c.differences != nullptr)
            set_option_text(config, "different_settings_to_system", c.differences);
        std::set<std::string> reported;
        EXPECT_EQ(bundle.validate_presets("project.3mf", config, reported), c.expected) << c.name;
        EXPECT_EQ(reported, c.reported) << c.name;
    }

    DynamicPrintConfig empty;
    std::set<std::string> reported;
    EXPECT_EQ(bundle.validate_presets("empty.3mf", empty, reported), 1);
    EXPECT_NE(empty.find_option("inherits_group"), nullptr);
}

TEST(ProjectPresetValidation, VendorTestsAndCustomVendor)
{
    PresetBundle bundle;
    bundle.vendors["UVL"].models.emplace_back();
    bundle.vendors["UVL"].models.back().name = "U1";
    DynamicPrintConfig &printer = bundle.printers.get_edited_preset().config;
    set_option_text(printer, "printer_model", "U1");
    EXPECT_EQ(bundle.is_uvl_vendor(), 3);
    EXPECT_TRUE(bundle.use_uvl_network());
    EXPECT_TRUE(bundle.use_uvl_device_tab());

    set_option_text(printer, "uvl_use_printhost", "1");
    EXPECT_FALSE(bundle.use_uvl_network());
    EXPECT_TRUE(bundle.use_uvl_device_tab());
    set_option_text(printer, "print_host_webui", "http://printer.local");
    EXPECT_FALSE(bundle.use_uvl_device_tab());

    bundle.vendors["Zed"].models = bundle.vendors["UVL"].models;
    EXPECT_EQ(bundle.is_uvl_vendor(), 0) << "a later vendor with the model decides";
    EXPECT_FALSE(bundle.use_uvl_device_tab());

    for (const char *variant : {"0.4", "0.6"}) {
        DynamicPrintConfig config = bundle.printers.preset(0).config;
        set_option_text(config, "printer_model", "Home");
        set_option_text(config, "printer_variant", variant);
        bundle.printers.load_preset("", std::string("Home ") + variant, config, false);
    }
    const VendorProfile custom = bundle.make_custom_vendor_profile();
    EXPECT_EQ(custom.id, "Custom");
    ASSERT_EQ(custom.models.size(), 1u);
    EXPECT_EQ(custom.models[0].variants.size(), 2u);
    EXPECT_NE(custom.models[0].find_variant("0.6"), nullptr);
    EXPECT_EQ(custom.models[0].find_variant("0.8"), nullptr);

    EXPECT_EQ(bundle.get_preset_name_by_alias(Preset::Type::Printer, "Alias"), "Alias");
    std::map<std::string, std::string> values;
    EXPECT_EQ(bundle.get_differed_values_to_update(Preset(Preset::Type::SlaPrint, "x"), values), -1);
    EXPECT_EQ(bundle.get_preset_differed_for_save(Preset(Preset::Type::SlaMaterial, "x")), nullptr);
}

} // namespace
} // namespace Zintra::test
