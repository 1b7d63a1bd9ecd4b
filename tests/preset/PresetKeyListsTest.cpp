#include "preset/PresetKeyLists.hpp"

#include "config/PrintOptionDefs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Zintra {
namespace {

struct KeyListCase
{
    const char                *name;
    const t_config_option_keys *keys;
    size_t                     size;
    const char                *first;
    const char                *last;
};

const KeyListCase key_lists[] = {
    {"print", &preset_print_options, 270, "layer_height", "interlocking_beam_width"},
    {"filament", &preset_filament_options, 95, "default_filament_colour", "idle_temperature"},
    {"machine_limits", &preset_machine_limits_options, 17, "machine_max_acceleration_extruding",
     "machine_max_jerk_e"},
    {"printer", &preset_printer_options, 85, "printer_technology", "retraction_distances_when_cut"},
    {"sla_print", &preset_sla_print_options, 43, "layer_height", "inherits"},
    {"sla_material", &preset_sla_material_options, 21, "material_colour", "inherits"},
    {"sla_printer", &preset_sla_printer_options, 28, "printer_technology", "inherits"},
    {"physical_printer", &physical_printer_options, 14, "preset_name", "printhost_ssl_ignore_revoke"},
};

class PresetKeyList : public testing::TestWithParam<KeyListCase>
{};

TEST_P(PresetKeyList, SizeEndsAndNoRepeats)
{
    const KeyListCase &list = GetParam();
    ASSERT_EQ(list.keys->size(), list.size);
    EXPECT_EQ(list.keys->front(), list.first);
    EXPECT_EQ(list.keys->back(), list.last);
    EXPECT_EQ(std::set<std::string>(list.keys->begin(), list.keys->end()).size(), list.size);
}

// Catches misspelt keys: each must name a defined option.
TEST_P(PresetKeyList, EveryKeyIsADefinedOption)
{
    for (const std::string &key : *GetParam().keys)
        EXPECT_NE(print_option_defs().find(key), nullptr) << key;
}

INSTANTIATE_TEST_SUITE_P(Lists, PresetKeyList, testing::ValuesIn(key_lists),
                         [](const testing::TestParamInfo<KeyListCase> &info) { return std::string(info.param.name); });

TEST(PresetKeyLists, ComposedPrinterListKeepsOrderAndRepeats)
{
    const t_config_option_keys &composed = composed_printer_options();
    ASSERT_EQ(composed.size(), 127u);
    EXPECT_EQ(composed.front(), "printer_technology");
    EXPECT_EQ(composed[85], "machine_max_acceleration_extruding");
    EXPECT_EQ(composed[102], "nozzle_diameter");
    EXPECT_EQ(composed.back(), "long_retractions_when_cut");
    EXPECT_TRUE(std::equal(preset_printer_options.begin(), preset_printer_options.end(), composed.begin()));
    for (const char *key : {"z_hop_types", "travel_slope", "retract_lift_enforce", "retraction_distances_when_cut",
                            "long_retractions_when_cut"})
        EXPECT_EQ(std::count(composed.begin(), composed.end(), key), 2) << key;
    EXPECT_EQ(&composed_printer_options(), &composed);
}

// The print-host keys of the physical printer: eleven in the fused-filament
// printer list, none in the resin printer list.
TEST(PresetKeyLists, PrintHostKeysBelongToFusedFilamentPrinters)
{
    const t_config_option_keys host_keys(physical_printer_options.begin() + 3, physical_printer_options.end());
    ASSERT_EQ(host_keys.size(), 11u);
    for (const std::string &key : host_keys) {
        EXPECT_EQ(std::count(preset_printer_options.begin(), preset_printer_options.end(), key), 1) << key;
        EXPECT_EQ(std::count(preset_sla_printer_options.begin(), preset_sla_printer_options.end(), key), 0) << key;
    }
}

} // namespace
} // namespace Zintra
