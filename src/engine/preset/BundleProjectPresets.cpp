// A project's own presets entering the collections and collected again when
// the project is written.
#include "preset/PresetBundle.hpp"

#include "platform/Exception.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

std::vector<PresetSubstitutions> PresetBundle::load_project_embedded_presets(const std::vector<Preset *> &presets,
                                                                             SubstitutionRule rule)
{
    static const char *const log_name = "Zintra::PresetBundle::load_project_embedded_presets";
    BOOST_LOG_TRIVIAL(info) << log_name << " enter, substitution_rule " << int(rule) << ", preset toltal count "
                            << presets.size();
    std::vector<PresetSubstitutions> substitutions;
    std::string                      errors;
    const std::pair<PresetCollection *, const char *> targets[] = {
        {&prints, "process"}, {&filaments, "filament"}, {&printers, "machine"}};
    for (const auto &[collection, type_word] : targets) {
        try {
            collection->load_project_embedded_presets(presets, type_word, substitutions);
        } catch (const RuntimeError &error) {
            errors += error.what();
        }
    }
    if (!errors.empty())
        throw RuntimeError(errors);
    BOOST_LOG_TRIVIAL(info) << log_name << " finished, returned substitutions " << substitutions.size();
    return substitutions;
}

std::vector<std::unique_ptr<Preset>> PresetBundle::get_current_project_embedded_presets() const
{
    std::vector<std::unique_ptr<Preset>> collected;
    for (const PresetCollection *collection : {&prints, &filaments, static_cast<const PresetCollection *>(&printers)})
        for (std::unique_ptr<Preset> &preset : collection->get_project_embedded_presets()) {
            // Hosts and their credentials never travel inside a project.
            for (const std::string &key : print_host_keys())
                preset->config.erase(key);
            collected.push_back(std::move(preset));
        }
    BOOST_LOG_TRIVIAL(info) << "Zintra::PresetBundle::get_current_project_embedded_presets"
                            << " finished, returned project_presets count " << collected.size();
    return collected;
}

} // namespace Zintra
