#include "platform/DataPaths.hpp"
#include "preset/PresetBundle.hpp"

#include "PresetFixtures.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {
namespace {

PrinterModel model(const std::string &name, const std::string &hotend, const std::string &bed, const std::string &texture)
{
    PrinterModel m;
    m.id = m.name = name;
    m.model_id     = name + "-code";
    m.hotend_model = hotend;
    m.bed_model    = bed;
    m.bed_texture  = texture;
    return m;
}

// Data and resources folders of their own, restored afterwards.
class PrinterModelFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data      = data_dir();
        m_resources = resources_path();
        set_data_dir(folder.file("data"));
        set_resources_path(folder.file("res"));
        folder.write("data/vendor/Acme/hot.stl", "x");
        folder.write("res/profiles/Acme/hot.stl", "x");
        folder.write("res/profiles/Acme/bed.stl", "x");
        bundle.vendors["Acme"].id = "Acme";
        bundle.vendors["Acme"].models = {model("M1", "hot.stl", "bed.stl", "tex.png"), model("M2", "none.stl", "", "")};
        bundle.vendors["Evil"].id     = "Evil";
        bundle.vendors["Evil"].models = {model("E1", "../../hot.stl", "/etc/passwd", "..\\tex.png")};
    }
    void TearDown() override
    {
        set_data_dir(m_data);
        set_resources_path(m_resources);
    }

    std::string data(const std::string &rest) const { return folder.file("data") + rest; }
    std::string res(const std::string &rest) const { return folder.file("res") + rest; }

    TempFolder   folder;
    PresetBundle bundle;

private:
    std::string m_data, m_resources;
};

TEST_F(PrinterModelFiles, PathsPreferTheDataFolderAndFallBack)
{
    EXPECT_EQ(bundle.hotend_model_path_for_model("M1"), data("/vendor/Acme/hot.stl"));
    EXPECT_EQ(bundle.bed_model_path_for_model("M1"), res("/profiles/Acme/bed.stl"));
    EXPECT_EQ(bundle.bed_texture_path_for_model("M1"), res("/profiles/Acme/tex.png")) << "not checked for existence";
    EXPECT_EQ(bundle.hotend_model_path_for_model("M2"), res("/profiles/hotend.stl"));
    EXPECT_EQ(bundle.bed_model_path_for_model("M2"), "");
    EXPECT_EQ(bundle.hotend_model_path_for_model("Unknown"), res("/profiles/hotend.stl"));

    // The vendor sorting last decides, even with an empty file name.
    bundle.vendors["Zed"].models = {model("M1", "", "", "")};
    EXPECT_EQ(bundle.bed_model_path_for_model("M1"), "");
}

TEST_F(PrinterModelFiles, NamesLeavingTheVendorFolderGiveNoPath)
{
    EXPECT_EQ(bundle.hotend_model_path_for_model("E1"), res("/profiles/hotend.stl"));
    EXPECT_EQ(bundle.bed_model_path_for_model("E1"), "");
    EXPECT_EQ(bundle.bed_texture_path_for_model("E1"), "");
}

TEST_F(PrinterModelFiles, PresetPathsStartFromItsVendor)
{
    Preset user(Preset::Type::Printer, "Mine");
    set_option_text(user.config, "printer_model", "M1");
    EXPECT_EQ(user.vendor_printer_model(), nullptr);
    EXPECT_EQ(PresetBundle::get_bed_model_path(user), "");
    EXPECT_EQ(PresetBundle::get_hotend_model_path(user), res("/profiles/hotend.stl"));

    Preset system = user;
    system.vendor = &bundle.vendors["Acme"];
    ASSERT_NE(system.vendor_printer_model(), nullptr);
    EXPECT_EQ(PresetBundle::get_hotend_model_path(system), data("/vendor/Acme/hot.stl"));
    EXPECT_EQ(PresetBundle::get_bed_model_path(system), res("/profiles/Acme/bed.stl"));
    set_option_text(system.config, "printer_model", "");
    EXPECT_EQ(system.vendor_printer_model(), nullptr);
}

TEST(PrinterModelCodes, DefaultBedTypeFollowsTheOptionOrTheModel)
{
    PresetBundle bundle;
    bundle.vendors["Acme"].models = {model("K53", "", "", ""), model("X1", "", "", "")};
    bundle.vendors["Acme"].models[0].model_id = "K53";
    DynamicPrintConfig &printer = bundle.printers.get_edited_preset().config;
    Preset              preset(Preset::Type::Printer, "P");
    EXPECT_FALSE(Preset::uses_cool_plate_by_default(nullptr));
    EXPECT_EQ(preset.printer_model_id(nullptr), "");

    set_option_text(printer, "printer_model", "K53");
    EXPECT_EQ(preset.get_default_bed_type(&bundle), 1);
    set_option_text(printer, "printer_model", "X1");
    EXPECT_EQ(bundle.get_printer_model_id(), "X1-code");
    EXPECT_EQ(preset.get_default_bed_type(&bundle), 3);
    preset.config.set_key_value("default_bed_type", std::make_unique<ConfigOptionString>(" 2x"));
    EXPECT_EQ(preset.get_default_bed_type(&bundle), 2);
}

TEST(PrinterLookups, PrinterNamesByTypeAndNozzle)
{
    PresetBundle bundle;
    for (const char *name : {"Acme X1 0.4 nozzle", "Acme X1 0.45 nozzle", "Acme X1 0.6 nozzle", "Acme Y 0.4 nozzle"}) {
        DynamicPrintConfig config = bundle.printers.preset(0).config;
        set_option_text(config, "printer_model", std::string(name).find(" Y ") != std::string::npos ? "Y" : "X1");
        bundle.printers.load_preset("", name, config, false).is_system = true;
    }
    const std::set<std::string> four{"Acme X1 0.4 nozzle", "Acme X1 0.45 nozzle"};
    EXPECT_EQ(bundle.get_printer_names_by_printer_type_and_nozzle("X1", "0.4"), four);
    EXPECT_EQ(bundle.get_printer_names_by_printer_type_and_nozzle("X1", "0.0"), four);
    EXPECT_EQ(bundle.get_printer_names_by_printer_type_and_nozzle("X1", ""), four);
    EXPECT_EQ(bundle.get_printer_names_by_printer_type_and_nozzle("X1", "0.6"), std::set<std::string>{"Acme X1 0.6 nozzle"});
}

TEST(PrinterLookups, NozzleHardnessTableIsFilledOnceFromTheVendorsFilaments)
{
    PresetBundle bundle;
    bundle.vendors["UVL"].id = "UVL";
    DynamicPrintConfig config = bundle.filaments.preset(0).config;
    set_option_text(config, "filament_type", "PA-CF");
    set_option_text(config, "required_nozzle_HRC", "40");
    bundle.filaments.load_preset("", "Carbon", config, false).vendor = &bundle.vendors["UVL"];
    set_option_text(config, "filament_type", "PLA");
    bundle.filaments.load_preset("", "Other vendor's", config, false);

    EXPECT_EQ(bundle.required_nozzle_hardness_for_filament_type("PA-CF"), 40);
    EXPECT_EQ(bundle.required_nozzle_hardness_for_filament_type("PLA"), 0);
    EXPECT_EQ(bundle.required_nozzle_hardness_for_filament_type("pa-cf"), 0);

    PresetBundle later;
    EXPECT_EQ(later.required_nozzle_hardness_for_filament_type("PA-CF"), 40) << "the table lives for the process";
}

TEST(PrinterLookups, InstalledFilamentsComeFromDefaultMaterials)
{
    PresetBundle bundle;
    VendorProfile &acme = bundle.vendors["Acme"];
    acme.id             = "Acme";
    acme.models         = {model("X1", "", "", "")};
    acme.models[0].default_materials = {"Acme PLA", "Missing"};
    for (const char *name : {"Acme PLA", "Acme PETG"}) {
        Preset &filament   = bundle.filaments.load_preset("", name, bundle.filaments.preset(0).config, false);
        filament.is_system = true;
        filament.vendor    = &acme;
    }
    DynamicPrintConfig printer = bundle.printers.preset(0).config;
    set_option_text(printer, "printer_model", "X1");
    bundle.printers.load_preset("", "Acme X1", printer, false).vendor = &acme;

    AppConfig app;
    bundle.load_installed_filaments(app);
    EXPECT_EQ(app.get_value("filaments", "Acme PLA"), "true");
    EXPECT_FALSE(app.has("filaments", "Acme PETG"));
    EXPECT_FALSE(app.has("filaments", "Missing"));

    // A printer that already has a suitable installed filament adds none.
    AppConfig other;
    other.set("filaments", "Acme PETG", "true");
    bundle.load_installed_filaments(other);
    EXPECT_FALSE(other.has("filaments", "Acme PLA"));
}

} // namespace
} // namespace Zintra::test
