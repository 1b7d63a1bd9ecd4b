// The process-wide handlers the library installs before the run: the crash
// report of fatal faults and the rule that a failed allocation ends the
// process through that report instead of throwing.
#pragma once

namespace Zintra {

void install_process_fault_handlers();

} // namespace Zintra
