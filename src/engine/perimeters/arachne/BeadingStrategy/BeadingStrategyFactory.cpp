#include "perimeters/arachne/BeadingStrategy/BeadingStrategyFactory.hpp"

#include "perimeters/arachne/BeadingStrategy/DistributedBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/LimitedBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/OuterWallInsetBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/RedistributeBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/WideningBeadingStrategy.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra::Arachne {

BeadingStrategyPtr make_beading_strategy(coord_t outer_wall_width, coord_t inner_wall_width, coord_t transition_length,
                                         float transitioning_angle, bool print_thin_walls, coord_t min_output_width,
                                         coord_t min_input_width, double split_middle_threshold, double add_middle_threshold,
                                         coord_t max_bead_count, coord_t outer_wall_offset, int distribution_radius,
                                         double minimum_variable_line_ratio)
{
    BeadingStrategyPtr ret = std::make_unique<DistributedBeadingStrategy>(inner_wall_width, transition_length, transitioning_angle,
                                                                          split_middle_threshold, add_middle_threshold,
                                                                          distribution_radius);
    BOOST_LOG_TRIVIAL(debug) << "Applying the Redistribute meta-strategy with outer-wall width = " << outer_wall_width
                             << ", inner-wall width = " << inner_wall_width << ".";
    ret = std::make_unique<RedistributeBeadingStrategy>(outer_wall_width, minimum_variable_line_ratio, std::move(ret));
    if (print_thin_walls) {
        BOOST_LOG_TRIVIAL(debug) << "Applying the Widening Beading meta-strategy with minimum input width " << min_input_width
                                 << " and minimum output width " << min_output_width << ".";
        ret = std::make_unique<WideningBeadingStrategy>(std::move(ret), min_input_width, min_output_width);
    }
    if (outer_wall_offset != 0) {
        BOOST_LOG_TRIVIAL(debug) << "Applying the OuterWallOffset meta-strategy with offset = " << outer_wall_offset << ".";
        ret = std::make_unique<OuterWallInsetBeadingStrategy>(outer_wall_offset, std::move(ret));
    }
    BOOST_LOG_TRIVIAL(debug) << "Applying the Limited Beading meta-strategy with maximum bead count = " << max_bead_count << ".";
    return std::make_unique<LimitedBeadingStrategy>(max_bead_count, std::move(ret));
}

} // namespace Zintra::Arachne
