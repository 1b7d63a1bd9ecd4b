#include "config/ConfigOptionDef.hpp"

#include <algorithm>

namespace Zintra {

ConfigOptionDef::ConfigOptionDef(const ConfigOptionDef &rhs)
{
    *this = rhs;
}

ConfigOptionDef &ConfigOptionDef::operator=(const ConfigOptionDef &rhs)
{
    if (this == &rhs)
        return *this;
    opt_key            = rhs.opt_key;
    type               = rhs.type;
    nullable           = rhs.nullable;
    default_value      = rhs.default_value ? rhs.default_value->clone() : nullptr;
    gui_type           = rhs.gui_type;
    gui_flags          = rhs.gui_flags;
    label              = rhs.label;
    full_label         = rhs.full_label;
    printer_technology = rhs.printer_technology;
    category           = rhs.category;
    tooltip            = rhs.tooltip;
    sidetext           = rhs.sidetext;
    cli                = rhs.cli;
    cli_params         = rhs.cli_params;
    ratio_over         = rhs.ratio_over;
    multiline          = rhs.multiline;
    full_width         = rhs.full_width;
    is_code            = rhs.is_code;
    readonly           = rhs.readonly;
    height             = rhs.height;
    width              = rhs.width;
    min                = rhs.min;
    max                = rhs.max;
    max_literal        = rhs.max_literal;
    mode               = rhs.mode;
    aliases            = rhs.aliases;
    shortcut           = rhs.shortcut;
    enum_values        = rhs.enum_values;
    enum_labels        = rhs.enum_labels;
    enum_keys_map      = rhs.enum_keys_map;
    ordinal            = rhs.ordinal;
    return *this;
}

std::unique_ptr<ConfigOption> ConfigOptionDef::create_empty_option() const
{
    if (nullable) {
        switch (type) {
        case coFloats: return std::make_unique<ConfigOptionFloatsNullable>();
        case coInts: return std::make_unique<ConfigOptionIntsNullable>();
        case coPercents: return std::make_unique<ConfigOptionPercentsNullable>();
        case coFloatsOrPercents: return std::make_unique<ConfigOptionFloatsOrPercentsNullable>();
        case coBools: return std::make_unique<ConfigOptionBoolsNullable>();
        default: throw ConfigurationError("Unknown option type for nullable option " + label);
        }
    }
    switch (type) {
    case coFloat: return std::make_unique<ConfigOptionFloat>();
    case coInt: return std::make_unique<ConfigOptionInt>();
    case coString: return std::make_unique<ConfigOptionString>();
    case coPercent: return std::make_unique<ConfigOptionPercent>();
    case coFloatOrPercent: return std::make_unique<ConfigOptionFloatOrPercent>();
    case coPoint: return std::make_unique<ConfigOptionPoint>();
    case coPoint3: return std::make_unique<ConfigOptionPoint3>();
    case coBool: return std::make_unique<ConfigOptionBool>();
    case coEnum: return std::make_unique<ConfigOptionEnumGeneric>(enum_keys_map, 0);
    case coFloats: return std::make_unique<ConfigOptionFloats>();
    case coInts: return std::make_unique<ConfigOptionInts>();
    case coStrings: return std::make_unique<ConfigOptionStrings>();
    case coPercents: return std::make_unique<ConfigOptionPercents>();
    case coFloatsOrPercents: return std::make_unique<ConfigOptionFloatsOrPercents>();
    case coPoints: return std::make_unique<ConfigOptionPoints>();
    case coBools: return std::make_unique<ConfigOptionBools>();
    case coEnums: return std::make_unique<ConfigOptionEnumsGeneric>(enum_keys_map, std::vector<int>{});
    default: throw ConfigurationError("Unknown option type for option " + label);
    }
}

// Sets the key map of an enumeration list clone of either nullability.
template<int N> static bool bind_enum_list(ConfigOption &opt, const t_config_enum_values *keys_map)
{
    auto *list = dynamic_cast<ConfigOptionEnumsGenericTempl<N> *>(&opt);
    if (list != nullptr)
        list->keys_map = keys_map;
    return list != nullptr;
}

std::unique_ptr<ConfigOption> ConfigOptionDef::create_default_option() const
{
    if (!default_value)
        return create_empty_option();
    if (default_value->type() == coEnum)
        return std::make_unique<ConfigOptionEnumGeneric>(enum_keys_map, default_value->getInt());
    std::unique_ptr<ConfigOption> opt = default_value->clone();
    if (opt->type() == coEnums && !bind_enum_list<0>(*opt, enum_keys_map) && !bind_enum_list<1>(*opt, enum_keys_map))
        throw ConfigurationError("The default of the enumeration list option " + label +
                                 " is not a generic enumeration list");
    return opt;
}

std::vector<std::string> ConfigOptionDef::cli_args(const std::string &key) const
{
    std::vector<std::string> args;
    if (cli == nocli)
        return args;
    if (cli.empty()) {
        std::string name = key;
        std::replace(name.begin(), name.end(), '_', '-');
        args.push_back(std::move(name));
        return args;
    }
    size_t start = 0;
    for (;;) {
        const size_t bar = cli.find('|', start);
        args.push_back(cli.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return args;
        start = bar + 1;
    }
}

bool ConfigOptionDef::has_enum_value(const std::string &value) const
{
    return std::find(enum_values.begin(), enum_values.end(), value) != enum_values.end();
}

ConfigOptionDef &ConfigOptionDefTable::add(const std::string &opt_key, int type)
{
    ConfigOptionDef &def = options[opt_key];
    def.opt_key          = opt_key;
    def.type             = type;
    def.ordinal          = ++last_ordinal;
    by_ordinal[def.ordinal] = &def;
    return def;
}

ConfigOptionDef &ConfigOptionDefTable::add_nullable(const std::string &opt_key, int type)
{
    ConfigOptionDef &def = add(opt_key, type);
    def.nullable         = true;
    return def;
}

const ConfigOptionDef *ConfigOptionDefTable::find(const std::string &opt_key) const
{
    auto it = options.find(opt_key);
    return it == options.end() ? nullptr : &it->second;
}

} // namespace Zintra
