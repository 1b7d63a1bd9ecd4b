// Every option-definition table the process builds at start: the print
// options, the command-line tables, their combined table and the placeholder
// variables of custom G-code. They are built together, in one fixed order, so
// that serial numbers never depend on which table a caller touched first.
#pragma once

namespace Zintra {

// Builds all start-up tables if that has not happened yet; the accessors of
// the individual tables call it too. Safe from any thread.
void initialize_startup_option_tables();

} // namespace Zintra
