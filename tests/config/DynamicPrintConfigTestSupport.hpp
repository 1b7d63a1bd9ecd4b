// A dynamic print configuration made from key-value texts, for the tests.
#pragma once

#include "config/DynamicPrintConfig.hpp"

#include <map>
#include <string>

namespace Zintra {

inline DynamicPrintConfig config_of(const std::map<std::string, std::string> &values)
{
    DynamicPrintConfig config;
    config.load_key_values(values, SubstitutionRule::Reject);
    return config;
}

} // namespace Zintra
