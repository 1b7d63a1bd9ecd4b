#include "preset/PresetComparison.hpp"

#include "config/ConfigOptionSingle.hpp"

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

} // namespace
} // namespace Zintra
