#include "perimeters/arachne/WallPlannerSettings.hpp"

#include "config/PrintConfig.hpp"

#include <algorithm>

namespace Zintra::Arachne {

WallPlannerSettings wall_planner_settings_for_layer(size_t layer_id, const PrintObjectConfig &object_config,
                                                    const PrintConfig &print_config)
{
    const std::vector<double> &nozzles = print_config.nozzle_diameter.values;
    const double nozzle = nozzles.empty() ? 0. : *std::max_element(nozzles.begin(), nozzles.end());
    const auto   set_from_percent = [nozzle](float &field, double percent) {
        if (percent != 0.)
            field = float(percent * 0.01 * nozzle);
    };

    WallPlannerSettings settings;
    set_from_percent(settings.min_feature_size, object_config.min_feature_size.value);
    set_from_percent(settings.min_bead_width, layer_id == 0 ? object_config.initial_layer_min_bead_width.value
                                                            : object_config.min_bead_width.value);
    set_from_percent(settings.wall_transition_filter_deviation, object_config.wall_transition_filter_deviation.value);
    set_from_percent(settings.wall_transition_length, object_config.wall_transition_length.value);
    if (object_config.min_length_factor.value != 0.)
        settings.min_length_factor = float(object_config.min_length_factor.value);
    settings.wall_transition_angle   = float(object_config.wall_transition_angle.value);
    settings.wall_distribution_count = object_config.wall_distribution_count.value;
    settings.first_or_top_layer      = false;
    return settings;
}

} // namespace Zintra::Arachne
