#include "config/ConfigOptionEnum.hpp"
#include "config/NozzleTypeNames.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(NozzleTypeNames, FourRowsNamedLikeTheOptionKeys)
{
    ASSERT_EQ(nozzle_type_names.size(), 4u);
    EXPECT_EQ(nozzle_type_names.at(ntUndefine), "undefine");
    EXPECT_EQ(nozzle_type_names.at(ntHardenedSteel), "hardened_steel");
    for (const auto &[type, name] : nozzle_type_names) {
        const auto key = ConfigOptionEnum<NozzleType>::enum_values_by_key().find(name);
        ASSERT_NE(key, ConfigOptionEnum<NozzleType>::enum_values_by_key().end()) << name;
        EXPECT_EQ(key->second, int(type)) << name;
    }
}
