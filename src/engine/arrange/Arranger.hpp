// One arrangement run on one bed kind: turns the parameters into the placer
// configuration, installs the scoring, ordering and reporting hooks, drops
// obstacles off the bed, turns items when asked and runs the selection.
#pragma once

#include "arrange/ArrangeParams.hpp"
#include "arrange/CandidateScore.hpp"
#include "arrange/FirstFitSelection.hpp"
#include "arrange/RotatingCalipers.hpp"

#include <boost/log/trivial.hpp>

#include <functional>
#include <string>
#include <vector>

namespace Zintra::arrangement {

// Alignments, rotations, accuracy (clamped to [0, 1]) and regions from the parameters.
void fill_config(libnest2d::placers::NfpPConfig &config, const ArrangeParams &params);

// Higher priority, hotter first-layer bed, then lower first in sequential
// printing or the lower first extruder otherwise, then larger first.
bool item_order(const libnest2d::Item &a, const libnest2d::Item &b, const ArrangeParams &params);

// The candidate score plus the bed kind's own fit term.
double bed_objective(const libnest2d::Item &item, const PlateSnapshot &plate, const Point &reference,
                     libnest2d::Alignment start, const libnest2d::Box &bed);
double bed_objective(const libnest2d::Item &item, const PlateSnapshot &plate, const Point &reference,
                     libnest2d::Alignment start, const libnest2d::Circle &bed);
double bed_objective(const libnest2d::Item &item, const PlateSnapshot &plate, const Point &reference,
                     libnest2d::Alignment start, const libnest2d::PolygonBed &bed);

// The score plus the area by which the pile box widens the bed box.
double fixed_overfit(const CandidateScore &result, const libnest2d::Box &bed_box);

// The point the pile grows from before fixed items are known.
Point objective_reference(const libnest2d::Box &bed, libnest2d::Alignment start);
Point objective_reference(const libnest2d::Circle &bed, libnest2d::Alignment start);
Point objective_reference(const libnest2d::PolygonBed &bed, libnest2d::Alignment start);

// Whether a fixed object stands on the bed.
bool on_bed(const libnest2d::Item &item, const libnest2d::Box &bed);
bool on_bed(const libnest2d::Item &item, const libnest2d::Circle &bed);
bool on_bed(const libnest2d::Item &item, const libnest2d::PolygonBed &bed);

using ProgressFn = std::function<void(unsigned, std::string)>;
using StopFn     = std::function<bool()>;

template<typename Bin>
class Arranger
{
public:
    Arranger(const Bin &bin, const ArrangeParams &params, ProgressFn progress, StopFn stop)
        : m_bin(bin), m_params(params), m_plate(libnest2d::bin_area(bin), m_params), m_progress(std::move(progress))
    {
        using libnest2d::Alignment;
        fill_config(m_config, m_params);
        const libnest2d::Box box = libnest2d::bed_box(bin);
        if (std::abs(params.align_center.x() - 0.5) > 0.001 || std::abs(params.align_center.y() - 0.5) > 0.001) {
            m_config.alignment       = Alignment::USER_DEFINED;
            m_config.best_object_pos = box.minc + Point(round_coord(double(box.width()) * params.align_center.x()),
                                                        round_coord(double(box.height()) * params.align_center.y()));
        }
        m_config.pre_pack_hook = [this](const ExPolygons &pile, const libnest2d::ItemRefs &packed,
                                        std::span<libnest2d::Item *const> remaining) { m_plate.take(pile, packed, remaining); };
        const Point reference   = objective_reference(bin, m_config.start_alignment);
        m_config.objective      = [this, reference](const libnest2d::Item &item, const libnest2d::ItemRefs &) {
            return bed_objective(item, m_plate, reference, m_config.start_alignment, m_bin);
        };
        m_config.preload_hook = [this](const libnest2d::ItemRefs &fixed, libnest2d::placers::NfpPConfig &config) {
            preload(fixed, config);
        };
        if (m_progress || m_params.on_item_packed)
            m_selection.progress = [this](unsigned count) { on_progress(count); };
        m_selection.message_sink = [](std::string text) { BOOST_LOG_TRIVIAL(debug) << "arrange progress: " << text; };
        if (stop)
            m_selection.stop_condition = std::move(stop);
        m_config.sort_order = [this](const libnest2d::Item &a, const libnest2d::Item &b) { return item_order(a, b, m_params); };
        m_driver_config = m_config;
    }

    Arranger(const Arranger &) = delete;
    Arranger &operator=(const Arranger &) = delete;

    // Places the movable items; the fixed ones stand where they are.
    void run(std::vector<libnest2d::Item *> movable, std::vector<libnest2d::Item *> fixed)
    {
        std::erase_if(fixed, [this](const libnest2d::Item *item) { return !item->is_virtual && !on_bed(*item, m_bin); });
        for (libnest2d::Item *item : fixed)
            item->is_fixed = item->bin_id >= 0;
        m_plate.item_count += fixed.size();
        libnest2d::ItemRefs all = movable;
        all.insert(all.end(), fixed.begin(), fixed.end());
        if (m_params.allow_rotations)
            for (libnest2d::Item *item : movable)
                turn_to_fit(*item);
        m_plate.item_count += all.size();
        m_selection.pack_items(all, m_bin, m_driver_config);
        m_plate.item_count = 0;
        for (libnest2d::Item *item : all)
            item->set_inflation(0);
    }

private:
    void turn_to_fit(libnest2d::Item &item);

    void preload(const libnest2d::ItemRefs &fixed, libnest2d::placers::NfpPConfig &config)
    {
        if (fixed.empty())
            return;
        const libnest2d::Box box = libnest2d::bed_box(m_bin);
        Point start = config.start_alignment == libnest2d::Alignment::BOTTOM_LEFT ? box.minc : box.center();
        for (const libnest2d::Item *item : fixed)
            if (item->is_wipe_tower) {
                start = item->bounding_box().center();
                BOOST_LOG_TRIVIAL(debug) << "arrange we have wipe tower, change starting point to: "
                                         << unscaled(double(start.x)) << "," << unscaled(double(start.y));
                break;
            }
        const libnest2d::Alignment kind = config.start_alignment;
        config.objective = [this, start, box, kind](const libnest2d::Item &item, const libnest2d::ItemRefs &) {
            return fixed_overfit(m_plate.score(item, start, kind), box);
        };
    }

    void on_progress(unsigned count)
    {
        if (m_selection.last_packed_plate < 0)
            return;
        const libnest2d::Item &item = *m_selection.packed_plates[size_t(m_selection.last_packed_plate)].back();
        if (m_progress)
            m_progress(count, item.name);
        if (m_params.on_item_packed) {
            ArrangePolygon record;
            record.bed_idx  = item.bin_id;
            record.priority = item.priority;
            m_params.on_item_packed(record);
        }
        BOOST_LOG_TRIVIAL(debug) << "arrange " << item.name << " succeed!" << ", plate id=" << item.bin_id
                                 << ", pos=" << unscaled(double(item.translation().x)) << ","
                                 << unscaled(double(item.translation().y)) << ", temp_type=" << item.filament_temp_type;
    }

    Bin                                  m_bin;
    ArrangeParams                        m_params;
    PlateSnapshot                        m_plate;
    ProgressFn                           m_progress;
    libnest2d::FirstFitSelection<Bin>    m_selection;
    libnest2d::placers::NfpPConfig       m_config;
    libnest2d::placers::NfpPConfig       m_driver_config;
};

template<typename Bin>
void Arranger<Bin>::turn_to_fit(libnest2d::Item &item)
{
    item.set_rotation(libnest2d::min_area_boundingbox_rotation(item.transformed_outline()));
}

template<>
inline void Arranger<libnest2d::Box>::turn_to_fit(libnest2d::Item &item)
{
    item.set_rotation(libnest2d::min_area_boundingbox_rotation(item.transformed_outline()));
    const libnest2d::Box b = item.bounding_box();
    if (b.width() >= m_bin.width() || b.height() >= m_bin.height())
        item.set_rotation(libnest2d::Radians(
            item.rotation() + libnest2d::rotation_to_fit_box(item.transformed_outline(), m_bin, 0.0001)));
}

} // namespace Zintra::arrangement
