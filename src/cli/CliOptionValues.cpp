#include "cli/CliOptionValues.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"

namespace Zintra {

namespace {

template<class Option> const Option *typed(const ConfigBase &config, const std::string &key, int type)
{
    const ConfigOption *option = config.find_option(key);
    return option != nullptr && option->type() == type ? static_cast<const Option *>(option) : nullptr;
}

} // namespace

std::optional<bool> bool_option(const ConfigBase &config, const std::string &key)
{
    if (const auto *option = typed<ConfigOptionBool>(config, key, coBool))
        return option->value;
    return std::nullopt;
}

std::optional<int> int_option(const ConfigBase &config, const std::string &key)
{
    if (const auto *option = typed<ConfigOptionInt>(config, key, coInt))
        return option->value;
    return std::nullopt;
}

std::optional<std::string> string_option(const ConfigBase &config, const std::string &key)
{
    if (const auto *option = typed<ConfigOptionString>(config, key, coString))
        return option->value;
    return std::nullopt;
}

std::optional<std::vector<std::string>> strings_option(const ConfigBase &config, const std::string &key)
{
    if (const auto *option = typed<ConfigOptionStrings>(config, key, coStrings))
        return option->values;
    return std::nullopt;
}

std::optional<std::vector<int>> ints_option(const ConfigBase &config, const std::string &key)
{
    if (const auto *option = typed<ConfigOptionInts>(config, key, coInts))
        return option->values;
    return std::nullopt;
}

bool option_is_set(const ConfigBase &config, const std::string &key)
{
    if (const ConfigOption *option = config.find_option(key); option != nullptr && option->is_vector())
        return static_cast<const ConfigOptionVectorBase *>(option)->size() > 0;
    return bool_option(config, key).value_or(false) || !string_option(config, key).value_or("").empty();
}

} // namespace Zintra
