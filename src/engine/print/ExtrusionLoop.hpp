// A closed chain of paths (a wall ring, a brim or skirt loop) with the seam
// operations: rotating it to start at a point, clipping its end and testing
// whether it is smooth enough to hide a scarf seam.
#pragma once

#include "print/ExtrusionPath.hpp"

namespace Zintra {

// Set by the wall and skirt generators, read by the G-code generator; bit 0 marks a hole.
enum class WallLoopRole : uint8_t {
    enclosing_outline = 0,
    hole              = 1,
    innermost_outline = 2,
    skirt             = 4,
};

class ExtrusionLoop : public ExtrusionPathChain
{
public:
    WallLoopRole loop_role = WallLoopRole::enclosing_outline;

    ExtrusionLoop() = default;
    explicit ExtrusionLoop(WallLoopRole role) : loop_role(role) {}
    explicit ExtrusionLoop(const ExtrusionPaths &paths, WallLoopRole role = WallLoopRole::enclosing_outline)
        : ExtrusionPathChain(paths), loop_role(role)
    {}
    explicit ExtrusionLoop(ExtrusionPaths &&paths, WallLoopRole role = WallLoopRole::enclosing_outline)
        : ExtrusionPathChain(std::move(paths)), loop_role(role)
    {}
    // Copies keep the inset index.
    ExtrusionLoop(const ExtrusionLoop &rhs);
    ExtrusionLoop(ExtrusionLoop &&rhs);
    ExtrusionLoop &operator=(const ExtrusionLoop &rhs);
    ExtrusionLoop &operator=(ExtrusionLoop &&rhs);

    bool is_loop() const override { return true; }
    // Ordering never turns a loop; only an explicit reverse does.
    bool can_reverse() const override { return false; }
    ExtrusionEntity *clone() const override { return new ExtrusionLoop(*this); }
    ExtrusionEntity *clone_move() override { return new ExtrusionLoop(std::move(*this)); }
    Point last_point() const override { return first_point(); }
    // The ring opened at its first point: n + 1 points, the first repeated last.
    Polyline as_polyline() const override;

    // The points of every path without its last one.
    Polygon polygon() const;
    // Reverse when needed; true when reversed. A zero area counts as counter-clockwise.
    bool make_counter_clockwise();
    bool make_clockwise();

    struct ClosestPathPoint
    {
        size_t path_idx    = 0;
        int    segment_idx = -1;
        Point  foot_pt;
    };
    // The nearest place on the loop; with prefer_non_overhang a place on a
    // path that is not laid over air wins whenever there is one.
    ClosestPathPoint get_closest_path_and_point(const Point &p, bool prefer_non_overhang) const;
    // Rotates the loop to start at the vertex matching p (the nearest closer
    // than scaled_epsilon, or an exact match for 0); false when no vertex matches.
    bool split_at_vertex(const Point &p, double scaled_epsilon = 0.);
    // Makes the nearest place on the loop the seam; a place within
    // scaled_epsilon of a vertex snaps to it.
    void split_at(const Point &p, bool prefer_non_overhang, double scaled_epsilon = 0.);
    // The loop's paths with distance (units) removed from their end; the loop is unchanged.
    void clip_end(double distance, ExtrusionPaths &out) const;
    // No corner sharper than angle_threshold (radians) measured over arms of
    // min_arm_length (millimetres); the loop must hold a point.
    bool is_smooth(double angle_threshold, double min_arm_length) const;
};

using ExtrusionLoops = std::vector<ExtrusionLoop>;

// Removes distance (units) from the end of a list of paths: whole paths while
// the distance covers them, then the end of the last one.
template<typename Paths> void clip_end(Paths &paths, double distance)
{
    while (distance > 0. && !paths.empty()) {
        auto        &last   = paths.back();
        const double length = last.length();
        if (distance < length) {
            last.polyline.trim_end(distance);
            return;
        }
        distance -= length;
        paths.pop_back();
    }
}

} // namespace Zintra
