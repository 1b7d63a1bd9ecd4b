// Keys that settings taken from a loaded file treat specially: the print-host
// credentials never come from a file (nor go to the user's account), and the
// bookkeeping keys do not count when two configurations are compared for
// slicing.
#pragma once

#include "config/Config.hpp"

#include <array>

namespace Zintra {

inline constexpr std::array<const char *, 7> print_host_keys = {
    "print_host", "print_host_webui", "printhost_apikey", "printhost_cafile", "printhost_user", "printhost_password",
    "printhost_port"};

// Removes the print-host keys, keeping the order of the others.
void remove_print_host_keys(t_config_option_keys &keys);
bool is_print_host_key(const std::string &key);

// True when every key both hold with different values is a bookkeeping key
// (compatibility rules, parent, settings ids, printer model and default
// profiles). A key only one of them holds is no difference.
bool configs_equal_for_slicing(const ConfigBase &a, const ConfigBase &b);

} // namespace Zintra
