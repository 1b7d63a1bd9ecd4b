#include "print/SupportFlows.hpp"

#include "print/Print.hpp"

namespace Zintra {

namespace {

const ConfigOptionFloatOrPercent &support_width(const PrintObjectConfig &config)
{
    return config.support_line_width.value > 0. ? config.support_line_width : config.line_width;
}

} // namespace

float nozzle_diameter_of(const PrintConfig &config, int extruder_number)
{
    const std::vector<double> &nozzles = config.nozzle_diameter.values;
    if (nozzles.empty())
        return 0.f;
    const size_t index = extruder_number >= 1 && size_t(extruder_number) <= nozzles.size() ? size_t(extruder_number - 1) : 0;
    return float(nozzles[index]);
}

Flow support_material_flow(const PrintObject &object, float layer_height)
{
    const PrintObjectConfig &config = object.config();
    return Flow::new_from_config_width(FlowRole::Support, support_width(config),
                                       nozzle_diameter_of(object.print()->config(), config.support_filament.value),
                                       layer_height > 0.f ? layer_height : float(config.layer_height.value));
}

Flow support_material_1st_layer_flow(const PrintObject &object, float layer_height)
{
    const PrintConfig       &print_config = object.print()->config();
    const PrintObjectConfig &config       = object.config();
    const ConfigOptionFloatOrPercent &width =
        print_config.initial_layer_line_width.value > 0. ? print_config.initial_layer_line_width : support_width(config);
    return Flow::new_from_config_width(FlowRole::Support, width, nozzle_diameter_of(print_config, config.support_filament.value),
                                       layer_height > 0.f ? layer_height : float(print_config.initial_layer_print_height.value));
}

Flow support_material_interface_flow(const PrintObject &object, float layer_height)
{
    const PrintObjectConfig &config = object.config();
    return Flow::new_from_config_width(FlowRole::SupportInterface, support_width(config),
                                       nozzle_diameter_of(object.print()->config(), config.support_interface_filament.value),
                                       layer_height > 0.f ? layer_height : float(config.layer_height.value));
}

} // namespace Zintra
