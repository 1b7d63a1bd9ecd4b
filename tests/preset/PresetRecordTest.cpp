#include "preset/Preset.hpp"

#include "config/AppConfig.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/PrintConfig.hpp"
#include "preset/VendorProfile.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(PresetRecord, TypeWordsBothWays)
{
    EXPECT_EQ(Preset::type_name(Preset::Type::Print), "process");
    EXPECT_EQ(Preset::type_name(Preset::Type::Filament), "filament");
    EXPECT_EQ(Preset::type_name(Preset::Type::Printer), "machine");
    EXPECT_EQ(Preset::type_name(Preset::Type::PhysicalPrinter), "physical_printer");
    for (int invalid : {0, 2, 4, 6, 8, -1})
        EXPECT_EQ(Preset::type_name(Preset::Type(invalid)), "invalid") << invalid;

    const struct { const char *word; Preset::Type type; } words[] = {
        {"process", Preset::Type::Print},   {"print", Preset::Type::Print},     {"filament", Preset::Type::Filament},
        {"machine", Preset::Type::Printer}, {"printer", Preset::Type::Printer}, {"Process", Preset::Type::Invalid},
        {"", Preset::Type::Invalid},        {"physical_printer", Preset::Type::Invalid},
    };
    for (const auto &w : words)
        EXPECT_EQ(Preset::type_from_name(w.word), w.type) << w.word;
}

TEST(PresetRecord, LabelUsesAliasAndMarker)
{
    Preset preset(Preset::Type::Filament, "Generic PLA @Printer");
    EXPECT_EQ(preset.label(false), "Generic PLA @Printer");
    preset.alias = "Generic PLA";
    EXPECT_EQ(preset.label(false), "Generic PLA");
    EXPECT_EQ(preset.label(true), "Generic PLA @Printer");
    preset.is_dirty = true;
    EXPECT_EQ(preset.label(false), " (modified)Generic PLA");
    EXPECT_EQ(Preset::strip_modified_suffix(preset.label(true)), preset.name);
    EXPECT_EQ(Preset::strip_modified_suffix("A (modified)"), "A (modified)");
    EXPECT_EQ(Preset::strip_modified_suffix(" (modified)"), "");
}

TEST(PresetRecord, OrderedByteWiseShorterFirst)
{
    const Preset a(Preset::Type::Print, "abc"), b(Preset::Type::Print, "abcd"), upper(Preset::Type::Print, "Zed"),
        high(Preset::Type::Print, "\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(upper < a);
    EXPECT_TRUE(a < high);
}

TEST(PresetRecord, CopiesShareTheSubstitutionList)
{
    Preset original(Preset::Type::Print, "P");
    original.substitutions = std::make_shared<ValueSubstitutions>();
    const Preset copy = original;
    original.substitutions->emplace_back();
    EXPECT_EQ(copy.substitutions->size(), 1u);
}

TEST(PresetRecord, InheritsIsCreatedEmptyWhenAbsent)
{
    DynamicPrintConfig config;
    EXPECT_EQ(Preset::inherits_of(config), "");
    EXPECT_EQ(config.find_option("inherits"), nullptr);
    EXPECT_EQ(Preset::inherits(config), "");
    ASSERT_NE(config.find_option("inherits"), nullptr);
    Preset::inherits(config) = "Parent";
    EXPECT_EQ(Preset::inherits_of(config), "Parent");
}

TEST(PresetRecord, NormalizeSizesFilamentListsToTheDiameters)
{
    DynamicPrintConfig config;
    config.set_key_value("filament_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{1.75, 1.75, 2.85}));
    config.set_key_value("nozzle_temperature", std::make_unique<ConfigOptionInts>(std::vector<int>{215}));
    config.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"X"}));
    config.set_key_value("filament_settings_id", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"A", "B"}));
    config.set_key_value("filament_vendor", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"V", "W", "X", "Y"}));
    Preset::normalize(config);

    const auto &temperatures = static_cast<const ConfigOptionInts *>(config.find_option("nozzle_temperature"))->values;
    ASSERT_EQ(temperatures.size(), 3u);
    const auto *default_temperature =
        static_cast<const ConfigOptionInts *>(FullPrintConfig::defaults().find_option("nozzle_temperature"));
    EXPECT_EQ(temperatures[1], default_temperature->values.front());
    EXPECT_EQ(static_cast<const ConfigOptionStrings *>(config.find_option("compatible_printers"))->values.size(), 1u);
    EXPECT_EQ(static_cast<const ConfigOptionStrings *>(config.find_option("filament_settings_id"))->values,
              (std::vector<std::string>{"A", "B", ""}));
    EXPECT_EQ(static_cast<const ConfigOptionStrings *>(config.find_option("filament_vendor"))->values.size(), 3u);
}

TEST(PresetRecord, NormalizeWithoutDiametersLeavesListsAlone)
{
    DynamicPrintConfig config;
    config.set_key_value("nozzle_temperature", std::make_unique<ConfigOptionInts>(std::vector<int>{215, 220}));
    Preset::normalize(config);
    EXPECT_EQ(static_cast<const ConfigOptionInts *>(config.find_option("nozzle_temperature"))->values.size(), 2u);
}

TEST(PresetRecord, DropUnknownKeysListsThemInKeyOrder)
{
    DynamicPrintConfig config, reference;
    for (const char *key : {"layer_height", "wall_loops", "brim_width"})
        config.set_key_value(key, std::make_unique<ConfigOptionFloat>(1.));
    reference.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(1.));
    EXPECT_EQ(Preset::drop_unknown_keys(config, reference), "brim_width, wall_loops");
    EXPECT_EQ(config.option_keys(), (t_config_option_keys{"layer_height"}));
    EXPECT_EQ(Preset::drop_unknown_keys(config, reference), "");
}

TEST(PresetRecord, FilamentTypeWithoutTypeLeavesDisplayName)
{
    Preset      preset(Preset::Type::Filament, "F");
    std::string display = "unchanged";
    EXPECT_EQ(preset.get_filament_type(display), "");
    EXPECT_EQ(display, "unchanged");
    preset.config.set_key_value("filament_type", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"PETG"}));
    EXPECT_EQ(preset.get_filament_type(display), "PETG");
    EXPECT_EQ(display, "PETG");
}

TEST(PresetRecord, VisibilityFollowsTheEnabledMaterialsAndPrinters)
{
    VendorProfile vendor("Acme");
    AppConfig     settings;

    Preset user(Preset::Type::Filament, "Mine");
    user.is_visible = false;
    user.set_visible_from_appconfig(settings);
    EXPECT_FALSE(user.is_visible) << "user presets keep their visibility";

    Preset filament(Preset::Type::Filament, "Acme PLA @X");
    filament.vendor = &vendor;
    filament.set_visible_from_appconfig(settings);
    EXPECT_TRUE(filament.is_visible) << "no filaments section: unchanged";
    settings.set("filaments", "Other", "true");
    filament.set_visible_from_appconfig(settings);
    EXPECT_FALSE(filament.is_visible);
    filament.renamed_from = {"Old", "Acme PLA X"};
    settings.set("filaments", "Acme PLA X", "true");
    filament.set_visible_from_appconfig(settings);
    EXPECT_TRUE(filament.is_visible) << "enabled under a former name";

    Preset printer(Preset::Type::Printer, "Acme X 0.4");
    printer.vendor = &vendor;
    printer.config.set_key_value("printer_model", std::make_unique<ConfigOptionString>("X"));
    printer.config.set_key_value("printer_variant", std::make_unique<ConfigOptionString>("0.4"));
    printer.set_visible_from_appconfig(settings);
    EXPECT_FALSE(printer.is_visible);
    settings.set_variant("Acme", "X", "0.4", true);
    printer.set_visible_from_appconfig(settings);
    EXPECT_TRUE(printer.is_visible);
}

TEST(PresetRecord, KeyListsOfEachKind)
{
    EXPECT_EQ(Preset::print_options().size(), 270u);
    EXPECT_EQ(Preset::filament_options().size(), 95u);
    EXPECT_EQ(Preset::printer_options().size(), 127u);
    EXPECT_EQ(&Preset::printer_options(), &Preset::printer_options());
    EXPECT_EQ(Preset::nozzle_options().size(), 25u);
    EXPECT_EQ(Preset::sla_material_options().size(), 21u);
}

} // namespace
} // namespace Zintra
