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

// Appends "key#i" for every element of the current list that differs from
// the reference element of the same index (its first element past its end);
// every index when the reference list is empty. Lists that are not of
// element type T are listed whole as "key".
template<class T>
void append_differing_elements(const std::string &key, t_config_option_keys &out, const ConfigBase &reference,
                               const ConfigBase &current)
{
    const auto *reference_list = dynamic_cast<const ConfigOptionVector<T> *>(reference.find_option(key));
    const auto *current_list   = dynamic_cast<const ConfigOptionVector<T> *>(current.find_option(key));
    if (reference_list == nullptr || current_list == nullptr) {
        out.push_back(key);
        return;
    }
    const std::vector<T> &mine = current_list->values, &theirs = reference_list->values;
    for (size_t i = 0; i < mine.size(); ++i)
        if (theirs.empty() || !(mine[i] == theirs[i < theirs.size() ? i : 0]))
            out.push_back(key + "#" + std::to_string(i));
}

} // namespace Zintra
