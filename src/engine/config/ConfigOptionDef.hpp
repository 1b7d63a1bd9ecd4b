// The definition of one configuration key and the tables that hold them.
#pragma once

#include "config/ConfigOptionEnum.hpp"
#include "config/PrinterTechnology.hpp"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Zintra {

// Visibility level of an option in the settings pages.
enum OptionMode : int { comSimple = 0, comAdvanced = 1, comDevelop = 2 };

// The editor a settings page builds for an option; undefined lets the value type choose.
enum class GUIType : int {
    undefined       = 0,
    open_int_list   = 1, // editable combo box over enum_values, integer values
    open_value_list = 2, // editable combo box over enum_values, text and real values
    colour_picker   = 3,
    closed_list     = 4, // read-only combo box over enum_values
    slider          = 5,
    static_text     = 6,
    list_as_text    = 7, // a list edited as its text form
};

class ConfigOptionDef
{
public:
    std::string                   opt_key;
    int                           type     = coNone;
    bool                          nullable = false;
    std::unique_ptr<ConfigOption> default_value;
    GUIType                       gui_type = GUIType::undefined;
    std::string                   gui_flags;
    std::string                   label;
    std::string                   full_label;
    PrinterTechnology             printer_technology = ptUnknown;
    std::string                   category;
    std::string                   tooltip;
    std::string                   sidetext;
    // Command-line names separated by "|"; empty derives one from the key.
    std::string                   cli;
    std::string                   cli_params;
    std::string                   ratio_over;
    bool                          multiline  = false;
    bool                          full_width = false;
    bool                          is_code    = false;
    bool                          readonly   = false;
    int                           height     = -1;
    int                           width      = -1;
    int                           min        = INT_MIN;
    int                           max        = INT_MAX;
    double                        max_literal = 1.;
    int                           mode        = comSimple;
    std::vector<std::string>      aliases;
    std::vector<std::string>      shortcut;
    std::vector<std::string>      enum_values;
    std::vector<std::string>      enum_labels;
    const t_config_enum_values   *enum_keys_map = nullptr;
    uint64_t                      ordinal       = 0;

    // The cli text of an option without command-line form.
    static constexpr const char *nocli = "~~~noCLI";

    ConfigOptionDef() = default;
    ConfigOptionDef(const ConfigOptionDef &rhs);
    ConfigOptionDef(ConfigOptionDef &&) = default;
    ConfigOptionDef &operator=(const ConfigOptionDef &rhs);
    ConfigOptionDef &operator=(ConfigOptionDef &&) = default;

    // Takes ownership of the new default, destroying the previous one.
    void set_default_value(std::unique_ptr<ConfigOption> value) { default_value = std::move(value); }

    // A new option of the class type and nullable select, holding its zero value.
    std::unique_ptr<ConfigOption> create_empty_option() const;
    // A new option holding the default; enumerations become generic ones.
    std::unique_ptr<ConfigOption> create_default_option() const;
    // Command-line names without dashes, for the key the definition was found by.
    std::vector<std::string> cli_args(const std::string &key) const;
    // Whether the text is one of enum_values, compared exactly.
    bool has_enum_value(const std::string &value) const;
};

class ConfigOptionDefTable
{
public:
    std::map<std::string, ConfigOptionDef> options;
    std::map<uint64_t, ConfigOptionDef *>  by_ordinal;

    ConfigOptionDef       &add(const std::string &opt_key, int type);
    ConfigOptionDef       &add_nullable(const std::string &opt_key, int type);
    const ConfigOptionDef *find(const std::string &opt_key) const;

    // Help text of the options that pass the filter, grouped by category.
    std::ostream &write_cli_help(std::ostream &out, bool show_defaults,
                                 const std::function<bool(const ConfigOptionDef &)> &filter) const;

private:
    // Shared by every table of the process: ordinals are unique across tables.
    // Atomic because window code builds its own small tables on its thread.
    static inline std::atomic<uint64_t> last_ordinal = 0;
};

} // namespace Zintra
