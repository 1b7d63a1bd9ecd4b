#include "preset/ExternalPresetKeys.hpp"

#include <algorithm>

namespace Zintra {

namespace {

const std::array<const char *, 16> bookkeeping_keys = {
    "compatible_prints", "compatible_prints_condition", "compatible_printers", "compatible_printers_condition",
    "inherits", "print_settings_id", "filament_settings_id", "sla_print_settings_id", "sla_material_settings_id",
    "printer_settings_id", "printer_model", "printer_variant", "default_print_profile", "default_filament_profile",
    "default_sla_print_profile", "default_sla_material_profile"};

template<size_t N> bool is_one_of(const std::array<const char *, N> &keys, const std::string &key)
{
    return std::any_of(keys.begin(), keys.end(), [&key](const char *listed) { return key == listed; });
}

} // namespace

bool is_print_host_key(const std::string &key) { return is_one_of(print_host_keys, key); }

void remove_print_host_keys(t_config_option_keys &keys) { std::erase_if(keys, is_print_host_key); }

bool configs_equal_for_slicing(const ConfigBase &a, const ConfigBase &b)
{
    const t_config_option_keys differing = a.differing_keys(b);
    return std::all_of(differing.begin(), differing.end(),
                       [](const std::string &key) { return is_one_of(bookkeeping_keys, key); });
}

} // namespace Zintra
