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
        case coPercents: append_differing_elements<double>(key, out, reference, current); break;
        case coInts:
        case coEnums: append_differing_elements<int>(key, out, reference, current); break;
        case coStrings: append_differing_elements<std::string>(key, out, reference, current); break;
        case coPoints: append_differing_elements<Vec2d>(key, out, reference, current); break;
        case coBools: append_differing_elements<unsigned char>(key, out, reference, current); break;
        default: out.push_back(key); break;
        }
    }
    return out;
}

} // namespace Zintra
