#include "config/ConfigOptionEnum.hpp"

namespace Zintra {

t_config_enum_names enum_names_from_keys_map(const t_config_enum_values &keys_map)
{
    t_config_enum_names names;
    for (const auto &[key, value] : keys_map) {
        if (value < 0)
            continue;
        if (size_t(value) >= names.size())
            names.resize(size_t(value) + 1);
        names[size_t(value)] = key;
    }
    return names;
}

std::string enum_keys_of_value(const t_config_enum_values *keys_map, int v)
{
    std::string out;
    for (const auto &[key, value] : *keys_map)
        if (value == v)
            out += key;
    return out;
}

bool ConfigOptionEnumGeneric::equals(const ConfigOption &rhs) const
{
    if (rhs.type() != coEnum)
        throw ConfigurationError("ConfigOptionEnumGeneric: Comparing incompatible types");
    return rhs.getInt() == value;
}

void ConfigOptionEnumGeneric::set(const ConfigOption *rhs)
{
    if (rhs->type() != coEnum)
        throw ConfigurationError("ConfigOptionEnumGeneric: Assigning an incompatible type");
    value = rhs->getInt();
}

std::string ConfigOptionEnumGeneric::serialize() const
{
    for (const auto &[key, v] : *keys_map)
        if (v == value)
            return key;
    return {};
}

bool ConfigOptionEnumGeneric::deserialize(const std::string &text, bool /* append */)
{
    auto it = keys_map->find(text);
    if (it == keys_map->end())
        return false;
    value = it->second;
    return true;
}

} // namespace Zintra
