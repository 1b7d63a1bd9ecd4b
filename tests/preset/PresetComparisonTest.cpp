#include "preset/PresetComparison.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

DynamicConfig preset_config(const std::string &print_settings_id, int wall_loops)
{
    DynamicConfig config;
    config.set_key_value("print_settings_id", std::make_unique<ConfigOptionString>(print_settings_id));
    config.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(wall_loops));
    return config;
}

TEST(PresetComparison, SettingsIdsAreLeftOut)
{
    const DynamicConfig a = preset_config("Fine", 2), b = preset_config("Coarse", 2), c = preset_config("Fine", 3);
    EXPECT_FALSE(presets_differ(&a, &b));
    EXPECT_TRUE(presets_differ(&a, &c));
    EXPECT_FALSE(presets_differ(&a, nullptr));
    EXPECT_FALSE(presets_differ(nullptr, &c));
}

TEST(PresetComparison, OnlyCompatibilityKeysCountOnOneSide)
{
    const DynamicConfig a = preset_config("A", 2);
    DynamicConfig extra = preset_config("A", 2);
    extra.set_key_value("sparse_infill_density", std::make_unique<ConfigOptionInt>(15));
    EXPECT_FALSE(presets_differ(&a, &extra));
    for (const char *key : {"compatible_printers", "compatible_prints"}) {
        DynamicConfig with_key = preset_config("A", 2);
        with_key.set_key_value(key, std::make_unique<ConfigOptionString>(""));
        EXPECT_TRUE(presets_differ(&a, &with_key)) << key;
        EXPECT_TRUE(presets_differ(&with_key, &a)) << key;
    }
}

TEST(PresetComparison, OptionsOfDifferentTypesDiffer)
{
    const DynamicConfig a = preset_config("A", 2);
    DynamicConfig b;
    b.set_key_value("wall_loops", std::make_unique<ConfigOptionString>("2"));
    EXPECT_TRUE(presets_differ(&a, &b));
}

TEST(PresetComparison, DeepDiffReportsListElements)
{
    DynamicConfig current, reference;
    const auto floats = [](std::vector<double> v) { return std::make_unique<ConfigOptionFloats>(std::move(v)); };
    current.set_key_value("nozzle_diameter", floats({0.4, 0.6}));
    reference.set_key_value("nozzle_diameter", floats({0.4}));
    current.set_key_value("retraction_length", floats({0.8, 0.8}));
    reference.set_key_value("retraction_length", floats({0.8}));
    current.set_key_value("z_hop", floats({0.2, 0.3}));
    reference.set_key_value("z_hop", floats({}));
    current.set_key_value("printable_area", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{{0, 0}, {1, 1}}));
    reference.set_key_value("printable_area", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{{0, 0}}));
    current.set_key_value("default_filament_profile", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"a"}));
    reference.set_key_value("default_filament_profile", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"b"}));
    current.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(3));
    reference.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(2));
    current.set_key_value("only_here", std::make_unique<ConfigOptionInt>(1));
    current.set_key_value("wipe", std::make_unique<ConfigOptionBools>(std::vector<unsigned char>{0, 1}));
    reference.set_key_value("wipe", std::make_unique<ConfigOptionBools>(std::vector<unsigned char>{0, 0}));
    EXPECT_EQ(deep_diff(current, reference),
              (t_config_option_keys{"nozzle_diameter#1", "printable_area", "wall_loops", "wipe#1", "z_hop#0", "z_hop#1"}));
}

TEST(PresetComparison, DeepDiffListsFloatsOrPercentsWhole)
{
    DynamicConfig current, reference;
    current.set_key_value("x", std::make_unique<ConfigOptionFloatsOrPercents>(std::vector<FloatOrPercent>{{1., false}}));
    reference.set_key_value("x", std::make_unique<ConfigOptionFloatsOrPercents>(std::vector<FloatOrPercent>{{2., false}}));
    EXPECT_EQ(deep_diff(current, reference), (t_config_option_keys{"x"}));
}

TEST(PresetComparison, DirtyOptionsCountOneSidedCompatibilityLists)
{
    Preset edited(Preset::Type::Print, "E"), stored(Preset::Type::Print, "S");
    edited.config.set_key_value("print_settings_id", std::make_unique<ConfigOptionString>("E"));
    stored.config.set_key_value("print_settings_id", std::make_unique<ConfigOptionString>("S"));
    EXPECT_FALSE(presets_differ(&edited, &stored));
    EXPECT_EQ(PresetCollection::dirty_options(&edited, &stored, false), (std::vector<std::string>{"print_settings_id"}));
    EXPECT_TRUE(PresetCollection::dirty_options_ignoring(&edited, &stored, true, {"print_settings_id"}).empty());

    edited.config.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>());
    EXPECT_TRUE(presets_differ(&edited, &stored));
    EXPECT_EQ(PresetCollection::dirty_options(&edited, &stored, true),
              (std::vector<std::string>{"print_settings_id", "compatible_printers"}));
    EXPECT_TRUE(PresetCollection::dirty_options(nullptr, &stored, true).empty());
}

TEST(PresetComparison, UpdateDirtyReportsOnlyChanges)
{
    auto collection = test::make_collection(Preset::Type::Print);
    collection->load_preset("", "Mine", collection->preset(0).config, true);
    EXPECT_FALSE(collection->update_dirty());
    collection->get_edited_preset().config.opt_int("wall_loops") += 1;
    EXPECT_TRUE(collection->update_dirty());
    EXPECT_TRUE(collection->get_selected_preset().is_dirty);
    collection->get_edited_preset().config.opt_int("wall_loops") += 1;
    EXPECT_FALSE(collection->update_dirty());
    collection->get_edited_preset().config.opt_int("wall_loops") -= 2;
    EXPECT_TRUE(collection->update_dirty());
    EXPECT_FALSE(collection->get_edited_preset().is_dirty);
}

} // namespace
} // namespace Zintra
