#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::make_collection;

Preset &add(PresetCollection &collection, const std::string &name, bool visible = true, const std::string &inherits = {})
{
    DynamicPrintConfig config = collection.preset(0).config;
    Preset::inherits(config)  = inherits;
    Preset &preset            = collection.load_preset("", name, std::move(config), false);
    preset.is_visible         = visible;
    return preset;
}

std::vector<std::string> names(const PresetCollection &collection)
{
    std::vector<std::string> out;
    for (const Preset &preset : collection)
        out.push_back(preset.name);
    return out;
}

TEST(PresetCollection, DefaultsFirstThenNameOrder)
{
    auto collection = make_collection(Preset::Type::Print);
    for (const char *name : {"b", "A", "ab", "a"})
        add(*collection, name);
    EXPECT_EQ(names(*collection), (std::vector<std::string>{"Default Setting", "A", "a", "ab", "b"}));
    EXPECT_EQ(collection->find_preset_position("aa"), 3u);
    EXPECT_EQ(collection->find_preset_position("z"), collection->size());
    EXPECT_EQ(collection->find_preset_position("Default Setting"), 0u) << "a default name below every other name";
    EXPECT_EQ(collection->find_preset("Default Setting", false, true), &collection->preset(0));
    EXPECT_EQ(collection->find_preset("nope"), nullptr);
}

TEST(PresetCollection, FirstVisiblePrefersPlaAmongFilaments)
{
    const struct
    {
        Preset::Type             type;
        std::vector<std::string> names;
        std::string              expected;
    } cases[] = {
        {Preset::Type::Filament, {"ABS", "Generic PLA", "PETG"}, "Generic PLA"},
        {Preset::Type::Filament, {"ABS", "pla basic", "PETG"}, "ABS"},
        {Preset::Type::Printer, {"ABS", "Generic PLA", "PETG"}, "ABS"},
    };
    for (const auto &c : cases) {
        auto collection = make_collection(c.type);
        for (const std::string &name : c.names)
            add(*collection, name);
        EXPECT_EQ(collection->preset(collection->first_visible_index()).name, c.expected);
        collection->select_preset(1000);
        EXPECT_EQ(collection->get_selected_preset_name(), c.expected) << "an index past the end";
    }
}

TEST(PresetCollection, AllHiddenFallsBackToTheDefault)
{
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "Hidden", false);
    collection->select_preset(1);
    EXPECT_FALSE(collection->preset(0).is_visible);
    EXPECT_EQ(collection->first_visible_index(), 0u);
    collection->select_preset(collection->first_visible_index());
    EXPECT_TRUE(collection->preset(0).is_visible);
    collection->set_default_suppressed(false);
    collection->select_preset(1);
    EXPECT_TRUE(collection->preset(0).is_visible);
}

TEST(PresetCollection, SelectByNameFallsBackWithoutPlaPreference)
{
    auto collection = make_collection(Preset::Type::Filament);
    add(*collection, "ABS");
    add(*collection, "Hidden PLA", false);
    add(*collection, "PLA");
    EXPECT_TRUE(collection->select_preset_by_name("PLA", false));
    EXPECT_TRUE(collection->select_preset_by_name("unknown", false));
    EXPECT_EQ(collection->get_selected_preset_name(), "ABS");
    EXPECT_FALSE(collection->select_preset_by_name("Hidden PLA", false)) << "ABS is selected already";
}

TEST(PresetCollection, ReselectingKeepsEditsUnlessForced)
{
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "Mine");
    collection->select_preset_by_name("Mine", false);
    collection->get_edited_preset().config.opt_string("notes", true) = "edited";
    EXPECT_FALSE(collection->select_preset_by_name(Preset::suffix_modified() + "Mine", false));
    EXPECT_EQ(collection->get_edited_preset().config.opt_string("notes"), "edited");
    EXPECT_EQ(collection->find_preset("Mine")->config.opt_string("notes"), "edited");
    EXPECT_NE(collection->find_preset("Mine", false, true)->config.opt_string("notes"), "edited");
    EXPECT_TRUE(collection->select_preset_by_name(Preset::suffix_modified() + "Mine", true));
    EXPECT_NE(collection->get_edited_preset().config.opt_string("notes"), "edited");
}

TEST(PresetCollection, StrictSelectionLeavesNothingSelectedOnFailure)
{
    auto collection = make_collection(Preset::Type::Filament);
    add(*collection, "ABS");
    add(*collection, "Generic PLA");
    EXPECT_FALSE(collection->select_preset_by_name_strict("unknown"));
    EXPECT_EQ(collection->get_selected_preset_name(), "");
    EXPECT_EQ(collection->get_selected_preset_parent(), nullptr);
    EXPECT_EQ(collection->get_selected_preset().name, "Generic PLA");
    EXPECT_TRUE(collection->select_preset_by_name_strict("ABS"));
}

TEST(PresetCollection, ParentsAndBasesFollowInherits)
{
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "Root");
    add(*collection, "Child", true, "Root");
    add(*collection, "Grandchild", true, "Child");
    add(*collection, "Orphan", true, "Gone");
    const Preset &grandchild = *collection->find_preset("Grandchild");
    EXPECT_EQ(collection->find_base_preset(grandchild)->name, "Root");
    EXPECT_EQ(collection->get_preset_parent(grandchild)->name, "Child");
    EXPECT_EQ(collection->find_base_preset(*collection->find_preset("Orphan")), nullptr);

    collection->select_preset_by_name("Child", true);
    EXPECT_EQ(collection->get_selected_preset_parent()->name, "Root");
    Preset::inherits(collection->get_edited_preset().config).clear();
    EXPECT_EQ(collection->get_selected_preset_parent(), &collection->preset(0)) << "detached in the editor";
}

TEST(PresetCollection, InheritanceCyclesEndEveryWalk)
{
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "A", true, "B");
    add(*collection, "B", true, "C");
    add(*collection, "C", true, "A");
    add(*collection, "Self", true, "Self");
    for (const char *name : {"A", "Self"}) {
        const Preset &preset = *collection->find_preset(name);
        EXPECT_EQ(collection->find_base_preset(preset), nullptr) << name;
        EXPECT_EQ(collection->get_preset_with_vendor_profile(preset).vendor, nullptr) << name;
    }
    EXPECT_EQ(collection->get_preset_parent(*collection->find_preset("Self")), nullptr);
}

TEST(PresetCollection, VendorProfileFoundOnAnAncestor)
{
    VendorProfile vendor("Acme");
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "System").vendor = &vendor;
    add(*collection, "Old name", true, "System");
    add(*collection, "User", true, "Renamed");
    collection->find_preset("System", false, true)->renamed_from = {"Renamed"};
    collection->rebuild_rename_table();
    const PresetWithVendorProfile found = collection->get_preset_with_vendor_profile(*collection->find_preset("User"));
    EXPECT_EQ(found.preset.name, "User");
    EXPECT_EQ(found.vendor, &vendor);
}

TEST(PresetCollection, RenameTableKeepsTheFirstAndCountsClashes)
{
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "A").renamed_from = {"Old"};
    add(*collection, "B").renamed_from = {"Old"};
    collection->rebuild_rename_table();
    EXPECT_EQ(collection->num_errors(), 1);
    EXPECT_EQ(collection->preset(collection->find_preset_by_old_name("Old")).name, "A");
    EXPECT_EQ(collection->find_preset_by_old_name("New"), collection->size());
}

TEST(PresetCollection, PrinterPresetsByModel)
{
    auto collection = make_collection(Preset::Type::Printer);
    const auto add_printer = [&](const char *name, const char *model, const char *variant, bool system) {
        Preset &preset = add(*collection, name);
        preset.config.opt_string("printer_model", true)   = model;
        preset.config.opt_string("printer_variant", true) = variant;
        preset.is_system                                  = system;
    };
    add_printer("A user", "X1", "0.4", false);
    add_printer("B system", "X1", "0.6", true);
    EXPECT_EQ(collection->find_printer_preset_by_model("X1", "")->name, "A user");
    EXPECT_EQ(collection->find_system_printer_preset_by_model("X1", "")->name, "B system");
    EXPECT_EQ(collection->find_printer_preset_by_model("X1", "0.6")->name, "B system");
    EXPECT_EQ(collection->find_printer_preset_by_model("", ""), nullptr);
    EXPECT_EQ(collection->find_system_printer_preset_by_model("X1", "0.8"), nullptr);
}

TEST(PresetCollection, ResinConfigurationPicksTheSecondPrinterRecord)
{
    auto collection = make_collection(Preset::Type::Printer);
    DynamicPrintConfig resin;
    resin.set_key_value("printer_technology", std::make_unique<ConfigOptionEnumGeneric>(nullptr, int(ptSLA)));
    EXPECT_EQ(&collection->default_preset_for_config(resin), &collection->preset(0)) << "no second record yet";
    add(*collection, "Resin");
    EXPECT_EQ(collection->default_preset_for_config(resin).name, "Resin");
    EXPECT_EQ(&collection->default_preset_for_config(DynamicPrintConfig()), &collection->preset(0));
}

TEST(PresetCollection, DeletingKeepsRootsThatOthersInheritFrom)
{
    test::TempFolder folder;
    auto collection = make_collection(Preset::Type::Print);
    collection->set_user_folder(folder.path().string(), "process");
    Preset &root    = add(*collection, "Root");
    root.file       = folder.write("process/base/Root.json", "{}");
    add(*collection, "Child", true, "Root");
    add(*collection, "Zed");

    collection->select_preset_by_name("Root", true);
    EXPECT_FALSE(collection->delete_current_preset());
    EXPECT_TRUE(boost::filesystem::exists(folder.file("process/base/Root.json")));

    collection->select_preset_by_name("Zed", true);
    EXPECT_TRUE(collection->delete_current_preset());
    EXPECT_EQ(collection->get_selected_preset_name(), "Root") << "the nearest visible record before it";

    EXPECT_FALSE(collection->delete_preset("Default Setting"));
    EXPECT_FALSE(collection->delete_preset("Unknown"));
    EXPECT_FALSE(collection->delete_preset("Chil"));
    EXPECT_EQ(names(*collection), (std::vector<std::string>{"Default Setting", "Child", "Root"}));
}

TEST(PresetCollection, FilesOutsideTheFolderAreNeverRemoved)
{
    test::TempFolder folder;
    const std::string outside = folder.write("elsewhere/Stray.json", "{}");
    const std::string inside  = folder.write("process/Kept.json", "{}");
    folder.write("process/Kept.info", "sync_info = \n");
    auto collection = make_collection(Preset::Type::Print);
    collection->set_user_folder(folder.path().string(), "process");
    add(*collection, "Stray").file = outside;
    add(*collection, "Kept").file  = inside;
    add(*collection, "Sneaky").file = folder.file("process/../elsewhere/Stray.json");
    EXPECT_TRUE(collection->delete_preset("Sneaky"));
    EXPECT_TRUE(collection->delete_preset("Stray"));
    EXPECT_TRUE(boost::filesystem::exists(outside));
    EXPECT_TRUE(collection->delete_preset("Kept"));
    EXPECT_FALSE(boost::filesystem::exists(inside));
    EXPECT_FALSE(boost::filesystem::exists(folder.file("process/Kept.info")));
}

TEST(PresetCollection, ResetDropsUserPresetsAndTables)
{
    auto collection = make_collection(Preset::Type::Print);
    add(*collection, "A").alias = "a";
    collection->rebuild_alias_table();
    collection->select_preset(1);
    collection->reset(false);
    EXPECT_EQ(collection->size(), 1u);
    EXPECT_EQ(collection->get_selected_idx(), 0u);
    EXPECT_EQ(collection->get_preset_name_by_alias("a"), "a");
}

TEST(PresetCollection, CopyAssignmentKeepsTheTargetsPrinterAliases)
{
    auto source = make_collection(Preset::Type::Filament);
    auto target = make_collection(Preset::Type::Filament);
    Preset holder(Preset::Type::Filament, "P");
    holder.config.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"X"}));
    target->set_printer_hold_alias("Kept", holder);
    target->rebuild_alias_table();
    add(*source, "Copied").alias = "Kept";
    source->rebuild_alias_table();
    *target = *source;
    EXPECT_EQ(names(*target), names(*source));
    EXPECT_NE(&target->preset(1), &source->preset(1));
    EXPECT_TRUE(target->is_alias_exist("Kept", &holder));
}

TEST(PresetCollection, VendorReferencesFollowACopiedVendorMap)
{
    const VendorMap original{{"Acme", VendorProfile("Acme")}, {"Gone", VendorProfile("Gone")}};
    auto source = make_collection(Preset::Type::Print);
    add(*source, "A").vendor = &original.at("Acme");
    add(*source, "B").vendor = &original.at("Gone");
    source->select_preset_by_name("A", true);

    const VendorMap copied{{"Acme", VendorProfile("Acme")}};
    auto target = make_collection(Preset::Type::Print);
    *target = *source;
    target->update_vendor_references(copied);
    EXPECT_EQ(target->find_preset("A", false, true)->vendor, &copied.at("Acme"));
    EXPECT_EQ(target->get_edited_preset().vendor, &copied.at("Acme"));
    EXPECT_EQ(target->find_preset("B", false, true)->vendor, nullptr) << "never left pointing into the old map";
}

TEST(PresetCollection, OnlyDefaultPresetsVisible)
{
    auto collection = make_collection(Preset::Type::Printer);
    EXPECT_TRUE(collection->only_default_presets_visible());
    add(*collection, "Default copy");
    add(*collection, "Hidden", false);
    EXPECT_TRUE(collection->only_default_presets_visible());
    add(*collection, "Shown");
    EXPECT_FALSE(collection->only_default_presets_visible());
}

} // namespace
} // namespace Zintra
