// Cross-hatch sparse infill: straight lines that keep one direction through a
// repeat zone and turn by a quarter turn through a short zone of growing and
// shrinking waves.
#pragma once

#include "fill/FillBase.hpp"

#include <array>

namespace Zintra {

class FillCrossHatch : public Fill
{
public:
    std::unique_ptr<Fill> clone() const override { return std::make_unique<FillCrossHatch>(*this); }
    void fill_island(const FillParams &params, uint16_t thickness_layers, const PatternDirection &direction,
                     ExPolygon island, Polylines &out) override;
};

// The lines covering (0, 0) to (width, height) at scaled height z for the
// repeat ratio and line distance (scaled).
Polylines cross_hatch_pattern(double z, double repeat_ratio, double line_distance, double width, double height);
// Horizontal lines for a positive direction sign, vertical ones otherwise.
Polylines cross_hatch_straight_lines(int direction_sign, double line_distance, double width, double height);
Polylines cross_hatch_transition_lines(double progress, int direction_sign, double line_distance, double width,
                                       double height);
// The four corners of one trapezoid wave period.
std::array<Vec2d, 4> cross_hatch_wave_period(double progress, double period);

} // namespace Zintra
