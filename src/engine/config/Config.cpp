#include "config/Config.hpp"

#include <boost/algorithm/string/predicate.hpp>

namespace Zintra {

template<class Option> Option *ConfigBase::typed_option(const t_config_option_key &opt_key, int type, bool create) const
{
    ConfigOption *opt = create ? const_cast<ConfigBase *>(this)->find_or_create_option(opt_key, true)
                               : const_cast<ConfigOption *>(find_option(opt_key));
    if (opt == nullptr)
        throw UnknownOptionException(opt_key);
    if (opt->type() != type)
        throw BadOptionTypeException("Conversion to a wrong type");
    return static_cast<Option *>(opt);
}

bool ConfigBase::opt_bool(const t_config_option_key &opt_key) const
{
    return typed_option<ConfigOptionBool>(opt_key, coBool, false)->value;
}

double &ConfigBase::opt_float(const t_config_option_key &opt_key)
{
    return typed_option<ConfigOptionFloat>(opt_key, coFloat, false)->value;
}

int &ConfigBase::opt_int(const t_config_option_key &opt_key)
{
    return typed_option<ConfigOptionInt>(opt_key, coInt, false)->value;
}

std::string &ConfigBase::opt_string(const t_config_option_key &opt_key, bool create)
{
    return typed_option<ConfigOptionString>(opt_key, coString, create)->value;
}

void ConfigBase::copy_listed_options(const ConfigBase &other, const t_config_option_keys &keys, bool ignore_nonexistent)
{
    for (const t_config_option_key &key : keys) {
        ConfigOption *mine = find_or_create_option(key, true);
        if (mine == nullptr) {
            if (ignore_nonexistent)
                continue;
            throw UnknownOptionException(key);
        }
        if (const ConfigOption *theirs = other.find_option(key); theirs != nullptr)
            mine->set(theirs);
    }
}

// Keys held by both whose options compare equal (or unequal).
static t_config_option_keys keys_by_equality(const ConfigBase &a, const ConfigBase &b, bool equal)
{
    t_config_option_keys out;
    for (const t_config_option_key &key : a.option_keys()) {
        const ConfigOption *mine   = a.find_option(key);
        const ConfigOption *theirs = b.find_option(key);
        if (mine != nullptr && theirs != nullptr && (*mine == *theirs) == equal)
            out.push_back(key);
    }
    return out;
}

t_config_option_keys ConfigBase::differing_keys(const ConfigBase &other) const { return keys_by_equality(*this, other, false); }

t_config_option_keys ConfigBase::equal_keys(const ConfigBase &other) const { return keys_by_equality(*this, other, true); }

bool ConfigBase::equals(const ConfigBase &other, const std::set<std::string> *ignore_keys) const
{
    for (const t_config_option_key &key : option_keys()) {
        if (ignore_keys != nullptr && ignore_keys->count(key) > 0)
            continue;
        const ConfigOption *mine   = find_option(key);
        const ConfigOption *theirs = other.find_option(key);
        if (mine != nullptr && theirs != nullptr && *mine != *theirs)
            return false;
    }
    return true;
}

double ConfigBase::get_abs_value(const t_config_option_key &opt_key) const
{
    const ConfigOption *opt = find_option(opt_key);
    if (opt == nullptr)
        throw std::runtime_error("You can't define an option that need " + opt_key + " without defining it!");
    switch (opt->type()) {
    case coFloat: return opt->getFloat();
    case coInt: return double(opt->getInt());
    case coBool: return opt->getBool() ? 1. : 0.;
    case coFloatOrPercent: {
        const auto *fp = static_cast<const ConfigOptionFloatOrPercent *>(opt);
        // A zero per-feature line width means the general line width.
        if (fp->value == 0. && boost::algorithm::ends_with(opt_key, "_line_width"))
            return get_abs_value("line_width");
        if (!fp->percent)
            return fp->value;
        break;
    }
    case coPercent: break;
    default: throw ConfigurationError("ConfigBase::get_abs_value(): " + opt_key + " is not a numeric option");
    }
    const ConfigOptionDefTable *defs = definitions();
    if (defs == nullptr)
        throw NoDefinitionException(opt_key);
    const ConfigOptionDef *def = defs->find(opt_key);
    if (def == nullptr)
        throw ConfigurationError("ConfigBase::get_abs_value(): " + opt_key + " has no definition");
    const double value = opt->getFloat();
    return def->ratio_over.empty() ? value / 100. : value * get_abs_value(def->ratio_over) / 100.;
}

double ConfigBase::get_abs_value(const t_config_option_key &opt_key, double ratio_over) const
{
    const ConfigOption *opt = find_option(opt_key);
    if (opt == nullptr || opt->type() != coFloatOrPercent)
        throw ConfigurationError("ConfigBase::get_abs_value(): opt_key is not of coFloatOrPercent");
    return static_cast<const ConfigOptionFloatOrPercent *>(opt)->get_abs_value(ratio_over);
}

void ConfigBase::null_nullables()
{
    for (const t_config_option_key &key : option_keys()) {
        ConfigOption *opt = find_or_create_option(key, false);
        if (opt != nullptr && opt->nullable())
            opt->deserialize("nil", false);
    }
}

std::string ConfigBase::option_to_text(const t_config_option_key &opt_key) const
{
    const ConfigOption *opt = find_option(opt_key);
    if (opt == nullptr)
        throw UnknownOptionException(opt_key);
    return opt->serialize();
}

DynamicConfig::DynamicConfig(const ConfigBase &other, const t_config_option_keys &keys)
{
    for (const t_config_option_key &key : keys) {
        const ConfigOption *opt = other.find_option(key);
        if (opt == nullptr)
            throw UnknownOptionException(key);
        options[key] = opt->clone();
    }
}

DynamicConfig &DynamicConfig::operator=(const DynamicConfig &other)
{
    if (this == &other)
        return *this;
    options.clear();
    for (const auto &[key, opt] : other.options)
        options.emplace(key, opt->clone());
    return *this;
}

DynamicConfig &DynamicConfig::operator=(DynamicConfig &&other) noexcept
{
    if (this == &other)
        return *this;
    options = std::move(other.options);
    other.options.clear();
    return *this;
}

bool DynamicConfig::set_key_value(const t_config_option_key &opt_key, std::unique_ptr<ConfigOption> opt)
{
    auto [it, inserted] = options.try_emplace(opt_key, nullptr);
    it->second          = std::move(opt);
    return inserted;
}

bool DynamicConfig::operator==(const DynamicConfig &rhs) const
{
    if (options.size() != rhs.options.size())
        return false;
    for (auto a = options.begin(), b = rhs.options.begin(); a != options.end(); ++a, ++b)
        if (a->first != b->first || *a->second != *b->second)
            return false;
    return true;
}

// Walks both maps in key order and calls visit(key, mine, theirs) for every
// common key until it returns false.
template<class Map, class Visit> static void walk_common_keys(const Map &a, const Map &b, Visit visit)
{
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (i->first < j->first)
            ++i;
        else if (j->first < i->first)
            ++j;
        else {
            if (!visit(i->first, *i->second, *j->second))
                return;
            ++i;
            ++j;
        }
    }
}

t_config_option_keys DynamicConfig::equal_keys(const DynamicConfig &other) const
{
    t_config_option_keys out;
    walk_common_keys(options, other.options, [&out](const std::string &key, const ConfigOption &a, const ConfigOption &b) {
        if (a == b)
            out.push_back(key);
        return true;
    });
    return out;
}

bool DynamicConfig::equals(const DynamicConfig &other, const std::set<std::string> *ignore_keys) const
{
    bool equal = true;
    walk_common_keys(options, other.options, [&](const std::string &key, const ConfigOption &a, const ConfigOption &b) {
        if (ignore_keys == nullptr || ignore_keys->count(key) == 0)
            equal = a == b;
        return equal;
    });
    return equal;
}

const ConfigOption *DynamicConfig::find_option(const t_config_option_key &opt_key) const
{
    auto it = options.find(opt_key);
    return it == options.end() ? nullptr : it->second.get();
}

ConfigOption *DynamicConfig::find_or_create_option(const t_config_option_key &opt_key, bool create)
{
    if (auto it = options.find(opt_key); it != options.end())
        return it->second.get();
    if (!create)
        return nullptr;
    const ConfigOptionDefTable *defs = definitions();
    if (defs == nullptr)
        throw NoDefinitionException(opt_key);
    const ConfigOptionDef *def = defs->find(opt_key);
    if (def == nullptr)
        return nullptr;
    return options.emplace(opt_key, def->create_default_option()).first->second.get();
}

t_config_option_keys DynamicConfig::option_keys() const
{
    t_config_option_keys keys;
    keys.reserve(options.size());
    for (const auto &entry : options)
        keys.push_back(entry.first);
    return keys;
}

t_config_option_keys StaticConfig::option_keys() const
{
    t_config_option_keys keys;
    if (const ConfigOptionDefTable *defs = definitions(); defs != nullptr)
        for (const auto &entry : defs->options)
            if (find_option(entry.first) != nullptr)
                keys.push_back(entry.first);
    return keys;
}

void StaticConfig::reset_to_defaults()
{
    const ConfigOptionDefTable *defs = definitions();
    if (defs == nullptr)
        return;
    for (const t_config_option_key &key : option_keys()) {
        const ConfigOptionDef *def = defs->find(key);
        ConfigOption          *opt = find_or_create_option(key, false);
        if (def != nullptr && def->default_value && opt != nullptr)
            opt->set(def->default_value.get());
    }
}

} // namespace Zintra
