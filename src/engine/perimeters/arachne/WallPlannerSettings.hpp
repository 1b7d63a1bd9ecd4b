// Settings of the variable-width wall planner for one layer, in mm.
#pragma once

#include <cstddef>

namespace Zintra {
class PrintObjectConfig;
class PrintConfig;
} // namespace Zintra

namespace Zintra::Arachne {

struct WallPlannerSettings
{
    float min_bead_width                   = 0.f;
    float min_feature_size                 = 0.f;
    float min_length_factor                = 0.5f;
    float wall_transition_length           = 0.f;
    float wall_transition_angle            = 0.f; // degrees
    float wall_transition_filter_deviation = 0.f;
    int   wall_distribution_count          = 0;
    bool  first_or_top_layer               = false;
};

// Percentages of the largest nozzle diameter become mm; options left at 0 keep the defaults.
WallPlannerSettings wall_planner_settings_for_layer(size_t layer_id, const PrintObjectConfig &object_config,
                                                    const PrintConfig &print_config);

} // namespace Zintra::Arachne
