#include "preset/PresetBundle.hpp"

#include "PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {
namespace {

TEST(BundleProjectPresets, ProjectPresetsGoInAndComeBackWithoutHostKeys)
{
    PresetBundle bundle;
    bundle.filaments.load_preset("", "Mine", bundle.filaments.preset(0).config, false);
    bundle.printers.load_preset("", "Base printer", bundle.printers.preset(0).config, false);

    auto embedded = [](Preset::Type type, const std::string &name, DynamicPrintConfig config) {
        auto preset                 = std::make_unique<Preset>(type, name);
        preset->config              = std::move(config);
        preset->is_project_embedded = true;
        return preset;
    };
    DynamicPrintConfig printer;
    set_option_text(printer, "inherits", "Base printer");
    set_option_text(printer, "print_host", "192.168.1.20");
    set_option_text(printer, "printhost_apikey", "secret");
    set_option_text(printer, "printer_notes", "project notes");
    DynamicPrintConfig filament;
    set_option_text(filament, "inherits", "Missing parent");
    std::vector<std::unique_ptr<Preset>> owned;
    owned.push_back(embedded(Preset::Type::Printer, "Project printer", printer));
    owned.push_back(embedded(Preset::Type::Filament, "Mine", filament));
    owned.push_back(embedded(Preset::Type::Filament, "Orphan", filament));
    std::vector<Preset *> presets;
    for (const auto &preset : owned)
        presets.push_back(preset.get());

    EXPECT_TRUE(bundle.load_project_embedded_presets({}, SubstitutionRule::Report).empty());
    bundle.load_project_embedded_presets(presets, SubstitutionRule::Report);
    EXPECT_FALSE(bundle.filaments.find_preset("Mine")->is_project_embedded) << "the user's preset wins";
    ASSERT_NE(bundle.filaments.find_preset("Orphan"), nullptr);
    ASSERT_NE(bundle.printers.find_preset("Project printer"), nullptr);

    const std::vector<std::unique_ptr<Preset>> collected = bundle.get_current_project_embedded_presets();
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0]->name, "Orphan");
    EXPECT_EQ(collected[1]->name, "Project printer");
    for (const std::string &key : PresetBundle::print_host_keys())
        EXPECT_EQ(collected[1]->config.find_option(key), nullptr) << key;
    EXPECT_NE(collected[1]->config.find_option("printer_notes"), nullptr);
    EXPECT_NE(bundle.printers.find_preset("Project printer")->config.find_option("print_host"), nullptr)
        << "the collection's own preset keeps its host";
}

} // namespace
} // namespace Zintra::test
