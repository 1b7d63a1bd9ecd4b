// The extrusion width that the macro language reads for float-or-percent
// variables whose names end in "extrusion_width". The flow model that
// computes it lives on a higher floor: it installs its function here.
#pragma once

#include <string>

namespace Zintra {

class ConfigOptionFloatOrPercent;
class ConfigOptionResolver;

// The width in millimetres of the width option `opt_key` for an extruder,
// looking the option up through the resolver when none is given. Errors are
// the flow model's own and reach the caller of the expander unchanged.
using ExtrusionWidthFunction = double (*)(const std::string &opt_key, const ConfigOptionFloatOrPercent *option,
                                          const ConfigOptionResolver &resolver, unsigned int extruder_index);

// Installed once at start-up, before templates run; null uninstalls.
void set_macro_extrusion_width_function(ExtrusionWidthFunction function);

// Calls the installed function; throws RuntimeError when none is installed.
double macro_extrusion_width(const std::string &opt_key, const ConfigOptionFloatOrPercent *option,
                             const ConfigOptionResolver &resolver, unsigned int extruder_index);

} // namespace Zintra
