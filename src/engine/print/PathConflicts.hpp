// The check for tool paths of different objects, or of an object and the
// wipe tower, that cross each other at the same height.
#pragma once

#include "geometry/Line.hpp"
#include "print/ExtrusionPath.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class Layer;
class PrintObject;

struct PathConflict
{
    std::string first_name;
    std::string second_name;
    // Millimetres: the bottom of the layer where the crossing was found.
    double height = 0.;
    // None for the wipe tower.
    const PrintObject *first_object  = nullptr;
    const PrintObject *second_object = nullptr;
    int32_t            layer_index   = -1;
};

// Where the wipe tower stands and how tall it grows, for the first-layer
// outline and the conflict check (millimetres unless noted).
struct WipeTowerFootprint
{
    Vec2f pos          = Vec2f::Zero();
    float width        = 0.f;
    float height       = 0.f;
    float layer_height = 0.f;
    float depth        = 0.f;
    std::vector<std::pair<float, float>> z_and_depth_pairs;
    float brim_width   = 0.f;
    float rotation_angle = 0.f;
    float cone_angle     = 0.f;
    // Scaled units.
    Vec2d plate_origin = Vec2d::Zero();

    // One rectangle path per tower layer, with the brim's rectangle on the first.
    std::vector<ExtrusionPaths> extrusion_layers() const;
};

// The owner of a path: an object, or none for the wipe tower.
using PathOwner = const PrintObject *;

// The paths of one layer region, support layer or tower layer.
struct LayerPathSet
{
    ExtrusionPaths paths;
    const Layer   *layer    = nullptr;
    float          bottom_z = 0.f;
    float          height   = 0.f;
};

struct OwnedSegment
{
    Line          line;
    PathOwner     owner = nullptr;
    ExtrusionRole role  = ExtrusionRole::None;
};

class LayerPathSource
{
public:
    LayerPathSource(std::vector<LayerPathSet> sets, PathOwner owner, const Point &offset)
        : m_sets(std::move(sets)), m_owner(owner), m_offset(offset)
    {}

    bool at_end() const { return m_cursor >= m_sets.size(); }
    float current_height() const { return m_current_height; }
    // The sets at the cursor's height, as a range of set indices.
    std::pair<size_t, size_t> current_range() const;
    // The segments of a range of sets, moved by the offset.
    void lines_of(std::pair<size_t, size_t> range, std::vector<OwnedSegment> &out) const;
    // Moves past the sets at the cursor's height.
    void advance();

private:
    size_t end_of_current() const;

    std::vector<LayerPathSet> m_sets;
    size_t                    m_cursor         = 0;
    float                     m_current_height = 0.f;
    PathOwner                 m_owner;
    Point                     m_offset;
};

// Sources ordered by the height of their lowest unread layer.
class LayerPathQueue
{
public:
    void add_source(LayerPathSource source);
    bool empty() const { return m_heap.empty(); }
    const std::vector<LayerPathSource> &sources() const { return m_sources; }
    // Advances the sources at the lowest height (within 1e-4) and returns that height.
    float next_height();

private:
    void push(size_t index);

    std::vector<LayerPathSource> m_sources;
    std::vector<size_t>          m_heap;
};

// The object's paths per layer region (walls, then fills) and per support layer.
std::pair<std::vector<LayerPathSet>, std::vector<LayerPathSet>> collect_object_layer_paths(const PrintObject &object);

// The cells of a grid of the given cell sizes that the segment passes, from its start.
std::vector<std::pair<coord_t, coord_t>> line_grid_cells(const Line &line, coord_t cell_x, coord_t cell_y);

// Segments of different owners crossing further than the limit from every end.
bool lines_conflict(const OwnedSegment &a, const OwnedSegment &b);

// The owners of the first conflicting pair in the segment order, if any.
std::optional<std::pair<PathOwner, PathOwner>> find_layer_conflict(const std::vector<OwnedSegment> &segments);

// The conflict of the lowest check layer; none with fewer than two objects and no tower.
void check_path_conflicts(std::optional<PathConflict> &result, std::vector<const PrintObject *> objects,
                          const std::optional<WipeTowerFootprint> &wipe_tower);

} // namespace Zintra
