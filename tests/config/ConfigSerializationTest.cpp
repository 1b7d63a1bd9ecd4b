#include "config/ConfigSerialization.hpp"
#include "config/PrintConfigEnums.hpp"
#include "config/PrintOptionDefs.hpp"

#include <cereal/archives/binary.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using namespace Zintra;

namespace {

// One option of every value class, nullable lists with nil entries included.
DynamicPrintConfig config_of_every_option_type()
{
    DynamicPrintConfig config;
    const double nan = std::nan("");
    config.set_key_value("f", std::make_unique<ConfigOptionFloat>(1.5));
    config.set_key_value("i", std::make_unique<ConfigOptionInt>(-7));
    config.set_key_value("s", std::make_unique<ConfigOptionString>("a \"text\"\n"));
    config.set_key_value("p", std::make_unique<ConfigOptionPercent>(30.));
    config.set_key_value("fp", std::make_unique<ConfigOptionFloatOrPercent>(45., true));
    config.set_key_value("pt", std::make_unique<ConfigOptionPoint>(Vec2d(1., -2.)));
    config.set_key_value("pt3", std::make_unique<ConfigOptionPoint3>(Vec3d(1., 2., 3.)));
    config.set_key_value("b", std::make_unique<ConfigOptionBool>(true));
    config.option("gcode_flavor", true)->setInt(gcfKlipper);
    config.set_key_value("fs", std::make_unique<ConfigOptionFloats>(std::vector<double>{1., 2.}));
    config.set_key_value("fsn", std::make_unique<ConfigOptionFloatsNullable>(std::vector<double>{nan, 2.}));
    config.set_key_value("is", std::make_unique<ConfigOptionInts>(std::vector<int>{3, 4}));
    config.set_key_value("isn", std::make_unique<ConfigOptionIntsNullable>(std::vector<int>{nil_int, 4}));
    config.set_key_value("ps", std::make_unique<ConfigOptionPercents>(std::vector<double>{10., 20.}));
    config.set_key_value("psn", std::make_unique<ConfigOptionPercentsNullable>(std::vector<double>{10., nan}));
    config.set_key_value("fps", std::make_unique<ConfigOptionFloatsOrPercents>(
                                    std::vector<FloatOrPercent>{{1., false}, {50., true}}));
    config.set_key_value("fpsn", std::make_unique<ConfigOptionFloatsOrPercentsNullable>(
                                     std::vector<FloatOrPercent>{{nan, false}, {50., true}}));
    config.set_key_value("bs", std::make_unique<ConfigOptionBools>(std::vector<unsigned char>{1, 0}));
    config.set_key_value("bsn", std::make_unique<ConfigOptionBoolsNullable>(std::vector<unsigned char>{nil_bool, 1}));
    config.set_key_value("ss", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"x", ""}));
    config.set_key_value("pts", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{Vec2d(0., 0.), Vec2d(5., 6.)}));
    config.option("z_hop_types", true);
    auto nullable_enums = std::make_unique<ConfigOptionEnumsGenericNullable>(
        print_option_defs().find("retract_lift_enforce")->enum_keys_map, std::vector<int>{1, nil_int});
    config.set_key_value("retract_lift_enforce", std::move(nullable_enums));
    return config;
}

template<class T> void round_trip(const T &in, T &out)
{
    std::stringstream stream;
    {
        cereal::BinaryOutputArchive archive(stream);
        archive(in);
    }
    cereal::BinaryInputArchive archive(stream);
    archive(out);
}

} // namespace

TEST(ConfigSerialization, EveryOptionTypeRoundTrips)
{
    const DynamicPrintConfig in = config_of_every_option_type();
    DynamicPrintConfig out;
    round_trip(in, out);
    EXPECT_EQ(out.option_keys(), in.option_keys());
    for (const std::string &key : in.option_keys()) {
        SCOPED_TRACE(key);
        const ConfigOption *a = in.find_option(key);
        const ConfigOption *b = out.find_option(key);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(typeid(*a), typeid(*b));
        EXPECT_EQ(a->nullable(), b->nullable());
        EXPECT_TRUE(a->equals(*b));
        EXPECT_EQ(a->serialize(), b->serialize());
    }
    EXPECT_NE(dynamic_cast<const ConfigOptionEnumGeneric *>(out.find_option("gcode_flavor")), nullptr);
    EXPECT_EQ(out.option_to_text("gcode_flavor"), "klipper");
    EXPECT_EQ(out.option_to_text("psn"), "10%,nil");
    EXPECT_EQ(out.option_to_text("fps"), "1,50%");
}

TEST(ConfigSerialization, ConfigurationThroughItsBase)
{
    std::unique_ptr<ConfigBase> in = std::make_unique<DynamicPrintConfig>(config_of_every_option_type());
    std::unique_ptr<ConfigBase> out;
    round_trip(in, out);
    ASSERT_NE(dynamic_cast<DynamicPrintConfig *>(out.get()), nullptr);
    EXPECT_EQ(out->option_keys(), in->option_keys());
    EXPECT_EQ(out->option_to_text("fpsn"), "nil,50%");
    EXPECT_EQ(out->option_to_text("retract_lift_enforce"), in->option_to_text("retract_lift_enforce"));
}
