#include "gcode/ExtruderSequence.hpp"
#include "gcode/ToolOrdering.hpp"

#include "HandBuiltPrint.hpp"
#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Zintra;
using namespace Zintra::test;

namespace {

using Order = std::vector<unsigned int>;

std::vector<Order> orders_of(const ToolOrdering &ordering)
{
    std::vector<Order> out;
    for (const LayerTools &lt : ordering.layer_tools())
        out.push_back(lt.extruder_order);
    return out;
}

ExPolygon square(double side_mm)
{
    const coord_t s = scaled(side_mm);
    return ExPolygon(Polygon(Points{ { 0, 0 }, { s, 0 }, { s, s }, { 0, s } }));
}

SupportLayer *add_support_layer(PrintObject *object, double print_z, ExtrusionRole role)
{
    SupportLayer *layer = object->add_support_layer(int(object->support_layer_count()), 0, 0.2, print_z);
    HandBuiltPrint::add_collection(layer->support_fills, role);
    return layer;
}

} // namespace

TEST(ToolOrdering, HeightsWithinEpsilonMerge)
{
    struct Case { double second; std::vector<double> expected; };
    for (const Case &c : { Case{ 0.20005, { 0.200025 } }, Case{ 0.2002, { 0.2, 0.2002 } } }) {
        HandBuiltPrint f;
        PrintObject *object = f.add_object();
        HandBuiltPrint::add_layer(object, 0.2, f.region(1, 1, 1), true, {});
        object->add_support_layer(0, 0, 0.2, c.second);
        const ToolOrdering ordering(f.print, 0);
        std::vector<double> zs;
        for (const LayerTools &lt : ordering.layer_tools())
            zs.push_back(lt.print_z);
        ASSERT_EQ(zs.size(), c.expected.size()) << c.second;
        for (size_t i = 0; i < zs.size(); ++i)
            EXPECT_NEAR(zs[i], c.expected[i], 1e-9);
        EXPECT_EQ(&ordering.layer_tools_at(c.second), &ordering.layer_tools().back());
    }
}

TEST(ToolOrdering, EmptyPlanLookupIsAnError)
{
    ToolOrdering empty;
    EXPECT_THROW(empty.layer_tools_at(0.2), InvalidArgument);
    HandBuiltPrint f;
    PrintObject *object = f.add_object();
    const ToolOrdering object_plan(*object, ToolOrdering::none);
    EXPECT_TRUE(object_plan.empty());
    EXPECT_EQ(object_plan.first_used_extruder(), ToolOrdering::none);
}

TEST(ToolOrdering, AnyExtruderContinuesTheLayerBelow)
{
    HandBuiltPrint f;
    PrintObject *object = f.add_object();
    HandBuiltPrint::add_layer(object, 0.2, f.region(2, 2, 2), true, {});
    HandBuiltPrint::add_layer(object, 0.4, f.region(0, 0, 0), true, {});
    LayerRegion *mixed = HandBuiltPrint::add_layer(object, 0.6, f.region(0, 0, 0), true, {});
    HandBuiltPrint::add_collection(mixed->layer()->add_region(f.region(3, 3, 3))->perimeters, ExtrusionRole::OuterWall);

    const ToolOrdering ordering(f.print, ToolOrdering::none, true);
    EXPECT_EQ(orders_of(ordering), (std::vector<Order>{ { 1 }, { 1 }, { 2 } }));
    EXPECT_EQ(object->object_first_layer_wall_extruders, Order{ 2 });
    EXPECT_EQ(ordering.last_used_extruder(), 2u);
    // Priming ends with the extruder that prints first.
    EXPECT_EQ(ordering.used_extruders(), (Order{ 2, 1 }));
    EXPECT_EQ(ordering.first_used_extruder(), 2u);
}

TEST(ToolOrdering, ToolSwitchesOfThePlateForceTheFilament)
{
    HandBuiltPrint f;
    PrintObject *object = f.add_object();
    const PrintRegion *region = f.region(1, 1, 1);
    for (double z : { 0.2, 0.4, 0.6 })
        HandBuiltPrint::add_layer(object, z, region, true, { ExtrusionRole::SparseInfill });
    f.print.m_model.plate_custom_gcodes[0] = CustomGcodeInfo{ 2, { CustomGcodeItem{ 0.4, 2, 3, "", "" } } };

    const ToolOrdering ordering(f.print, ToolOrdering::none);
    EXPECT_EQ(orders_of(ordering), (std::vector<Order>{ { 0 }, { 2 }, { 2 } }));
    EXPECT_EQ(ordering.layer_tools()[0].forced_filament, 0u);
    EXPECT_EQ(ordering.layer_tools()[1].forced_filament, 3u);
}

TEST(ToolOrdering, FirstLayerOrderByIslandAreaThenPrescribedSequence)
{
    struct Case { std::vector<int> sequence; Order expected; };
    // Island sides: filament 1 small, 2 large, 3 middle.
    const std::vector<Case> cases = {
        { {}, { 1, 2, 0 } },
        { { 3, 1, 2 }, { 2, 0, 1 } },
        // Filament 2 is not listed: it goes after the listed ones.
        { { 3, 5, 1 }, { 2, 0, 1 } },
    };
    for (const Case &c : cases) {
        HandBuiltPrint f;
        PrintObject *object = f.add_object();
        Layer *layer = object->add_layer(0, 0.2, 0.2, 0.1);
        for (const auto &[filament, side] : { std::pair{ 1, 5. }, std::pair{ 2, 20. }, std::pair{ 3, 10. } }) {
            LayerRegion *layerm = layer->add_region(f.region(filament, filament, filament));
            layerm->raw_slices.push_back(square(side));
            HandBuiltPrint::add_collection(layerm->perimeters, ExtrusionRole::OuterWall);
        }
        if (!c.sequence.empty())
            f.print.m_full_print_config.set_key_value("first_layer_print_sequence", std::make_unique<ConfigOptionInts>(c.sequence));
        const ToolOrdering ordering(f.print, ToolOrdering::none);
        EXPECT_EQ(ordering.front().extruder_order, c.expected) << c.sequence.size();
    }
}

TEST(ToolOrdering, FlushOrderingSolvesCachesAndFollowsCustomSequences)
{
    HandBuiltPrint f;
    PrintConfig &config = f.print.config();
    config.purge_in_prime_tower.value = true;
    // Cheap changes: 0 -> 2 -> 1; every other change costs 100.
    config.flush_volumes_matrix.values = { 0, 100, 1, 100, 0, 100, 100, 1, 0 };
    PrintObject *object = f.add_object();
    auto add = [&](double z, const std::vector<int> &filaments) {
        Layer *layer = object->add_layer(int(object->layer_count()), 0.2, z, z - 0.1);
        for (int filament : filaments)
            HandBuiltPrint::add_collection(layer->add_region(f.region(filament, filament, filament))->perimeters, ExtrusionRole::OuterWall);
    };
    add(0.2, { 1 });
    add(0.4, { 1, 2, 3 });
    add(0.6, { 1 });
    add(0.8, { 1, 2, 3 });
    add(1.0, { 1, 2 });
    const std::vector<Order> solved = { { 0 }, { 0, 2, 1 }, { 0 }, { 0, 2, 1 }, { 1, 0 } };
    EXPECT_EQ(orders_of(ToolOrdering(f.print, 0)), solved);
    // A chunk without extruders leaves its layers to the solve.
    config.other_layers_print_sequence_nums.value = 1;
    config.other_layers_print_sequence.values = { 1, 5 };
    EXPECT_EQ(orders_of(ToolOrdering(f.print, 0)), solved);
    // Layers 2 to 4 print filament 1 then 2; named extruders first, unnamed ones still print after them.
    config.other_layers_print_sequence.values = { 2, 4, 1, 2 };
    EXPECT_EQ(orders_of(ToolOrdering(f.print, 0)), (std::vector<Order>{ { 0 }, { 0, 1, 2 }, { 0 }, { 0, 1, 2 }, { 1, 0 } }));
}

TEST(ToolOrdering, TowerPartitionsAndRaftGap)
{
    HandBuiltPrint f;
    PrintObject *object = f.add_object();
    object->config().support_filament.value = 1;
    add_support_layer(object, 0.2, ExtrusionRole::Support);
    add_support_layer(object, 0.4, ExtrusionRole::Support);
    LayerRegion *top = HandBuiltPrint::add_layer(object, 1.4, f.region(1, 1, 1), true, {});
    HandBuiltPrint::add_collection(top->layer()->add_region(f.region(2, 2, 2))->perimeters, ExtrusionRole::OuterWall);

    const ToolOrdering ordering(f.print, 0);
    std::vector<double> zs;
    for (const LayerTools &lt : ordering.layer_tools())
        zs.push_back(lt.print_z);
    ASSERT_EQ(zs.size(), 4u);
    EXPECT_NEAR(zs[2], 0.9, 1e-9);
    const LayerTools &middle = ordering.layer_tools()[2];
    EXPECT_TRUE(middle.tower_printed);
    EXPECT_EQ(middle.extruder_order, Order{ 0 });
    EXPECT_EQ(middle.tower_toolchanges, 1u);
    EXPECT_NEAR(middle.tower_layer_height, 0.5, 1e-9);
    // The raft's extruder starts the object layer, so it takes one change less.
    EXPECT_EQ(ordering.back().extruder_order, (Order{ 0, 1 }));
    EXPECT_EQ(ordering.back().tower_toolchanges, 1u);
    for (const LayerTools &lt : ordering.layer_tools())
        EXPECT_TRUE(lt.tower_printed) << lt.print_z;
}

TEST(ToolOrdering, SkirtLayersBridgeSupportOnlyGaps)
{
    HandBuiltPrint f;
    PrintObject *object = f.add_object();
    object->config().support_filament.value = 1;
    const PrintRegion *region = f.region(1, 1, 1);
    HandBuiltPrint::add_layer(object, 0.2, region, true, {});
    for (int i = 3; i <= 9; ++i)
        add_support_layer(object, 0.1 * i, ExtrusionRole::Support);
    HandBuiltPrint::add_layer(object, 1.0, region, true, {});

    const ToolOrdering ordering(f.print, 0);
    std::vector<double> skirt;
    for (const LayerTools &lt : ordering.layer_tools())
        if (lt.skirt_printed)
            skirt.push_back(lt.print_z);
    ASSERT_EQ(skirt.size(), 4u);
    for (size_t i = 0; i < skirt.size(); ++i)
        EXPECT_NEAR(skirt[i], (std::vector<double>{ 0.2, 0.5, 0.8, 1.0 })[i], 1e-9);
}

TEST(ToolOrdering, HeightEvents)
{
    struct Case
    {
        size_t filaments;
        int    plan_mode;
        int    type;
        int    extruder;
        bool   attached;
    };
    // Filament 2 prints only on the first layer; the events lie between 0.2 and 0.4.
    const std::vector<Case> cases = {
        { 4, 3, 0, 2, false }, // colour change of a filament no longer printing
        { 4, 3, 0, 1, true },
        { 4, 3, 0, 7, false }, // beyond the filaments
        { 1, 1, 0, 2, true },  // one filament: always
        { 1, 3, 0, 1, false }, // ...unless only the plan is multi-extruder
        { 4, 1, 1, 2, true },  // pauses always attach
    };
    for (const Case &c : cases) {
        HandBuiltPrint f(c.filaments);
        PrintObject *object = f.add_object();
        HandBuiltPrint::add_layer(object, 0.2, f.region(2, 2, 2), true, {});
        HandBuiltPrint::add_layer(object, 0.4, f.region(1, 1, 1), true, {});
        HandBuiltPrint::add_layer(object, 0.6, f.region(1, 1, 1), true, {});
        f.print.m_model.plate_custom_gcodes[0] = CustomGcodeInfo{ c.plan_mode, { CustomGcodeItem{ 0.3, c.type, c.extruder, "", "" } } };
        ToolOrdering ordering(f.print, 0);
        ordering.attach_height_events(f.print);
        EXPECT_EQ(ordering.layer_tools()[1].custom_event != nullptr, c.attached) << c.filaments << c.plan_mode << c.extruder;
        EXPECT_EQ(ordering.layer_tools()[0].custom_event, nullptr);
    }
}

TEST(ToolOrdering, OnlyTheHighestEventOfALayerAttachesAndOutlivesLaterPlans)
{
    HandBuiltPrint f;
    PrintObject *object = f.add_object();
    for (double z : { 0.2, 0.4, 0.6 })
        HandBuiltPrint::add_layer(object, z, f.region(1, 1, 1), true, {});
    f.print.m_model.plate_custom_gcodes[0] = CustomGcodeInfo{ 1, { CustomGcodeItem{ 0.3, 1, 1, "", "low" }, CustomGcodeItem{ 0.35, 1, 1, "", "high" } } };
    ToolOrdering first(f.print, 0);
    first.attach_height_events(f.print);
    ASSERT_NE(first.layer_tools()[1].custom_event, nullptr);
    EXPECT_EQ(first.layer_tools()[1].custom_event->extra, "high");
    EXPECT_EQ(first.layer_tools()[0].custom_event, nullptr);
    EXPECT_EQ(first.layer_tools()[2].custom_event, nullptr);

    // Another plan attached elsewhere leaves this plan's events intact.
    f.print.m_model.plate_custom_gcodes[0] = CustomGcodeInfo{ 1, { CustomGcodeItem{ 0.5, 1, 1, "", "other" } } };
    ToolOrdering second(f.print, 0);
    second.attach_height_events(f.print);
    EXPECT_EQ(first.layer_tools()[1].custom_event->extra, "high");
    EXPECT_EQ(second.layer_tools()[2].custom_event->extra, "other");
}

TEST(ExtruderSequence, ExactSolveMatchesBruteForceAndLargeSetsStayBounded)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> volume(0.f, 500.f);
    for (int round = 0; round < 60; ++round) {
        const size_t n = 2 + size_t(round % 6);
        std::vector<float> table(8 * 8);
        for (float &v : table)
            v = volume(rng);
        const FlushCosts costs(8, table);
        Order extruders(n);
        std::iota(extruders.begin(), extruders.end(), 0u);
        std::shuffle(extruders.begin(), extruders.end(), rng);
        // A start inside the set, outside it, or none.
        const std::optional<unsigned int> start = round % 3 == 0 ? std::nullopt
                                                 : round % 3 == 1 ? std::optional<unsigned int>(extruders[1])
                                                                  : std::optional<unsigned int>(7u);
        auto path_cost = [&](const Order &order) {
            float sum = 0.f;
            std::optional<unsigned int> at = start;
            for (unsigned int e : order) {
                if (at)
                    sum += costs.cost(*at, e);
                at = e;
            }
            return sum;
        };
        const Order solved = cheapest_extruder_sequence(extruders, start, costs);
        Order sorted_solved = solved, sorted_input = extruders;
        std::sort(sorted_solved.begin(), sorted_solved.end());
        std::sort(sorted_input.begin(), sorted_input.end());
        ASSERT_EQ(sorted_solved, sorted_input);
        Order best = sorted_input;
        float best_cost = std::numeric_limits<float>::max();
        do {
            if (start && *start != 7u && best.front() != *start)
                continue;
            if (!start && best.front() != extruders.front())
                continue;
            best_cost = std::min(best_cost, path_cost(best));
        } while (std::next_permutation(best.begin(), best.end()));
        EXPECT_NEAR(path_cost(solved), best_cost, 1e-2) << round;
        if (start && *start != 7u) {
            EXPECT_EQ(solved.front(), *start);
        }
    }

    // Beyond the exact limit: every extruder once, the start first; a short table costs 0 outside.
    Order many(40);
    std::iota(many.begin(), many.end(), 0u);
    const FlushCosts short_table(2, { 0.f, 5.f, 5.f, 0.f });
    EXPECT_EQ(short_table.cost(30, 1), 0.f);
    const Order solved = cheapest_extruder_sequence(many, 3u, short_table);
    EXPECT_EQ(solved.size(), 40u);
    EXPECT_EQ(solved.front(), 3u);
    Order sorted = solved;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, many);
}
