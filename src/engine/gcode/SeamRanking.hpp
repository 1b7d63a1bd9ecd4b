// How the seam placer compares two candidate seam points and picks the seam
// of one loop for each seam position setting.
#pragma once

#include "config/PrintConfigEnums.hpp"
#include "gcode/SeamRecords.hpp"

#include <vector>

namespace Zintra {

// peak at v = centre, falling towards 0 away from it; falloff sets how fast.
float bell_weight(float v, float centre, float peak, float falloff);
// About 1.33 on a straight run, lower in corners, lowest in concave ones.
float corner_penalty(float turn_angle);

struct SeamRanking
{
    SeamPosition setup = spAligned;
    float        angle_importance = 0.6f;

    static SeamRanking for_setup(SeamPosition setup) { return {setup, setup == spNearest ? 1.f : 0.6f}; }

    // Strict preference of a over b; preferred (mm) only counts for "nearest".
    bool better_than(const SeamCandidate &a, const SeamCandidate &b, const Vec2f &preferred = Vec2f::Zero()) const;
    bool not_much_worse_than(const SeamCandidate &a, const SeamCandidate &b) const;
    bool similar_to(const SeamCandidate &a, const SeamCandidate &b) const
    {
        return not_much_worse_than(a, b) && not_much_worse_than(b, a);
    }

private:
    float penalty(const SeamCandidate &c) const;
};

// The best candidate of the loop starting at `start` (the first in loop order
// among equals), stored as the loop's seam.
void pick_seam_point(std::vector<SeamCandidate> &candidates, size_t start, const SeamRanking &ranking);
// A repeatable random point on the loop's best stretch; finalizes the loop.
void pick_random_seam(std::vector<SeamCandidate> &candidates, size_t start);
// The best candidate for "nearest" relative to a position in mm; stores nothing.
size_t nearest_seam_index(const std::vector<SeamCandidate> &candidates, size_t start, const Vec2f &preferred);

} // namespace Zintra
