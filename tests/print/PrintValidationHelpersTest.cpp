#include "print/PrintValidationHelpers.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "print/Print.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

DynamicConfig width(double value, bool percent)
{
    DynamicConfig config;
    config.set_key_value("line_width", std::make_unique<ConfigOptionFloatOrPercent>(value, percent));
    return config;
}

} // namespace

TEST(PrintValidationHelpers, LineWidths)
{
    struct Case { double value; bool percent; double layer_height, min_nozzle, max_nozzle; const char *message; };
    const Case cases[] = {
        { 0., false, 5., 0.4, 0.4, "" },
        { 0.2, false, 0.2, 0.4, 0.4, "Too small line width" },
        { 0.2, false, 0.19, 0.4, 0.4, "" },
        { 150., true, 0.3, 0.2, 0.6, "Too small line width" },
        { 150., true, 0.29, 0.2, 0.6, "" },
        { 2.0, false, 0.2, 0.4, 0.4, "" },
        { 2.01, false, 0.2, 0.4, 0.4, "Too large line width" },
    };
    for (const Case &c : cases) {
        std::string message;
        EXPECT_EQ(check_line_width(width(c.value, c.percent), "line_width", c.layer_height, c.min_nozzle, c.max_nozzle, message),
                  std::string(c.message).empty())
            << c.value;
        EXPECT_EQ(message, c.message) << c.value;
    }
}

TEST(PrintValidationHelpers, LimitsAndTemperatures)
{
    Print print;
    print.config().travel_speed.value = 200.;
    print.config().skirt_distance.value = 300.;
    EXPECT_EQ(first_key_over_limit(print, { "travel_speed", "skirt_distance" }, 200.), "skirt_distance");
    EXPECT_EQ(first_key_over_limit(print, { "travel_speed" }, 200.), "");
    // Jerks and accelerations are object settings, read from the print's defaults.
    const double jerk = print.default_object_config().default_jerk.value;
    EXPECT_EQ(first_key_over_limit(print, { "default_jerk" }, jerk - 1.), "default_jerk");
    EXPECT_EQ(first_key_over_limit(print, { "default_jerk" }, jerk), "");
    EXPECT_TRUE(filaments_temperature_compatible({}));
    EXPECT_FALSE(filaments_temperature_compatible({ "PLA", "ABS" }));
    EXPECT_TRUE(filaments_temperature_compatible({ "PLA", "PETG" }));
}

TEST(PrintValidationHelpers, ProfileCacheFillsOncePerObject)
{
    Model model;
    ModelObject *object = test::add_cube_object(model);
    object->layer_height_profile.set({ 0., 0.2, 10., 0.2 });
    Print print;
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        print.add_object(std::make_unique<PrintObject>(&print, object, Transform3d::Identity(),
                                                       PrintInstances{ { nullptr, object->instances.front(), Point() } }));
    }
    std::vector<std::vector<double>> profiles;
    const std::vector<double> &profile = layer_height_profile_cache(print, profiles, 0);
    EXPECT_EQ(profiles.size(), 1u);
    ASSERT_FALSE(profile.empty());
    const std::vector<double> first = profile;
    object->layer_height_profile.set({ 0., 0.1, 10., 0.1 });
    EXPECT_EQ(&layer_height_profile_cache(print, profiles, 0), &profile);
    EXPECT_EQ(profile, first);
}
