// The command line's log goes to standard error, so that standard output
// carries only what the run is asked to print (usage, model reports).
#pragma once

namespace Zintra {

// Adds the standard-error sink once per process; later calls do nothing.
void log_to_standard_error();

} // namespace Zintra
