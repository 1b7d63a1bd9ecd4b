#include "config/CliOptionDefs.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfigLegacy.hpp"
#include "ExceptionMessage.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Zintra;

namespace {

struct LegacyCase
{
    const char *key;
    const char *value;
    const char *new_key; // empty: dropped
    const char *new_value;
};

const LegacyCase legacy_cases[] = {
    {"enable_wipe_tower", "1", "enable_prime_tower", "1"},
    {"wiping_volume", "45", "prime_volume", "45"},
    {"support_material_interface_extruder", "2", "support_interface_filament", "2"},
    {"initial_layer_speed", "50%", "", ""},
    {"initial_layer_speed", "30", "initial_layer_speed", "30"},
    {"support_object_xy_distance", "5%", "", ""},
    {"timelapse_type", "2", "timelapse_type", "0"},
    {"timelapse_type", "1", "timelapse_type", "1"},
    {"timelapse_no_toolhead", "1", "timelapse_type", "1"},
    {"support_type", "normal", "support_type", "normal(manual)"},
    {"support_type", "tree", "support_type", "tree(manual)"},
    {"support_type", "hybrid(auto)", "support_type", "tree(auto)"},
    {"support_type", "normal(auto)", "support_type", "normal(auto)"},
    {"support_base_pattern", "none", "support_base_pattern", "hollow"},
    {"overhang_fan_threshold", "5%", "overhang_fan_threshold", "10%"},
    {"wall_infill_order", "infill/outer wall/inner wall", "wall_sequence", "outer wall/inner wall"},
    {"wall_infill_order", "inner wall/outer wall/infill", "wall_sequence", "inner wall/outer wall"},
    {"wall_infill_order", "inner-outer-inner wall/infill", "wall_sequence", "inner-outer-inner wall"},
    {"wall_infill_order", "outer wall/inner wall", "wall_sequence", "outer wall/inner wall"},
    {"ensure_vertical_shell_thickness", "1", "ensure_vertical_shell_thickness", "ensure_all"},
    {"ensure_vertical_shell_thickness", "0", "ensure_vertical_shell_thickness", "ensure_moderate"},
    {"cooling", "1", "slow_down_for_layer_cooling", "1"},
    {"sparse_infill_anchor", "400%", "infill_anchor", "400%"},
    {"thumbnail_size", "300x300", "thumbnails", "300x300"},
    {"top_one_wall_type", "none", "", ""},
    {"top_one_wall_type", "topmost", "only_one_wall_top", "1"},
    {"ironing_direction", "30", "ironing_angle", "30"},
    {"counterbole_hole_bridging", "none", "counterbore_hole_bridging", "none"},
    {"draft_shield", "limited", "draft_shield", "disabled"},
    {"overhang_speed_classic", "1", "overhang_speed_classic", "0"},
    {"tree_support_with_infill", "1", "", ""},
    {"bed_temperature", "60", "", ""},
    {"no_such_option", "1", "", ""},
    {"", "1", "", "1"},
    {"layer_height", "0.2", "layer_height", "0.2"},
    {"different_settings_to_system", "\"enable_wipe_tower;layer_height;not_an_option\"", "different_settings_to_system",
     "\"enable_prime_tower;layer_height;\""},
    {"different_settings_to_system", "cooling;wall_loops", "different_settings_to_system",
     "slow_down_for_layer_cooling;wall_loops"},
    // An old key inside a longer current key is left alone.
    {"different_settings_to_system", "fan_cooling_layer_time;cooling", "different_settings_to_system",
     "fan_cooling_layer_time;slow_down_for_layer_cooling"},
    {"different_settings_to_system", "g0;\"scale\"", "different_settings_to_system", ";\"\""},
};

} // namespace

TEST(PrintConfigLegacy, TranslatesKeysAndValues)
{
    for (const LegacyCase &c : legacy_cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        std::string key = c.key, value = c.value;
        translate_legacy_print_option(key, value);
        EXPECT_EQ(key, c.new_key);
        if (!key.empty() || std::string(c.key).empty()) {
            EXPECT_EQ(value, c.new_value);
        }
    }
}

TEST(PrintConfigLegacy, ConfigurationsTranslateWhenSetFromText)
{
    DynamicPrintConfig config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("enable_wipe_tower", "1", context);
    config.set_from_text("support_type", "hybrid(auto)", context);
    EXPECT_EQ(config.option_to_text("enable_prime_tower"), "1");
    EXPECT_EQ(config.option_to_text("support_type"), "tree(auto)");
    EXPECT_EQ(config.find_option("enable_wipe_tower"), nullptr);

    std::string key = "scale", value = "2";
    DynamicPrintAndCLIConfig cli;
    cli.translate_legacy_option(key, value);
    EXPECT_EQ(key, "scale");
    config.translate_legacy_option(key, value);
    EXPECT_EQ(key, "");
    key = "enable_wipe_tower";
    cli.translate_legacy_option(key, value);
    EXPECT_EQ(key, "enable_prime_tower");
}

TEST(PrintConfigLegacy, PurgeMatrixFlag)
{
    struct Case
    {
        std::vector<double> matrix;
        bool                custom;
    };
    const Case cases[] = {{{0, 140, 140, 0}, false}, {{0, 141, 140, 0}, true}, {{}, false}, {{5, 140, 140, 9}, false}};
    for (const Case &c : cases) {
        DynamicPrintConfig config;
        config.set_key_value("wiping_volumes_matrix", std::make_unique<ConfigOptionFloats>(c.matrix));
        config.convert_legacy_combined_options();
        const ConfigOption *flag = config.find_option("wiping_volumes_use_custom_matrix");
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->getBool(), c.custom);
    }
    DynamicPrintConfig kept;
    kept.set_key_value("wiping_volumes_matrix", std::make_unique<ConfigOptionFloats>(std::vector<double>{0, 141, 140, 0}));
    kept.set_key_value("wiping_volumes_use_custom_matrix", std::make_unique<ConfigOptionBool>(false));
    kept.convert_legacy_combined_options();
    EXPECT_FALSE(kept.find_option("wiping_volumes_use_custom_matrix")->getBool());
    DynamicPrintConfig none;
    none.convert_legacy_combined_options();
    EXPECT_EQ(none.find_option("wiping_volumes_use_custom_matrix"), nullptr);
}

TEST(PrintConfigLegacy, ThumbnailListGetsItsFormats)
{
    DynamicPrintConfig config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("thumbnails", "300x300, 96x64/png", context);
    config.set_from_text("thumbnails_format", "JPG", context);
    config.convert_legacy_combined_options();
    EXPECT_EQ(config.option_to_text("thumbnails"), "300x300/JPG, 96x64/PNG");

    DynamicPrintConfig plain;
    plain.set_from_text("thumbnails", "50.5x20", context);
    plain.convert_legacy_combined_options();
    EXPECT_EQ(plain.option_to_text("thumbnails"), "50.5x20/PNG");

    for (const char *bad : {"0x300", "1000x20"}) {
        DynamicPrintConfig wrong;
        wrong.set_from_text("thumbnails", bad, context);
        wrong.set_key_value("wiping_volumes_matrix", std::make_unique<ConfigOptionFloats>(std::vector<double>{0, 141, 140, 0}));
        const std::string message = message_of([&] { wrong.convert_legacy_combined_options(); });
        EXPECT_EQ(message, std::string("\nInvalid value provided for parameter thumbnails: ") + bad +
                               "\n - Input value is out of range");
        EXPECT_EQ(wrong.option_to_text("thumbnails"), bad);
        EXPECT_EQ(wrong.find_option("wiping_volumes_use_custom_matrix"), nullptr);
    }
}
