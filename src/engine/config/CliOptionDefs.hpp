// The command-line option tables: actions (what a run does), transforms (how
// loaded models change before slicing) and everything else, and the table
// that joins them with the print options for parsing a command line.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra {

class CliActionDefTable : public ConfigOptionDefTable
{
public:
    CliActionDefTable();
};

class CliTransformDefTable : public ConfigOptionDefTable
{
public:
    CliTransformDefTable();
};

class CliMiscDefTable : public ConfigOptionDefTable
{
public:
    CliMiscDefTable();
};

// Copies of the records of its sources, the first source defining a key
// winning, each record indexed under the serial number it already had.
class PrintAndCliDefTable : public ConfigOptionDefTable
{
public:
    PrintAndCliDefTable(const std::vector<const ConfigOptionDefTable *> &sources);
};

// Built with the print table, in this order, and read-only afterwards.
const CliActionDefTable    &cli_action_table();
const CliTransformDefTable &cli_transform_table();
const CliMiscDefTable      &cli_misc_table();
// The print options, then the actions, transforms and other options.
const PrintAndCliDefTable  &print_and_cli_table();

// The configuration a command line is parsed into. Command-line keys are
// taken as they are; print keys pass the legacy translation.
class DynamicPrintAndCLIConfig : public DynamicPrintConfig
{
public:
    const ConfigOptionDefTable *definitions() const override { return &print_and_cli_table(); }
    void translate_legacy_option(t_config_option_key &opt_key, std::string &value) override;
};

} // namespace Zintra
