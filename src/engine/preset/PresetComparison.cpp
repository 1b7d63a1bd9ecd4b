#include "preset/PresetComparison.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "preset/Preset.hpp"
#include "preset/PresetSettingsIdKeys.hpp"

#include <array>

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

bool presets_differ(const Preset *edited, const Preset *stored)
{
    return edited != nullptr && stored != nullptr && presets_differ(&edited->config, &stored->config);
}

namespace {

// Lists whose elements mean nothing one by one.
const std::array<const char *, 5> whole_list_keys = {"printable_area", "bed_exclude_area", "compatible_prints",
                                                     "compatible_printers", "thumbnails"};

bool is_whole_list_key(const std::string &key)
{
    for (const char *whole : whole_list_keys)
        if (key == whole)
            return true;
    return false;
}

template<class T>
void append_elements_of(const std::string &key, t_config_option_keys &out, const ConfigOption &reference,
                        const ConfigOption &current)
{
    const auto *current_list   = dynamic_cast<const ConfigOptionVector<T> *>(&current);
    const auto *reference_list = dynamic_cast<const ConfigOptionVector<T> *>(&reference);
    if (current_list == nullptr || reference_list == nullptr)
        out.push_back(key);
    else
        append_differing_elements(key, out, *reference_list, *current_list);
}

} // namespace

t_config_option_keys deep_diff(const ConfigBase &current, const ConfigBase &reference)
{
    t_config_option_keys out;
    for (const t_config_option_key &key : current.option_keys()) {
        const ConfigOption *mine   = current.find_option(key);
        const ConfigOption *theirs = reference.find_option(key);
        if (mine == nullptr || theirs == nullptr || *mine == *theirs)
            continue;
        if (is_whole_list_key(key)) {
            out.push_back(key);
            continue;
        }
        if (key == "default_filament_profile")
            continue;
        switch (theirs->type()) {
        case coFloats:
        case coPercents: append_elements_of<double>(key, out, *theirs, *mine); break;
        case coInts:
        case coEnums: append_elements_of<int>(key, out, *theirs, *mine); break;
        case coStrings: append_elements_of<std::string>(key, out, *theirs, *mine); break;
        case coPoints: append_elements_of<Vec2d>(key, out, *theirs, *mine); break;
        case coBools: append_elements_of<unsigned char>(key, out, *theirs, *mine); break;
        default: out.push_back(key); break;
        }
    }
    return out;
}

} // namespace Zintra
