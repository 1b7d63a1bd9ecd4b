#include "ProjectPackageFixture.hpp"

#include "platform/AppVersion.hpp"
#include "preset/Preset.hpp"

#include <boost/filesystem.hpp>
#include <nlohmann/json.hpp>

#include <memory>

namespace Zintra {
namespace {

using test::ProjectPackage;

DynamicPrintConfig config_of(const std::vector<std::pair<std::string, std::string>> &values)
{
    DynamicPrintConfig        config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    for (const auto &[key, text] : values)
        config.set_from_text(key, text, context);
    return config;
}

std::unique_ptr<Preset> make_preset(Preset::Type type, const std::string &name, const DynamicPrintConfig &config)
{
    auto preset     = std::make_unique<Preset>(type, name);
    preset->config  = config;
    preset->version = *Semver::parse("1.2.3.4");
    return preset;
}

class ProjectSettingsEntries : public ProjectPackage
{
public:
    static std::unique_ptr<Loaded> load_project(const std::string &path)
    {
        return load(path, LoadStrategy::LoadModel | LoadStrategy::LoadConfig);
    }

    static const Preset *find(const Loaded &project, const std::string &name)
    {
        for (const auto &preset : project.presets)
            if (preset->name == name)
                return preset.get();
        return nullptr;
    }

    std::string save_with(Model &model, DynamicPrintConfig *config, const ProjectPresets &presets)
    {
        const std::string path = m_temp.file("settings.3mf");
        StoreParams params;
        params.path            = path.c_str();
        params.model           = &model;
        params.config          = config;
        params.project_presets = presets;
        EXPECT_TRUE(store_uvs_3mf(params));
        return path;
    }

    static bool has_staging_files(const std::string &folder)
    {
        boost::system::error_code ec;
        for (boost::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().starts_with("_temp_"))
                return true;
        return false;
    }
};

TEST_F(ProjectSettingsEntries, ConfigurationAndPresetsRoundTripWithPerKindNumbering)
{
    Model model;
    add_plain_cube(model, "Cube");
    DynamicPrintConfig config = config_of({{"layer_height", "0.28"}, {"nozzle_diameter", "0.6,0.4"}, {"printer_settings_id", "My printer"}});

    auto filament_a = make_preset(Preset::Type::Filament, "PLA a", config_of({{"filament_settings_id", "PLA a"}, {"inherits", "Generic PLA"}}));
    auto process    = make_preset(Preset::Type::Print, "Fine", config_of({{"print_settings_id", "Fine"}, {"layer_height", "0.1"}}));
    auto filament_b = make_preset(Preset::Type::Filament, "PLA b", config_of({{"filament_settings_id", "PLA b"}}));
    auto filament_c = make_preset(Preset::Type::Filament, "PLA c", config_of({{"filament_settings_id", "PLA c"}}));
    auto printer    = make_preset(Preset::Type::Printer, "My printer", config_of({{"printer_settings_id", "My printer"}}));
    auto physical   = make_preset(Preset::Type::PhysicalPrinter, "Host", DynamicPrintConfig());
    const ProjectPresets presets{filament_a.get(), process.get(), nullptr, filament_b.get(), physical.get(), filament_c.get(), printer.get()};

    const std::string path  = save_with(model, &config, presets);
    const auto        files = entries(path);
    for (const char *entry : {"Metadata/project_settings.config", "Metadata/filament_settings_1.config", "Metadata/filament_settings_2.config",
                              "Metadata/filament_settings_3.config", "Metadata/process_settings_1.config", "Metadata/machine_settings_1.config"})
        EXPECT_TRUE(files.count(entry)) << entry;
    EXPECT_FALSE(files.count("Metadata/filament_settings_4.config"));
    EXPECT_FALSE(files.count("Metadata/process_settings_2.config"));

    const auto settings = nlohmann::json::parse(files.at("Metadata/project_settings.config"));
    EXPECT_EQ(settings.at("name"), "project_settings");
    EXPECT_EQ(settings.at("from"), "project");
    EXPECT_EQ(settings.at("version"), app_version);
    EXPECT_FALSE(settings.contains("is_custom_defined"));
    const auto second_filament = nlohmann::json::parse(files.at("Metadata/filament_settings_2.config"));
    EXPECT_EQ(second_filament.at("name"), "PLA b");
    EXPECT_EQ(second_filament.at("version"), "1.2.3.4");

    // Each preset was staged through its own file, and none is left behind.
    EXPECT_NE(filament_a->file, filament_b->file);
    EXPECT_FALSE(has_staging_files(model.get_backup_path()));

    const auto loaded = load_project(path);
    ASSERT_TRUE(loaded->ok);
    for (const char *key : {"layer_height", "nozzle_diameter", "printer_settings_id"})
        EXPECT_EQ(loaded->config.option_to_text(key), config.option_to_text(key)) << key;
    ASSERT_EQ(loaded->presets.size(), 5u);
    for (const Preset *original : {filament_a.get(), process.get(), filament_b.get(), filament_c.get(), printer.get()}) {
        const Preset *preset = find(*loaded, original->name);
        ASSERT_NE(preset, nullptr) << original->name;
        EXPECT_EQ(preset->type, original->type);
        EXPECT_EQ(preset->version, original->version);
        EXPECT_TRUE(preset->is_project_embedded && preset->is_external && preset->loaded);
        EXPECT_FALSE(preset->is_dirty);
        for (const std::string &key : original->config.option_keys())
            EXPECT_EQ(preset->config.option_to_text(key), original->config.option_to_text(key)) << original->name << " " << key;
    }
    EXPECT_EQ(find(*loaded, "PLA a")->config.option_to_text("inherits"), "Generic PLA");
    EXPECT_FALSE(has_staging_files(model.get_backup_path()));
}

TEST_F(ProjectSettingsEntries, ProjectWithoutSettingsKeepsTheCallersConfiguration)
{
    Model model;
    add_plain_cube(model, "Cube");
    const std::string path = save_with(model, nullptr, {});
    EXPECT_FALSE(entries(path).count("Metadata/project_settings.config"));
    const auto loaded = load_project(path);
    ASSERT_TRUE(loaded->ok);
    EXPECT_TRUE(loaded->presets.empty());
    EXPECT_TRUE(loaded->config.option_keys().empty());
}

TEST_F(ProjectSettingsEntries, ReaderMatchesNamesInAnyCaseAndDropsOnlyUnnamedPresets)
{
    Model model;
    add_plain_cube(model, "Cube");
    const std::string path = save_with(model, nullptr, {});
    add_entry(path, "METADATA/PROJECT_SETTINGS.CONFIG", R"({"version": "2.2.7", "name": "project_settings", "from": "project", "layer_height": "0.3"})");
    add_entry(path, "metadata/Filament_Settings_1.config", R"({"name": "x", "from": "project", "filament_settings_id": ["Named"]})");
    add_entry(path, "Metadata/filament_settings_2.config", R"({"name": "Lost", "from": "project", "filament_settings_id": []})");
    add_entry(path, "Metadata/filament_settings_3.config", R"({"name": "Lost", "from": "project", "layer_height": "0.2"})");
    add_entry(path, "Metadata/machine_settings_1.config", "");
    add_entry(path, "Metadata/print_setting_1.config", "print_settings_id = From ini\nlayer_height = 0.15\n");

    const auto loaded = load_project(path);
    ASSERT_TRUE(loaded->ok);
    EXPECT_TRUE(loaded->importer.errors().empty());
    EXPECT_EQ(loaded->config.option_to_text("layer_height"), "0.3");
    ASSERT_EQ(loaded->presets.size(), 2u);
    // The name comes from the settings id, not from the document's "name".
    const Preset *named = find(*loaded, "Named");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->type, Preset::Type::Filament);
    const Preset *from_ini = find(*loaded, "From ini");
    ASSERT_NE(from_ini, nullptr);
    EXPECT_EQ(from_ini->type, Preset::Type::Print);
    EXPECT_EQ(from_ini->config.option_to_text("layer_height"), "0.15");
    // Without a version of its own a preset takes the package generator's, which this package names.
    const Semver expected = *Semver::parse(app_version);
    EXPECT_EQ(named->version, expected);
    EXPECT_EQ(from_ini->version, expected);
}

TEST_F(ProjectSettingsEntries, BrokenSettingsDocumentIsReportedAndTheLoadGoesOn)
{
    Model model;
    add_plain_cube(model, "Cube");
    const std::string path = save_with(model, nullptr, {});
    add_entry(path, "Metadata/project_settings.config", "{ not json");
    add_entry(path, "Metadata/process_settings_1.config", "{ not json either");
    add_entry(path, "Metadata/process_settings_2.config", R"({"print_settings_id": "Kept"})");
    const auto loaded = load_project(path);
    EXPECT_TRUE(test::has_error(loaded->importer, "Error load config from json:"));
    ASSERT_EQ(loaded->presets.size(), 1u);
    EXPECT_EQ(loaded->presets.front()->name, "Kept");
}

TEST_F(ProjectSettingsEntries, WithoutTemporaryFolderTheSaveFailsInsteadOfWritingElsewhere)
{
    Model model;
    add_plain_cube(model, "Cube");
    DynamicPrintConfig config = config_of({{"layer_height", "0.28"}});
    set_temporary_path("");
    const std::string path = m_temp.file("nowhere.3mf");
    StoreParams params;
    params.path   = path.c_str();
    params.model  = &model;
    EXPECT_TRUE(store_uvs_3mf(params));
    params.config = &config;
    EXPECT_FALSE(store_uvs_3mf(params));
    EXPECT_FALSE(has_staging_files(boost::filesystem::current_path().string()));
}

} // namespace
} // namespace Zintra
