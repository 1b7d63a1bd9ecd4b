// A configuration of print options held by key, described by the print option
// table and reading old keys through the legacy translation.
#pragma once

#include "config/Config.hpp"

#include <string>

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
};

// Both the vendor and the model marker of the QV printers occur in the notes.
bool is_qv_printer(const std::string &printer_notes);
bool is_qv_printer(const DynamicPrintConfig &config);
// The configuration's "is_custom_defined" list starts with "1".
bool is_custom_defined(const DynamicPrintConfig &config);

} // namespace Zintra
