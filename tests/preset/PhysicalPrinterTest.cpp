#include "preset/PhysicalPrinterCollection.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "platform/Exception.hpp"
#include "preset/Preset.hpp"
#include "preset/PresetKeyLists.hpp"

#include "helpers/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

struct PrintersFixture
{
    test::TempFolder          folder;
    PhysicalPrinterCollection printers{physical_printer_options};

    PrintersFixture() { printers.set_folder_path((folder.path() / "printers").string()); }

    PhysicalPrinter make(const std::string &name, std::set<std::string> presets) const
    {
        PhysicalPrinter printer(name, printers.default_config());
        printer.preset_names = std::move(presets);
        return printer;
    }
    void store(const std::string &name, std::set<std::string> presets)
    {
        PhysicalPrinter printer = make(name, std::move(presets));
        printers.store_printer(printer);
    }
    nlohmann::json saved(const std::string &name) const
    {
        return nlohmann::json::parse(test::read_file(printers.file_path_for_name(name)));
    }
};

TEST(PhysicalPrinterNames, FullNamesSplitAtTheFirstSeparator)
{
    EXPECT_EQ(PhysicalPrinter::full_name("Office", "Fast"), "Office * Fast");
    EXPECT_EQ(PhysicalPrinter::printer_name_part("Office * Fast * x"), "Office");
    EXPECT_EQ(PhysicalPrinter::printer_name_part(" * Office"), " * Office");
    EXPECT_EQ(PhysicalPrinter::printer_name_part("Office"), "Office");
    EXPECT_EQ(PhysicalPrinter::preset_name_part("Office * " + Preset::suffix_modified() + "Fast"), "Fast");
}

TEST(PhysicalPrinters, StoreWritesOwnerOnlyWithThePresetNames)
{
    PrintersFixture fixture;
    PhysicalPrinter printer = fixture.make("Office", {"B", "A"});
    printer.config.set_key_value("printhost_apikey", std::make_unique<ConfigOptionString>("secret"));
    fixture.printers.store_printer(printer);

    ASSERT_EQ(fixture.printers.size(), 1u);
    EXPECT_EQ(fixture.printers.get_selected_idx(), 0);
    const PhysicalPrinter &stored = fixture.printers.printer(0);
    EXPECT_EQ(stored.file, fixture.printers.file_path_for_name("Office"));
    const nlohmann::json saved = fixture.saved("Office");
    EXPECT_EQ(saved["name"], "Physical_Printer");
    EXPECT_EQ(saved["from"], "User");
    EXPECT_EQ(saved["version"], "01.09.05.51");
    EXPECT_EQ(saved["preset_names"], nlohmann::json::array({"A", "B"}));
    EXPECT_EQ(saved["preset_name"], "A;B");
    EXPECT_EQ(fs::status(stored.file).permissions() & fs::perms_mask, fs::owner_read | fs::owner_write);
}

TEST(PhysicalPrinters, StoreInsertsInOrderRenamesAndMovesTheFile)
{
    PrintersFixture fixture;
    fixture.store("Office", {"A"});
    fixture.store("Lab", {"A"});
    EXPECT_EQ(fixture.printers.printer(0).name, "Lab");
    EXPECT_EQ(fixture.printers.get_selected_idx(), 0);

    PhysicalPrinter renamed = fixture.printers.printer(1);
    renamed.name            = "Attic";
    fixture.printers.store_printer(renamed, "Office");
    ASSERT_EQ(fixture.printers.size(), 2u);
    EXPECT_EQ(fixture.printers.printer(0).name, "Attic");
    EXPECT_EQ(fixture.printers.get_selected_idx(), 0);
    EXPECT_TRUE(fs::exists(fixture.printers.file_path_for_name("Attic")));
    EXPECT_FALSE(fs::exists(fixture.printers.file_path_for_name("Office")));
    EXPECT_EQ(fixture.printers.printer(0).file, fixture.printers.file_path_for_name("Attic"));
}

TEST(PhysicalPrinters, StoreRefusesUnsafeOrTakenNames)
{
    PrintersFixture fixture;
    fixture.store("Office", {"A"});
    fixture.store("Lab", {"B"});
    for (const std::string name : {"..", ".", "a/b", "a\\b", ""}) {
        PhysicalPrinter printer = fixture.make(name, {"A"});
        EXPECT_THROW(fixture.printers.store_printer(printer), RuntimeError) << name;
    }
    PhysicalPrinter clash = fixture.printers.printer(1);
    clash.name            = "Lab";
    EXPECT_THROW(fixture.printers.store_printer(clash, "Office"), RuntimeError);
    EXPECT_EQ(fixture.printers.size(), 2u);
    EXPECT_EQ(fixture.saved("Lab")["preset_names"], nlohmann::json::array({"B"}));
    // Nothing was written beside the two printers' files.
    EXPECT_EQ(std::distance(fs::directory_iterator(fixture.folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(fixture.folder.path() / "printers"), fs::directory_iterator()), 2);
}

TEST(PhysicalPrinters, FileNamesAndFolder)
{
    PrintersFixture fixture;
    EXPECT_EQ(fs::path(fixture.printers.file_path_for_name("Office.JSON")).filename(), "Office.JSON");
    EXPECT_EQ(fs::path(fixture.printers.file_path_for_name("Office")).filename(), "Office.json");
    fixture.printers.set_folder_path("");
    EXPECT_EQ(fixture.printers.file_path_for_name("Office"), "");
}

TEST(PhysicalPrinters, SelectionByFullName)
{
    PrintersFixture fixture;
    fixture.store("Office", {"Slow", "Fast"});
    fixture.store("Zoo", {"A"});
    fixture.printers.select_printer(PhysicalPrinter::full_name("Office", Preset::suffix_modified() + "Fast"));
    EXPECT_EQ(fixture.printers.get_selected_full_printer_name(), "Office * Fast");
    fixture.printers.select_printer("Office");
    EXPECT_EQ(fixture.printers.get_selected_preset_name(), "Fast");
    fixture.printers.select_printer("Nothing * Fast");
    EXPECT_FALSE(fixture.printers.has_selection());
    EXPECT_EQ(fixture.printers.get_selected_full_printer_name(), "");
}

TEST(PhysicalPrinters, DeletedPresetLeavesEveryPrinter)
{
    PrintersFixture fixture;
    fixture.store("Alone", {"Gone"});
    fixture.store("Shared", {"Gone", "Kept"});
    fixture.store("Other", {"Kept"});
    EXPECT_EQ(fixture.printers.printers_with_only_preset("Gone"), std::vector<std::string>{"Alone"});
    EXPECT_EQ(fixture.printers.printers_with_preset_among_others("Gone"), std::vector<std::string>{"Shared"});

    const std::string alone_file = fixture.printers.file_path_for_name("Alone");
    EXPECT_TRUE(fixture.printers.delete_preset_from_printers("Gone"));
    ASSERT_EQ(fixture.printers.size(), 2u);
    EXPECT_EQ(fixture.printers.printer(0).name, "Other");
    EXPECT_FALSE(fs::exists(alone_file));
    EXPECT_EQ(fixture.printers.printer(1).preset_names, std::set<std::string>{"Kept"});
    EXPECT_EQ(fixture.saved("Shared")["preset_name"], "Kept");
    EXPECT_FALSE(fixture.printers.has_selection());
}

} // namespace
} // namespace Zintra
