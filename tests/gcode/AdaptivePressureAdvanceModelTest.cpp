#include "gcode/AdaptivePressureAdvanceModel.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(AdaptivePressureAdvanceModel, InterpolatesOverFlowAndAcceleration)
{
    AdaptivePressureAdvanceModel model;
    ASSERT_EQ(model.load_model("0.04,3.96,3000\n0.033,3.96,10000\n0.029,7.91,3000\n0.026,7.91,10000\n"), 0);
    EXPECT_TRUE(model.initialized());
    EXPECT_DOUBLE_EQ(model.value_at(3.96, 3000), 0.04);
    const double middle = model.value_at(5.935, 6500);
    EXPECT_GT(middle, 0.026);
    EXPECT_LT(middle, 0.04);
    EXPECT_DOUBLE_EQ(model.value_at(20, 20000), 0.026);
    EXPECT_DOUBLE_EQ(model.value_at(0, 0), 0.04);
}

TEST(AdaptivePressureAdvanceModel, ThinAndBadModels)
{
    struct Case
    {
        const char *text;
        int         result;
        bool        initialized;
        double      value;
    };
    const Case cases[] = {
        {"", 0, true, -1.},
        {"0.04,3.96,3000", 0, true, -1.},
        {"0.04,3.96,3000\n0.03,3.96,10000", 0, true, -1.},
        // A flow rate given twice at one acceleration is one sample at the mean advance.
        {"0.04,3.96,3000\n0.02,3.96,3000\n0.01,8,3000", 0, true, 0.03},
        {"0.04,3.96,3000\n0.02,3.96,3000", 0, true, -1.},
        {"0.04,abc,3000\n0.02,5,3000", -1, false, -1.},
        {"0.04,nan,3000\n0.02,5,3000", -1, false, -1.},
        {"0.04,3,1e999\n0.02,5,3000", -1, false, -1.},
        {"0.04,3\n\n0.02,5", 0, true, 0.03}, // missing accelerations read as 0
    };
    for (const Case &c : cases) {
        AdaptivePressureAdvanceModel model;
        EXPECT_EQ(model.load_model(c.text), c.result) << c.text;
        EXPECT_EQ(model.initialized(), c.initialized) << c.text;
        EXPECT_DOUBLE_EQ(model.value_at(3.96, 3000), c.value) << c.text;
    }
}
