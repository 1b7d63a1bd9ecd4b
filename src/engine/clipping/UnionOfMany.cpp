#include "clipping/UnionOfMany.hpp"

#include "clipping/ClipperConversions.hpp"

#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <span>

namespace Zintra {

namespace {

// Inputs per group that one engine run unites.
constexpr size_t LEAF_INPUTS = 64;
// Smaller halves are united on the calling thread.
constexpr size_t PARALLEL_INPUTS = 1024;

// Inclusive box; boxes that only touch still overlap, as their rings may.
struct Box
{
    Point min{std::numeric_limits<coord_t>::max(), std::numeric_limits<coord_t>::max()};
    Point max{std::numeric_limits<coord_t>::min(), std::numeric_limits<coord_t>::min()};

    explicit Box() = default;
    explicit Box(const Points &points)
    {
        for (const Point &p : points)
            merge(p);
    }
    bool empty() const { return min.x > max.x; }
    void merge(const Point &p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    void merge(const Box &other)
    {
        if (!other.empty()) {
            merge(other.min);
            merge(other.max);
        }
    }
    bool overlaps(const Box &other) const
    {
        return !empty() && !other.empty() && min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
               other.min.y <= max.y;
    }
    // Halved first: the sum of two coordinates may not fit.
    Point centre() const { return empty() ? Point(0, 0) : Point(min.x / 2 + max.x / 2, min.y / 2 + max.y / 2); }
};

struct Item
{
    const UnionInput *input;
    Point             centre;
};

void add_island(ClipperLib::Clipper &clipper, const Polygon &contour, const Polygons *holes)
{
    clipper.add_path(contour.points, ClipperLib::role_subject, true);
    if (holes != nullptr)
        for (const Polygon &hole : *holes)
            clipper.add_path(hole.points, ClipperLib::role_subject, true);
}

class DividedUnion
{
public:
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }

    ExPolygons unite(std::span<Item> items)
    {
        if (failed())
            return {};
        if (items.size() <= LEAF_INPUTS)
            return unite_group(items);
        Box centres;
        for (const Item &item : items)
            centres.merge(item.centre);
        // Halves along the longer side; differences as doubles, which cannot overflow.
        const bool along_x = double(centres.max.x) - double(centres.min.x) >= double(centres.max.y) - double(centres.min.y);
        const size_t half = items.size() / 2;
        std::nth_element(items.begin(), items.begin() + ptrdiff_t(half), items.end(), [along_x](const Item &l, const Item &r) {
            return along_x ? l.centre.x < r.centre.x : l.centre.y < r.centre.y;
        });
        ExPolygons first, second;
        auto unite_first = [&] { first = unite(items.first(half)); };
        auto unite_second = [&] { second = unite(items.subspan(half)); };
        if (items.size() >= PARALLEL_INPUTS)
            tbb::parallel_invoke(unite_first, unite_second);
        else {
            unite_first();
            unite_second();
        }
        if (failed())
            return {};
        return merge(std::move(first), std::move(second));
    }

private:
    // Each group's own union must be non-negative everywhere: then the union of
    // the groups is the union of their regions. A group winding below zero
    // somewhere could cancel another group there, so the split is given up.
    ExPolygons unite_group(std::span<Item> items)
    {
        // One engine per run: a run consumes the engine's edges.
        auto add_items = [items](ClipperLib::Clipper &clipper) {
            for (const Item &item : items)
                add_island(clipper, *item.input->contour, item.input->holes);
        };
        ClipperLib::Clipper negative_run;
        add_items(negative_run);
        ClipperLib::ClipPaths negative;
        negative_run.execute(ClipperLib::clip_union, negative, ClipperLib::winding_negative, ClipperLib::winding_negative);
        if (!negative.empty()) {
            m_failed.store(true, std::memory_order_relaxed);
            return {};
        }
        ClipperLib::Clipper positive_run;
        add_items(positive_run);
        ClipperLib::PolyTree tree;
        positive_run.execute(ClipperLib::clip_union, tree, ClipperLib::winding_positive, ClipperLib::winding_positive);
        return polytree_to_expolygons(tree);
    }

    // Islands whose box misses the box around all islands of the other side
    // cannot meet it and pass unchanged; the rest, holes with their islands,
    // are united. An island passing inside a hole of one that is united stays
    // clear of the other side, so the region is the same.
    static ExPolygons merge(ExPolygons first, ExPolygons second)
    {
        std::vector<Box> first_boxes, second_boxes;
        Box first_box, second_box;
        for (const ExPolygon &island : first)
            first_box.merge(first_boxes.emplace_back(island.contour.points));
        for (const ExPolygon &island : second)
            second_box.merge(second_boxes.emplace_back(island.contour.points));
        ExPolygons out;
        out.reserve(first.size() + second.size());
        ClipperLib::Clipper clipper;
        bool meeting = false;
        auto route = [&](ExPolygons &side, const std::vector<Box> &boxes, const Box &other) {
            for (size_t i = 0; i < side.size(); ++i)
                if (boxes[i].overlaps(other)) {
                    add_island(clipper, side[i].contour, &side[i].holes);
                    meeting = true;
                } else
                    out.push_back(std::move(side[i]));
        };
        route(first, first_boxes, second_box);
        route(second, second_boxes, first_box);
        if (meeting) {
            ClipperLib::PolyTree tree;
            clipper.execute(ClipperLib::clip_union, tree, ClipperLib::winding_non_zero, ClipperLib::winding_non_zero);
            ExPolygons united = polytree_to_expolygons(tree);
            out.insert(out.end(), std::make_move_iterator(united.begin()), std::make_move_iterator(united.end()));
        }
        return out;
    }

    std::atomic<bool> m_failed{false};
};

} // namespace

std::optional<ExPolygons> union_of_many(const std::vector<UnionInput> &inputs, ClipperLib::WindingRule fill)
{
    if (inputs.size() < union_of_many_min_inputs || (fill != ClipperLib::winding_non_zero && fill != ClipperLib::winding_positive))
        return std::nullopt;
    std::vector<Item> items;
    items.reserve(inputs.size());
    for (const UnionInput &input : inputs)
        items.push_back({&input, Box(input.contour->points).centre()});
    DividedUnion divided;
    ExPolygons result = divided.unite(items);
    if (divided.failed())
        return std::nullopt;
    return result;
}

} // namespace Zintra
