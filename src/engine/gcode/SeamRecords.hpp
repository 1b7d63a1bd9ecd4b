// The seam placer's prepared data: per object, per layer, the wall loops and
// the candidate seam points along them, with their scores and the chosen seam.
#pragma once

#include "geometry/Point.hpp"
#include "geometry/PointKDTree.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Zintra {

// Paint state; a higher value is preferred.
enum class SeamPointType : int32_t
{
    Blocked  = 0,
    Neutral  = 1,
    Enforced = 2,
};

struct SeamLoop
{
    size_t first_index = 0;
    size_t end_index   = 0;
    size_t seam_index  = 0;
    float  flow_width  = 0.f;
    bool   finalized   = false;
    Vec3f  final_position = Vec3f::Zero();
};

struct SeamCandidate
{
    Vec3f         position;
    SeamLoop     *loop = nullptr;
    float         visibility = 0.f;
    float         overhang = 0.f;
    float         unsupported_distance = 0.f;
    float         embedded_distance = 0.f;
    float         turn_angle = 0.f;
    SeamPointType type = SeamPointType::Neutral;
    bool          enforcer_centre = false;
};

struct LayerSeamData
{
    // Candidates point at their loops, so loops never move once appended.
    std::deque<SeamLoop>       loops;
    std::vector<SeamCandidate> candidates;
    std::unique_ptr<PointKDTree> candidate_tree;

    // Rebuilds the tree over the candidates' current positions.
    void build_candidate_tree();
};

struct ObjectSeamData
{
    std::vector<LayerSeamData> layers;
};

} // namespace Zintra
