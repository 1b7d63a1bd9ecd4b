#include "preset/PresetComparison.hpp"

#include "preset/PresetSettingsIdKeys.hpp"

namespace Zintra {

bool presets_differ(const ConfigBase *a, const ConfigBase *b)
{
    if (a == nullptr || b == nullptr)
        return false;
    for (const t_config_option_key &key : a->option_keys()) {
        if (settings_id_keys.count(key))
            continue;
        const ConfigOption *option_a = a->find_option(key);
        const ConfigOption *option_b = b->find_option(key);
        if (option_a != nullptr && option_b != nullptr &&
            (option_a->type() != option_b->type() || !(*option_a == *option_b)))
            return true;
    }
    for (const char *key : {"compatible_prints", "compatible_printers"})
        if ((a->find_option(key) == nullptr) != (b->find_option(key) == nullptr))
            return true;
    return false;
}

} // namespace Zintra
