#include "perimeters/arachne/BeadingStrategy/LimitedBeadingStrategy.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra::Arachne {

namespace {

// Stand-ins for "never" in thicknesses: 1000 mm and 900 mm.
constexpr coord_t unreachable_thickness = 1'000'000'000;
constexpr coord_t unreachable_change    = 900'000'000;
// 0.01 mm below the next ideal thickness the capped count gives way.
constexpr coord_t change_margin = 10'000;

// A zero-width marker bead at index, placed at the inner edge of the bead before
// it (or at the outer edge of the bead after it). Without such a bead there is
// nothing to mark.
void insert_marker(BeadingStrategy::Beading &beading, size_t index, bool after_previous)
{
    const size_t reference = after_previous ? index - 1 : index;
    if ((after_previous && index == 0) || reference >= beading.bead_locations.size() || reference >= beading.bead_widths.size())
        return;
    const coord_t half     = beading.bead_widths[reference] / 2;
    const coord_t location = after_previous ? beading.bead_locations[reference] + half : beading.bead_locations[reference] - half;
    beading.bead_locations.insert(beading.bead_locations.begin() + std::ptrdiff_t(index), location);
    beading.bead_widths.insert(beading.bead_widths.begin() + std::ptrdiff_t(index), 0);
}

} // namespace

LimitedBeadingStrategy::LimitedBeadingStrategy(coord_t max_bead_count, BeadingStrategyPtr parent)
    : BeadingStrategyWrapper(std::move(parent)), max_bead_count(max_bead_count)
{
    if (max_bead_count % 2 == 1)
        BOOST_LOG_TRIVIAL(warning) << "LimitedBeadingStrategy with odd bead count is odd indeed!";
}

coord_t LimitedBeadingStrategy::ideal_thickness_for_count(coord_t bead_count) const
{
    return bead_count <= max_bead_count ? parent->ideal_thickness_for_count(bead_count) : unreachable_thickness;
}

coord_t LimitedBeadingStrategy::count_change_thickness(coord_t lower_bead_count) const
{
    if (lower_bead_count < max_bead_count)
        return parent->count_change_thickness(lower_bead_count);
    if (lower_bead_count == max_bead_count)
        return parent->ideal_thickness_for_count(max_bead_count + 1) - change_margin;
    return unreachable_change;
}

coord_t LimitedBeadingStrategy::ideal_count_for_thickness(coord_t thickness) const
{
    const coord_t count = parent->ideal_count_for_thickness(thickness);
    if (count <= max_bead_count)
        return count;
    if (count == max_bead_count + 1)
        return thickness < parent->ideal_thickness_for_count(max_bead_count + 1) - change_margin ? max_bead_count : max_bead_count + 1;
    return max_bead_count + 1;
}

BeadingStrategy::Beading LimitedBeadingStrategy::plan_beads(coord_t thickness, coord_t bead_count) const
{
    if (bead_count > max_bead_count)
        return plan_beyond_limit(thickness, bead_count);
    Beading ret = parent->plan_beads(thickness, bead_count);
    const size_t half = size_t(max_bead_count / 2);
    if (ret.bead_locations.size() % 2 == 0 && coord_t(ret.bead_locations.size()) == max_bead_count)
        insert_marker(ret, half, true);
    return ret;
}

BeadingStrategy::Beading LimitedBeadingStrategy::plan_beyond_limit(coord_t thickness, coord_t bead_count) const
{
    if (bead_count != max_bead_count + 1)
        BOOST_LOG_TRIVIAL(warning) << "Too many beads! " << bead_count << " != " << max_bead_count + 1;
    const coord_t ideal = parent->ideal_thickness_for_count(max_bead_count);
    Beading       ret   = parent->plan_beads(ideal, max_bead_count);
    const size_t  count = ret.bead_locations.size();
    ret.left_over += thickness - ret.total_thickness;
    ret.total_thickness = thickness;
    if (count % 2 == 1 && count / 2 < ret.bead_widths.size()) {
        ret.bead_locations[count / 2] = thickness / 2;
        ret.bead_widths[count / 2]    = thickness - ideal;
    }
    // The second half hugs the far side of the region.
    for (size_t j = 0; j < (count + 1) / 2; ++j)
        ret.bead_locations[count - 1 - j] = thickness - ret.bead_locations[j];
    const size_t half = size_t(max_bead_count / 2);
    insert_marker(ret, half, true);
    insert_marker(ret, count + 1 - half, false);
    return ret;
}

std::string LimitedBeadingStrategy::strategy_name() const { return "LimitedBeadingStrategy+" + parent->strategy_name(); }

} // namespace Zintra::Arachne
