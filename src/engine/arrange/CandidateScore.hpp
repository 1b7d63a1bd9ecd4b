// The score every bed kind gives a candidate position: pull toward the
// growth point, line up equal items, keep the pile dense, and keep apart what
// must not share a plate. Reads a snapshot of the plate taken before each
// item, so many candidates can be scored at once.
#pragma once

#include "arrange/ArrangeParams.hpp"
#include "arrange/NestItem.hpp"
#include "arrange/PlacerConfig.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <span>
#include <vector>

namespace Zintra::arrangement {

// False when the classes hold both 0 (high temperature) and 1 (low).
bool temperature_classes_compatible(const std::vector<int> &classes);

struct CandidateScore
{
    libnest2d::Box full;
    double         score = 0.;
};

class PlateSnapshot
{
public:
    PlateSnapshot(double bin_area, const ArrangeParams &params);

    // Copies the plate's state before an item is placed and rebuilds the indexes.
    void take(const ExPolygons &pile, const libnest2d::ItemRefs &packed, std::span<libnest2d::Item *const> remaining);

    CandidateScore score(const libnest2d::Item &item, const Point &reference, libnest2d::Alignment start) const;

    const ExPolygons     &pile() const { return m_pile; }
    // The pile's hull with the item added: the hull of the pile's hull vertices and the item.
    Polygon               pile_hull_with(const libnest2d::Item &item) const;
    double                bin_area() const { return m_bin_area; }
    double                norm() const { return m_norm; }
    size_t                item_count = 0;

private:
    using BgPoint = boost::geometry::model::point<coord_t, 2, boost::geometry::cs::cartesian>;
    using BgBox   = boost::geometry::model::box<BgPoint>;
    using Index   = boost::geometry::index::rtree<std::pair<BgBox, unsigned>, boost::geometry::index::quadratic<16>>;

    double base_score(const libnest2d::Item &item, const libnest2d::Box &ibb, const libnest2d::Box &full,
                      const Point &reference, libnest2d::Alignment start) const;
    double penalties(const libnest2d::Item &item, const libnest2d::Box &ibb) const;
    double bottom_left_distance(const libnest2d::Box &box, const Point &p) const;
    double starting_point_distance(const libnest2d::Box &box, const Point &p, libnest2d::Alignment kind) const;

    // What the score reads of each packed object, gathered once per item.
    struct Neighbour
    {
        libnest2d::Box box;
        double         height;
        int            temp_type;
    };

    double                      m_bin_area;
    double                      m_norm;
    const ArrangeParams        &m_params;
    ExPolygons                  m_pile;
    libnest2d::Box              m_pile_box;
    Points                      m_pile_hull;
    std::vector<Neighbour>      m_neighbours;
    std::vector<int>            m_plate_extruders;
    libnest2d::ItemRefs         m_packed;
    libnest2d::ItemRefs         m_remaining;
    Index                       m_big;
    Index                       m_all;
};

} // namespace Zintra::arrangement
