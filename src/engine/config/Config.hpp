// Configuration containers: sets of options under their keys. A DynamicConfig
// owns any options in a map; a StaticConfig subclass holds a fixed group as
// members. ConfigBase holds what is written once for any container.
#pragma once

#include "config/ConfigOptionDef.hpp"
#include "config/ConfigSubstitution.hpp"

#include <boost/property_tree/ptree_fwd.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zintra {

using t_config_option_key  = std::string;
using t_config_option_keys = std::vector<std::string>;

class ConfigOptionResolver
{
public:
    virtual ~ConfigOptionResolver() = default;
    virtual const ConfigOption *find_option(const t_config_option_key &opt_key) const = 0;
};

class ConfigBase : public ConfigOptionResolver
{
public:
    const ConfigOption                 *find_option(const t_config_option_key &opt_key) const override = 0;
    virtual const ConfigOptionDefTable *definitions() const = 0;
    virtual ConfigOption               *find_or_create_option(const t_config_option_key &opt_key, bool create) = 0;
    virtual t_config_option_keys        option_keys() const = 0;
    // Lets a subclass rename an obsolete key, rewrite its value, or drop it by
    // emptying the key, before a value read from outside is set.
    virtual void translate_legacy_option(t_config_option_key & /* opt_key */, std::string & /* value */) {}
    // Reconciles obsolete combinations of options after a whole load.
    virtual void convert_legacy_combined_options() {}

    ConfigOption *option(const t_config_option_key &opt_key, bool create = false)
    {
        return find_or_create_option(opt_key, create);
    }

    bool         opt_bool(const t_config_option_key &opt_key) const;
    double      &opt_float(const t_config_option_key &opt_key);
    int         &opt_int(const t_config_option_key &opt_key);
    std::string &opt_string(const t_config_option_key &opt_key, bool create = false);

    void copy_listed_options(const ConfigBase &other, const t_config_option_keys &keys, bool ignore_nonexistent = false);
    void copy_all_options(const ConfigBase &other, bool ignore_nonexistent = false)
    {
        copy_listed_options(other, other.option_keys(), ignore_nonexistent);
    }
    t_config_option_keys differing_keys(const ConfigBase &other) const;
    t_config_option_keys equal_keys(const ConfigBase &other) const;
    bool equals(const ConfigBase &other, const std::set<std::string> *ignore_keys = nullptr) const;

    // The absolute number of a numeric option, percentages resolved through ratio_over.
    double get_abs_value(const t_config_option_key &opt_key) const;
    // A float-or-percent option taken of the given base.
    double get_abs_value(const t_config_option_key &opt_key, double ratio_over) const;

    void        null_nullables();
    std::string option_to_text(const t_config_option_key &opt_key) const;

    // Typed setters by key.
    void set(const t_config_option_key &opt_key, const std::string &value, bool create = false);
    void set(const t_config_option_key &opt_key, int value, bool create = false);
    void set(const t_config_option_key &opt_key, double value, bool create = false);

    // Applies one value given as text; throws BadOptionValueException when it
    // neither parses nor may be substituted.
    void set_from_text(const t_config_option_key &opt_key, const std::string &text,
                       ConfigSubstitutionContext &context, bool append = false);
    struct SetFromTextItem
    {
        t_config_option_key key;
        std::string         value;
        bool                append = false;
    };
    void set_from_text(const std::vector<SetFromTextItem> &items, ConfigSubstitutionContext &context);
    // Legacy translation, then set_from_text_raw; false when the text was refused.
    bool set_from_text_nothrow(const t_config_option_key &opt_key, const std::string &text,
                               ConfigSubstitutionContext &context, bool append = false);
    // Alias and shortcut resolution, parsing and substitution.
    bool set_from_text_raw(const t_config_option_key &opt_key, const std::string &text,
                           ConfigSubstitutionContext &context, bool append = false);

    // Loaders.
    ValueSubstitutions load(const std::string &file, SubstitutionRule rule);
    int load_from_json(const std::string &file, ConfigSubstitutionContext &context, bool inherits_into_config,
                       std::map<std::string, std::string> &info_values, std::string &error_reason);
    ValueSubstitutions load_from_json(const std::string &file, SubstitutionRule rule,
                                      std::map<std::string, std::string> &info_values, std::string &error_reason);
    ValueSubstitutions load_key_values(const std::map<std::string, std::string> &key_values, SubstitutionRule rule);
    ValueSubstitutions load_from_gcode_file(const std::string &file, SubstitutionRule rule);
    static size_t      read_gcode_config_block(ConfigBase &config, const char *text, ConfigSubstitutionContext &context);
    ValueSubstitutions load_ini_file(const std::string &file, SubstitutionRule rule);
    ValueSubstitutions load_from_tree(const boost::property_tree::ptree &tree, SubstitutionRule rule);
    ValueSubstitutions load_ini_text(const std::string &text, SubstitutionRule rule);
    ValueSubstitutions load_commented_ini_text(std::string text, SubstitutionRule rule);

    // Writers. Both files are written to a temporary file beside the target and
    // renamed into place, so a failure leaves the previous file intact; a file
    // that cannot be written throws FileIOError.
    // INI: a header line, then "key = value" per option.
    void save(const std::string &file) const;
    // JSON: one object of the header members and every option as text.
    void save_to_json(const std::string &file, const std::string &name, const std::string &from,
                      const std::string &version, const std::string &is_custom_defined = {}) const;
    // The options as environment variables for a child process, "ZINTRA_" and
    // the key in capitals, replacing entries of env with the same name. Options
    // that hold passwords, tokens or API keys are left out, and credentials
    // inside a print-host URL are removed.
    void export_to_environment(std::map<std::string, std::string> &env) const;

    // Fills the options named on a command line; the other arguments go to
    // extra_arguments. False after an error was written to standard error.
    bool read_command_line(int argc, const char *const argv[], std::vector<std::string> &extra_arguments,
                           std::vector<std::string> *seen_keys = nullptr);

private:
    // Looks the key up, or else the first definition that lists it as an alias.
    const ConfigOptionDef *definition_of(t_config_option_key &opt_key) const;
    // One value from a loader: a refused text throws BadOptionValueException,
    // an unknown key is skipped. Returns whether the value was applied.
    bool apply_loaded_value(const t_config_option_key &opt_key, const std::string &text, ConfigSubstitutionContext &context);
    template<class Option> Option *typed_option(const t_config_option_key &opt_key, int type, bool create) const;
};

class DynamicConfig : public virtual ConfigBase
{
public:
    DynamicConfig() = default;
    DynamicConfig(const ConfigBase &other, const t_config_option_keys &keys);
    DynamicConfig(const DynamicConfig &other) { *this = other; }
    DynamicConfig(DynamicConfig &&other) noexcept : options(std::move(other.options)) { other.options.clear(); }
    DynamicConfig &operator=(const DynamicConfig &other);
    DynamicConfig &operator=(DynamicConfig &&other) noexcept;
    ~DynamicConfig() override = default;

    // Takes ownership; true when the key was new, false when it replaced an option.
    bool set_key_value(const t_config_option_key &opt_key, std::unique_ptr<ConfigOption> opt);
    // True when the key was present and its option was removed.
    bool erase(const t_config_option_key &opt_key) { return options.erase(opt_key) > 0; }

    bool operator==(const DynamicConfig &rhs) const;
    using ConfigBase::equal_keys;
    using ConfigBase::equals;
    t_config_option_keys equal_keys(const DynamicConfig &other) const;
    bool equals(const DynamicConfig &other, const std::set<std::string> *ignore_keys = nullptr) const;

    const ConfigOption         *find_option(const t_config_option_key &opt_key) const override;
    const ConfigOptionDefTable *definitions() const override { return nullptr; }
    ConfigOption               *find_or_create_option(const t_config_option_key &opt_key, bool create) override;
    t_config_option_keys        option_keys() const override;

    // Binary snapshots; defined with the snapshot relations of the option types.
    template<class Archive> void serialize(Archive &ar);

private:
    std::map<t_config_option_key, std::unique_ptr<ConfigOption>> options;
};

class StaticConfig : public virtual ConfigBase
{
public:
    t_config_option_keys option_keys() const override;
    // Every held option that has a default takes it.
    void reset_to_defaults();
};

} // namespace Zintra
