#include "gcode/SmallAreaInfillFlowCompensator.hpp"

#include "platform/Exception.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

const std::vector<std::string> default_model{"0,0",        "\n0.2,0.4444", "\n0.4,0.6145", "\n0.6,0.7059",
                                             "\n0.8,0.7619", "\n1.5,0.8571", "\n2,0.8889",   "\n3,0.9231",
                                             "\n5,0.9520",   "\n10,1"};

} // namespace

TEST(SmallAreaInfillFlowCompensator, DefaultModelPassesThroughItsPoints)
{
    const SmallAreaInfillFlowCompensator compensator(default_model);
    EXPECT_NEAR(compensator.flow_comp_model(0.2), 0.4444, 1e-12);
    EXPECT_NEAR(compensator.flow_comp_model(3.), 0.9231, 1e-12);
    EXPECT_EQ(compensator.flow_comp_model(0.), 1.);
    EXPECT_EQ(compensator.flow_comp_model(12.), 1.);
    // Between knots the natural spline stays between its neighbours here.
    const double between = compensator.flow_comp_model(1.);
    EXPECT_GT(between, 0.7619);
    EXPECT_LT(between, 0.8571);
    EXPECT_NEAR(compensator.flow_comp_model(9.999999), 1., 1e-6);

    EXPECT_NEAR(compensator.modify_flow(0.2, 2., ExtrusionRole::TopSurface), 0.8888, 1e-12);
    EXPECT_NEAR(compensator.modify_flow(0.2, 2., ExtrusionRole::InternalSolidInfill), 0.8888, 1e-12);
    EXPECT_EQ(compensator.modify_flow(0.2, 2., ExtrusionRole::SparseInfill), 2.);
    EXPECT_EQ(compensator.modify_flow(0.2, 2., ExtrusionRole::OuterWall), 2.);
}

TEST(SmallAreaInfillFlowCompensator, EntriesAreReadLeniently)
{
    const SmallAreaInfillFlowCompensator spaced({"  0 ,  0.5 ", "", " , 3", "7", "2,", " 4 , 1 , ignored"});
    EXPECT_NEAR(spaced.flow_comp_model(4.), 1., 1e-12);
    // A straight line through two points.
    EXPECT_NEAR(spaced.flow_comp_model(2.), 0.75, 1e-12);

    for (const std::vector<std::string> &model : {std::vector<std::string>{}, {"0,1"}, {" ", "0,"}}) {
        const SmallAreaInfillFlowCompensator nothing(model);
        EXPECT_EQ(nothing.flow_comp_model(0.5), 1.);
    }
}

TEST(SmallAreaInfillFlowCompensator, BadModelsFailWithTheirRule)
{
    struct Case
    {
        std::vector<std::string> model;
        const char              *message;
    };
    const Case cases[] = {
        {{"1,0.5", "2,1"}, "First extrusion length for small area infill compensation model must be 0"},
        {{"0,0.5", "0,0.7", "2,1"}, "Only the first extrusion length for small area infill compensation model can be 0"},
        {{"0,0.5", "2,0.7", "1,1"}, "Extrusion lengths for subsequent points must be increasing"},
        {{"0,0.5", "2,0.9"}, "Final compensation factor for small area infill flow compensation model must be 1.0"},
        {{"0,0.5", "x,1"}, "invalid stod argument"},
        {{"0,0.5", "2,nan"}, "invalid stod argument"},
        {{"0,0.5", "1e999,1"}, "stod argument out of range"},
    };
    for (const Case &c : cases) {
        try {
            SmallAreaInfillFlowCompensator compensator(c.model);
            ADD_FAILURE() << c.message;
        } catch (const InvalidArgument &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
