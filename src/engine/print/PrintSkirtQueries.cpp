// The skirt's flow and the room a skirt around each object takes.
#include "print/Print.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "print/SupportFlows.hpp"

#include <algorithm>

namespace Zintra {

Flow Print::skirt_flow() const
{
    const PrintObjectConfig &object_config = m_objects.empty() ? m_default_object_config : m_objects.front()->config();
    const ConfigOptionFloatOrPercent &width =
        m_config.initial_layer_line_width.value > 0. ? m_config.initial_layer_line_width : object_config.line_width;
    return Flow::new_from_config_width(FlowRole::InnerWall, width, nozzle_diameter_of(m_config, object_config.support_filament.value),
                                       float(m_config.initial_layer_print_height.value));
}

std::pair<float, float> Print::object_skirt_extent(double margin_height) const
{
    if (m_config.skirt_loops.value == 0 || m_config.skirt_type.value != stPerObject)
        return { 0.f, 0.f };
    const auto largest = [](const std::vector<double> &values) {
        return values.empty() ? 0.f : float(*std::max_element(values.begin(), values.end()));
    };
    const float max_nozzle       = largest(m_config.nozzle_diameter.values);
    const float max_layer_height = largest(m_config.max_layer_height.values);
    const float first_layer_width = float(m_config.initial_layer_line_width.get_abs_value(max_nozzle));
    const Flow  flow              = skirt_flow();
    const float skirt_width = float(double(m_config.skirt_loops.value - 1) * double(flow.spacing) + double(flow.width));
    const double distance   = m_config.skirt_distance.value;
    if (all_objects_below_nozzle_height())
        return { skirt_width, float(double(skirt_width) + distance) };
    if (m_config.draft_shield.value == dsEnabled ||
        double(float(m_config.skirt_height.value) * max_layer_height) > m_config.nozzle_height.value - margin_height)
        return { skirt_width, float(double(first_layer_width) + distance) };
    const double d = double(skirt_width) + distance;
    const double r = m_config.extruder_clearance_radius.value * 0.5;
    return d > r ? std::make_pair(skirt_width, float(d - r)) : std::make_pair(0.f, 0.f);
}

} // namespace Zintra
