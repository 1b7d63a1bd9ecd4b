#include "config/StartupOptionTables.hpp"

#include "config/PrintOptionDefs.hpp"

namespace Zintra {

namespace {

// Members are built in declaration order: the print table first (its first
// record gets serial number 1), then every table that reads from it.
struct StartupOptionTables
{
    PrintOptionDefTable print;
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

void initialize_startup_option_tables() { startup_option_tables(); }

const PrintOptionDefTable &print_option_defs() { return startup_option_tables().print; }

} // namespace Zintra
