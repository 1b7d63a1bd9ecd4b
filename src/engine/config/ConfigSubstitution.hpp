// How a load treats values that do not parse, and the records of what it substituted.
#pragma once

#include "config/ConfigOption.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Zintra {

class ConfigOptionDef;

enum class SubstitutionRule : int {
    Reject          = 0, // a value that does not parse fails
    Report          = 1, // substitute and record
    Silent          = 2, // substitute without recording
    ReportSecondary = 3, // as Report
};

struct ValueSubstitution
{
    const ConfigOptionDef        *definition = nullptr;
    std::string                   old_text;
    std::unique_ptr<ConfigOption> new_value;
};

using ValueSubstitutions = std::vector<ValueSubstitution>;

struct ConfigSubstitutionContext
{
    explicit ConfigSubstitutionContext(SubstitutionRule rule) : substitution_rule(rule) {}

    SubstitutionRule         substitution_rule;
    ValueSubstitutions       substitutions;
    // Keys whose value was dropped because legacy translation emptied them.
    std::vector<std::string> unrecognized_keys;
};

} // namespace Zintra
