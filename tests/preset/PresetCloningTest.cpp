#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionLists.hpp"
#include "platform/Exception.hpp"
#include "preset/PresetFixtures.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

const VendorProfile vendor("Vendor");

std::vector<std::string> listed(const Preset &preset, const char *key)
{
    const auto *list = dynamic_cast<const ConfigOptionStrings *>(preset.config.find_option(key));
    return list != nullptr ? list->values : std::vector<std::string>{};
}

struct CloneFixture
{
    test::TempFolder                  folder;
    std::unique_ptr<PresetCollection> collection;
    std::vector<std::string>          failures;

    explicit CloneFixture(Preset::Type type) : collection(test::make_collection(type))
    {
        collection->set_user_folder(folder.path().string(), Preset::type_name(type));
    }
    const Preset *add_system(const std::string &name)
    {
        Preset &preset    = collection->load_preset("", name, collection->preset(0).config, false);
        preset.is_system  = true;
        preset.vendor     = &vendor;
        preset.setting_id = "SYS-" + name;
        preset.alias      = "alias";
        Preset::inherits(preset.config) = "fdm common";
        return &preset;
    }
};

TEST(PresetCloning, PrinterModifierRenamesAndNarrowsTheList)
{
    CloneFixture fixture(Preset::Type::Filament);
    const Preset *source = fixture.add_system("Generic PLA/Matte @Old @Older");
    fixture.collection->select_preset_by_name("Default Filament", true);
    ASSERT_TRUE(fixture.collection->clone_presets_for_printer({source}, fixture.failures, "Printer X",
                                                              [](const std::string &base) { return "ID-" + base; }, false));
    const Preset *clone = fixture.collection->find_preset("Generic PLA-Matte @Printer X", false, true);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(listed(*clone, "compatible_printers"), std::vector<std::string>{"Printer X"});
    EXPECT_EQ(listed(*clone, "filament_settings_id").front(), clone->name);
    EXPECT_EQ(clone->filament_id, "ID-Generic PLA-Matte");
    EXPECT_FALSE(clone->is_system);
    EXPECT_EQ(clone->vendor, nullptr);
    EXPECT_EQ(clone->setting_id, "");
    EXPECT_EQ(Preset::inherits_of(clone->config), "");
    EXPECT_EQ(clone->file, fixture.collection->file_path_for_name(clone->name, true));
    EXPECT_TRUE(fs::exists(clone->file));
    EXPECT_EQ(fixture.collection->get_selected_preset_name(), "Default Filament");
}

TEST(PresetCloning, ProcessClonesGetTheirOwnSettingsIdButNoFilamentId)
{
    CloneFixture fixture(Preset::Type::Print);
    const Preset *source = fixture.add_system("0.20mm Standard");
    fixture.collection->clone_presets_for_printer({source}, fixture.failures, "Printer X",
                                                  [](const std::string &) { return std::string("unused"); }, false);
    const Preset *clone = fixture.collection->find_preset("0.20mm Standard @Printer X", false, true);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->config.option_to_text("print_settings_id"), clone->name);
    EXPECT_EQ(listed(*clone, "compatible_printers"), std::vector<std::string>{"Printer X"});
    EXPECT_EQ(clone->filament_id, "");
}

TEST(PresetCloning, FilamentModifierTakesTheGivenNameAndData)
{
    CloneFixture fixture(Preset::Type::Filament);
    const Preset      *source = fixture.add_system("Anything");
    DynamicPrintConfig data;
    data.set_key_value("filament_vendor", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"Maker"}));
    data.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"P"}));
    EXPECT_TRUE(fixture.collection->clone_presets_for_filament(source, fixture.failures, "My PLA", "F1", data, "P", false));
    const Preset *clone = fixture.collection->find_preset("My PLA @P", false, true);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(listed(*clone, "filament_vendor"), std::vector<std::string>{"Maker"});
    EXPECT_EQ(listed(*clone, "compatible_printers"), std::vector<std::string>{"P"});
    EXPECT_EQ(clone->filament_id, "F1");
    EXPECT_EQ(clone->alias, "My PLA");
}

TEST(PresetCloning, AClashStoresNothingUnlessRewriting)
{
    CloneFixture fixture(Preset::Type::Print);
    const std::vector<const Preset *> sources = {fixture.add_system("A"), fixture.add_system("B"), fixture.add_system("C")};
    Preset &existing = fixture.collection->load_preset("", "B @Printer X", fixture.collection->preset(0).config, false);
    existing.file    = fixture.collection->file_path_for_name(existing.name, true);
    const size_t before = fixture.collection->size();
    const auto   clone_all = [&](bool rewrite) {
        return fixture.collection->clone_presets_for_printer(sources, fixture.failures, "Printer X",
                                                             [](const std::string &) { return std::string(); }, rewrite);
    };
    EXPECT_FALSE(clone_all(false));
    EXPECT_EQ(fixture.failures, std::vector<std::string>{"B @Printer X"});
    EXPECT_EQ(fixture.collection->size(), before);
    EXPECT_TRUE(fs::is_empty(fixture.collection->folder_path()));

    fixture.failures.clear();
    EXPECT_TRUE(clone_all(true));
    EXPECT_EQ(fixture.collection->size(), before + 2);
    const Preset &rewritten = *fixture.collection->find_preset("B @Printer X", false, true);
    EXPECT_EQ(listed(rewritten, "compatible_printers"), std::vector<std::string>{"Printer X"});
    EXPECT_TRUE(fs::exists(rewritten.file));
}

TEST(PresetCloning, NameThatCannotBeAFileStoresNothing)
{
    CloneFixture fixture(Preset::Type::Filament);
    const Preset      *source = fixture.add_system("Anything");
    const size_t       before = fixture.collection->size();
    EXPECT_THROW(fixture.collection->clone_presets_for_filament(source, fixture.failures, "x", "F", DynamicPrintConfig(),
                                                                "../../elsewhere", false),
                 RuntimeError);
    EXPECT_EQ(fixture.collection->size(), before);
}

} // namespace
} // namespace Zintra
