#include "config/PlaceholderParser.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "config/MacroContext.hpp"
#include "config/MacroGrammar.hpp"
#include "platform/AppVersion.hpp"

#include <cstdio>
#include <ctime>

// The process environment (POSIX).
extern char **environ;

namespace Zintra {

namespace {

constexpr std::string_view environment_prefix = "ZINTRA_";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first whitespace-delimited word of an environment value.
std::string first_word(std::string_view value)
{
    std::size_t begin = 0;
    while (begin < value.size() && is_space(value[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < value.size() && !is_space(value[end]))
        ++end;
    return std::string(value.substr(begin, end - begin));
}

bool option_differs(const ConfigOption &mine, const ConfigOption &theirs)
{
    // An option of another type is a change, not a comparison error.
    return mine.type() != theirs.type() || !(mine == theirs);
}

} // namespace

PlaceholderParser::PlaceholderParser(const DynamicConfig *external_config) : m_external_config(external_config)
{
    m_config.set_key_value("version", std::make_unique<ConfigOptionString>(std::string(app_version)));
    load_environment_variables();
    set_timestamp_variables(m_config);
}

void PlaceholderParser::load_environment_variables()
{
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with(environment_prefix))
            continue;
        const std::size_t equals = text.find('=');
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
        m_config.set_key_value(std::string(text.substr(0, equals)), std::make_unique<ConfigOptionString>(first_word(value)));
    }
}

void PlaceholderParser::set_timestamp_variables(DynamicConfig &config)
{
    const std::time_t now = std::time(nullptr);
    std::tm           local{};
    localtime_r(&now, &local);
    char timestamp[64];
    std::snprintf(timestamp, sizeof(timestamp), "%d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    config.set_key_value("timestamp", std::make_unique<ConfigOptionString>(std::string(timestamp)));
    const std::pair<const char *, int> parts[] = {{"year", local.tm_year + 1900}, {"month", local.tm_mon + 1},
                                                  {"day", local.tm_mday},         {"hour", local.tm_hour},
                                                  {"minute", local.tm_min},       {"second", local.tm_sec}};
    for (const auto &[key, value] : parts)
        config.set_key_value(key, std::make_unique<ConfigOptionInt>(value));
}

t_config_option_keys PlaceholderParser::changed_keys(const DynamicConfig &config) const
{
    t_config_option_keys keys;
    for (const std::string &key : config.option_keys()) {
        const ConfigOption *mine = m_config.find_option(key);
        if (mine == nullptr || option_differs(*mine, *config.find_option(key)))
            keys.push_back(key);
    }
    return keys;
}

bool PlaceholderParser::apply_config_changes(const DynamicConfig &config)
{
    const t_config_option_keys keys = changed_keys(config);
    for (const std::string &key : keys)
        m_config.set_key_value(key, config.find_option(key)->clone());
    return !keys.empty();
}

std::string PlaceholderParser::process(const std::string &templ, unsigned int current_extruder_id,
                                       const DynamicConfig *config_override, DynamicConfig *config_outputs,
                                       PersistentState *state) const
{
    client::MyContext context;
    context.external_config     = m_external_config;
    context.config              = &m_config;
    context.config_override     = config_override;
    context.config_outputs      = config_outputs;
    context.current_extruder_id = current_extruder_id;
    context.persistent_state    = state;
    return client::parse_template(templ, context);
}

bool PlaceholderParser::evaluate_condition(const std::string &templ, const DynamicConfig &config,
                                           const DynamicConfig *config_override)
{
    client::MyContext context;
    context.config                  = &config;
    context.config_override         = config_override;
    context.just_boolean_expression = true;
    return client::parse_template(templ, context) == "true";
}

} // namespace Zintra
