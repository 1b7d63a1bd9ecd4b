// Reading option values from command-line arguments, and the option help.
#include "config/Config.hpp"

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/classification.hpp>

#include <iostream>
#include <set>
#include <sstream>

namespace Zintra {

bool ConfigBase::read_command_line(int argc, const char *const argv[], std::vector<std::string> &extra_arguments,
                                   std::vector<std::string> *seen_keys)
{
    const ConfigOptionDefTable        *defs = definitions();
    std::map<std::string, std::string> name_to_key;
    for (const auto &[key, def] : defs->options)
        for (const std::string &name : def.cli_args(key))
            name_to_key[name] = key;

    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string token = argv[i];
        if (options_ended || token.empty() || token.front() != '-') {
            extra_arguments.push_back(token);
            continue;
        }
        if (token == "--") {
            options_ended = true;
            continue;
        }
        std::string name  = token.substr(token.compare(0, 2, "--") == 0 ? 2 : 1);
        std::string value;
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        auto it = name_to_key.find(name);
        if (it == name_to_key.end()) {
            std::cerr << "Invalid option --" << name << std::endl;
            return false;
        }
        const t_config_option_key &opt_key = it->second;
        const ConfigOptionDef     *def     = defs->find(opt_key);
        if (value.empty() && def->type != coBool && def->type != coBools) {
            if (i == argc - 1) {
                std::cerr << "Need values for option --" << name << std::endl;
                return false;
            }
            value = argv[++i];
        }
        const bool existed = find_option(opt_key) != nullptr;
        if (!existed && seen_keys != nullptr)
            seen_keys->push_back(opt_key);
        ConfigOption *opt = find_or_create_option(opt_key, true);
        if (opt->is_vector()) {
            auto *list = static_cast<ConfigOptionVectorBase *>(opt);
            if (!existed)
                list->clear();
            if (def->type == coBools && value.empty())
                static_cast<ConfigOptionVector<unsigned char> *>(opt)->values.push_back(1);
            else
                list->deserialize(value, true);
        } else if (def->type == coBool) {
            if (value.empty())
                static_cast<ConfigOptionBool *>(opt)->value = true;
            else
                opt->deserialize(value);
        } else if (def->type == coString)
            static_cast<ConfigOptionString *>(opt)->value = value;
        else {
            ConfigSubstitutionContext context(SubstitutionRule::Reject);
            if (!set_from_text_nothrow(opt_key, value, context)) {
                std::cerr << "Invalid value for option --" << name << std::endl;
                return false;
            }
        }
    }
    return true;
}

// Re-flows the words of a text into lines of at most 80 characters.
static std::string wrap_words(const std::string &text)
{
    std::istringstream words(text);
    std::string        out, word;
    size_t             space_left = 0;
    bool               first      = true;
    const size_t       width      = 80;
    while (words >> word) {
        if (first) {
            out        = word;
            space_left = word.size() < width ? width - word.size() : 0;
            first      = false;
        } else if (space_left < word.size() + 1) {
            out += '\n' + word;
            space_left = word.size() < width ? width - word.size() : 0;
        } else {
            out += ' ' + word;
            space_left -= word.size() + 1;
        }
    }
    return out;
}

std::ostream &ConfigOptionDefTable::write_cli_help(std::ostream &out, bool show_defaults,
                                                   const std::function<bool(const ConfigOptionDef &)> &filter) const
{
    std::set<std::string> categories;
    for (const auto &entry : options)
        if (filter(entry.second))
            categories.insert(entry.second.category);

    for (const std::string &category : categories) {
        if (!category.empty())
            out << category << ":" << std::endl;
        else if (categories.size() > 1)
            out << "Misc options:" << std::endl;

        for (const auto &[key, def] : options) {
            if (def.category != category || def.cli == ConfigOptionDef::nocli || !filter(def))
                continue;
            const std::vector<std::string> names = def.cli_args(key);
            if (names.empty())
                continue;
            std::string column;
            for (const std::string &name : names) {
                if (!column.empty())
                    column += ", ";
                column += (name.size() == 1 ? "-" : "--") + name;
                if (!def.cli_params.empty())
                    column += " " + def.cli_params;
            }
            out << " " << column << std::string(column.size() < 20 ? 20 - column.size() : 0, ' ');

            std::string description = def.tooltip;
            const bool  show        = show_defaults || key == "config_compatibility";
            if (show && def.default_value && def.type != coBool &&
                (def.type != coString || !def.default_value->serialize().empty())) {
                description += " (";
                if (!def.sidetext.empty())
                    description += def.sidetext + ", ";
                else if (!def.enum_values.empty()) {
                    for (size_t i = 0; i < def.enum_values.size(); ++i)
                        description += (i > 0 ? ", " : "") + def.enum_values[i];
                    description += "; ";
                }
                description += "default: " + def.default_value->serialize() + ")";
            }

            std::vector<std::string> lines;
            const std::string        wrapped = wrap_words(description);
            boost::algorithm::split(lines, wrapped, boost::algorithm::is_any_of("\n"));
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i == 0 && column.size() > 19)
                    out << std::endl;
                if (i > 0 || column.size() > 19)
                    out << std::string(21, ' ');
                out << lines[i] << std::endl;
            }
        }
    }
    return out;
}

} // namespace Zintra
