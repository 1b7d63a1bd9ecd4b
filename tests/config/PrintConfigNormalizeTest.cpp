#include "config/ConfigOptionLists.hpp"
#include "DynamicPrintConfigTestSupport.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfig.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Zintra;

namespace {

std::string text_of(const DynamicPrintConfig &config, const std::string &key)
{
    const ConfigOption *opt = config.find_option(key);
    return opt != nullptr ? opt->serialize() : "<missing>";
}

struct NormalizeCase
{
    const char                        *name;
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after; // "<missing>" for an absent key
};

class NormalizeCases : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeCases, RewritesRelatedOptions)
{
    DynamicPrintConfig config = config_of(GetParam().before);
    config.normalize_fff_options();
    for (const auto &[key, expected] : GetParam().after)
        EXPECT_EQ(text_of(config, key), expected) << key;
}

INSTANTIATE_TEST_SUITE_P(
    DynamicPrintConfig, NormalizeCases,
    testing::Values(
        NormalizeCase{"extruder_sets_feature_filaments",
                      {{"extruder", "2"}},
                      {{"extruder", "<missing>"},
                       {"sparse_infill_filament", "2"},
                       {"wall_filament", "2"},
                       {"solid_infill_filament", "2"}}},
        NormalizeCase{"extruder_keeps_existing_filaments",
                      {{"extruder", "2"}, {"wall_filament", "3"}},
                      {{"sparse_infill_filament", "2"}, {"wall_filament", "3"}, {"solid_infill_filament", "2"}}},
        NormalizeCase{"extruder_zero_is_only_erased",
                      {{"extruder", "0"}},
                      {{"extruder", "<missing>"},
                       {"sparse_infill_filament", "<missing>"},
                       {"wall_filament", "<missing>"},
                       {"solid_infill_filament", "<missing>"}}},
        NormalizeCase{"solid_follows_sparse",
                      {{"sparse_infill_filament", "4"}},
                      {{"solid_infill_filament", "4"}}},
        NormalizeCase{"solid_kept",
                      {{"sparse_infill_filament", "4"}, {"solid_infill_filament", "1"}},
                      {{"solid_infill_filament", "1"}}},
        NormalizeCase{"spiral_creates_and_sets",
                      {{"spiral_mode", "1"}, {"retract_when_changing_layer", "1,1,0"}},
                      {{"retract_when_changing_layer", "0,0,0"},
                       {"wall_loops", "1"},
                       {"alternate_extra_wall", "0"},
                       {"top_shell_layers", "0"},
                       {"sparse_infill_density", "0%"}}},
        NormalizeCase{"spiral_clears_filament_overrides",
                      {{"spiral_mode", "1"}, {"filament_retract_when_changing_layer", "1,nil"}},
                      {{"filament_retract_when_changing_layer", "0,0"}}},
        NormalizeCase{"no_spiral_touches_nothing",
                      {{"spiral_mode", "0"}, {"wall_loops", "3"}},
                      {{"wall_loops", "3"}, {"sparse_infill_density", "<missing>"}}},
        NormalizeCase{"resolution_raised", {{"resolution", "0.0005"}}, {{"resolution", "0.001"}}},
        NormalizeCase{"resolution_kept", {{"resolution", "0.01"}}, {{"resolution", "0.01"}}},
        NormalizeCase{"resolution_not_created", {}, {{"resolution", "<missing>"}}}),
    [](const testing::TestParamInfo<NormalizeCase> &info) { return std::string(info.param.name); });

TEST(SplitAxisCorrections, FillsOnlyMissingAxes)
{
    DynamicPrintConfig config = config_of({{"relative_correction", "0.99,1.02"},
                                           {"material_correction", "1.1,1.2,1.3"},
                                           {"material_correction_y", "0.5"}});
    config.split_axis_corrections();
    EXPECT_EQ(text_of(config, "relative_correction_x"), "0.99");
    EXPECT_EQ(text_of(config, "relative_correction_y"), "0.99");
    EXPECT_EQ(text_of(config, "relative_correction_z"), "1.02");
    EXPECT_EQ(text_of(config, "material_correction_x"), "1.1");
    EXPECT_EQ(text_of(config, "material_correction_y"), "0.5");
    EXPECT_EQ(text_of(config, "material_correction_z"), "1.2");
}

TEST(SplitAxisCorrections, ShortOrMissingListsAddNothing)
{
    DynamicPrintConfig config = config_of({{"relative_correction", "0.99"}});
    config.split_axis_corrections();
    EXPECT_EQ(config.option_keys(), (t_config_option_keys{"relative_correction"}));
}

struct PrimeTowerCase
{
    const char                        *name;
    std::map<std::string, std::string> values;
    size_t                             objects;
    size_t                             filaments;
    std::vector<std::string>           changed;
    std::string                        tower_after;
};

class PrimeTowerCases : public testing::TestWithParam<PrimeTowerCase> {};

TEST_P(PrimeTowerCases, SwitchesTheTowerOffWhereUnused)
{
    const PrimeTowerCase &c      = GetParam();
    DynamicPrintConfig    config = config_of(c.values);
    EXPECT_EQ(config.update_prime_tower_for_print(c.objects, c.filaments), c.changed);
    EXPECT_EQ(text_of(config, "enable_prime_tower"), c.tower_after);
}

const std::map<std::string, std::string> tower_on = {{"enable_prime_tower", "1"},
                                                     {"independent_support_layer_height", "0"}};

std::map<std::string, std::string> with(std::map<std::string, std::string> values,
                                        const std::map<std::string, std::string> &more)
{
    values.insert(more.begin(), more.end());
    return values;
}

INSTANTIATE_TEST_SUITE_P(
    DynamicPrintConfig, PrimeTowerCases,
    testing::Values(
        PrimeTowerCase{"one_filament", tower_on, 1, 1, {"enable_prime_tower"}, "0"},
        PrimeTowerCase{"one_filament_smooth_timelapse", with(tower_on, {{"timelapse_type", "1"}}), 1, 1, {}, "1"},
        PrimeTowerCase{"by_object_one_object", with(tower_on, {{"print_sequence", "by object"}}), 1, 2, {}, "1"},
        PrimeTowerCase{"by_object_two_objects", with(tower_on, {{"print_sequence", "by object"}}), 2, 2,
                       {"enable_prime_tower"}, "0"},
        PrimeTowerCase{"by_layer_two_objects", tower_on, 2, 2, {}, "1"},
        PrimeTowerCase{"no_filaments", tower_on, 1, 0, {}, "1"},
        PrimeTowerCase{"no_tower_option", {}, 1, 1, {}, "<missing>"},
        PrimeTowerCase{"tower_already_off", {{"enable_prime_tower", "0"}}, 1, 1, {}, "0"},
        PrimeTowerCase{"independent_layers_switched_off",
                       {{"enable_prime_tower", "1"}, {"independent_support_layer_height", "1"}}, 1, 2,
                       {"independent_support_layer_height"}, "1"}),
    [](const testing::TestParamInfo<PrimeTowerCase> &info) { return std::string(info.param.name); });

TEST(PrimeTower, MissingIndependentLayersReadAsTheirDefault)
{
    DynamicPrintConfig tower = config_of({{"enable_prime_tower", "1"}});
    EXPECT_EQ(tower.update_prime_tower_for_print(1, 2), (std::vector<std::string>{"independent_support_layer_height"}));
    EXPECT_EQ(text_of(tower, "independent_support_layer_height"), "0");

    // A tower switched off is the only change: the flag is not added.
    DynamicPrintConfig off = config_of({{"enable_prime_tower", "1"}});
    EXPECT_EQ(off.update_prime_tower_for_print(1, 1), (std::vector<std::string>{"enable_prime_tower"}));
    EXPECT_EQ(off.find_option("independent_support_layer_height"), nullptr);
}

TEST(CreateWithDefaultValues, TakesFullPrintDefaultsThenDefinitionDefaults)
{
    const auto config =
        DynamicPrintConfig::create_with_default_values({"layer_height", "printer_technology", "gcode_flavor"});
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->option_keys(), (t_config_option_keys{"gcode_flavor", "layer_height", "printer_technology"}));
    for (const char *key : {"layer_height", "gcode_flavor"})
        EXPECT_EQ(text_of(*config, key), FullPrintConfig::defaults().option_to_text(key)) << key;
    EXPECT_EQ(text_of(*config, "printer_technology"), "FFF");
}

TEST(CreateWithDefaultValues, UnknownKeyThrows)
{
    try {
        DynamicPrintConfig::create_with_default_values({"layer_height", "no_such_key", "other_unknown"});
        FAIL() << "no exception";
    } catch (const UnknownOptionException &e) {
        EXPECT_NE(std::string(e.what()).find("no_such_key"), std::string::npos) << e.what();
    }
}

struct FilamentTypeCase
{
    const char                        *name;
    std::map<std::string, std::string> values;
    std::vector<std::string>           ids; // empty: no filament_id option
    size_t                             index;
    std::string                        type;
    std::string                        display;
};

class FilamentTypeCases : public testing::TestWithParam<FilamentTypeCase> {};

TEST_P(FilamentTypeCases, ResolvesTypeAndDisplayName)
{
    const FilamentTypeCase &c      = GetParam();
    DynamicPrintConfig      config = config_of(c.values);
    if (!c.ids.empty())
        config.set_key_value("filament_id", std::make_unique<ConfigOptionStrings>(c.ids));
    std::string display = "<unset>";
    EXPECT_EQ(config.resolve_filament_type(display, c.index), c.type);
    EXPECT_EQ(display, c.display);
}

INSTANTIATE_TEST_SUITE_P(
    DynamicPrintConfig, FilamentTypeCases,
    testing::Values(
        FilamentTypeCase{"no_type", {}, {}, 0, "", "<unset>"},
        FilamentTypeCase{"plain", {{"filament_type", "PLA;PETG"}}, {}, 1, "PETG", "PETG"},
        FilamentTypeCase{"index_past_end_reads_first", {{"filament_type", "ABS"}}, {}, 3, "ABS", "ABS"},
        FilamentTypeCase{"support_by_type", {{"filament_type", "PLA"}, {"filament_is_support", "1"}}, {}, 0,
                         "PLA-S", "Sup.PLA"},
        FilamentTypeCase{"support_pa_by_type", {{"filament_type", "PA"}, {"filament_is_support", "1"}}, {}, 0, "PA-S",
                         "Sup.PA"},
        FilamentTypeCase{"support_other_type", {{"filament_type", "PVA"}, {"filament_is_support", "1"}}, {}, 0, "PVA",
                         "PVA"},
        FilamentTypeCase{"support_id_wins", {{"filament_type", "PLA"}, {"filament_is_support", "1"}}, {"GFS01"}, 0,
                         "PA-S", "Sup.PA"},
        FilamentTypeCase{"support_id_gfs00", {{"filament_type", "PETG"}, {"filament_is_support", "1"}}, {"GFS00"}, 0,
                         "PLA-S", "Sup.PLA"},
        FilamentTypeCase{"not_support", {{"filament_type", "PLA"}, {"filament_is_support", "0"}}, {"GFS00"}, 0, "PLA",
                         "PLA"}),
    [](const testing::TestParamInfo<FilamentTypeCase> &info) { return std::string(info.param.name); });

TEST(SkirtQueries, SkirtOrShieldDecidesTheDistance)
{
    EXPECT_FALSE(DynamicPrintConfig().has_skirt_or_shield());
    EXPECT_EQ(DynamicPrintConfig().effective_skirt_distance(), 0.f);

    const DynamicPrintConfig skirt = config_of({{"skirt_height", "1"}, {"skirt_loops", "2"}, {"skirt_distance", "3.5"}});
    EXPECT_TRUE(skirt.has_skirt_or_shield());
    EXPECT_EQ(skirt.effective_skirt_distance(), 3.5f);

    const DynamicPrintConfig no_loops = config_of({{"skirt_height", "1"}, {"skirt_loops", "0"}, {"skirt_distance", "3"}});
    EXPECT_FALSE(no_loops.has_skirt_or_shield());
    EXPECT_EQ(no_loops.effective_skirt_distance(), 0.f);

    const DynamicPrintConfig shield = config_of({{"draft_shield", "enabled"}});
    EXPECT_TRUE(shield.has_skirt_or_shield());
    EXPECT_EQ(shield.effective_skirt_distance(), 0.f);
    EXPECT_EQ(shield.option_keys().size(), 1u);
}

} // namespace
