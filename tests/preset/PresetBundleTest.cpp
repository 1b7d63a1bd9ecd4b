#include "platform/DataPaths.hpp"
#include "preset/PresetBundle.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>

namespace Zintra::test {
namespace {

TEST(PresetBundle, NewBundleHoldsSelectedDefaultsAndTheProjectKeys)
{
    PresetBundle bundle;
    const std::vector<const PresetCollection *> collections{&bundle.prints, &bundle.sla_prints, &bundle.filaments,
                                                           &bundle.sla_materials, &bundle.printers};
    for (const PresetCollection *collection : collections) {
        EXPECT_EQ(collection->size(), 1u);
        EXPECT_EQ(collection->get_selected_idx(), 0u);
        EXPECT_TRUE(collection->preset(0).is_default);
    }
    EXPECT_TRUE(bundle.filament_presets.empty());
    EXPECT_EQ(bundle.project_config.option_keys().size(), PresetBundle::project_option_keys().size());
    for (const std::string &key : PresetBundle::project_option_keys())
        EXPECT_NE(bundle.project_config.find_option(key), nullptr) << key;
    EXPECT_EQ(bundle.sla_prints.get_edited_preset().config.opt_string("filename_format"), "[input_filename_base].rz1");
    const auto *ids = dynamic_cast<const ConfigOptionStrings *>(
        bundle.filaments.get_edited_preset().config.find_option("filament_settings_id"));
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->values, std::vector<std::string>{""});
    EXPECT_NE(bundle.printers.get_edited_preset().config.find_option("default_filament_profile"), nullptr);
}

TEST(PresetBundle, CopyOutlivesItsSourceAndLeavesFeederStateBehind)
{
    auto source = std::make_unique<PresetBundle>();
    source->vendors["Acme"] = VendorProfile("Acme");
    source->vendors["Acme"].config_version = *Semver::parse("1.2.3");
    Preset &system = source->prints.load_preset("", "Acme 0.2", source->prints.preset(0).config, false);
    system.is_system = true;
    system.vendor    = &source->vendors["Acme"];
    source->filament_presets = {"Default Filament", "Default Filament"};
    source->filament_multi_colours = {{"#FF0000"}};
    source->hopra_slot_configs[0]  = DynamicPrintConfig();
    source->calibration_printer    = &source->printers.preset(0);

    PresetBundle copy(*source);
    source.reset();

    const Preset *copied = copy.prints.find_preset("Acme 0.2");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->vendor, &copy.vendors.at("Acme"));
    EXPECT_EQ(copied->vendor->config_version, *Semver::parse("1.2.3"));
    EXPECT_EQ(copy.filament_presets.size(), 2u);
    EXPECT_TRUE(copy.filament_multi_colours.empty());
    EXPECT_TRUE(copy.hopra_slot_configs.empty());
    EXPECT_EQ(copy.calibration_printer, nullptr);

    PresetBundle assigned;
    assigned.filament_multi_colours = {{"#00FF00"}};
    assigned = copy;
    EXPECT_EQ(assigned.prints.find_preset("Acme 0.2")->vendor, &assigned.vendors.at("Acme"));
    EXPECT_EQ(assigned.filament_multi_colours.size(), 1u) << "an assigned bundle keeps its own feeder state";

    const PresetBundle &same = assigned;
    assigned                 = same;
    EXPECT_EQ(assigned.prints.size(), 2u);
    EXPECT_EQ(assigned.filament_presets.size(), 2u);
    EXPECT_EQ(assigned.prints.find_preset("Acme 0.2")->vendor, &assigned.vendors.at("Acme"));
}

TEST(PresetBundle, VendorVersionOfAnUnknownVendorIsZero)
{
    PresetBundle bundle;
    bundle.vendors["Acme"].config_version = *Semver::parse("2.0.1");
    EXPECT_EQ(bundle.get_vendor_profile_version("Acme"), *Semver::parse("2.0.1"));
    EXPECT_EQ(bundle.get_vendor_profile_version("Nobody"), Semver());
}

TEST(PresetBundle, SetupDirectoriesCreatesTheDataFoldersAndMayRunAgain)
{
    TempFolder      folder;
    const std::string previous = data_dir();
    set_data_dir((folder.path() / "data").string());
    PresetBundle bundle;
    EXPECT_NO_THROW(bundle.setup_directories());
    EXPECT_NO_THROW(bundle.setup_directories());
    for (const char *sub : {"ota", "system", "user"})
        EXPECT_TRUE(boost::filesystem::is_directory(folder.path() / "data" / sub)) << sub;

    // A file where a folder belongs cannot be turned into one.
    boost::filesystem::remove(folder.path() / "data" / "user");
    { std::ofstream(folder.file("data/user")) << "x"; }
    EXPECT_ANY_THROW(bundle.setup_directories());
    set_data_dir(previous);
}

} // namespace
} // namespace Zintra::test
