#include "DynamicPrintConfigTestSupport.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfig.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Zintra;

namespace {

struct SizingCase
{
    const char                        *name;
    std::map<std::string, std::string> before;
    unsigned int                       count;
    std::map<std::string, std::string> after;
};

class ExtruderSizingCases : public testing::TestWithParam<SizingCase> {};

TEST_P(ExtruderSizingCases, ResizesHeldLists)
{
    DynamicPrintConfig config = config_of(GetParam().before);
    config.resize_extruder_options(GetParam().count);
    for (const auto &[key, expected] : GetParam().after)
        EXPECT_EQ(config.option_to_text(key), expected) << key;
    EXPECT_EQ(config.option_keys().size(), GetParam().before.size());
}

INSTANTIATE_TEST_SUITE_P(
    DynamicPrintConfig, ExtruderSizingCases,
    testing::Values(
        SizingCase{"grow_from_first_value",
                   {{"nozzle_diameter", "0.4,0.6"}, {"retraction_length", "0.8"}},
                   3,
                   {{"nozzle_diameter", "0.4,0.6,0.4"}, {"retraction_length", "0.8,0.8,0.8"}}},
        SizingCase{"shrink", {{"nozzle_diameter", "0.4,0.6,0.8"}, {"wipe", "1,0,0"}}, 1,
                   {{"nozzle_diameter", "0.4"}, {"wipe", "1"}}},
        SizingCase{"empty_list_takes_the_default", {{"retraction_speed", ""}}, 2, {{"retraction_speed", "30,30"}}},
        SizingCase{"zero_empties", {{"z_hop", "0.4,0.2"}}, 0, {{"z_hop", ""}}},
        SizingCase{"default_filament_profile_keeps_length",
                   {{"default_filament_profile", "a;b"}, {"nozzle_diameter", "0.4"}},
                   4,
                   {{"default_filament_profile", "a;b"}, {"nozzle_diameter", "0.4,0.4,0.4,0.4"}}},
        SizingCase{"colours_follow_the_extruders",
                   {{"extruder_colour", "#FF0000"}, {"single_extruder_multi_material", "0"}},
                   2,
                   {{"extruder_colour", "#FF0000;#FF0000"}}},
        SizingCase{"single_extruder_multi_material_keeps_colours",
                   {{"extruder_colour", "#FF0000"}, {"single_extruder_multi_material", "1"}, {"wipe", "0"}},
                   4,
                   {{"extruder_colour", "#FF0000"}, {"wipe", "0,0,0,0"}}},
        SizingCase{"unrelated_keys_untouched", {{"layer_height", "0.2"}}, 3, {{"layer_height", "0.2"}}}),
    [](const testing::TestParamInfo<SizingCase> &info) { return std::string(info.param.name); });

TEST(ExtruderSizing, EmptyDefaultsPadFromTheFullPrintDefaults)
{
    DynamicPrintConfig config = config_of({{"retraction_speed", ""}});
    config.resize_extruder_options(1);
    EXPECT_EQ(config.option_to_text("retraction_speed"), FullPrintConfig::defaults().option_to_text("retraction_speed"));
}

TEST(FilamentSizing, TheFilamentKeyListIsEmptySoNothingChanges)
{
    ASSERT_TRUE(print_option_defs().filament_option_keys.empty());
    DynamicPrintConfig config = config_of({{"filament_diameter", "1.75"}, {"retraction_length", "0.8"}});
    config.resize_filament_options(3);
    EXPECT_EQ(config.option_to_text("filament_diameter"), "1.75");
    EXPECT_EQ(config.option_to_text("retraction_length"), "0.8");
}

} // namespace
