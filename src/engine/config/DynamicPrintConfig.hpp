// A configuration of print options held by key, described by the print option
// table and reading old keys through the legacy translation.
#pragma once

#include "config/Config.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zintra {

class DynamicPrintConfig : public DynamicConfig
{
public:
    DynamicPrintConfig() = default;
    DynamicPrintConfig(const DynamicPrintConfig &other) : DynamicConfig(other) {}
    DynamicPrintConfig(DynamicPrintConfig &&other) noexcept : DynamicConfig(std::move(other)) {}
    DynamicPrintConfig &operator=(const DynamicPrintConfig &other) = default;
    DynamicPrintConfig &operator=(DynamicPrintConfig &&other) noexcept = default;

    const ConfigOptionDefTable *definitions() const override;
    void translate_legacy_option(t_config_option_key &opt_key, std::string &value) override;
    // Writes the encoding of every thumbnail entry out and derives the custom
    // purge-matrix flag of configurations written before it existed. Throws
    // BadOptionValueException for an unreadable thumbnail list, leaving the
    // configuration as it was.
    void convert_legacy_combined_options() override;

    // Reconciles related filament-printer options before slicing: the legacy
    // single extruder becomes the per-feature filaments, spiral vase forces
    // one wall and no infill, and the resolution gets its lower bound.
    void normalize_fff_options();
    // Adds the missing per-axis options of "relative_correction" and
    // "material_correction" (x and y from the first value, z from the second).
    void split_axis_corrections();
    // Switches the prime tower off where the print cannot use it; returns the
    // keys changed, in the order changed.
    std::vector<std::string> update_prime_tower_for_print(size_t object_count, size_t filament_count);
    // A configuration holding each key with the full print default (or the
    // definition's default); throws UnknownOptionException for the first key
    // without a definition.
    static std::unique_ptr<DynamicPrintConfig> create_with_default_values(const std::vector<std::string> &keys);
    // The filament type of a filament slot; support filaments get their
    // support type and a short display name.
    std::string resolve_filament_type(std::string &display_name, size_t filament_index) const;
    bool  has_skirt_or_shield() const;
    float effective_skirt_distance() const;

    // Problems that make the configuration unprintable, one message per key;
    // always empty for a resin configuration. The command line also checks
    // the spiral vase settings.
    std::map<std::string, std::string> validate(bool from_command_line = false) const;

    // Sizes every per-extruder (or per-filament) list held to the count,
    // padding from the full print defaults.
    void resize_extruder_options(unsigned int count);
    void resize_filament_options(unsigned int count);
};

// Both the vendor and the model marker of the QV printers occur in the notes.
bool is_qv_printer(const std::string &printer_notes);
bool is_qv_printer(const DynamicPrintConfig &config);
// The configuration's "is_custom_defined" list starts with "1".
bool is_custom_defined(const DynamicPrintConfig &config);

} // namespace Zintra
