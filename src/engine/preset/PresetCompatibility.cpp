#include "preset/PresetCompatibility.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/PlaceholderParser.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

namespace Zintra {

namespace {

// A list option of another kind, or an empty one, is no list.
const std::vector<std::string> *name_list(const Preset &preset, const char *key)
{
    const auto *list = dynamic_cast<const ConfigOptionStrings *>(preset.config.find_option(key));
    return list != nullptr && !list->values.empty() ? &list->values : nullptr;
}

std::string condition_of(const Preset &preset, const char *key)
{
    const auto *condition = dynamic_cast<const ConfigOptionString *>(preset.config.find_option(key));
    return condition != nullptr ? condition->value : std::string();
}

bool contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Conditions come with presets of any origin: whatever goes wrong while one
// evaluates (syntax, values, the evaluator's bounds) leaves the preset usable.
bool condition_holds(const std::string &condition, const Preset &target, const DynamicPrintConfig *extra_config,
                     const char *error_format)
{
    try {
        return PlaceholderParser::evaluate_condition(condition, target.config, extra_config);
    } catch (const std::exception &err) {
        std::printf(error_format, target.name.c_str(), err.what());
        return true;
    }
}

} // namespace

DynamicPrintConfig printer_condition_variables(const Preset &printer)
{
    DynamicPrintConfig variables;
    variables.set_key_value("printer_preset", std::make_unique<ConfigOptionString>(printer.name));
    if (const auto *nozzles = dynamic_cast<const ConfigOptionVectorBase *>(printer.config.find_option("nozzle_diameter")))
        variables.set_key_value("num_extruders", std::make_unique<ConfigOptionInt>(int(nozzles->size())));
    return variables;
}

bool inherits_listed_printer(const Preset &preset, const Preset &printer)
{
    const std::vector<std::string> *printers = name_list(preset, "compatible_printers");
    return printers != nullptr && contains(*printers, Preset::inherits_of(printer.config));
}

namespace {

// A rule of one list and one condition: the list, when the vendor and the
// condition have not decided already.
struct RuleVerdict
{
    std::optional<bool>             decided;
    const std::vector<std::string> *names = nullptr;
};

RuleVerdict judge_vendor_and_condition(const PresetWithVendorProfile &preset, const VendorProfile *printer_vendor,
                                       const char *list_key, const char *condition_key, const Preset &target,
                                       const DynamicPrintConfig *extra_config, const char *error_format)
{
    if (preset.vendor != nullptr && preset.vendor != printer_vendor)
        return {false};
    // A list makes the condition irrelevant: it is not even looked up.
    const std::vector<std::string> *names = name_list(preset.preset, list_key);
    if (names == nullptr)
        if (const std::string condition = condition_of(preset.preset, condition_key); !condition.empty())
            return {condition_holds(condition, target, extra_config, error_format)};
    if (preset.preset.is_default || target.name.empty() || names == nullptr)
        return {true};
    return {std::nullopt, names};
}

} // namespace

bool is_compatible_with_printer(const PresetWithVendorProfile &preset, const PresetWithVendorProfile &printer,
                                const DynamicPrintConfig *extra_config)
{
    const RuleVerdict verdict = judge_vendor_and_condition(
        preset, printer.vendor, "compatible_printers", "compatible_printers_condition", printer.preset, extra_config,
        "Preset::is_compatible_with_printer - parsing error of compatible_printers_condition %s:\n%s\n");
    if (verdict.decided)
        return *verdict.decided;
    const Preset &active = printer.preset;
    return contains(*verdict.names, active.name) || (!active.is_system && inherits_listed_printer(preset.preset, active));
}

bool is_compatible_with_printer(const PresetWithVendorProfile &preset, const PresetWithVendorProfile &printer)
{
    const DynamicPrintConfig variables = printer_condition_variables(printer.preset);
    return is_compatible_with_printer(preset, printer, &variables);
}

bool is_compatible_with_print(const PresetWithVendorProfile &preset, const PresetWithVendorProfile &print,
                              const PresetWithVendorProfile &printer)
{
    const RuleVerdict verdict = judge_vendor_and_condition(
        preset, printer.vendor, "compatible_prints", "compatible_prints_condition", print.preset, nullptr,
        "Preset::is_compatible_with_print - parsing error of compatible_prints_condition %s:\n%s\n");
    return verdict.decided ? *verdict.decided : contains(*verdict.names, print.preset.name);
}

size_t PresetCollection::update_compatibility(const PresetWithVendorProfile &active_printer,
                                              const PresetWithVendorProfile *active_print, UnselectIfIncompatible unselect)
{
    const DynamicPrintConfig     variables = printer_condition_variables(active_printer.preset);
    std::lock_guard<std::mutex> lock(m_mutex);
    bool any_compatible = false;
    for (size_t idx = m_num_default_presets; idx < m_presets.size(); ++idx) {
        const bool selected = idx == m_idx_selected;
        Preset    &working  = selected ? m_edited_preset : *m_presets[idx];
        const PresetWithVendorProfile judged{working, vendor_of(working)};
        const bool was_compatible = working.is_compatible;
        working.is_compatible     = is_compatible_with_printer(judged, active_printer, &variables);
        any_compatible |= working.is_compatible;
        if (active_print != nullptr)
            working.is_compatible &= is_compatible_with_print(judged, *active_print, active_printer);
        if (selected) {
            if (!working.is_compatible && (unselect == UnselectIfIncompatible::always ||
                                           (unselect == UnselectIfIncompatible::only_if_was_compatible && was_compatible)))
                m_idx_selected = none;
            m_presets[idx]->is_compatible = working.is_compatible;
        }
    }
    if (m_idx_selected >= m_num_default_presets && m_default_suppressed && m_num_default_presets > 0)
        for (size_t idx = 0; idx < m_num_default_presets; ++idx)
            m_presets[idx]->is_visible = !any_compatible;
    return m_idx_selected;
}

} // namespace Zintra
