// The macro expander: evaluates custom G-code templates, output file-name
// templates and preset conditions, written in the macro language, against the
// variables of its configuration. It reads only configurations, the process
// environment (once, at construction) and the clock.
#pragma once

#include "config/Config.hpp"
#include "platform/Exception.hpp"

#include <memory>
#include <random>
#include <string>

namespace Zintra {

// A syntax or evaluation error of a template; the message names the line,
// shows it and marks the failing position.
ZINTRA_DECLARE_EXCEPTION(PlaceholderParserError, RuntimeError);

class PlaceholderParser
{
public:
    // Owned by the caller and shared by the template runs of one export.
    struct PersistentState
    {
        // Drawn from by "random"; default-seeded with 5489.
        std::mt19937 rng;
        // The variables templates declare "global"; none: globals are not available.
        std::unique_ptr<DynamicConfig> global_config;
    };

    // Writes "version", the "ZINTRA_" environment variables and the time
    // variables into the own configuration. The external configuration is
    // read after the own one and must outlive the expander.
    explicit PlaceholderParser(const DynamicConfig *external_config = nullptr);

    // The variables of the expander; options are stored by key with replacement.
    DynamicConfig       &config() { return m_config; }
    const DynamicConfig &config() const { return m_config; }
    const DynamicConfig *external_config() const { return m_external_config; }

    // Stores a clone of every option of `config` that is missing here or
    // differs; true when anything was stored.
    bool apply_config_changes(const DynamicConfig &config);
    // The keys apply_config_changes would store, in the configuration's key order.
    t_config_option_keys changed_keys(const DynamicConfig &config) const;

    // Every environment variable whose name begins with "ZINTRA_", under its
    // full name, holding the first whitespace-delimited word of its value.
    void load_environment_variables();
    // "timestamp" (such as "20240131-235959") and the ints "year", "month",
    // "day", "hour", "minute", "second" of the local time now.
    static void set_timestamp_variables(DynamicConfig &config);

    // Expands a template. The override configuration is read first; templates
    // may write the output variables and, through the state, global variables
    // and the random generator. Throws PlaceholderParserError.
    std::string process(const std::string &templ, unsigned int current_extruder_id = 0,
                        const DynamicConfig *config_override = nullptr, DynamicConfig *config_outputs = nullptr,
                        PersistentState *state = nullptr) const;

    // Evaluates a template as one boolean expression over the configuration
    // (the override read first): true exactly when it yields true; a template
    // that is no expression at all gives false. Throws PlaceholderParserError.
    static bool evaluate_condition(const std::string &templ, const DynamicConfig &config,
                                   const DynamicConfig *config_override = nullptr);

private:
    DynamicConfig        m_config;
    const DynamicConfig *m_external_config = nullptr;
};

} // namespace Zintra
