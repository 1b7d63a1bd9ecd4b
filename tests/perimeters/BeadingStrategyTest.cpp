#include "perimeters/arachne/BeadingStrategy/BeadingStrategyFactory.hpp"
#include "perimeters/arachne/BeadingStrategy/DistributedBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/LimitedBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/OuterWallInsetBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/RedistributeBeadingStrategy.hpp"
#include "perimeters/arachne/BeadingStrategy/WideningBeadingStrategy.hpp"

#include "mesh/MeshTestUtils.hpp"
#include "platform/Logging.hpp"

#include <gtest/gtest.h>

#include <numeric>

using namespace Zintra;
using namespace Zintra::Arachne;
using Beading = BeadingStrategy::Beading;
using Widths  = std::vector<coord_t>;

namespace {

BeadingStrategyPtr distributed(coord_t width = 400, int radius = 1, double split = 0.5, double add = 0.5)
{
    return std::make_unique<DistributedBeadingStrategy>(width, 4000, 0.17f, split, add, radius);
}

void expect_beading(const Beading &b, const Widths &widths, const Widths &locations, coord_t left_over)
{
    EXPECT_EQ(b.bead_widths, widths);
    EXPECT_EQ(b.bead_locations, locations);
    EXPECT_EQ(b.left_over, left_over);
}

} // namespace

TEST(DistributedBeadingStrategy, PlansBeads)
{
    struct Case { coord_t thickness, count; Widths widths, locations; coord_t left_over; };
    const Case cases[] = {
        { 1000, 0, {}, {}, 1000 },
        { 1000, -3, {}, {}, 1000 },
        { 700, 1, { 700 }, { 350 }, 0 },
        { 1001, 2, { 500, 500 }, { 250, 751 }, 0 },
        { 1500, 3, { 400, 700, 400 }, { 200, 750, 1300 }, 0 },
    };
    const auto strategy = distributed();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.thickness << " / " << c.count);
        const Beading b = strategy->plan_beads(c.thickness, c.count);
        EXPECT_EQ(b.total_thickness, c.thickness);
        expect_beading(b, c.widths, c.locations, c.left_over);
    }
}

TEST(DistributedBeadingStrategy, WidthsAlwaysSumToThickness)
{
    const auto strategy = distributed(400, 3);
    for (coord_t count = 3; count < 9; ++count)
        for (coord_t thickness : { count * 400 - 151, count * 400 + 77, count * 400 + 199 }) {
            const Beading b = strategy->plan_beads(thickness, count);
            EXPECT_EQ(std::accumulate(b.bead_widths.begin(), b.bead_widths.end(), coord_t(0)), thickness);
            EXPECT_TRUE(std::is_sorted(b.bead_locations.begin(), b.bead_locations.end()));
        }
}

TEST(DistributedBeadingStrategy, CountsAndChanges)
{
    const auto strategy = distributed();
    EXPECT_EQ(strategy->ideal_count_for_thickness(999), 2);
    EXPECT_EQ(strategy->ideal_count_for_thickness(1000), 3);
    EXPECT_EQ(strategy->ideal_thickness_for_count(3), 1200);
    EXPECT_EQ(strategy->count_change_thickness(2), 1000);
    EXPECT_FLOAT_EQ(strategy->count_change_anchor(2), 0.5f);
    EXPECT_EQ(strategy->count_change_length(0), 10000);
    EXPECT_EQ(strategy->count_change_length(3), 4000);
    EXPECT_TRUE(strategy->extra_change_thicknesses(1).empty());
    EXPECT_EQ(strategy->strategy_name(), "DistributedBeadingStrategy");
    // A zero width setting must not divide by zero.
    EXPECT_EQ(distributed(0)->ideal_count_for_thickness(1000), 0);
}

TEST(RedistributeBeadingStrategy, KeepsOuterBeadsAtOuterWidth)
{
    const RedistributeBeadingStrategy strategy(450, 0.5, distributed());
    // Below outer width x ratio nothing is printed.
    EXPECT_EQ(strategy.ideal_count_for_thickness(200), 0);
    expect_beading(strategy.plan_beads(200, 1), {}, {}, 200);
    expect_beading(strategy.plan_beads(300, 1), { 300 }, { 150 }, 0);
    expect_beading(strategy.plan_beads(1700, 3), { 450, 800, 450 }, { 225, 850, 1475 }, 0);
    EXPECT_EQ(strategy.ideal_count_for_thickness(600), 1);
    EXPECT_EQ(strategy.ideal_count_for_thickness(700), 2);
    EXPECT_EQ(strategy.ideal_count_for_thickness(1300), 3);
    EXPECT_EQ(strategy.ideal_thickness_for_count(3), 1300);
    EXPECT_EQ(strategy.count_change_thickness(0), 225);
    EXPECT_EQ(strategy.count_change_thickness(1), 675);
    EXPECT_EQ(strategy.count_change_thickness(2), 900 + 200);
    EXPECT_EQ(strategy.strategy_name(), "RedistributeBeadingStrategy+DistributedBeadingStrategy");
}

TEST(WideningBeadingStrategy, WidensThinRegions)
{
    const WideningBeadingStrategy strategy(distributed(), 100, 250);
    expect_beading(strategy.plan_beads(150, 3), { 250 }, { 75 }, 0);
    expect_beading(strategy.plan_beads(50, 1), {}, {}, 50);
    EXPECT_EQ(strategy.plan_beads(800, 2).bead_widths, (Widths{ 400, 400 }));
    EXPECT_EQ(strategy.ideal_count_for_thickness(50), 0);
    EXPECT_EQ(strategy.ideal_count_for_thickness(150), 1);
    EXPECT_EQ(strategy.count_change_thickness(0), 100);
    EXPECT_EQ(strategy.extra_change_thicknesses(0), (Widths{ 250 }));
    EXPECT_EQ(strategy.strategy_name(), "Widening+DistributedBeadingStrategy");
}

TEST(OuterWallInsetBeadingStrategy, MovesOnlyAnOuterWall)
{
    const OuterWallInsetBeadingStrategy strategy(100, distributed());
    EXPECT_EQ(strategy.plan_beads(500, 1).bead_locations, (Widths{ 250 }));
    EXPECT_EQ(strategy.plan_beads(800, 2).bead_locations, (Widths{ 300, 600 }));
    EXPECT_EQ(strategy.plan_beads(300, 2).bead_locations.front(), 150);
    EXPECT_EQ(strategy.strategy_name(), "OuterWallOfsetBeadingStrategy+DistributedBeadingStrategy");
}

TEST(LimitedBeadingStrategy, MarksTheInnerEndOfCappedWalls)
{
    test::LogCapture log;
    const LimitedBeadingStrategy strategy(4, distributed());
    const Beading four = strategy.plan_beads(1600, 4);
    EXPECT_EQ(four.bead_widths, (Widths{ 400, 400, 0, 400, 400 }));
    EXPECT_EQ(four.bead_locations, (Widths{ 200, 600, 800, 1000, 1400 }));

    const Beading seven = strategy.plan_beads(3000, 7);
    EXPECT_TRUE(log.contains("Too many beads! 7 != 5"));
    EXPECT_EQ(seven.bead_widths, (Widths{ 400, 400, 0, 0, 400, 400 }));
    EXPECT_EQ(seven.bead_locations, (Widths{ 200, 600, 800, 2200, 2400, 2800 }));
    EXPECT_EQ(seven.total_thickness, 3000);
    EXPECT_EQ(seven.left_over, 1400);

    // The capped count gives way 0.01 mm below the next ideal thickness.
    const LimitedBeadingStrategy scaled_stack(4, distributed(400'000));
    EXPECT_EQ(scaled_stack.ideal_count_for_thickness(1'900'000), 4);
    EXPECT_EQ(scaled_stack.ideal_count_for_thickness(1'995'000), 5);
    EXPECT_EQ(scaled_stack.ideal_count_for_thickness(9'000'000), 5);
    EXPECT_EQ(strategy.ideal_thickness_for_count(5), 1'000'000'000);
    EXPECT_EQ(strategy.count_change_thickness(4), 2000 - 10000);
    EXPECT_EQ(strategy.count_change_thickness(5), 900'000'000);
}

TEST(LimitedBeadingStrategy, OddAndZeroLimits)
{
    test::LogCapture log;
    const LimitedBeadingStrategy odd(3, distributed());
    EXPECT_TRUE(log.contains("warning: LimitedBeadingStrategy with odd bead count is odd indeed!"));
    // With no walls allowed there is no bead to put a marker beside.
    const LimitedBeadingStrategy none(0, distributed());
    EXPECT_TRUE(none.plan_beads(1000, 0).bead_widths.empty());
    EXPECT_NO_THROW(none.plan_beads(1000, 1));
}

TEST(BeadingStrategyFactory, BuildsTheStackAndLogsIt)
{
    // The stack is logged at debug level, below the default verbosity.
    const int verbosity = get_log_verbosity();
    set_log_verbosity(4);
    test::LogCapture log;
    const BeadingStrategyPtr full = make_beading_strategy(450, 400, 4000, 0.17f, true, 250, 100, 0.5, 0.5, 4, 30, 2, 0.5);
    EXPECT_EQ(full->strategy_name(), "LimitedBeadingStrategy+OuterWallOfsetBeadingStrategy+Widening+"
                                     "RedistributeBeadingStrategy+DistributedBeadingStrategy");
    EXPECT_FLOAT_EQ(float(full->get_transitioning_angle()), 0.17f);
    EXPECT_EQ(full->count_change_length(0), 10000);
    EXPECT_TRUE(full->extra_change_thicknesses(1).empty());
    for (const char *line : { "debug: Applying the Redistribute meta-strategy with outer-wall width = 450, inner-wall width = 400.",
                              "debug: Applying the Widening Beading meta-strategy with minimum input width 100 and minimum output width 250.",
                              "debug: Applying the OuterWallOffset meta-strategy with offset = 30.",
                              "debug: Applying the Limited Beading meta-strategy with maximum bead count = 4." })
        EXPECT_TRUE(log.contains(line)) << line;

    const BeadingStrategyPtr plain = make_beading_strategy(450, 400, 4000, 0.17f, false, 250, 100, 0.5, 0.5, 4, 0, 2, 0.5);
    EXPECT_EQ(plain->strategy_name(), "LimitedBeadingStrategy+RedistributeBeadingStrategy+DistributedBeadingStrategy");
    EXPECT_EQ(plain->count_change_length(0), 10000);
    set_log_verbosity(verbosity);
}
