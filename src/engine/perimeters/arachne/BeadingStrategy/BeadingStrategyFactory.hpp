// Builds the stack of beading strategies from the wall settings: the
// distributed strategy at the bottom, the limited one always outermost.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategy.hpp"

namespace Zintra::Arachne {

BeadingStrategyPtr make_beading_strategy(coord_t outer_wall_width, coord_t inner_wall_width, coord_t transition_length,
                                         float transitioning_angle, bool print_thin_walls, coord_t min_output_width,
                                         coord_t min_input_width, double split_middle_threshold, double add_middle_threshold,
                                         coord_t max_bead_count, coord_t outer_wall_offset, int distribution_radius,
                                         double minimum_variable_line_ratio);

} // namespace Zintra::Arachne
