#include "print/PrintOutputStatistics.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "config/PlaceholderParser.hpp"
#include "print/Print.hpp"

#include <boost/filesystem/path.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

DynamicConfig PrintOutputStatistics::config() const
{
    DynamicConfig config;
    const std::string normal_time = short_time_text(estimated_normal_print_time);
    config.set_key_value("print_time", std::make_unique<ConfigOptionString>(normal_time));
    config.set_key_value("normal_print_time", std::make_unique<ConfigOptionString>(normal_time));
    config.set_key_value("silent_print_time", std::make_unique<ConfigOptionString>(short_time_text(estimated_silent_print_time)));
    config.set_key_value("used_filament", std::make_unique<ConfigOptionFloat>(total_used_filament / 1000.));
    config.set_key_value("extruded_volume", std::make_unique<ConfigOptionFloat>(total_extruded_volume));
    config.set_key_value("total_cost", std::make_unique<ConfigOptionFloat>(total_cost));
    config.set_key_value("total_toolchanges", std::make_unique<ConfigOptionInt>(total_toolchanges));
    config.set_key_value("total_weight", std::make_unique<ConfigOptionFloat>(total_weight));
    config.set_key_value("total_wipe_tower_cost", std::make_unique<ConfigOptionFloat>(total_wipe_tower_cost));
    config.set_key_value("total_wipe_tower_filament", std::make_unique<ConfigOptionFloat>(total_wipe_tower_filament));
    config.set_key_value("initial_tool", std::make_unique<ConfigOptionInt>(initial_tool));
    return config;
}

std::string PrintOutputStatistics::finalize_output_path(const std::string &path) const
{
    try {
        const boost::filesystem::path input(path);
        const DynamicConfig           statistics = config();
        const std::string             stem       = PlaceholderParser().process(input.stem().string(), 0, &statistics);
        // An expanded stem is a file name, never a way out of the folder.
        const size_t      slash = stem.find_last_of("/\\");
        const std::string name  = (slash == std::string::npos ? stem : stem.substr(slash + 1)) + input.extension().string();
        if (name.empty() || name == "." || name == ".." || name == input.extension().string())
            return path;
        return (input.parent_path() / name).string();
    } catch (const std::exception &error) {
        BOOST_LOG_TRIVIAL(error) << "Failed to apply the print statistics to the export file name: " << error.what();
        return path;
    }
}

} // namespace Zintra
