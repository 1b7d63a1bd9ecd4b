#include "model/Cut.hpp"

#include "model/CutTestUtils.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using namespace test;

struct ConnectorCut : ::testing::Test
{
    Model        model;
    ModelObject *cube      = add_cube_object(model, 20., 20., 20.);
    Transform3d  mid_plane = translation_transform(Vec3d(10., 10., 10.));
    Vec3d        centre    = Vec3d(10., 10., 10.);
};

TEST_F(ConnectorCut, PlugLeavesAWidenedHoleAboveAndAPegBelow)
{
    const ModelVolume *plug      = add_connector(*cube, CutConnectorKind::Plug, "plug", centre, 2., 6., 0.2f, 0.4f);
    const Transform3d  placement = plug->get_matrix();
    Cut                cut(cube, 0, mid_plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_by_plane();
    ASSERT_EQ(result.size(), 2u);

    const ModelVolume *hole = find_volume(*result[0], "plug");
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->is_negative_volume());
    EXPECT_TRUE(hole->is_cut_connector());
    EXPECT_TRUE(hole->get_transformation().scaling_factors().isApprox(Vec3d(2.2, 2.2, 6.4), 1e-6));
    // Half the height tolerance, less the plug's clearance, along its axis.
    EXPECT_NEAR(hole->get_offset().z(), 10. + 0.5 * 0.4f - 0.05, 1e-6);

    const ModelVolume *peg = find_volume(*result[1], "plug");
    ASSERT_NE(peg, nullptr);
    EXPECT_TRUE(peg->is_model_part());
    EXPECT_TRUE(peg->is_cut_connector());
    EXPECT_TRUE(peg->get_matrix().isApprox(placement));
    // The peg is not part of the solid.
    EXPECT_NEAR(solid_volume(*result[1]), 4000., 4.);
}

TEST_F(ConnectorCut, SnapLeavesACylinderHoleAndTheSnapShapeAsSolid)
{
    const ModelVolume *snap = add_connector(*cube, CutConnectorKind::Snap, "snap", centre);
    const auto         snap_mesh = snap->mesh_ptr();
    Cut                cut(cube, 0, mid_plane, keep_both);
    const ModelObjectPtrs &result = cut.cut_by_plane();
    ASSERT_EQ(result.size(), 2u);

    const ModelVolume *hole = find_volume(*result[0], "snap");
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->is_negative_volume());
    EXPECT_EQ(hole->mesh().its.vertices.size(), 2u * 360u + 2u);
    EXPECT_EQ(hole->cut_info.connector_type, int(CutConnectorKind::Snap));
    EXPECT_NEAR(hole->get_offset().z(), 10. - 0.05, 1e-9);

    const ModelVolume *solid = find_volume(*result[1], "snap");
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->is_model_part());
    EXPECT_EQ(solid->mesh_ptr(), snap_mesh);
}

TEST_F(ConnectorCut, DowelCutsHolesInBothSidesAndMakesDowelObjects)
{
    add_connector(*cube, CutConnectorKind::Dowel, "dowel", centre, 2., 6., 0.f, 0.2f);
    for (bool create_dowels : {true, false}) {
        Cut cut(cube, 0, mid_plane, create_dowels ? keep_both | CutAttribute::create_dowels : keep_both);
        const ModelObjectPtrs &result = cut.cut_by_plane();
        ASSERT_EQ(result.size(), create_dowels ? 3u : 2u);

        const ModelVolume *upper_hole = find_volume(*result[0], "dowel_A");
        const ModelVolume *lower_hole = find_volume(*result[1], "dowel_B");
        ASSERT_NE(upper_hole, nullptr);
        ASSERT_NE(lower_hole, nullptr);
        EXPECT_TRUE(upper_hole->is_negative_volume() && lower_hole->is_negative_volume());
        EXPECT_FALSE(upper_hole->cut_info.is_connector && !upper_hole->cut_info.is_processed);
        // Each half hole reaches 0.05 mm past the plane into the other side.
        EXPECT_NEAR(world_box(*result[0], *upper_hole).min.z(), 9.95, 1e-4);
        EXPECT_NEAR(world_box(*result[1], *lower_hole).max.z(), 10.05, 1e-4);
        EXPECT_NEAR(world_box(*result[0], *upper_hole).max.z(), 10. + 3.1 + 0.1 - 0.05, 1e-4);
        if (!create_dowels)
            continue;

        const ModelObject &dowel = *result[2];
        EXPECT_EQ(dowel.name, "cube-Dowel-dowel");
        ASSERT_EQ(dowel.volumes.size(), 1u);
        EXPECT_TRUE(dowel.volumes[0]->is_model_part());
        EXPECT_NEAR(dowel.volumes[0]->get_offset().z(), 0., 1e-12);
        EXPECT_NEAR(dowel.volumes[0]->get_transformation().rotation_angles().norm(), 0., 1e-12);
    }
}

TEST(ConnectorTolerance, OnlyProcessedConnectorsGrowAlongTheirAxis)
{
    Model        model;
    ModelObject *object = add_cube_object(model);
    ModelVolume *dowel  = add_connector(*object, CutConnectorKind::Dowel, "dowel", Vec3d::Zero(), 1., 2., 0.5f, 1.f);
    dowel->set_transformation(Transformation(rotation_from_euler_angles(Vec3d(std::numbers::pi / 2., 0., 0.)) *
                                             scaling_transform(Vec3d(1., 1., 2.))));
    const Transform3d before = dowel->get_matrix();
    dowel->apply_connector_tolerance();
    EXPECT_TRUE(dowel->get_matrix().isApprox(before));

    dowel->cut_info.is_processed = true;
    dowel->apply_connector_tolerance();
    EXPECT_TRUE(dowel->get_transformation().scaling_factors().isApprox(Vec3d(1.5, 1.5, 3.), 1e-9));
    // Turned a quarter about X, the dowel's axis points along -Y; a dowel has no clearance.
    EXPECT_TRUE(dowel->get_offset().isApprox(Vec3d(0., -0.5, 0.), 1e-9)) << dowel->get_offset().transpose();
}

} // namespace
} // namespace Zintra
