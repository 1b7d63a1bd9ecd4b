#include "print/Flow.hpp"

#include "config/Config.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/MacroExtrusionWidth.hpp"
#include "platform/Translation.hpp"

#include <boost/format.hpp>

#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

// 1 - pi/4: the area lost at the rounded ends of a squashed line, per unit of height.
constexpr double rounding_loss   = 0.21460183660255172;
constexpr float  rounding_loss_f = 0.21460183f;

float checked_spacing(float width, float height)
{
    const float spacing = width - height * rounding_loss_f;
    if (spacing <= 0.f)
        throw FlowErrorNegativeSpacing("Flow::spacing() produced negative spacing. Did you set some extrusion width too small?");
    return spacing;
}

[[noreturn]] void throw_missing_variable(const std::string &requested, const std::string &missing)
{
    throw FlowErrorMissingVariable(
        (boost::format(translate("Failed to calculate line width of %1%. Can not get value of \"%2%\" ")) % requested % missing).str());
}

const ConfigOptionFloatOrPercent *find_width_option(const ConfigOptionResolver &config, const std::string &key)
{
    return dynamic_cast<const ConfigOptionFloatOrPercent *>(config.find_option(key));
}

// The macro language reads line widths through the flow model; the width is
// looked up through the template's own variables.
[[maybe_unused]] const bool macro_widths_from_flow = [] {
    set_macro_extrusion_width_function([](const std::string &key, const ConfigOptionFloatOrPercent *,
                                          const ConfigOptionResolver &resolver, unsigned int extruder) {
        return Flow::extrusion_width(key, resolver, extruder);
    });
    return true;
}();

} // namespace

Flow::Flow(float width, float height, float nozzle_diameter)
    : width(width), height(height), spacing(spacing_of_width(width, height)), nozzle_diameter(nozzle_diameter)
{}

double Flow::mm3_per_mm() const
{
    const float volume = bridge ? float(double(float(width * width)) * 0.25 * std::numbers::pi)
                                : float((double(width) - double(height) * rounding_loss) * double(height));
    if (!(volume > 0.f))
        throw FlowErrorNegativeFlow("Flow::mm3_per_mm() produced negative flow. Did you set some extrusion width too small?");
    return double(volume);
}

float Flow::spacing_of_width(float width, float height) { return checked_spacing(width, height); }

float Flow::width_of_spacing(float spacing, float height) { return float(double(spacing) + double(height) * rounding_loss); }

float Flow::bridge_extrusion_spacing(float diameter) { return float(double(diameter) + 0.05); }

float Flow::auto_extrusion_width(FlowRole role, float nozzle_diameter)
{
    switch (role) {
    case FlowRole::TopSolidInfill:
    case FlowRole::Support:
    case FlowRole::SupportInterface: return nozzle_diameter;
    default: return 1.125f * nozzle_diameter;
    }
}

Flow Flow::new_from_config_width(FlowRole role, const ConfigOptionFloatOrPercent &width, float nozzle_diameter, float height)
{
    if (height <= 0.f)
        throw InvalidArgument("Invalid flow height supplied to new_from_config_width()");
    float w;
    if (width.percent)
        w = float(double(nozzle_diameter) * width.value / 100.);
    else if (width.value <= 0.)
        w = auto_extrusion_width(role, nozzle_diameter);
    else
        w = float(width.value);
    return Flow(w, height, checked_spacing(w, height), nozzle_diameter, false);
}

double Flow::extrusion_width(const std::string &opt_key, const ConfigOptionResolver &config, unsigned int extruder_index)
{
    const ConfigOptionFloatOrPercent *opt = find_width_option(config, opt_key);
    if (opt == nullptr)
        throw_missing_variable(opt_key, opt_key);
    if (opt->value == 0.) {
        opt = find_width_option(config, "line_width");
        if (opt == nullptr)
            throw_missing_variable(opt_key, "line_width");
    }
    const auto *nozzles = dynamic_cast<const ConfigOptionFloats *>(config.find_option("nozzle_diameter"));
    if (nozzles == nullptr)
        throw_missing_variable(opt_key, "nozzle_diameter");
    if (nozzles->values.empty())
        throw_missing_variable(opt_key, "nozzle_diameter");
    const float nozzle = float(nozzles->values[extruder_index < nozzles->values.size() ? extruder_index : 0]);
    if (opt->percent)
        return nozzle * opt->value / 100.;
    if (opt->value == 0.)
        return auto_extrusion_width(opt_key_to_flow_role(opt_key), nozzle);
    return opt->value;
}

Flow Flow::with_width(float w) const { return Flow(w, height, checked_spacing(w, height), nozzle_diameter, bridge); }

Flow Flow::with_spacing(float s) const
{
    Flow out = *this;
    if (bridge) {
        out.width = out.height = s - (spacing - width);
    } else {
        out.width = (s - spacing) + width;
        if (out.width < height)
            throw InvalidArgument(translate("Invalid spacing supplied to Flow::with_spacing(), check your layer height and extrusion width"));
    }
    out.spacing = s;
    return out;
}

Flow Flow::with_cross_section(float area) const
{
    const double current = mm3_per_mm();
    if (double(area) > current + 1e-4) {
        if (area / height > spacing) {
            const float taller = area / spacing;
            return Flow(float(double(taller) * rounding_loss + double(spacing)), taller, spacing, nozzle_diameter, false);
        }
        return with_width(float(current / height + double(height) * rounding_loss));
    }
    if (double(area) < current - 1e-4) {
        const float narrower = float(width - (current - area) / height);
        if (narrower > height)
            return with_width(narrower);
        const float diameter = float(std::sqrt(area / std::numbers::pi));
        return Flow(diameter, diameter, spacing, nozzle_diameter, false);
    }
    return *this;
}

FlowRole opt_key_to_flow_role(const std::string &opt_key)
{
    if (opt_key == "outer_wall_line_width")
        return FlowRole::OuterWall;
    if (opt_key == "inner_wall_line_width" || opt_key == "line_width" || opt_key == "initial_layer_line_width")
        return FlowRole::InnerWall;
    if (opt_key == "sparse_infill_line_width")
        return FlowRole::SparseInfill;
    if (opt_key == "internal_solid_infill_line_width")
        return FlowRole::SolidInfill;
    if (opt_key == "top_surface_line_width")
        return FlowRole::TopSolidInfill;
    if (opt_key == "support_line_width")
        return FlowRole::Support;
    throw RuntimeError("opt_key_to_flow_role: invalid argument");
}

} // namespace Zintra
