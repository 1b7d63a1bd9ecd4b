#include "ModelTestUtils.hpp"
#include "arrange/ArrangePolygon.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Zintra {
namespace {

TEST(InstanceArrangePolygon, TiltedOutlineWithoutTheTurnAbout_z)
{
    Model        model;
    ModelObject *object   = test::add_cube_object(model, 20., 10., 4.);
    ModelInstance *instance = object->instances[0];
    instance->transformation.set_rotation_angles(Vec3d(M_PI / 2., 0., M_PI / 6.));
    instance->set_offset(Vec3d(10.0000009, -3.5, 2.));

    arrangement::ArrangePolygon item;
    item.extrude_ids = { 7 };
    object->config.clear();
    instance->get_arrange_polygon(item, DynamicPrintConfig());

    // Tilted 90 degrees about x: the 4 mm height lies along y, the 20 mm length stays along x.
    const BoundingBox box(item.poly.contour.points);
    EXPECT_NEAR(unscaled(double(box.size().x)), 20., 1e-3);
    EXPECT_NEAR(unscaled(double(box.size().y)), 4., 1e-3);
    EXPECT_EQ(item.translation, Point(10000000, -3500000));
    EXPECT_NEAR(item.rotation, M_PI / 6., 1e-9);
    EXPECT_EQ(item.extrude_ids, (std::vector<int>{ 7, 1 }));
}

TEST(InstanceArrangePolygon, ExtrudersOfPartsAndSupport)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->config.set("extruder", 2);
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    object->config.set_deserialize("enable_support", "1", context);
    object->config.set("support_filament", 3);
    object->config.set("support_interface_filament", 0);
    arrangement::ArrangePolygon item;
    object->instances[0]->get_arrange_polygon(item, DynamicPrintConfig());
    EXPECT_EQ(item.extrude_ids, (std::vector<int>{ 2, 3 }));

    // Only modifiers and no support: extruder 1.
    Model        other;
    ModelObject *modifiers = test::add_cube_object(other);
    modifiers->volumes[0]->set_type(ModelVolumeType::MODIFIER_PART);
    arrangement::ArrangePolygon plain;
    modifiers->instances[0]->get_arrange_polygon(plain, DynamicPrintConfig());
    EXPECT_EQ(plain.extrude_ids, (std::vector<int>{ 1 }));

    // Support from the configuration counts only with the expected option types.
    DynamicPrintConfig        config;
    config.set_from_text("enable_support", "1", context);
    config.set_from_text("support_filament", "4", context);
    arrangement::ArrangePolygon supported;
    modifiers->instances[0]->get_arrange_polygon(supported, config);
    EXPECT_EQ(supported.extrude_ids, (std::vector<int>{ 4 }));
}

} // namespace
} // namespace Zintra
