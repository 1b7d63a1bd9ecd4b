// Per-extruder and per-filament list sizing of a dynamic print configuration.
#include "config/ConfigOptionVector.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfig.hpp"

namespace Zintra {

namespace {

// Lists that keep their length whatever the count.
bool keeps_length(const DynamicPrintConfig &config, const std::string &key, bool per_extruder)
{
    if (key == "default_filament_profile")
        return true;
    if (!per_extruder || key != "extruder_colour")
        return false;
    // A single extruder feeding several filaments keeps one colour per filament.
    const auto *semm = dynamic_cast<const ConfigOptionBool *>(config.find_option("single_extruder_multi_material"));
    return semm != nullptr && semm->value;
}

void resize_listed_options(DynamicPrintConfig &config, const std::vector<std::string> &keys, unsigned int count,
                           bool per_extruder)
{
    const FullPrintConfig &defaults = FullPrintConfig::defaults();
    for (const std::string &key : keys) {
        if (keeps_length(config, key, per_extruder))
            continue;
        auto *list = dynamic_cast<ConfigOptionVectorBase *>(config.option(key));
        if (list != nullptr)
            list->resize(count, defaults.find_option(key));
    }
}

} // namespace

void DynamicPrintConfig::resize_extruder_options(unsigned int count)
{
    resize_listed_options(*this, print_option_defs().extruder_option_keys, count, true);
}

void DynamicPrintConfig::resize_filament_options(unsigned int count)
{
    resize_listed_options(*this, print_option_defs().filament_option_keys, count, false);
}

} // namespace Zintra
