// Which printers (and, for filaments, which print presets) a preset suits:
// an explicit name list wins over a condition of the macro language, and a
// preset of one vendor never suits a printer of another.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "preset/PresetCollection.hpp"

namespace Zintra {

// The variables a printer condition reads beside the printer's own options:
// "printer_preset" (the printer's name) and "num_extruders" (the length of
// its "nozzle_diameter", absent without one).
DynamicPrintConfig printer_condition_variables(const Preset &printer);

// A condition that does not evaluate counts as compatible; its error goes to
// the standard output.
bool is_compatible_with_printer(const PresetWithVendorProfile &preset, const PresetWithVendorProfile &printer,
                                const DynamicPrintConfig *extra_config);
bool is_compatible_with_printer(const PresetWithVendorProfile &preset, const PresetWithVendorProfile &printer);
// True when the preset's "compatible_printers" names the printer's parent.
bool inherits_listed_printer(const Preset &preset, const Preset &printer);
// The vendor compared is the printer's, not the print's.
bool is_compatible_with_print(const PresetWithVendorProfile &preset, const PresetWithVendorProfile &print,
                              const PresetWithVendorProfile &printer);

} // namespace Zintra
