// Loading configurations from JSON documents and key/value maps, and the
// loader that picks a reader by the file name.
#include "config/Config.hpp"
#include "config/ConfigText.hpp"
#include "config/NumericLocaleGuard.hpp"
#include "platform/FileNames.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/log/trivial.hpp>
#include <boost/nowide/fstream.hpp>
#include <nlohmann/json.hpp>

#include <array>

namespace Zintra {

ValueSubstitutions ConfigBase::load(const std::string &file, SubstitutionRule rule)
{
    if (is_gcode_file_name(file))
        return load_from_gcode_file(file, rule);
    if (is_json_file_name(file)) {
        std::map<std::string, std::string> info_values;
        std::string                        error_reason;
        return load_from_json(file, rule, info_values, error_reason);
    }
    BOOST_LOG_TRIVIAL(error) << "Zintra::ConfigBase::load" << ": unsupported format for config file " << file;
    return {};
}

ValueSubstitutions ConfigBase::load_from_json(const std::string &file, SubstitutionRule rule,
                                              std::map<std::string, std::string> &info_values, std::string &error_reason)
{
    ConfigSubstitutionContext context(rule);
    load_from_json(file, context, true, info_values, error_reason);
    return std::move(context.substitutions);
}

ValueSubstitutions ConfigBase::load_key_values(const std::map<std::string, std::string> &key_values, SubstitutionRule rule)
{
    NumericLocaleGuard        locale_guard;
    ConfigSubstitutionContext context(rule);
    for (const auto &[key, value] : key_values)
        apply_loaded_value(key, value, context);
    return std::move(context.substitutions);
}

namespace {

const char *const json_log_name = "Zintra::ConfigBase::load_from_json";

// The descriptive member a name stands for, or null for a setting.
const char *descriptive_member(const std::string &name, bool inherits_into_config)
{
    static const std::array<const char *, 11> names{"version", "is_custom_defined", "name", "url", "type", "setting_id",
                                                    "filament_id", "from", "description", "instantiation", "inherits"};
    for (const char *candidate : names)
        if (boost::algorithm::iequals(name, candidate, std::locale::classic()))
            return (std::string(candidate) == "inherits" && inherits_into_config) ? nullptr : candidate;
    return nullptr;
}

// Removes the first "wall_sequence" of a ";"-list entry with a ";" right after it.
void remove_wall_sequence(std::string &entry)
{
    const std::string key = "wall_sequence";
    const size_t      pos = entry.find(key);
    if (pos == std::string::npos)
        return;
    size_t length = key.size();
    if (pos + length < entry.size() && entry[pos + length] == ';')
        ++length;
    entry.erase(pos, length);
}

} // namespace

int ConfigBase::load_from_json(const std::string &file, ConfigSubstitutionContext &context, bool inherits_into_config,
                               std::map<std::string, std::string> &info_values, std::string &error_reason)
{
    try {
        NumericLocaleGuard      locale_guard;
        nlohmann::json          document;
        boost::nowide::ifstream ifs(file);
        ifs >> document;

        const ConfigOptionDefTable *defs = definitions();
        if (defs == nullptr) {
            BOOST_LOG_TRIVIAL(error) << json_log_name << ": no config defs!";
            return -1;
        }

        std::vector<std::string> appended_keys;
        std::string              new_support_style, new_is_infill_first, wall_sequence_kept;
        bool                     is_project_settings = false;

        for (auto it = document.begin(); it != document.end(); ++it) {
            const std::string name = it.key();
            if (const char *info_name = descriptive_member(name, inherits_into_config)) {
                const std::string text = it.value().get<std::string>();
                info_values.emplace(info_name, text);
                if (std::string(info_name) == "name" && text == "project_settings")
                    is_project_settings = true;
            } else if (it.value().is_string()) {
                const std::string text = it.value().get<std::string>();
                set_from_text(name, text, context);
                if (name == "support_type" && text == "hybrid(auto)") {
                    appended_keys.push_back("support_type");
                    appended_keys.push_back("support_style");
                    new_support_style = "tree_hybrid";
                } else if (name == "wall_infill_order") {
                    if (text == "outer wall/inner wall/infill" || text == "infill/outer wall/inner wall" ||
                        text == "inner-outer-inner wall/infill")
                        wall_sequence_kept = "wall_seq_diff_to_system";
                    if (text == "infill/outer wall/inner wall" || text == "infill/inner wall/outer wall") {
                        appended_keys.push_back("is_infill_first");
                        new_is_infill_first = "true";
                    }
                }
            } else if (it.value().is_array()) {
                t_config_option_key key = name;
                std::string         unused;
                translate_legacy_option(key, unused);
                if (key.empty()) {
                    context.unrecognized_keys.push_back(name);
                    continue;
                }
                const ConfigOptionDef *def      = definition_of(key);
                const bool             quoted   = def != nullptr && def->type == coStrings;
                std::string            joined;
                bool                   valid    = true;
                bool                   first    = true;
                for (const nlohmann::json &element : it.value()) {
                    if (!element.is_string()) {
                        BOOST_LOG_TRIVIAL(error) << json_log_name << ": parse " << file << " error, invalid json array for " << name;
                        valid = false;
                        break;
                    }
                    if (!first)
                        joined += quoted ? ';' : ',';
                    first = false;
                    const std::string text = element.get<std::string>();
                    joined += quoted ? "\"" + escape_string(text) + "\"" : text;
                }
                if (valid)
                    set_from_text(key, joined, context);
            } else
                BOOST_LOG_TRIVIAL(error) << json_log_name << ": parse " << file << " error, invalid json type for " << name;
        }

        if (!appended_keys.empty()) {
            if (!new_support_style.empty())
                if (ConfigOption *opt = find_or_create_option("support_style", true); opt != nullptr && opt->type() == coEnum)
                    opt->setInt(5);
            if (!new_is_infill_first.empty())
                if (ConfigOption *opt = find_or_create_option("is_infill_first", true); opt != nullptr && opt->type() == coBool)
                    static_cast<ConfigOptionBool *>(opt)->value = true;
            ConfigOption *different = is_project_settings ? find_or_create_option("different_settings_to_system", true) : nullptr;
            if (different != nullptr && different->type() == coStrings) {
                auto &entries = static_cast<ConfigOptionStrings *>(different)->values;
                if (entries.empty()) {
                    const auto *ids = dynamic_cast<const ConfigOptionVectorBase *>(find_option("filament_settings_id"));
                    entries.resize((ids != nullptr ? ids->size() : 0) + 2);
                }
                for (std::string &entry : entries)
                    if (!entry.empty() && wall_sequence_kept.empty())
                        remove_wall_sequence(entry);
                std::vector<std::string> first_keys;
                bool                     first_waiting = entries.front().empty();
                if (!first_waiting)
                    split_quoted_string_list(entries.front(), first_keys);
                for (const std::string &key : appended_keys) {
                    if (std::find(first_keys.begin(), first_keys.end(), key) != first_keys.end())
                        continue;
                    if (first_waiting)
                        first_waiting = false;
                    else
                        entries.front() += ';';
                    entries.front() += key;
                }
            }
        }
        convert_legacy_combined_options();
    } catch (const std::ios_base::failure &err) {
        BOOST_LOG_TRIVIAL(error) << json_log_name << ": parse " << file << " got a ifstream error, reason = " << err.what();
        error_reason = std::string("ifstreamError: ") + err.what();
        return -1;
    } catch (const nlohmann::json::parse_error &err) {
        BOOST_LOG_TRIVIAL(error) << json_log_name << ": parse " << file << " got a nlohmann::detail::parse_error, reason = " << err.what();
        error_reason = std::string("JsonParseError: ") + err.what();
        return -1;
    } catch (const std::exception &err) {
        BOOST_LOG_TRIVIAL(error) << json_log_name << ": parse " << file << " got a generic exception, reason = " << err.what();
        error_reason = std::string("std::exception: ") + err.what();
        return -1;
    }
    return 0;
}

} // namespace Zintra
