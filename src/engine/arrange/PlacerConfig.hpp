// The placer's configuration with the hooks through which the arranger's
// scoring, item order and bookkeeping reach the nesting core, and the result
// of placing one item.
#pragma once

#include "arrange/NestItem.hpp"

#include <functional>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

namespace Zintra::arrangement::libnest2d {

enum class Alignment : int32_t { CENTER = 0, BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_RIGHT, DONT_ALIGN, USER_DEFINED };

using ItemRefs = std::vector<Item *>;

namespace placers {

struct NfpPConfig
{
    std::vector<Radians> rotations{ Radians(0.), Radians(std::numbers::pi / 2.), Radians(std::numbers::pi),
                                    Radians(3. * std::numbers::pi / 2.) };
    Alignment alignment = Alignment::CENTER;
    Alignment start_alignment = Alignment::CENTER;
    Point     best_object_pos{ 0, 0 };
    // Score of a candidate placement, lower is better; may run on several threads.
    std::function<double(const Item &, const ItemRefs &)> objective;
    float     accuracy = 0.65f;
    bool      parallel = true;
    // Before each rotation's search: (pile, placed items, items still to come).
    std::function<void(const ExPolygons &, const ItemRefs &, std::span<Item *const>)> pre_pack_hook;
    // After fixed items are preloaded onto a plate; may change that plate's configuration.
    std::function<void(const ItemRefs &, NfpPConfig &)> preload_hook;
    // Whether the first item goes before the second.
    std::function<bool(const Item &, const Item &)> sort_order;
    std::vector<Item> excluded_regions;
    ItemRefs          fixed_item_refs;
    std::vector<Item> nonpreferred_regions;
};

} // namespace placers

// What placing one item found: the item (none when it does not fit), where
// and how it goes, how badly it missed, and its score.
struct PackResult
{
    Item   *item = nullptr;
    Point   move{ 0, 0 };
    Radians rotation{ 0. };
    double  overfit = 1.0;
    double  score = -1.11;
    int     plate_id = 0;
};

// Scores in [0, this) count as a fit.
constexpr double REJECT_SCORE = 10000000.;

} // namespace Zintra::arrangement::libnest2d
