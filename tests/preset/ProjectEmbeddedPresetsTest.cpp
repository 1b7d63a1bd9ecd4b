#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::config_with;
using test::int_of;

// A print collection with the system preset "Sys" and the user preset "User".
struct ProjectFixture
{
    std::unique_ptr<PresetCollection> collection = test::make_collection(Preset::Type::Print);
    std::vector<PresetSubstitutions>  substitutions;

    ProjectFixture()
    {
        collection->load_preset("", "Sys", config_with(*collection, "wall_loops", "2"), false).is_system = true;
        collection->load_preset("", "User", config_with(*collection, "wall_loops", "3"), false);
    }
    // A record as the project reader hands it over: only its own settings.
    static Preset record(const std::string &name, const std::string &parent,
                         std::map<std::string, int> values = {}, Preset::Type type = Preset::Type::Print)
    {
        Preset preset(type, name);
        preset.is_project_embedded = true;
        preset.file                = name + ".json";
        preset.config.opt_string("inherits", true) = parent;
        for (const auto &[key, value] : values)
            preset.config.set_key_value(key, std::make_unique<ConfigOptionInt>(value));
        return preset;
    }
    void load(std::vector<Preset> &records)
    {
        std::vector<Preset *> pointers;
        for (Preset &preset : records)
            pointers.push_back(&preset);
        collection->load_project_embedded_presets(pointers, "print", substitutions);
    }
};

TEST(ProjectEmbeddedPresets, LoadOverParentOrDefaultAndSkipOthers)
{
    ProjectFixture fixture;
    std::vector<Preset> records = {
        ProjectFixture::record("Child", "Sys", {{"top_shell_layers", 7}, {"bottom_shell_layers", 6}}),
        ProjectFixture::record("Root", "", {{"wall_loops", 9}}),
        ProjectFixture::record("User", "Sys", {{"wall_loops", 8}}),
        ProjectFixture::record("Filament", "", {}, Preset::Type::Filament),
        Preset(Preset::Type::Print, "NotEmbedded"),
    };
    records[0].substitutions = std::make_shared<ValueSubstitutions>(1);
    const size_t before = fixture.collection->size();
    fixture.load(records);

    EXPECT_EQ(fixture.collection->size(), before + 2);
    const Preset &child = *fixture.collection->find_preset("Child", false, true);
    EXPECT_TRUE(child.is_project_embedded);
    EXPECT_TRUE(child.loaded);
    EXPECT_EQ(int_of(child.config, "wall_loops"), 2);
    EXPECT_EQ(int_of(child.config, "top_shell_layers"), 7);
    EXPECT_EQ(int_of(fixture.collection->find_preset("Root", false, true)->config, "wall_loops"), 9);
    EXPECT_EQ(int_of(fixture.collection->find_preset("User", false, true)->config, "wall_loops"), 3);

    ASSERT_EQ(fixture.substitutions.size(), 1u);
    EXPECT_EQ(fixture.substitutions[0].source, PresetSubstitutions::Source::ProjectFile);
    EXPECT_EQ(fixture.substitutions[0].preset_file, "Child");
    EXPECT_EQ(records[0].substitutions, nullptr);

    // Back as differences: the child's own settings and its parent; the root whole.
    const std::vector<std::unique_ptr<Preset>> copies = fixture.collection->get_project_embedded_presets();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name, "Child");
    EXPECT_EQ(copies[0]->config.option_keys(), (t_config_option_keys{"bottom_shell_layers", "inherits", "top_shell_layers"}));
    EXPECT_EQ(copies[1]->config.option_keys(), fixture.collection->find_preset("Root", false, true)->config.option_keys());
    EXPECT_EQ(fixture.collection->copy_with_differences_only(*fixture.collection->find_preset("Sys", false, true)), nullptr);
}

TEST(ProjectEmbeddedPresets, ResetKeepsTheSelectionRight)
{
    ProjectFixture fixture;
    std::vector<Preset> records = {ProjectFixture::record("A project", "Sys"), ProjectFixture::record("B project", "Sys")};
    fixture.load(records);
    fixture.collection->select_preset_by_name("User", true);
    EXPECT_FALSE(fixture.collection->reset_project_embedded_presets());
    EXPECT_EQ(fixture.collection->get_selected_preset_name(), "User");
    EXPECT_EQ(fixture.collection->find_preset("A project"), nullptr);

    fixture.load(records);
    fixture.collection->select_preset_by_name("B project", true);
    EXPECT_TRUE(fixture.collection->reset_project_embedded_presets());
    EXPECT_EQ(fixture.collection->get_selected_idx(), PresetCollection::none);
    EXPECT_FALSE(fixture.collection->reset_project_embedded_presets());
}

} // namespace
} // namespace Zintra
