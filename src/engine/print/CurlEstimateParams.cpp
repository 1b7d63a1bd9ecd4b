#include "print/CurlEstimateParams.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra::SupportSpotsGenerator {

CurlEstimateParams::CurlEstimateParams(const std::vector<std::string> &filament_types, float acceleration, int32_t raft_layers,
                                       int32_t brim_type, float brim_width)
    : acceleration(acceleration), raft_layers(raft_layers), brim_type(brim_type), brim_width(brim_width)
{
    if (filament_types.size() > 1)
        BOOST_LOG_TRIVIAL(warning) << "SupportSpotsGenerator does not currently handle different materials properly, only first will be used";
    if (!filament_types.empty() && !filament_types.front().empty()) {
        filament_type = filament_types.front();
        BOOST_LOG_TRIVIAL(debug) << "SupportSpotsGenerator: applying filament type: " << filament_type;
    } else {
        BOOST_LOG_TRIVIAL(error) << "SupportSpotsGenerator error: empty filament_type";
        filament_type = "PLA";
    }
}

} // namespace Zintra::SupportSpotsGenerator
