#include "preset/PresetBundle.hpp"

#include "PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {
namespace {

TEST(BundleMaintenance, ResetKeepsSlotsOrSeedsOne)
{
    PresetBundle bundle;
    bundle.vendors["Acme"];
    bundle.filaments.load_preset("", "F1", bundle.filaments.preset(0).config, true);
    bundle.filament_presets = {"F1", "F1", "F1"};
    bundle.reset_collections(false);
    EXPECT_TRUE(bundle.vendors.empty());
    EXPECT_EQ(bundle.filaments.size(), 1u);
    EXPECT_EQ(bundle.filament_presets.size(), 3u);

    bundle.filament_presets.clear();
    bundle.reset_collections(false);
    EXPECT_EQ(bundle.filament_presets, std::vector<std::string>{"Default Filament"});
}

TEST(BundleMaintenance, DroppingProjectPresetsReselectsTheirParents)
{
    PresetBundle bundle;
    DynamicPrintConfig base = bundle.printers.preset(0).config;
    set_option_text(base, "single_extruder_multi_material", "0");
    bundle.printers.load_preset("", "Base", base, false);
    DynamicPrintConfig embedded = base;
    set_option_text(embedded, "inherits", "Base");
    set_option_text(embedded, "default_filament_profile", "Kept PLA");
    bundle.printers.load_preset("", "Project printer", embedded, true).is_project_embedded = true;
    bundle.filaments.load_preset("", "Kept PLA", bundle.filaments.preset(0).config, false);
    bundle.filaments.load_preset("", "Project PLA", bundle.filaments.preset(0).config, false).is_project_embedded = true;
    bundle.filament_presets = {"Project PLA", "Kept PLA"};

    bundle.drop_project_embedded_presets();
    EXPECT_EQ(bundle.printers.get_selected_preset_name(), "Base");
    EXPECT_EQ(bundle.filaments.find_preset("Project PLA"), nullptr);
    // "Base" lists no default filament, so the first visible filament steps in.
    const size_t first_visible = bundle.filaments.first_visible_index();
    EXPECT_EQ(bundle.filament_presets,
              (std::vector<std::string>{bundle.filaments.preset(first_visible).name, "Kept PLA"}));
}

TEST(BundleMaintenance, CalibrationFilamentsSuitTheChosenPrinter)
{
    PresetBundle bundle;
    bundle.printers.load_preset("", "Lab", bundle.printers.preset(0).config, false);
    DynamicPrintConfig only_office = bundle.filaments.preset(0).config;
    set_option_text(only_office, "compatible_printers", "Office");
    bundle.filaments.load_preset("", "Office PLA", only_office, false);
    bundle.filaments.load_preset("", "Any PLA", bundle.filaments.preset(0).config, false);

    bundle.set_calibration_printer("Lab");
    ASSERT_NE(bundle.calibration_printer, nullptr);
    EXPECT_EQ(bundle.calibration_printer->name, "Lab");
    ASSERT_EQ(bundle.calibration_filaments.size(), 1u);
    EXPECT_EQ((*bundle.calibration_filaments.begin())->name, "Any PLA");

    bundle.set_calibration_printer("Nobody");
    EXPECT_EQ(bundle.calibration_printer, nullptr);
    EXPECT_EQ(bundle.calibration_filaments.size(), 1u) << "the edited printer is judged instead";
    bundle.set_calibration_printer("");
    EXPECT_TRUE(bundle.calibration_filaments.empty());
}

TEST(BundleMaintenance, DefaultPresetsStayVisibleWhileSelected)
{
    PresetBundle bundle;
    bundle.suppress_default_presets(false);
    bundle.suppress_default_presets(true);
    EXPECT_TRUE(bundle.prints.preset(0).is_visible);
}

} // namespace
} // namespace Zintra::test
