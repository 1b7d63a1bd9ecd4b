#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

Preset user_root(const std::string &name, std::vector<std::string> printers)
{
    Preset preset(Preset::Type::Filament, name);
    Preset::inherits(preset.config);
    preset.config.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>(std::move(printers)));
    return preset;
}

TEST(PresetAliases, UserFilamentRootsGetTheTextBeforeTheAt)
{
    auto collection = test::make_collection(Preset::Type::Filament);
    const struct { const char *name; const char *alias; } cases[] = {
        {"My PLA  \t@Printer X", "My PLA"}, {"@Printer X", ""}, {"No printer", ""}, {" Lead @X", " Lead"},
    };
    for (const auto &c : cases) {
        Preset preset = user_root(c.name, {});
        collection->set_user_filament_alias(preset);
        EXPECT_EQ(preset.alias, c.alias) << c.name;
    }
}

TEST(PresetAliases, ChildrenAndOtherKindsKeepTheirAlias)
{
    auto filaments = test::make_collection(Preset::Type::Filament);
    Preset child   = user_root("Child @X", {});
    Preset::inherits(child.config) = "Parent";
    child.alias                    = "kept";
    filaments->set_user_filament_alias(child);
    EXPECT_EQ(child.alias, "kept");

    Preset no_inherits(Preset::Type::Filament, "Loose @X");
    no_inherits.alias = "kept";
    filaments->set_user_filament_alias(no_inherits);
    EXPECT_EQ(no_inherits.alias, "kept");

    auto   prints = test::make_collection(Preset::Type::Print);
    Preset print  = user_root("Print @X", {});
    prints->set_user_filament_alias(print);
    EXPECT_EQ(print.alias, "");
}

TEST(PresetAliases, AnAliasIsTakenPerPrinter)
{
    auto   collection = test::make_collection(Preset::Type::Filament);
    Preset first      = user_root("PLA @A", {"A", "B"});
    collection->set_user_filament_alias(first);
    ASSERT_EQ(first.alias, "PLA");

    Preset clash = user_root("PLA @B", {"B"});
    collection->set_user_filament_alias(clash);
    EXPECT_EQ(clash.alias, "");

    Preset elsewhere = user_root("PLA @C", {"C"});
    collection->set_user_filament_alias(elsewhere);
    EXPECT_EQ(elsewhere.alias, "PLA");

    Preset without_list(Preset::Type::Filament, "PLA @D");
    Preset::inherits(without_list.config);
    collection->set_user_filament_alias(without_list);
    EXPECT_EQ(without_list.alias, "") << "an alias in the table counts as taken without a printer list";
    EXPECT_FALSE(collection->is_alias_exist("Unknown"));
    EXPECT_TRUE(collection->is_alias_exist("PLA"));
}

TEST(PresetAliases, ResolvingPicksAVisibleCompatibleOrSelectedPreset)
{
    auto collection = test::make_collection(Preset::Type::Filament);
    for (const char *name : {"PLA @A", "PLA @B", "PLA @C"}) {
        Preset &preset = collection->load_preset("", name, collection->preset(0).config, false);
        preset.alias   = "PLA";
    }
    collection->rebuild_alias_table();
    collection->find_preset("PLA @A", false, true)->is_visible = false;
    collection->find_preset("PLA @B", false, true)->is_compatible = false;
    EXPECT_EQ(collection->get_preset_name_by_alias("PLA"), "PLA @C");
    collection->find_preset("PLA @C", false, true)->is_compatible = false;
    EXPECT_EQ(collection->get_preset_name_by_alias("PLA"), "PLA");
    collection->select_preset_by_name("PLA @B", false);
    EXPECT_EQ(collection->get_preset_name_by_alias("PLA"), "PLA @B");
    EXPECT_EQ(collection->get_preset_name_by_alias("Other"), "Other");
}

} // namespace
} // namespace Zintra
