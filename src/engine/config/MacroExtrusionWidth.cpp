#include "config/MacroExtrusionWidth.hpp"

#include "platform/Exception.hpp"

#include <atomic>

namespace Zintra {

namespace {

std::atomic<ExtrusionWidthFunction> installed_function{nullptr};

} // namespace

void set_macro_extrusion_width_function(ExtrusionWidthFunction function) { installed_function.store(function); }

double macro_extrusion_width(const std::string &opt_key, const ConfigOptionFloatOrPercent *option,
                             const ConfigOptionResolver &resolver, unsigned int extruder_index)
{
    const ExtrusionWidthFunction function = installed_function.load();
    if (function == nullptr)
        throw RuntimeError("Failed to calculate line width of " + opt_key + ": the flow model is not available.");
    return function(opt_key, option, resolver, extruder_index);
}

} // namespace Zintra
