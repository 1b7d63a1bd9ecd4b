#include "DynamicPrintConfigTestSupport.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfig.hpp"
#include "config/PrintConfigValidate.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <map>
#include <string>

using namespace Zintra;

namespace {

using Messages = std::map<std::string, std::string>;

struct ValidationCase
{
    const char                        *name;
    std::map<std::string, std::string> values;
    bool                               from_command_line;
    std::string                        key;
    std::string                        message; // empty: the key must have no message
};

class ValidationCases : public testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationCases, RecordsTheMessageUnderItsKey)
{
    const ValidationCase &c        = GetParam();
    const Messages        messages = config_of(c.values).validate(c.from_command_line);
    if (c.message.empty()) {
        EXPECT_EQ(messages.count(c.key), 0u);
    } else {
        ASSERT_EQ(messages.count(c.key), 1u);
        EXPECT_EQ(messages.at(c.key), c.message);
    }
}

const std::string spiral = "Invalid value when spiral vase mode is enabled: ";
const std::string only_supported =
    "--use-firmware-retraction is only supported by Klipper, Marlin, Smoothie, RepRapFirmware, Repetier and Machinekit "
    "firmware";

INSTANTIATE_TEST_SUITE_P(
    FullPrintConfig, ValidationCases,
    testing::Values(
        ValidationCase{"zero_layer_height", {{"layer_height", "0"}}, false, "layer_height", "invalid value 0.000000"},
        ValidationCase{"negative_first_layer", {{"initial_layer_print_height", "-0.2"}}, false,
                       "initial_layer_print_height", "invalid value -0.200000"},
        ValidationCase{"thin_filament", {{"filament_diameter", "0.5,1.75"}}, false, "filament_diameter",
                       "invalid value 0.5,1.75"},
        ValidationCase{"tiny_nozzle", {{"nozzle_diameter", "0.004"}}, false, "nozzle_diameter", "invalid value 0.004"},
        ValidationCase{"negative_walls", {{"wall_loops", "-1"}}, false, "wall_loops", "invalid value -1"},
        ValidationCase{"negative_skirt", {{"skirt_height", "-2"}}, false, "skirt_height", "invalid value -2"},
        ValidationCase{"zero_bridge_flow", {{"bridge_flow", "0"}}, false, "bridge_flow", "invalid value 0.000000"},
        ValidationCase{"zero_nozzle_height", {{"nozzle_height", "0"}}, false, "nozzle_height",
                       "invalid value 0.000000"},
        ValidationCase{"zero_flow_ratio", {{"filament_flow_ratio", "1,0"}}, false, "filament_flow_ratio",
                       "invalid value 1,0"},
        ValidationCase{"firmware_retraction_flavour_wins",
                       {{"use_firmware_retraction", "1"}, {"gcode_flavor", "sailfish"}, {"wipe", "1"}}, false,
                       "use_firmware_retraction", only_supported},
        ValidationCase{"firmware_retraction_no_extrusion",
                       {{"use_firmware_retraction", "1"}, {"gcode_flavor", "no-extrusion"}, {"wipe", "0"}}, false,
                       "use_firmware_retraction", only_supported},
        ValidationCase{"firmware_retraction_with_wipe",
                       {{"use_firmware_retraction", "1"}, {"gcode_flavor", "klipper"}, {"wipe", "0,1"}}, false,
                       "use_firmware_retraction", "--use-firmware-retraction is not compatible with --wipe"},
        ValidationCase{"firmware_retraction_machinekit",
                       {{"use_firmware_retraction", "1"}, {"gcode_flavor", "machinekit"}, {"wipe", "0"}}, false,
                       "use_firmware_retraction", ""},
        ValidationCase{"spiral_walls_command_line", {{"spiral_mode", "1"}, {"wall_loops", "3"}}, true, "wall_loops",
                       spiral + "3"},
        ValidationCase{"spiral_walls_window", {{"spiral_mode", "1"}, {"wall_loops", "3"}}, false, "wall_loops", ""},
        ValidationCase{"spiral_negative_walls_keep_first", {{"spiral_mode", "1"}, {"wall_loops", "-1"}}, true,
                       "wall_loops", "invalid value -1"},
        ValidationCase{"spiral_infill", {{"spiral_mode", "1"}, {"sparse_infill_density", "15%"}}, true,
                       "sparse_infill_density", spiral + "15.000000"},
        ValidationCase{"spiral_support", {{"spiral_mode", "1"}, {"enable_support", "1"}}, true, "enable_support",
                       spiral + "1"},
        ValidationCase{"too_wide_outer_wall", {{"nozzle_diameter", "0.4"}, {"outer_wall_line_width", "1.1"}}, false,
                       "outer_wall_line_width", "too large line width 1.100000"},
        ValidationCase{"limit_width_passes", {{"nozzle_diameter", "0.4"}, {"outer_wall_line_width", "1.0"}}, false,
                       "outer_wall_line_width", ""},
        ValidationCase{"too_wide_percentage", {{"nozzle_diameter", "0.4"}, {"support_line_width", "300%"}}, false,
                       "support_line_width", "too large line width 1.200000"},
        ValidationCase{"largest_nozzle_counts", {{"nozzle_diameter", "0.2,0.6"}, {"inner_wall_line_width", "1.2"}},
                       false, "inner_wall_line_width", ""},
        ValidationCase{"empty_nozzle_list_absolute", {{"nozzle_diameter", ""}, {"top_surface_line_width", "0.4"}},
                       false, "top_surface_line_width", "too large line width 0.400000"},
        ValidationCase{"empty_nozzle_list_percentage", {{"nozzle_diameter", ""}, {"top_surface_line_width", "100%"}},
                       false, "top_surface_line_width", ""},
        ValidationCase{"empty_nozzle_list_no_diameter_message", {{"nozzle_diameter", ""}}, false, "nozzle_diameter",
                       ""},
        ValidationCase{"int_out_of_range", {{"wall_loops", "1001"}}, false, "wall_loops", "1001 not in range [0,1000]"}),
    [](const testing::TestParamInfo<ValidationCase> &info) { return std::string(info.param.name); });

TEST(PrintConfigValidate, DefaultsAreValid)
{
    EXPECT_EQ(validate_full_print_config(FullPrintConfig::defaults(), true), Messages{});
    EXPECT_EQ(DynamicPrintConfig().validate(true), Messages{});
}

TEST(PrintConfigValidate, ResinConfigurationIsNotChecked)
{
    EXPECT_EQ(config_of({{"printer_technology", "SLA"}, {"layer_height", "0"}}).validate(true), Messages{});
    EXPECT_EQ(config_of({{"printer_technology", "FFF"}, {"layer_height", "0"}}).validate(true).count("layer_height"),
              1u);
}

TEST(PrintConfigValidate, MessagesAreOrderedByKeyAndLeaveTheInputAlone)
{
    const DynamicPrintConfig config = config_of({{"nozzle_height", "0"}, {"bridge_flow", "0"}, {"layer_height", "0"}});
    const Messages           messages = config.validate();
    std::vector<std::string> keys;
    for (const auto &entry : messages)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"bridge_flow", "layer_height", "nozzle_height"}));
    EXPECT_EQ(config.option_keys().size(), 3u);
}

TEST(PrintConfigValidate, RangeCheckCoversListsAndFloats)
{
    FullPrintConfig config;
    const ConfigOptionDef *def = print_option_defs().find("nozzle_temperature");
    ASSERT_NE(def, nullptr);
    ASSERT_LT(def->max, INT_MAX);
    config.nozzle_temperature.values = {210, def->max + 1};
    const Messages messages = validate_full_print_config(config, false);
    ASSERT_EQ(messages.count("nozzle_temperature"), 1u);
    EXPECT_EQ(messages.at("nozzle_temperature"), "210," + std::to_string(def->max + 1) + " not in range [" +
                                                     std::to_string(def->min) + "," + std::to_string(def->max) + "]");
}

// A global locale whose decimal separator is a comma, for both the C library
// and the C++ streams; restores the previous locales on exit.
class CommaLocale
{
public:
    CommaLocale() : m_previous_cpp(std::locale())
    {
        const char *previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous_c         = previous != nullptr ? previous : "C";
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                m_c_comma = true;
                break;
            }
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    ~CommaLocale()
    {
        std::locale::global(m_previous_cpp);
        std::setlocale(LC_NUMERIC, m_previous_c.c_str());
    }
    bool c_library_uses_comma() const { return m_c_comma; }

private:
    struct CommaPunct : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    std::locale m_previous_cpp;
    std::string m_previous_c;
    bool        m_c_comma = false;
};

TEST(PrintConfigValidate, NumbersUseADecimalPointInACommaLocale)
{
    DynamicPrintConfig config = config_of({{"layer_height", "-0.5"}, {"nozzle_diameter", "0.4"},
                                           {"outer_wall_line_width", "1.25"}});
    CommaLocale comma;
    const Messages messages = config.validate();
    EXPECT_EQ(messages.at("layer_height"), "invalid value -0.500000");
    EXPECT_EQ(messages.at("outer_wall_line_width"), "too large line width 1.250000");
    if (!comma.c_library_uses_comma())
        GTEST_SKIP() << "no comma locale installed for the C library; only the C++ stream locale was checked";
}

} // namespace
