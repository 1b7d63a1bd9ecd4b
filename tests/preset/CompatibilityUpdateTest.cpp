#include "preset/PresetBundle.hpp"
#include "preset/PresetPreference.hpp"

#include "PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {
namespace {

Preset &add_preset(PresetCollection &collection, const std::string &name,
                   std::initializer_list<std::pair<const char *, const char *>> values)
{
    DynamicPrintConfig config = collection.preset(0).config;
    for (const auto &[key, value] : values)
        set_option_text(config, key, value);
    return collection.load_preset("", name, config, false);
}

// Suits only a printer named "Other", never the default printer.
constexpr std::pair<const char *, const char *> incompatible{"compatible_printers", "Other"};

TEST(PresetPreference, ScoresFollowNameLayerHeightTypeAndAlias)
{
    Preset reference(Preset::Type::Print, "Old");
    reference.config.set("layer_height", 0.2, true);
    reference.alias = "Fine";
    auto print = [](const char *name, double height, const char *alias = "") {
        Preset preset(Preset::Type::Print, name);
        preset.config.set("layer_height", height, true);
        preset.alias = alias;
        return preset;
    };
    const PreferredPrintMatch rule(&reference, "Wanted");
    EXPECT_EQ(rule(print("Wanted", 0.2004)), 20);
    EXPECT_EQ(rule(print("Other", 0.2)), 10);
    EXPECT_EQ(rule(print("Wanted", 0.3)), 2);
    EXPECT_EQ(rule(print("Other", 0.3)), 1);
    EXPECT_EQ(rule(print("Other", 0.3, "Fine")), PresetPreference::best_score);
    Preset default_print = print("Wanted", 0.2, "Fine");
    default_print.is_default = true;
    EXPECT_EQ(rule(default_print), 0);

    Preset pla(Preset::Type::Filament, "Some PLA");
    pla.config.set_key_value("filament_type", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"PLA"}));
    EXPECT_EQ(PreferredFilamentListMatch(nullptr, {"Some PLA"})(pla), 20) << "PLA is preferred without a reference";
    EXPECT_EQ(PreferredFilamentMatch(nullptr, "x")(pla), 1) << "no type is preferred without a reference";
}

TEST(PresetPreference, BestCompatibleIndexTakesTheEarlierOnTiesAndSkipsIncompatible)
{
    PresetBundle bundle;
    PresetCollection &prints = bundle.prints;
    add_preset(prints, "A", {{"layer_height", "0.2"}});
    add_preset(prints, "B", {{"layer_height", "0.2"}});
    add_preset(prints, "C", {{"layer_height", "0.3"}});
    prints.find_preset("A", false, true)->is_compatible = false;
    EXPECT_EQ(prints.preset(prints.best_compatible_index(PreferredPrintMatch(nullptr, "C"))).name, "C");
    EXPECT_EQ(prints.preset(prints.best_compatible_index(PreferredPrintMatch(nullptr, "none"))).name, "B");
    for (Preset &preset : prints)
        preset.is_compatible = false;
    EXPECT_EQ(prints.best_compatible_index(PreferredPrintMatch(nullptr, "C")), 0u);
}

struct FilamentSlots
{
    PresetBundle bundle;

    FilamentSlots()
    {
        add_preset(bundle.filaments, "PETG A", {{"filament_type", "PETG"}});
        add_preset(bundle.filaments, "PLA B", {{"filament_type", "PLA"}});
        add_preset(bundle.filaments, "PLA C", {{"filament_type", "PLA"}});
        add_preset(bundle.filaments, "PLA Bad", {{"filament_type", "PLA"}, incompatible});
        bundle.filaments.select_preset_by_name("PLA B", true);
        set_option_text(bundle.printers.get_edited_preset().config, "default_filament_profile", "PLA C;PETG A");
        set_option_text(bundle.printers.get_edited_preset().config, "single_extruder_multi_material", "0");
    }
};

TEST(CompatibilityUpdate, KeepChangesNoNames)
{
    FilamentSlots fixture;
    PresetBundle &bundle = fixture.bundle;
    bundle.filament_presets = {"PLA Bad", "Gone"};
    bundle.update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    EXPECT_EQ(bundle.filament_presets, (std::vector<std::string>{"PLA Bad", "Gone"}));
    EXPECT_FALSE(bundle.filaments.find_preset("PLA Bad")->is_compatible);
}

TEST(CompatibilityUpdate, OneSlotFollowsTheEditorUnderAlways)
{
    FilamentSlots fixture;
    PresetBundle &bundle = fixture.bundle;
    bundle.filament_presets = {"PLA C"};
    bundle.update_compatible(ReselectPolicy::always, ReselectPolicy::always);
    EXPECT_EQ(bundle.filament_presets, std::vector<std::string>{"PLA B"});
}

TEST(CompatibilityUpdate, SeveralSlotsReplaceOnlyWhatThePolicyAllows)
{
    FilamentSlots fixture;
    PresetBundle &bundle = fixture.bundle;
    // "PLA Bad" was already incompatible: kept; "Gone" was deleted: replaced by
    // the listed name of its position, or the first listed name past the list.
    bundle.update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    bundle.filament_presets = {"PLA Bad", "Gone", "Gone"};
    bundle.update_compatible(ReselectPolicy::only_if_was_compatible, ReselectPolicy::only_if_was_compatible);
    EXPECT_EQ(bundle.filament_presets, (std::vector<std::string>{"PLA Bad", "PETG A", "PLA C"}));

    bundle.filament_presets = {"PLA Bad", "PLA B"};
    bundle.update_compatible(ReselectPolicy::always, ReselectPolicy::always);
    EXPECT_EQ(bundle.filament_presets, (std::vector<std::string>{"PLA C", "PLA B"}));
}

TEST(CompatibilityUpdate, IncompatibleEditorSelectionIsReplacedByTheListedType)
{
    FilamentSlots fixture;
    PresetBundle &bundle = fixture.bundle;
    bundle.filaments.select_preset_by_name("PLA Bad", true);
    bundle.update_compatible(ReselectPolicy::always, ReselectPolicy::always);
    EXPECT_EQ(bundle.filaments.get_selected_preset_name(), "PLA C");
}

TEST(CompatibilityUpdate, SemmPrinterGrowsSlotsColoursAndPurgeMatrix)
{
    PresetBundle bundle;
    DynamicPrintConfig &printer = bundle.printers.get_edited_preset().config;
    set_option_text(printer, "single_extruder_multi_material", "1");
    set_option_text(printer, "extruder_colour", "#000001;#000002;#000003;#000004");
    set_option_text(bundle.project_config, "filament_colour", "#AA0000;");
    set_option_text(bundle.project_config, "flush_volumes_vector", "10,20,30,40");
    set_option_text(bundle.project_config, "flush_volumes_matrix", "0,1,2,0");
    bundle.filament_presets = {"Default Filament", "Second"};

    bundle.update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    EXPECT_EQ(bundle.filament_presets, (std::vector<std::string>{"Default Filament", "Second", "Second", "Second"}));
    EXPECT_EQ(dynamic_cast<const ConfigOptionStrings *>(bundle.project_config.find_option("filament_colour"))->values,
              (std::vector<std::string>{"#AA0000", "#000002", "#000003", "#000004"}));
    const std::vector<double> v{10, 20, 30, 40, 10, 20, 10, 20};
    std::vector<double>       expected(16);
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            expected[i * 4 + j] = i < 2 && j < 2 ? std::vector<double>{0, 1, 2, 0}[i * 2 + j] : i == j ? 0 : v[2 * i] + v[2 * j + 1];
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_vector"))->values, v);
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_matrix"))->values,
              expected);

    set_option_text(printer, "extruder_colour", "#000001");
    bundle.update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    EXPECT_EQ(bundle.filament_presets, std::vector<std::string>{"Default Filament"});
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_matrix"))->values,
              std::vector<double>{0});
}

TEST(CompatibilityUpdate, PurgeVolumesFollowTheSlotCount)
{
    PresetBundle bundle;
    set_option_text(bundle.printers.get_edited_preset().config, "single_extruder_multi_material", "0");
    set_option_text(bundle.project_config, "flush_volumes_vector", "");
    set_option_text(bundle.project_config, "flush_volumes_matrix", "");
    bundle.filament_presets = {"Default Filament"};
    bundle.update_multi_material_filament_presets();
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_vector"))->values,
              (std::vector<double>{140, 140}));

    set_option_text(bundle.project_config, "flush_volumes_matrix", "0,1,2,3,0,5,6,7,0");
    set_option_text(bundle.project_config, "flush_volumes_vector", "1,2,3");
    bundle.filament_presets = {"a", "b", "c"};
    bundle.update_multi_material_filament_presets();
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_vector"))->values.size(),
              3u) << "an unchanged count rebuilds nothing";

    // An odd list shrinks to exactly two entries per slot.
    set_option_text(bundle.project_config, "flush_volumes_vector", "1,2,3,4,5");
    bundle.filament_presets = {"a", "b"};
    bundle.update_multi_material_filament_presets();
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_matrix"))->values,
              (std::vector<double>{0, 1, 3, 0}));
}

TEST(CompatibilityUpdate, SlotCountIsCappedBeforeTheMatrixIsBuilt)
{
    PresetBundle bundle;
    DynamicPrintConfig &printer = bundle.printers.get_edited_preset().config;
    set_option_text(printer, "single_extruder_multi_material", "1");
    std::string colours = "#000000";
    for (int i = 1; i < 5000; ++i)
        colours += ";#000000";
    set_option_text(printer, "extruder_colour", colours);
    bundle.update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    EXPECT_EQ(bundle.filament_presets.size(), PresetBundle::max_filament_slots);
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(bundle.project_config.find_option("flush_volumes_matrix"))->values.size(),
              PresetBundle::max_filament_slots * PresetBundle::max_filament_slots);
}

} // namespace
} // namespace Zintra::test
