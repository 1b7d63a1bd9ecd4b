#include "preset/PresetCompatibility.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace Zintra {
namespace {

const VendorProfile vendor_a("VendorA");
const VendorProfile vendor_b("VendorB");

void set_list(Preset &preset, const char *key, std::vector<std::string> names)
{
    preset.config.set_key_value(key, std::make_unique<ConfigOptionStrings>(std::move(names)));
}

void set_text(Preset &preset, const char *key, const std::string &text)
{
    preset.config.set_key_value(key, std::make_unique<ConfigOptionString>(text));
}

Preset make_printer(const std::string &name, bool is_system, const std::string &inherits, size_t nozzles)
{
    Preset printer(Preset::Type::Printer, name);
    printer.is_system = is_system;
    set_text(printer, "inherits", inherits);
    if (nozzles > 0)
        printer.config.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>(nozzles, 0.4)));
    return printer;
}

struct PrinterRuleCase
{
    const char              *what;
    std::vector<std::string> list;
    std::string              condition;
    const VendorProfile     *preset_vendor;
    bool                     printer_is_system;
    std::string              printer_name;
    std::string              printer_inherits;
    const VendorProfile     *printer_vendor;
    bool                     expected;
};

TEST(PresetCompatibility, PrinterRule)
{
    const PrinterRuleCase cases[] = {
        {"listed printer, condition ignored", {"Office"}, "1 == 2", nullptr, true, "Office", "", nullptr, true},
        {"unlisted printer, condition ignored", {"Lab"}, "1 == 1", nullptr, true, "Office", "", nullptr, false},
        {"empty list and no condition", {}, "", nullptr, true, "Office", "", nullptr, true},
        {"condition decides without a list", {}, "printer_preset == \"Office\"", nullptr, true, "Office", "", nullptr, true},
        {"condition refuses", {}, "printer_preset == \"Lab\"", nullptr, true, "Office", "", nullptr, false},
        {"condition reads num_extruders", {}, "num_extruders == 2", nullptr, true, "Office", "", nullptr, true},
        {"user printer whose parent is listed", {"Sys"}, "", nullptr, false, "Mine", "Sys", nullptr, true},
        {"system printer of another name", {"Sys"}, "", nullptr, true, "Other", "Sys", nullptr, false},
        {"another vendor, whatever the list", {"Office"}, "", &vendor_a, true, "Office", "", &vendor_b, false},
        {"vendor preset, printer without vendor", {}, "", &vendor_a, true, "Office", "", nullptr, false},
        {"same vendor", {"Office"}, "", &vendor_a, true, "Office", "", &vendor_a, true},
        {"preset without vendor, vendor printer", {"Office"}, "", nullptr, true, "Office", "", &vendor_b, true},
        {"empty printer name", {"Lab"}, "", nullptr, true, "", "", nullptr, true},
    };
    for (const PrinterRuleCase &c : cases) {
        Preset filament(Preset::Type::Filament, "PLA");
        if (!c.list.empty())
            set_list(filament, "compatible_printers", c.list);
        set_text(filament, "compatible_printers_condition", c.condition);
        const Preset printer = make_printer(c.printer_name, c.printer_is_system, c.printer_inherits, 2);
        EXPECT_EQ(is_compatible_with_printer({filament, c.preset_vendor}, {printer, c.printer_vendor}), c.expected) << c.what;
    }
}

TEST(PresetCompatibility, DefaultPresetSuitsUnlistedPrinter)
{
    Preset filament(Preset::Type::Filament, "Default Filament", true);
    set_list(filament, "compatible_printers", {"Lab"});
    const Preset printer = make_printer("Office", true, "", 1);
    EXPECT_TRUE(is_compatible_with_printer({filament, nullptr}, {printer, nullptr}));
}

TEST(PresetCompatibility, ExtraVariablesFollowTheNozzles)
{
    const DynamicPrintConfig three = printer_condition_variables(make_printer("Office", true, "", 3));
    EXPECT_EQ(three.option_to_text("printer_preset"), "Office");
    ASSERT_NE(three.find_option("num_extruders"), nullptr);
    EXPECT_EQ(three.find_option("num_extruders")->getInt(), 3);
    EXPECT_EQ(printer_condition_variables(make_printer("Office", true, "", 0)).find_option("num_extruders"), nullptr);
}

TEST(PresetCompatibility, BrokenConditionsCountAsCompatible)
{
    const Preset printer = make_printer("Office", true, "", 1);
    const std::string deep_nesting = std::string(100000, '(') + "1" + std::string(100000, ')') + " == 1";
    for (const std::string &condition : {std::string("num_extruders =="), std::string("no_such_variable > 1"), deep_nesting}) {
        Preset filament(Preset::Type::Filament, "PLA");
        set_text(filament, "compatible_printers_condition", condition);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(is_compatible_with_printer({filament, nullptr}, {printer, nullptr})) << condition.substr(0, 40);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(printed.starts_with("Preset::is_compatible_with_printer - parsing error of compatible_printers_condition Office:\n"))
            << printed.substr(0, 200);
    }
}

TEST(PresetCompatibility, BacktrackingConditionEnds)
{
    const Preset printer = make_printer("Office", true, "", 1);
    Preset       filament(Preset::Type::Filament, "PLA");
    set_text(filament, "compatible_printers_condition", "\"" + std::string(40, 'a') + "!\" =~ /(a+)+$/");
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    is_compatible_with_printer({filament, nullptr}, {printer, nullptr});
    testing::internal::GetCapturedStdout();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PresetCompatibility, PrintRule)
{
    const Preset printer = make_printer("Office", true, "", 1);
    Preset       fine(Preset::Type::Print, "Fine");
    fine.config.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.1));

    Preset listed(Preset::Type::Filament, "Listed");
    set_list(listed, "compatible_prints", {"Fine"});
    set_text(listed, "compatible_prints_condition", "layer_height > 0.2");
    EXPECT_TRUE(is_compatible_with_print({listed, nullptr}, {fine, nullptr}, {printer, nullptr}));

    Preset conditioned(Preset::Type::Filament, "Conditioned");
    set_text(conditioned, "compatible_prints_condition", "layer_height > 0.2");
    EXPECT_FALSE(is_compatible_with_print({conditioned, nullptr}, {fine, nullptr}, {printer, nullptr}));
    // The printer's vendor counts, not the print's.
    EXPECT_FALSE(is_compatible_with_print({listed, &vendor_a}, {fine, &vendor_a}, {printer, &vendor_b}));
    EXPECT_TRUE(is_compatible_with_print({listed, &vendor_a}, {fine, nullptr}, {printer, &vendor_a}));
}

// A filament collection with a selected preset that suits only "Lab".
struct SelectedIncompatible
{
    std::unique_ptr<PresetCollection> collection = test::make_collection(Preset::Type::Filament);
    Preset                            office     = make_printer("Office", true, "", 1);
    Preset                            lab        = make_printer("Lab", true, "", 1);

    SelectedIncompatible()
    {
        add("Any", {});
        add("LabOnly", {"Lab"});
        collection->select_preset_by_name("LabOnly", true);
    }
    void add(const std::string &name, std::vector<std::string> printers)
    {
        Preset &preset = collection->load_preset("", name, collection->preset(0).config, false);
        if (!printers.empty())
            set_list(preset, "compatible_printers", printers);
    }
    size_t update(const Preset &printer, UnselectIfIncompatible rule)
    {
        return collection->update_compatibility({printer, nullptr}, nullptr, rule);
    }
};

TEST(PresetCompatibility, UnselectRules)
{
    struct Case
    {
        UnselectIfIncompatible rule;
        bool                   was_compatible;
        bool                   stays_selected;
    };
    const Case cases[] = {
        {UnselectIfIncompatible::never, true, true},
        {UnselectIfIncompatible::never, false, true},
        {UnselectIfIncompatible::only_if_was_compatible, true, false},
        {UnselectIfIncompatible::only_if_was_compatible, false, true},
        {UnselectIfIncompatible::always, true, false},
        {UnselectIfIncompatible::always, false, false},
    };
    for (const Case &c : cases) {
        SelectedIncompatible fixture;
        fixture.update(c.was_compatible ? fixture.lab : fixture.office, UnselectIfIncompatible::never);
        const size_t selected = fixture.update(fixture.office, c.rule);
        EXPECT_EQ(selected != PresetCollection::none, c.stays_selected) << int(c.rule) << " " << c.was_compatible;
        const Preset &lab_only = *fixture.collection->find_preset("LabOnly", false, true);
        EXPECT_FALSE(lab_only.is_compatible);
        EXPECT_FALSE(fixture.collection->get_edited_preset().is_compatible);
        EXPECT_TRUE(fixture.collection->find_preset("Any", false, true)->is_compatible);
    }
}

TEST(PresetCompatibility, DefaultsShowWhenNothingSuits)
{
    SelectedIncompatible fixture;
    fixture.collection->set_default_suppressed(true);
    EXPECT_FALSE(fixture.collection->preset(0).is_visible);
    fixture.add("Any", {"Lab"});
    fixture.update(fixture.office, UnselectIfIncompatible::never);
    EXPECT_TRUE(fixture.collection->preset(0).is_visible);
    fixture.update(fixture.lab, UnselectIfIncompatible::never);
    EXPECT_FALSE(fixture.collection->preset(0).is_visible);
}

TEST(PresetCompatibility, UpdateAndsThePrintRuleAndFindsVendorsOnParents)
{
    auto collection = test::make_collection(Preset::Type::Filament);
    Preset &system  = collection->load_preset("", "Vendor PLA", collection->preset(0).config, false);
    system.is_system = true;
    system.vendor    = &vendor_a;
    DynamicPrintConfig child = collection->preset(0).config;
    child.opt_string("inherits", true) = "Vendor PLA";
    collection->load_preset("", "My PLA", std::move(child), false);
    set_list(*collection->find_preset("Vendor PLA", false, true), "compatible_prints", {"Fine"});

    const Preset printer = make_printer("Office", true, "", 1);
    Preset       coarse(Preset::Type::Print, "Coarse");
    const PresetWithVendorProfile print{coarse, nullptr};
    collection->update_compatibility({printer, &vendor_b}, &print, UnselectIfIncompatible::never);
    EXPECT_FALSE(collection->find_preset("My PLA", false, true)->is_compatible);
    collection->update_compatibility({printer, &vendor_a}, &print, UnselectIfIncompatible::never);
    EXPECT_TRUE(collection->find_preset("My PLA", false, true)->is_compatible);
    EXPECT_FALSE(collection->find_preset("Vendor PLA", false, true)->is_compatible);
}

} // namespace
} // namespace Zintra
