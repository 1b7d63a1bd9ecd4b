// The print's status reports as the command line keeps them: every report
// that carries a warning is kept, in arrival order, until the driver has
// judged the plate and takes them.
#pragma once

#include "print/PrintBase.hpp"

#include <string>
#include <vector>

namespace Zintra {

// Installed as the status callback of every print the command line slices;
// safe to call from several threads at once.
void default_status_callback(const PrintBase::SlicingStatus &status);

// The kept reports, oldest first; the list is empty afterwards.
std::vector<PrintBase::SlicingStatus> take_slicing_warnings();

class Print;

// "Found gcode path conflicts between object " and the two names joined by
// " and "; empty when the print found no conflict.
std::string gcode_conflict_text(const Print &print);

} // namespace Zintra
