// Setting options by key: from numbers, from text with legacy translation,
// aliases, shortcuts and substitution of values that do not parse.
#include "config/Config.hpp"
#include "config/ConfigText.hpp"

#include <boost/format.hpp>

#include <algorithm>

namespace Zintra {

static ConfigOption *existing_or_created(ConfigBase &config, const t_config_option_key &opt_key, bool create)
{
    ConfigOption *opt = config.find_or_create_option(opt_key, create);
    if (opt == nullptr)
        throw UnknownOptionException(opt_key);
    return opt;
}

void ConfigBase::set(const t_config_option_key &opt_key, const std::string &value, bool create)
{
    ConfigOption *opt = existing_or_created(*this, opt_key, create);
    if (opt->type() != coString)
        throw BadOptionTypeException("Conversion to a wrong type");
    static_cast<ConfigOptionString *>(opt)->value = value;
}

void ConfigBase::set(const t_config_option_key &opt_key, int value, bool create)
{
    ConfigOption *opt = existing_or_created(*this, opt_key, create);
    switch (opt->type()) {
    case coFloat: static_cast<ConfigOptionFloat *>(opt)->value = value; break;
    case coInt: static_cast<ConfigOptionInt *>(opt)->value = value; break;
    case coString: static_cast<ConfigOptionString *>(opt)->value = std::to_string(value); break;
    case coFloatOrPercent: {
        auto *fp    = static_cast<ConfigOptionFloatOrPercent *>(opt);
        fp->value   = value;
        fp->percent = false;
        break;
    }
    default: throw BadOptionTypeException("Configbase::set() - conversion from int not possible");
    }
}

void ConfigBase::set(const t_config_option_key &opt_key, double value, bool create)
{
    ConfigOption *opt = existing_or_created(*this, opt_key, create);
    switch (opt->type()) {
    case coFloat: static_cast<ConfigOptionFloat *>(opt)->value = value; break;
    case coString: static_cast<ConfigOptionString *>(opt)->value = float_to_string_decimal_point(value); break;
    case coFloatOrPercent: {
        auto *fp    = static_cast<ConfigOptionFloatOrPercent *>(opt);
        fp->value   = value;
        fp->percent = false;
        break;
    }
    default: throw BadOptionTypeException("Configbase::set() - conversion from float not possible");
    }
}

static std::string invalid_value_message(const std::string &key, const std::string &text)
{
    return (boost::format("Invalid value provided for parameter %1%: %2%") % key % text).str();
}

void ConfigBase::set_from_text(const t_config_option_key &opt_key, const std::string &text,
                               ConfigSubstitutionContext &context, bool append)
{
    if (!set_from_text_nothrow(opt_key, text, context, append))
        throw BadOptionValueException(invalid_value_message(opt_key, text));
}

void ConfigBase::set_from_text(const std::vector<SetFromTextItem> &items, ConfigSubstitutionContext &context)
{
    for (const SetFromTextItem &item : items)
        set_from_text(item.key, item.value, context, item.append);
}

bool ConfigBase::set_from_text_nothrow(const t_config_option_key &opt_key, const std::string &text,
                                       ConfigSubstitutionContext &context, bool append)
{
    t_config_option_key key   = opt_key;
    std::string         value = text;
    translate_legacy_option(key, value);
    if (!key.empty())
        return set_from_text_raw(key, value, context, append);
    auto &dropped = context.unrecognized_keys;
    if (std::find(dropped.begin(), dropped.end(), opt_key) == dropped.end())
        dropped.push_back(opt_key);
    return true;
}

const ConfigOptionDef *ConfigBase::definition_of(t_config_option_key &opt_key) const
{
    const ConfigOptionDefTable *defs = definitions();
    if (defs == nullptr)
        throw NoDefinitionException(opt_key);
    if (const ConfigOptionDef *def = defs->find(opt_key); def != nullptr)
        return def;
    for (const auto &[key, def] : defs->options)
        if (std::find(def.aliases.begin(), def.aliases.end(), opt_key) != def.aliases.end()) {
            opt_key = key;
            return &def;
        }
    return nullptr;
}

bool ConfigBase::set_from_text_raw(const t_config_option_key &opt_key_in, const std::string &text,
                                   ConfigSubstitutionContext &context, bool append)
{
    t_config_option_key    opt_key = opt_key_in;
    const ConfigOptionDef *def     = definition_of(opt_key);
    if (def == nullptr)
        throw UnknownOptionException(opt_key_in);
    if (!def->shortcut.empty()) {
        for (const t_config_option_key &key : def->shortcut)
            if (!set_from_text_raw(key, text, context, append))
                return false;
        return true;
    }
    ConfigOption *opt = find_or_create_option(opt_key, true);
    if (opt == nullptr)
        throw UnknownOptionException(opt_key);

    const bool may_substitute = context.substitution_rule != SubstitutionRule::Reject;
    bool       success        = false;
    bool       substituted    = false;
    if (def->type == coBools && may_substitute) {
        const auto *def_bools  = dynamic_cast<const ConfigOptionVector<unsigned char> *>(def->default_value.get());
        const bool default_true = def_bools != nullptr && def_bools->values.size() == 1 && def_bools->values.front() == 1;
        const int  mode         = default_true ? 2 : 1;
        const int  result = opt->nullable() ? static_cast<ConfigOptionBoolsNullable *>(opt)->deserialize_substituting(text, append, mode)
                                            : static_cast<ConfigOptionBools *>(opt)->deserialize_substituting(text, append, mode);
        success     = result != 2;
        substituted = result == 1;
    } else {
        success = opt->deserialize(text, append);
        if (!success && may_substitute) {
            if ((opt->type() == coEnum || opt->type() == coEnums) && def->default_value) {
                opt->set(def->default_value.get());
                success = substituted = true;
            } else if (opt->type() == coBool) {
                static_cast<ConfigOptionBool *>(opt)->value = text_reads_as_true(text);
                success = substituted = true;
            }
        }
    }
    if (substituted && (context.substitution_rule == SubstitutionRule::Report ||
                        context.substitution_rule == SubstitutionRule::ReportSecondary))
        context.substitutions.push_back({def, text, opt->clone()});
    return success;
}

bool ConfigBase::apply_loaded_value(const t_config_option_key &opt_key, const std::string &text, ConfigSubstitutionContext &context)
{
    try {
        set_from_text(opt_key, text, context);
        return true;
    } catch (const UnknownOptionException &) {
        return false;
    }
}

} // namespace Zintra
