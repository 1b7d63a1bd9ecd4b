// Output file names of a print: the "filename_format" template filled with
// the plate's objects, the time and the export statistics.
#include "print/Print.hpp"

#include "platform/Translation.hpp"

#include <boost/filesystem/path.hpp>
#include <boost/filesystem/operations.hpp>

#include <cstdio>

namespace Zintra {

namespace {

bool instance_is_printable(const ModelObject &object, const ModelInstance &instance)
{
    return object.printable && instance.printable && instance.print_volume_state == 0;
}

std::string percent_text(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*g", 17, value);
    return buffer;
}

// The last component of the expanded name: a template (from a project file,
// say) must not lead the output out of its folder.
std::string last_path_component(const std::string &name)
{
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool usable_file_name(const std::string &name) { return !name.empty() && name != "." && name != ".."; }

constexpr const char *statistics_keys[] = { "print_time",      "normal_print_time", "silent_print_time",     "used_filament",
                                            "extruded_volume", "total_cost",        "total_weight",          "initial_tool",
                                            "total_toolchanges", "total_wipe_tower_cost", "total_wipe_tower_filament" };

} // namespace

void PrintBase::add_object_placeholders(DynamicConfig &config, const std::string &default_ext) const
{
    int                      num_objects   = 0;
    int                      num_instances = 0;
    std::vector<std::string> scale;
    std::string              input_file;
    for (const ModelObject *object : m_model.objects) {
        const ModelInstance *printable = nullptr;
        for (const ModelInstance *instance : object->instances)
            if (instance_is_printable(*object, *instance)) {
                printable = instance;
                ++num_instances;
            }
        if (printable == nullptr)
            continue;
        ++num_objects;
        const Vec3d factors = printable->get_transformation().scaling_factors() * 100.;
        scale.push_back("x:" + percent_text(factors.x()) + "% y:" + percent_text(factors.y()) + "% z:" + percent_text(factors.z()) + "%");
        if (input_file.empty())
            input_file = object->name.empty() ? object->input_file : object->name;
    }
    config.set_key_value("num_objects", std::make_unique<ConfigOptionInt>(num_objects));
    config.set_key_value("num_instances", std::make_unique<ConfigOptionInt>(num_instances));
    config.set_key_value("scale", std::make_unique<ConfigOptionStrings>(std::move(scale)));
    if (!input_file.empty()) {
        const std::string file_name = last_path_component(input_file);
        const size_t      dot       = file_name.rfind('.');
        const std::string base      = dot == std::string::npos ? file_name : file_name.substr(0, dot);
        config.set_key_value("input_filename", std::make_unique<ConfigOptionString>(base + default_ext));
        config.set_key_value("input_filename_base", std::make_unique<ConfigOptionString>(base));
    }
}

std::string PrintBase::format_output_name(const std::string &format, const std::string &default_ext, const std::string &filename_base,
                                          const DynamicConfig *config_override) const
{
    DynamicConfig config;
    if (config_override != nullptr)
        for (const std::string &key : config_override->option_keys())
            config.set_key_value(key, config_override->find_option(key)->clone());
    config.set_key_value("version", std::make_unique<ConfigOptionString>(ZINTRA_APP_VERSION));
    PlaceholderParser::set_timestamp_variables(config);
    add_object_placeholders(config, default_ext);
    if (!filename_base.empty()) {
        config.set_key_value("input_filename", std::make_unique<ConfigOptionString>(filename_base + default_ext));
        config.set_key_value("input_filename_base", std::make_unique<ConfigOptionString>(filename_base));
    }
    const ConfigOption *input_base = config.find_option("input_filename_base");
    const std::string   fallback   = input_base != nullptr ? input_base->serialize() : std::string();
    try {
        std::string name = format.empty() ? fallback + default_ext : m_placeholder_parser.process(format, 0, &config);
        name             = last_path_component(name);
        if (!usable_file_name(name))
            name = usable_file_name(last_path_component(fallback)) ? last_path_component(fallback) : std::string("output");
        boost::filesystem::path path(name);
        if (!path.has_extension())
            path += default_ext;
        return path.string();
    } catch (const std::runtime_error &error) {
        throw PlaceholderParserError(translate("Failed processing of the filename_format template.") + "\n" + error.what());
    }
}

std::string PrintBase::output_path(const std::string &path, const std::string &filename_base) const
{
    namespace fs = boost::filesystem;
    if (path.empty()) {
        const fs::path folder = fs::path(m_model.propose_export_path()).parent_path();
        return (folder / make_output_name(filename_base)).make_preferred().string();
    }
    if (fs::is_directory(path))
        return (fs::path(path) / make_output_name(filename_base)).make_preferred().string();
    return path;
}

DynamicConfig Print::statistics_placeholders()
{
    DynamicConfig config;
    for (const char *key : statistics_keys)
        config.set_key_value(key, std::make_unique<ConfigOptionString>(std::string("{") + key + "}"));
    return config;
}

std::string Print::make_output_name(const std::string &filename_base) const
{
    DynamicConfig config = last_step_done() ? print_statistics.config() : statistics_placeholders();
    const int     extruders = int(m_config.nozzle_diameter.values.size());
    config.set_key_value("num_filaments", std::make_unique<ConfigOptionInt>(extruders));
    config.set_key_value("num_extruders", std::make_unique<ConfigOptionInt>(extruders));
    config.set_key_value("plate_name", std::make_unique<ConfigOptionString>(plate_name));
    config.set_key_value("plate_number", std::make_unique<ConfigOptionString>(get_plate_number_formatted()));
    config.set_key_value("model_name", std::make_unique<ConfigOptionString>(get_model_name()));
    return format_output_name(m_config.filename_format.value, ".gcode", filename_base, &config);
}

} // namespace Zintra
