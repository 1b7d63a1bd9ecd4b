#include "config/PrintConfigEnums.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

template<class T> std::string key_of(T v)
{
    return ConfigOptionEnum<T>(v).serialize();
}

template<class T> int value_of(const std::string &key)
{
    ConfigOptionEnum<T> opt;
    opt.setInt(-1);
    return opt.deserialize(key) ? opt.getInt() : -1;
}

TEST(PrintConfigEnums, KeysAreExactAndCaseSensitive)
{
    EXPECT_EQ(value_of<GCodeFlavor>("marlin"), gcfMarlinLegacy);
    EXPECT_EQ(value_of<GCodeFlavor>("Marlin"), -1);
    EXPECT_EQ(value_of<GCodeFlavor>(" marlin"), -1);
    EXPECT_EQ(value_of<GCodeFlavor>("klipper"), 1);
    EXPECT_EQ(value_of<GCodeFlavor>("reprap"), 4);
    EXPECT_EQ(value_of<GCodeFlavor>("reprapfirmware"), 2);
    EXPECT_EQ(value_of<PrintHostType>("octoprint"), 2);
    EXPECT_EQ(value_of<PrintHostType>("OctoPrint"), -1);
    EXPECT_EQ(key_of(htOctoPrint), "octoprint");

    // Keys with blanks, brackets, slashes and percent signs are whole keys.
    EXPECT_EQ(value_of<IroningType>("no ironing"), 0);
    EXPECT_EQ(value_of<PrintSequence>("by layer"), 0);
    EXPECT_EQ(value_of<SupportType>("normal(auto)"), 0);
    EXPECT_EQ(value_of<WallSequence>("inner wall/outer wall"), 0);
    EXPECT_EQ(value_of<OverhangFanThresholdStep>("50%"), 3);
    EXPECT_EQ(value_of<LiftMotionType>("Spiral Lift"), 3);
    EXPECT_EQ(value_of<TimelapseType>("1"), 1);
    EXPECT_EQ(key_of(tlTraditional), "0");
    EXPECT_EQ(key_of(btAutoBrim), "auto_brim");
    EXPECT_EQ(value_of<BrimType>("no_brim"), 5);
    EXPECT_EQ(key_of(ntUndefine), "undefine");
    EXPECT_EQ(key_of(pstrUndefine), "undefine");
    EXPECT_EQ(value_of<SubstitutionRule>("enable_silent"), 2);
}

TEST(PrintConfigEnums, NamesByValue)
{
    const t_config_enum_names &infill = ConfigOptionEnum<InfillPattern>::enum_keys_by_value();
    ASSERT_EQ(infill.size(), 22u);
    EXPECT_EQ(infill[18], "");
    EXPECT_EQ(infill[19], "");
    EXPECT_EQ(infill[21], "crosshatch");
    EXPECT_EQ(key_of(ipSupportBase), "");

    EXPECT_EQ(ConfigOptionEnum<WallInfillOrder>::enum_values_by_key().size(), 5u);
    EXPECT_EQ(ConfigOptionEnum<WallInfillOrder>::enum_keys_by_value().size(), 5u);
    EXPECT_EQ(ConfigOptionEnum<LiftMotionType>::enum_values_by_key().size(), 4u);
    EXPECT_EQ(ConfigOptionEnum<PrinterTechnology>::enum_keys_by_value(), (t_config_enum_names{"FFF", "SLA"}));

    // Every table names each of its values once.
    const t_config_enum_values &flavors = ConfigOptionEnum<GCodeFlavor>::enum_values_by_key();
    const t_config_enum_names  &names   = ConfigOptionEnum<GCodeFlavor>::enum_keys_by_value();
    ASSERT_EQ(names.size(), flavors.size());
    for (const auto &[key, value] : flavors)
        EXPECT_EQ(names[size_t(value)], key);
}

TEST(PrintConfigEnums, CopyingBetweenEnumerationsTakesTheNumber)
{
    ConfigOptionEnum<BedType>       bed(btDefaultPlate);
    ConfigOptionEnum<PrintHostType> host(htOctoPrint);
    bed.set(&host);
    EXPECT_EQ(bed.value, btEngineeringPlate);
    EXPECT_EQ(bed.serialize(), "Engineering Plate");
}

TEST(PrintConfigEnums, GenericListsReadTrimmedNames)
{
    const t_config_enum_values      &lifts = ConfigOptionEnum<LiftMotionType>::enum_values_by_key();
    ConfigOptionEnumsGenericNullable list(&lifts, {lmtNormalLift, nil_int});
    EXPECT_EQ(list.serialize(), "Normal Lift,nil");
    EXPECT_EQ(list.values_as_strings(), (std::vector<std::string>{"Normal Lift", "nil"}));
    ConfigOptionEnumsGenericNullable back(&lifts, {});
    EXPECT_TRUE(back.deserialize("Normal Lift, nil"));
    EXPECT_EQ(back.values, list.values);

    // A single enumeration is not trimmed, a list entry is.
    ConfigOptionEnum<PrintHostType> host;
    EXPECT_FALSE(host.deserialize(" octoprint"));
    ConfigOptionEnumsGeneric hosts(&ConfigOptionEnum<PrintHostType>::enum_values_by_key(), {});
    EXPECT_TRUE(hosts.deserialize(" octoprint,duet "));
    EXPECT_EQ(hosts.values, (std::vector<int>{htOctoPrint, htDuet}));
    hosts.values = {htDuet, 99, htMKS};
    EXPECT_EQ(hosts.serialize(), "duet,,mks");
}

} // namespace
