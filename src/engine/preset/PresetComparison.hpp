// Comparing presets: whether two differ for the user (leaving out the
// settings-id keys, and counting whether each holds the compatibility
// conditions at all), and the deep difference that lists list options
// element by element.
#pragma once

#include "config/Config.hpp"
#include "config/ConfigOptionVector.hpp"

#include <string>
#include <vector>

namespace Zintra {

class Preset;

// False when either configuration is missing. Keys held by only one side
// count only for "compatible_prints" and "compatible_printers"; two options
// of different types under one key differ.
bool presets_differ(const ConfigBase *a, const ConfigBase *b);
bool presets_differ(const Preset *edited, const Preset *stored);

// The keys whose options differ between current and reference, in the
// current configuration's key order; list options as "key#index" entries
// for each differing element, except the few compared as a whole.
t_config_option_keys deep_diff(const ConfigBase &current, const ConfigBase &reference);

// Appends "key#i" for every element of current that differs from the
// reference element of the same index (its first element past its end); every
// index when the reference is empty.
template<class T>
void append_differing_elements(const std::string &key, t_config_option_keys &out,
                               const ConfigOptionVector<T> &reference, const ConfigOptionVector<T> &current)
{
    for (size_t i = 0; i < current.values.size(); ++i) {
        const bool differs = reference.values.empty() ||
                             !(current.values[i] == reference.values[i < reference.values.size() ? i : 0]);
        if (differs)
            out.push_back(key + "#" + std::to_string(i));
    }
}

} // namespace Zintra
