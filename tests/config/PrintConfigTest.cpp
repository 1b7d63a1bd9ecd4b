#include "config/PrintConfig.hpp"
#include "config/PrintOptionDefs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace Zintra;

namespace {

const std::set<std::string> members_without_definition{"thumbnail_size",   "uvl_bed_temperature_gcode",
                                                       "wipe_tower_per_color_wipe", "filament_colour_new",
                                                       "ironing_direction", "wall_infill_order"};

// Every member is found by its key; a member with a definition has the
// definition's plain type and starts at its default.
template<class Group> void expect_member_bound(const Group &group, const ConfigOption &member, const char *key)
{
    SCOPED_TRACE(key);
    EXPECT_EQ(group.find_option(key), &member);
    const ConfigOptionDef *def = print_option_defs().find(key);
    if (def == nullptr) {
        EXPECT_TRUE(members_without_definition.count(key));
        return;
    }
    EXPECT_EQ(member.type(), def->type);
    EXPECT_FALSE(def->nullable);
    if (def->default_value) {
        EXPECT_TRUE(member.equals(*def->default_value));
    }
}

#define EXPECT_MEMBER_BOUND(type, name) expect_member_bound(group, group.name, #name);

struct GroupCount
{
    const char *name;
    size_t      keys;
    size_t      members;
    t_config_option_keys (*make_keys)();
    size_t (*offsets)();
};

template<class T> t_config_option_keys keys_of() { return T().option_keys(); }
template<class T> size_t offsets_of() { return T::key_cache().offsets.size(); }
#define GROUP(T, keys, members) GroupCount{#T, keys, members, &keys_of<T>, &offsets_of<T>}

} // namespace

TEST(StaticPrintConfig, KeyCountsAndByteOrder)
{
    const GroupCount groups[] = {
        GROUP(PrintObjectConfig, 110, 110), GROUP(PrintRegionConfig, 100, 102), GROUP(MachineEnvelopeConfig, 18, 18),
        GROUP(GCodeConfig, 103, 105),       GROUP(PrintConfig, 245, 249),       GROUP(FullPrintConfig, 455, 461),
        GROUP(SLAPrinterConfig, 25, 25),    GROUP(SLAPrintConfig, 1, 1),        GROUP(SLAPrintObjectConfig, 38, 38),
        GROUP(SLAMaterialConfig, 12, 12),   GROUP(SLAFullPrintConfig, 76, 76),
    };
    for (const GroupCount &g : groups) {
        SCOPED_TRACE(g.name);
        const t_config_option_keys keys = g.make_keys();
        EXPECT_EQ(keys.size(), g.keys);
        EXPECT_EQ(g.offsets(), g.members);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
    const t_config_option_keys envelope = MachineEnvelopeConfig().option_keys();
    EXPECT_EQ(envelope.front(), "emit_machine_limits_to_gcode");
    EXPECT_EQ(envelope[1], "machine_max_acceleration_e");
    EXPECT_EQ(envelope.back(), "machine_min_travel_rate");
    const t_config_option_keys resin_object = SLAPrintObjectConfig().option_keys();
    EXPECT_EQ(resin_object.front(), "faded_layers");
    EXPECT_EQ(resin_object.back(), "supports_enable");
}

TEST(StaticPrintConfig, EveryMemberBoundToItsDefinition)
{
    {
        const PrintObjectConfig group;
        ZINTRA_PRINT_OBJECT_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
    }
    {
        const PrintRegionConfig group;
        ZINTRA_PRINT_REGION_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
    }
    {
        // Through the compound object every part's member is measured from its start.
        const FullPrintConfig group;
        ZINTRA_MACHINE_ENVELOPE_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_GCODE_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_PRINT_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_PRINT_OBJECT_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_PRINT_REGION_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
    }
    {
        const SLAFullPrintConfig group;
        ZINTRA_SLA_PRINTER_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_SLA_PRINT_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_SLA_PRINT_OBJECT_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
        ZINTRA_SLA_MATERIAL_CONFIG_MEMBERS(EXPECT_MEMBER_BOUND)
    }
}

TEST(StaticPrintConfig, SampledDefaultsAndMembersWithoutDefinition)
{
    const PrintConfig print;
    const SLAPrinterConfig resin;
    EXPECT_FALSE(print.printable_area.values.empty());
    EXPECT_EQ(print.printable_area.values, resin.printable_area.values);
    EXPECT_EQ(print.gcode_flavor.serialize(), print_option_defs().find("gcode_flavor")->default_value->serialize());
    EXPECT_EQ(print.z_hop_types.serialize(), print_option_defs().find("z_hop_types")->default_value->serialize());
    EXPECT_EQ(SLAPrintObjectConfig().layer_height.value, print_option_defs().find("layer_height")->default_value->getFloat());

    const PrintRegionConfig region;
    const ConfigOption *order = region.find_option("wall_infill_order");
    ASSERT_EQ(order, &region.wall_infill_order);
    EXPECT_EQ(order->getInt(), 0);
    EXPECT_EQ(region.ironing_direction.value, 0.);
    const t_config_option_keys keys = region.option_keys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "wall_infill_order"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ironing_direction"), 0);
}

namespace {

// Made while the program initialises, possibly before the library's tables.
const PrintRegionConfig region_made_at_load;

} // namespace

TEST(StaticPrintConfig, GroupMadeAtLoadHoldsDefaults)
{
    EXPECT_EQ(region_made_at_load.wall_loops.value, PrintRegionConfig::defaults().wall_loops.value);
    EXPECT_EQ(region_made_at_load.options_hash(), PrintRegionConfig().options_hash());
}

TEST(StaticPrintConfig, LookupAcrossParts)
{
    PrintRegionConfig region;
    EXPECT_EQ(region.find_option("layer_height"), nullptr);
    EXPECT_EQ(region.find_or_create_option("layer_height", true), nullptr);
    EXPECT_EQ(GCodeConfig().find_option("layer_height"), nullptr);
    EXPECT_EQ(SLAPrintObjectConfig().find_option("wall_loops"), nullptr);

    FullPrintConfig full;
    PrintRegionConfig &region_part = full;
    EXPECT_EQ(region_part.find_option("layer_height"), &full.layer_height);
    EXPECT_EQ(region_part.find_option("gcode_flavor"), &full.gcode_flavor);
    const PrintConfig &print_part = full;
    EXPECT_EQ(print_part.cached_keys().size(), 455u);
    EXPECT_EQ(PrintConfig().cached_keys().size(), 245u);

    PrintConfig print;
    MachineEnvelopeConfig &envelope_part = print;
    EXPECT_EQ(envelope_part.find_option("machine_max_jerk_x"), print.find_option("machine_max_jerk_x"));
    EXPECT_EQ(print.find_option("machine_max_jerk_x"), &print.machine_max_jerk_x);

    SLAFullPrintConfig resin;
    EXPECT_EQ(resin.find_option("layer_height"), &static_cast<SLAPrintObjectConfig &>(resin).layer_height);
    EXPECT_EQ(resin.find_option("printer_technology"), &resin.printer_technology);
    EXPECT_EQ(resin.find_option("wall_loops"), nullptr);
}

TEST(StaticPrintConfig, CopyAndApplyFromDynamic)
{
    PrintRegionConfig region;
    region.wall_loops.value = 7;
    region.seam_gap         = ConfigOptionFloatOrPercent(12., true);
    PrintRegionConfig copy(region);
    EXPECT_EQ(copy.wall_loops.value, 7);
    EXPECT_TRUE(copy.seam_gap.percent);
    copy = PrintRegionConfig::defaults();
    EXPECT_EQ(copy.wall_loops.value, PrintRegionConfig::defaults().wall_loops.value);

    DynamicPrintConfig dynamic;
    dynamic.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(5));
    dynamic.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.3));
    FullPrintConfig full;
    full.copy_all_options(dynamic);
    EXPECT_EQ(full.wall_loops.value, 5);
    EXPECT_EQ(full.layer_height.value, 0.3);
    EXPECT_EQ(full.top_shell_layers.value, FullPrintConfig::defaults().top_shell_layers.value);

    PrintRegionConfig only_region;
    EXPECT_THROW(only_region.copy_all_options(dynamic), UnknownOptionException);
    only_region.copy_all_options(dynamic, true);
    EXPECT_EQ(only_region.wall_loops.value, 5);
}

namespace {

// The region hash mix, written out independently of the engine's helpers.
uint64_t mixed(uint64_t seed, uint64_t h)
{
    uint64_t x = seed + 0x9e3779b9ull + h;
    x ^= x >> 32;
    x *= 0xe9846af9b1a615dull;
    x ^= x >> 32;
    x *= 0xe9846af9b1a615dull;
    x ^= x >> 28;
    return x;
}

} // namespace

TEST(StaticPrintConfig, RegionOptionsHash)
{
    const PrintRegionConfig a;
    uint64_t expected = 0;
#define MIX_MEMBER(type, name) expected = mixed(expected, a.name.hash());
    ZINTRA_PRINT_REGION_CONFIG_MEMBERS(MIX_MEMBER)
#undef MIX_MEMBER
    EXPECT_EQ(a.options_hash(), expected);

    PrintRegionConfig b;
    EXPECT_EQ(a.options_hash(), b.options_hash());
    b.wall_loops.value = a.wall_loops.value + 1;
    EXPECT_NE(a.options_hash(), b.options_hash());
    b.wall_loops.value = a.wall_loops.value;
    EXPECT_EQ(a.options_hash(), b.options_hash());
    b.sparse_infill_pattern.value = a.sparse_infill_pattern.value == ipGyroid ? ipGrid : ipGyroid;
    EXPECT_NE(a.options_hash(), b.options_hash());

    PrintRegionConfig c;
    c.wall_infill_order.value = WallInfillOrder(1);
    EXPECT_NE(a.options_hash(), c.options_hash());
}

TEST(StaticPrintConfig, QvPrinterNotes)
{
    EXPECT_FALSE(is_qv_printer(std::string()));
    EXPECT_FALSE(is_qv_printer(std::string("PRINTER_VENDOR_DRAVO3D")));
    EXPECT_FALSE(is_qv_printer(std::string("PRINTER_MODEL_QV")));
    EXPECT_TRUE(is_qv_printer(std::string("x PRINTER_MODEL_QV\nPRINTER_VENDOR_DRAVO3D")));
    PrintConfig print;
    print.printer_notes.value = "PRINTER_VENDOR_DRAVO3D PRINTER_MODEL_QV";
    EXPECT_TRUE(is_qv_printer(print));

    DynamicPrintConfig dynamic;
    EXPECT_FALSE(is_qv_printer(dynamic));
    dynamic.set_key_value("printer_notes", std::make_unique<ConfigOptionString>("PRINTER_VENDOR_DRAVO3D PRINTER_MODEL_QV"));
    EXPECT_TRUE(is_qv_printer(dynamic));
    EXPECT_FALSE(is_custom_defined(dynamic));
    dynamic.set_key_value("is_custom_defined", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"1"}));
    EXPECT_TRUE(is_custom_defined(dynamic));
}
