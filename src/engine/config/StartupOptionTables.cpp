// Every option-definition table the process builds at start: the print
// options, the command-line tables, their combined table and the placeholder
// variables of custom G-code. They are built together, in one fixed order, so
// that serial numbers never depend on which table a caller touches first.
#include "config/CliOptionDefs.hpp"
#include "config/ConfigSerialization.hpp"
#include "config/PlaceholderDefs.hpp"
#include "config/PrintConfig.hpp"

namespace Zintra {

namespace {

// Members are built in declaration order: the print table first (its first
// record gets serial number 1), then the key caches of the static
// configuration classes filled from it, the command-line tables, their
// combined table, the placeholder tables, and last the snapshot relations of
// the option types.
struct StartupOptionTables
{
    PrintOptionDefTable  print;
    int                  static_print_configs = initialize_static_print_configs(print);
    CliActionDefTable    cli_action;
    CliTransformDefTable cli_transform;
    CliMiscDefTable      cli_misc;
    PrintAndCliDefTable  print_and_cli{{&print, &cli_action, &cli_transform, &cli_misc}};
    CustomGcodePlaceholders custom_gcode_placeholders = make_custom_gcode_placeholders();
    GcodeSpecificDefTable   gcode_specific;
    bool                    serialization_relations = register_config_serialization();
};

const StartupOptionTables &startup_option_tables()
{
    static const StartupOptionTables tables;
    return tables;
}

// Builds the tables while the library loads, as the rest of the program
// expects; the function-local instance above makes that independent of the
// order in which other files are initialised.
[[maybe_unused]] const bool tables_built_at_load = (startup_option_tables(), true);

} // namespace

const PrintOptionDefTable  &print_option_defs() { return startup_option_tables().print; }
const CliActionDefTable    &cli_action_table() { return startup_option_tables().cli_action; }
const CliTransformDefTable &cli_transform_table() { return startup_option_tables().cli_transform; }
const CliMiscDefTable      &cli_misc_table() { return startup_option_tables().cli_misc; }
const PrintAndCliDefTable  &print_and_cli_table() { return startup_option_tables().print_and_cli; }
const CustomGcodePlaceholders &custom_gcode_placeholders() { return startup_option_tables().custom_gcode_placeholders; }
const GcodeSpecificDefTable   &gcode_specific_table() { return startup_option_tables().gcode_specific; }

} // namespace Zintra
