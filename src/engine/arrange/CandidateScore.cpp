#include "arrange/CandidateScore.hpp"
#include "arrange/NoFitPolygon.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace Zintra::arrangement {

using libnest2d::Alignment;
using libnest2d::Box;
using libnest2d::Item;

namespace {

double distance(const Point &a, const Point &b) { return std::sqrt(distance_squared(a, b)); }

// One high-temperature (0) and one low-temperature (1) class.
bool incompatible(int a, int b) { return (a == 0 && b == 1) || (a == 1 && b == 0); }

} // namespace

bool temperature_classes_compatible(const std::vector<int> &classes)
{
    const bool high = std::find(classes.begin(), classes.end(), 0) != classes.end();
    const bool low  = std::find(classes.begin(), classes.end(), 1) != classes.end();
    return !(high && low);
}

PlateSnapshot::PlateSnapshot(double bin_area, const ArrangeParams &params)
    : m_bin_area(bin_area), m_norm(std::sqrt(bin_area)), m_params(params)
{}

void PlateSnapshot::take(const ExPolygons &pile, const libnest2d::ItemRefs &packed, std::span<Item *const> remaining)
{
    m_packed.assign(packed.begin(), packed.end());
    m_pile = pile;
    m_remaining.assign(remaining.begin(), remaining.end());
    m_pile_box = pile.empty() ? Box() : libnest2d::points_box(collect_points(pile));
    m_pile_hull = libnest2d::outlines_hull(pile).points;
    m_big.clear();
    m_all.clear();
    m_neighbours.clear();
    std::set<int> extruders;
    for (unsigned i = 0; i < m_packed.size(); ++i) {
        const Item &p = *m_packed[i];
        if (p.is_virtual)
            continue;
        p.prepare_caches();
        const Box   b = p.bounding_box();
        m_neighbours.push_back({ b, p.height, p.filament_temp_type });
        extruders.insert(p.extruder_ids.begin(), p.extruder_ids.end());
        const BgBox key(BgPoint(b.minc.x, b.minc.y), BgPoint(b.maxc.x, b.maxc.y));
        if (p.area() / m_bin_area > 0.02)
            m_big.insert({ key, i });
        m_all.insert({ key, i });
    }
    m_plate_extruders.assign(extruders.begin(), extruders.end());
}

Polygon PlateSnapshot::pile_hull_with(const Item &item) const
{
    return libnest2d::hull_with(m_pile_hull, item.transformed_outline());
}

double PlateSnapshot::bottom_left_distance(const Box &box, const Point &p) const
{
    const double dx = double(box.minc.x - p.x), dy = double(box.minc.y - p.y);
    double       v  = double(box.height());
    if (dx >= 0. && dy >= 0.)
        v += dx + dy;
    else {
        if (dx < 0.)
            v -= 10. * dx;
        if (dy < 0.)
            v -= 10. * dy;
    }
    return v / m_norm;
}

double PlateSnapshot::starting_point_distance(const Box &box, const Point &p, Alignment kind) const
{
    const Point corner = kind == Alignment::BOTTOM_LEFT ? box.minc : kind == Alignment::TOP_RIGHT ? box.maxc : box.center();
    return distance(corner, p) / m_norm;
}

double PlateSnapshot::base_score(const Item &item, const Box &ibb, const Box &full, const Point &reference,
                                 Alignment start) const
{
    const bool big      = item.area() / m_bin_area > 0.02;
    const bool no_big   = m_big.empty();
    Box        big_box  = full;
    if (!no_big) {
        const BgBox b = m_big.bounds();
        big_box       = Box(Point(b.min_corner().get<0>(), b.min_corner().get<1>()),
                            Point(b.max_corner().get<0>(), b.max_corner().get<1>()));
    }
    if ((big || no_big) && !m_params.is_seq_print && !m_remaining.empty()) {
        const Point cc      = full.center();
        const Point anchors[] = { ibb.minc, ibb.maxc, ibb.center(), Point(ibb.minc.x, ibb.maxc.y), Point(ibb.maxc.x, ibb.minc.y) };
        double      d       = std::numeric_limits<double>::max();
        for (const Point &a : anchors)
            d = std::min(d, distance(a, cc));
        d /= m_norm;
        if (start == Alignment::BOTTOM_LEFT)
            return 0.8 * bottom_left_distance(ibb, reference) + 0.2 * d;
        const double dist = 0.8 * d + 0.2 * starting_point_distance(ibb, reference, start);

        double alignment = 1.;
        bool   found     = false;
        const BgBox query(BgPoint(ibb.minc.x, ibb.minc.y), BgPoint(ibb.maxc.x, ibb.maxc.y));
        const Index &index = big ? m_big : m_all;
        for (auto it = index.qbegin(boost::geometry::index::intersects(query)); it != index.qend(); ++it) {
            found = true;
            const Item &p = *m_packed[it->second];
            if (std::abs(1. - p.area() / item.area()) < 1e-6) {
                const Box bb = libnest2d::merged(p.bounding_box(), ibb);
                alignment    = std::min(alignment, 1. - (item.area() + p.area()) / (double(bb.width()) * double(bb.height())));
            }
        }
        const double density = std::sqrt((double(full.width()) / m_norm) * (double(full.height()) / m_norm));
        if (!found)
            return 0.5 * dist + 0.5 * density;
        const double r = item_count > 0 ? double(m_remaining.size()) / double(item_count) : 0.;
        const double g = std::max(0.6 * item.area() / (double(ibb.width()) * double(ibb.height())), 0.3);
        return (1. - r) * 0.2 * density + (0.8 - g) * dist + g * alignment;
    }
    if ((big || no_big) && m_remaining.empty()) {
        if (start == Alignment::BOTTOM_LEFT)
            return bottom_left_distance(ibb, reference);
        const Point target = m_pile_box.defined ? m_pile_box.center() : reference;
        return 0.5 * distance(ibb.center(), target) / m_norm;
    }
    if (start == Alignment::BOTTOM_LEFT)
        return bottom_left_distance(ibb, reference);
    return 0.8 * distance(ibb.center(), big_box.center()) / m_norm + 0.2 * distance(ibb.center(), reference) / m_norm;
}

double PlateSnapshot::penalties(const Item &item, const Box &ibb) const
{
    double s = 0.;
    if (m_params.is_seq_print) {
        bool rod = false, lid = false;
        for (const Neighbour &p : m_neighbours) {
            const Box &pb = p.box;
            if (ibb.maxc.y < pb.minc.y)
                rod = rod || item.height > m_params.clearance_height_to_rod;
            else if (std::min(ibb.maxc.y, pb.maxc.y) - std::max(ibb.minc.y, pb.minc.y) > 0) {
                const double left_height = ibb.minc.x < pb.minc.x ? item.height : p.height;
                rod = rod || left_height > m_params.clearance_height_to_rod;
            }
            lid = lid || p.height > m_params.clearance_height_to_lid;
        }
        for (const Neighbour &p : m_neighbours)
            if (incompatible(p.temp_type, item.filament_temp_type))
                s += 11000000.;
        s += 12000000. * double(rod) + 12000000. * double(lid);
    } else {
        double      sum = 0.;
        size_t      count = 0;
        const Point centre = ibb.center();
        for (const Neighbour &p : m_neighbours) {
            ++count;
            const double d = distance(centre, p.box.center()) / m_norm;
            // A machine without a printable height gives no height weighting.
            const double weight = m_params.printable_height > 0.f
                                      ? 1. - std::abs(item.height - p.height) / m_params.printable_height
                                      : 1.;
            sum += weight * d;
            if (incompatible(p.temp_type, item.filament_temp_type)) {
                s += 10000000.;
                break;
            }
        }
        if (count > 0)
            s += sum / double(count);
    }

    const std::vector<int> &plate = m_plate_extruders;
    if (!m_params.allow_multi_materials_on_same_plate && !plate.empty()) {
        const std::set<int> own(item.extruder_ids.begin(), item.extruder_ids.end());
        if (!std::includes(own.begin(), own.end(), plate.begin(), plate.end()) &&
            !std::includes(plate.begin(), plate.end(), own.begin(), own.end()))
            s += 13000000.;
    }
    if (!m_params.is_seq_print)
        s += double(std::count_if(item.extruder_ids.begin(), item.extruder_ids.end(),
                                  [&plate](int e) { return !std::binary_search(plate.begin(), plate.end(), e); }));
    return s;
}

CandidateScore PlateSnapshot::score(const Item &item, const Point &reference, Alignment start) const
{
    const Box ibb  = item.bounding_box();
    const Box full = m_pile_box.defined ? libnest2d::merged(m_pile_box, ibb) : ibb;
    return { full, base_score(item, ibb, full, reference, start) + penalties(item, ibb) };
}

} // namespace Zintra::arrangement
