#include "preset/PresetSettingsIdKeys.hpp"

#include "config/ConfigOptionLists.hpp"

namespace Zintra {

void set_own_name_option(DynamicPrintConfig &config, Preset::Type type, const std::string &name)
{
    switch (type) {
    case Preset::Type::Print: config.opt_string("print_settings_id", true) = name; break;
    case Preset::Type::Printer: config.opt_string("printer_settings_id", true) = name; break;
    case Preset::Type::Filament:
        if (auto *ids = dynamic_cast<ConfigOptionStrings *>(config.option("filament_settings_id", true))) {
            if (ids->values.empty())
                ids->values.resize(1);
            ids->values.front() = name;
        }
        break;
    default: break;
    }
}

} // namespace Zintra
