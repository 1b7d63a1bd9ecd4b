// Distributes the items over as many plates as needed: in placing order, each
// item is tried on every open plate and goes where the sum of all plates'
// scores stays least; when no plate takes it a new plate opens. Fixed items
// stand on the plate they name from the start.
#pragma once

#include "arrange/NfpPlacer.hpp"

#include <boost/format.hpp>

#include <functional>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace Zintra::arrangement::libnest2d {

constexpr int MAX_NUM_PLATES = 36;

// Higher priority, then hotter first-layer bed, then lower, then larger first.
bool default_sort_order(const Item &a, const Item &b);
// The fixed items a plate drops when an item is retried without them.
bool is_fixed_not_wipe_tower(const Item &item);
// Whether the item, where it is, covers some area of one of the others.
bool overlaps_any(const Item &item, const ItemRefs &others);

template<typename Bin>
class FirstFitSelection
{
public:
    using Placer = placers::NfpPlacer<Bin>;
    using Config = placers::NfpPConfig;

    std::vector<ItemRefs>               packed_plates;
    std::function<void(unsigned)>       progress = [](unsigned) {};
    std::function<bool()>               stop_condition = [] { return false; };
    std::function<void(std::string)>    message_sink;
    int                                 last_packed_plate = -1;
    ItemRefs                            ordered_items;

    void pack_items(const ItemRefs &all, const Bin &bin, Config &config)
    {
        ordered_items.clear();
        ordered_items.reserve(all.size());
        std::vector<ItemRefs> fixed_plates;
        for (Item *item : all) {
            if (!item->is_fixed) {
                ordered_items.push_back(item);
                continue;
            }
            if (item->bin_id < 0)
                item->bin_id = 0;
            if (fixed_plates.size() <= size_t(item->bin_id))
                fixed_plates.resize(size_t(item->bin_id) + 1);
            fixed_plates[size_t(item->bin_id)].push_back(item);
        }
        for (Item &region : config.excluded_regions)
            config.fixed_item_refs.push_back(&region);
        const std::function<bool(const Item &, const Item &)> order =
            config.sort_order ? config.sort_order : default_sort_order;
        std::sort(ordered_items.begin(), ordered_items.end(), [&order](const Item *a, const Item *b) { return order(*a, *b); });
        if (message_sink)
            for (const Item *item : ordered_items) {
                std::ostringstream line;
                line << "initial order: " << item->name << ", p=" << item->priority << ", bed_temp=" << item->bed_temp
                     << ", height=" << item->height << ", area=" << item->area();
                message_sink(line.str());
            }
        mark_unplaceable_items(ordered_items, bin, config);

        // One placer per plate; a deque keeps references stable as plates open.
        std::deque<Placer> placers;
        auto placer_at = [&placers](size_t j) -> Placer & { return placers[j]; };
        auto total_score = [&placers] {
            double sum = 0.;
            for (const Placer &p : placers)
                sum += p.score();
            return sum;
        };
        // Swaps a plate's own obstacles for others (the plate's entry, or none).
        auto replace_fixed = [&](Placer &placer, const ItemRefs &fixed) {
            placer.clear_items(is_fixed_not_wipe_tower);
            placer.preload(fixed);
        };
        auto fixed_of = [&fixed_plates](size_t plate) { return plate < fixed_plates.size() ? fixed_plates[plate] : ItemRefs(); };
        unsigned counter = 0;
        for (size_t index = 0; index < ordered_items.size(); ++index) {
            if (stop_condition())
                break;
            Item &item = *ordered_items[index];
            if (item.bin_id == -1)
                continue;
            const Point   entry_move     = item.translation();
            const Radians entry_rotation = item.rotation();
            const std::span<Item *const> remaining(ordered_items.data() + index + 1, ordered_items.size() - index - 1);
            bool       placed = false;
            int        best_plate = -1, first_fit_plate = -1;
            PackResult best, first_fit, last;
            double     best_total = std::numeric_limits<double>::max(), best_score = 10000001., total = 0.;
            size_t     j = 0;
            bool       stopped = false;
            // The obstacles a plate dropped for a retry of this item.
            ItemRefs   stripped;
            // The last pass tried only a new plate without obstacles.
            bool       tried_empty_plate = false;
            while (true) {
                if (stop_condition()) {
                    stopped = true;
                    break;
                }
                for (; j < placers.size(); ++j) {
                    if (stop_condition()) {
                        stopped = true;
                        break;
                    }
                    last  = placer_at(j).try_place(item, remaining);
                    total = last.score + total_score();
                    if (message_sink)
                        message_sink((boost::format("%1% bed_id=%2%,score=%3$.6f, score_all_plates=%4$.6f") % item.name % j %
                                      last.score % total).str());
                    // Dropping a plate's obstacles may lift score penalties, but
                    // the item must still not land on one of them.
                    const bool on_stripped = j + 1 == placers.size() && last.item != nullptr && overlaps_any(item, stripped);
                    if (last.score >= 0. && last.score < REJECT_SCORE && !on_stripped) {
                        if (first_fit_plate == -1) {
                            first_fit_plate = int(j);
                            first_fit       = last;
                        }
                        if (best_total > total) {
                            best_plate = int(j);
                            best       = last;
                            best_total = total;
                            best_score = last.score;
                        }
                    }
                }
                if (best_plate == MAX_NUM_PLATES) {
                    if (first_fit_plate == MAX_NUM_PLATES) {
                        item.bin_id = -1;
                        if (message_sink)
                            message_sink((boost::format("%1% bed_id_firstfit == MAX_NUM_PLATES,best_score=%2$.6f") % item.name %
                                          best_score).str());
                        break;
                    }
                    best_plate = first_fit_plate;
                    best       = first_fit;
                }
                if (best_plate >= 0) {
                    placed = true;
                    j      = size_t(best_plate);
                    item.bin_id  = best_plate;
                    item.item_id = int(counter++);
                    placer_at(j).accept(best);
                    packed_plates[j]  = placer_at(j).items();
                    last_packed_plate = best_plate;
                    progress(counter);
                }
                if (placed && item.retried_without_fixed_items) {
                    placer_at(j).clear_items(is_fixed_not_wipe_tower);
                    if (fixed_plates.size() >= placers.size())
                        placer_at(j).preload(fixed_plates[placers.size() - 1]);
                }
                if (stopped && !placed) {
                    // A cancelled item comes back as it came in.
                    item.set_translation(entry_move);
                    item.set_rotation(entry_rotation);
                }
                if (stopped || placed)
                    break;
                // Every further new plate would refuse it the same way.
                if (tried_empty_plate) {
                    item.bin_id = -1;
                    break;
                }
                if (!placers.empty() && j == placers.size()) {
                    Placer &lastp = placers.back();
                    const bool only_fixed = std::all_of(lastp.items().begin(), lastp.items().end(),
                                                        [](const Item *i) { return i->is_fixed; });
                    if (only_fixed) {
                        if (!item.retried_without_fixed_items) {
                            item.retried_without_fixed_items = true;
                            for (Item *fixed : lastp.items())
                                if (is_fixed_not_wipe_tower(*fixed))
                                    stripped.push_back(fixed);
                            replace_fixed(lastp, config.fixed_item_refs);
                            j = placers.size() - 1;
                            continue;
                        }
                        replace_fixed(lastp, fixed_of(placers.size() - 1));
                        stripped.clear();
                    }
                }
                if (message_sink && !placers.empty())
                    message_sink((boost::format("%1%, height=%2% ,plate_id=%3%, score=%4$.6f, best_bed_id=%5%, "
                                                "score_all_plates=%6$.6f, overfit=%7$.6f") %
                                  item.name % item.height % (int(j) - 1) % last.score % best_plate % total % last.overfit)
                                     .str());
                Placer &fresh = placers.emplace_back(bin, Config());
                fresh.set_plate_id(int(placers.size() - 1));
                fresh.configure(config);
                tried_empty_plate = fixed_plates.size() <= placers.size() - 1;
                if (!tried_empty_plate)
                    fresh.preload(fixed_of(placers.size() - 1));
                packed_plates.emplace_back();
                j = placers.size() - 1;
            }
        }
        for (Placer &placer : placers)
            placer.align_pile();
    }

    void mark_unplaceable_items(const ItemRefs &items, const Bin &bin, const Config &config)
    {
        Placer placer(bin, Config());
        placer.configure(config);
        placer.preload(config.fixed_item_refs);
        for (Item *item : items) {
            if (stop_condition())
                break;
            Item             copy   = *item;
            const PackResult result = placer.try_place(copy);
            if (item->area() <= 0. || result.item == nullptr)
                item->bin_id = -1;
        }
    }
};

} // namespace Zintra::arrangement::libnest2d
