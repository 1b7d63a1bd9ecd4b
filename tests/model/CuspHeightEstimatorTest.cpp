#include "model/CuspHeightEstimator.hpp"

#include "ModelTestUtils.hpp"
#include "SlicingTestUtils.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

using namespace Zintra;

namespace {

CuspHeightEstimator prepared(const ModelObject &object, double height)
{
    CuspHeightEstimator estimator(test::plain_slicing_params(height));
    estimator.prepare(object);
    return estimator;
}

} // namespace

TEST(CuspHeightEstimator, FaceHeightLimitFollowsTheSlope)
{
    using Face = CuspHeightEstimator::FaceSpan;
    const float d = 0.2f;
    // Vertical wall: only the cap d / 0.184.
    EXPECT_FLOAT_EQ(CuspHeightEstimator::face_height_limit(Face{0.f, 1.f, 0.f, 1.f}, d), d / 0.184f);
    EXPECT_FLOAT_EQ(CuspHeightEstimator::face_height_limit(Face{0.f, 1.f, 0.00001f, 1.f}, d), d / 0.184f);
    // Horizontal face.
    EXPECT_FLOAT_EQ(CuspHeightEstimator::face_height_limit(Face{1.f, 1.f, 1.f, 0.f}, d), 0.f);
    // 45 degrees: sqrt(1) * 1.44 d.
    const float s = float(std::numbers::sqrt2 / 2.);
    EXPECT_FLOAT_EQ(CuspHeightEstimator::face_height_limit(Face{0.f, 1.f, s, s}, d), float(1.44 * double(d)));
}

TEST(CuspHeightEstimator, CollectsFacesOfThePlacedObjectSorted)
{
    Model        model;
    ModelObject *cube = test::add_cube_object(model, 10., 10., 10.);
    cube->instances.front()->set_offset(Vec3d(0., 0., 5.));
    const CuspHeightEstimator estimator = prepared(*cube, 10.);
    ASSERT_EQ(estimator.faces().size(), 12u);
    EXPECT_FLOAT_EQ(estimator.faces().front().z_min, 5.f);
    EXPECT_FLOAT_EQ(estimator.faces().back().z_max, 15.f);
    for (size_t i = 1; i < estimator.faces().size(); ++i)
        EXPECT_LE(estimator.faces()[i - 1].z_min, estimator.faces()[i].z_min);
    for (const CuspHeightEstimator::FaceSpan &f : estimator.faces())
        EXPECT_FLOAT_EQ(f.normal_cos * f.normal_cos + f.normal_sin * f.normal_sin, 1.f);
}

TEST(CuspHeightEstimator, WithoutFacesTheHeightIsTheMaximum)
{
    Model               model;
    CuspHeightEstimator estimator = prepared(*model.add_object(), 10.);
    size_t              cursor    = 0;
    EXPECT_FLOAT_EQ(estimator.next_layer_height(1.f, 0.5f, cursor), 0.3f);
    EXPECT_FLOAT_EQ(estimator.distance_to_flat_face(1.f), 0.3f);
    EXPECT_NEAR(estimator.distance_to_flat_face(9.9f), 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(estimator.distance_to_flat_face(10.5f), 0.f);
}

TEST(CuspHeightEstimator, QualityPicksTheDeviation)
{
    // A cone of equal radius and height: 45 degree sides, limit 1.44 d.
    Model        model;
    ModelObject *cone = model.add_object("cone", "cone.stl", TriangleMesh(its_make_cone(10., 10., std::numbers::pi / 90.)));
    cone->add_instance();
    const CuspHeightEstimator estimator = prepared(*cone, 10.);
    const std::pair<float, float> cases[] = {{0.f, 1.44f * 0.07f}, {0.5f, 1.44f * 0.2f}, {1.f, 0.3f}, {0.25f, 1.44f * 0.135f}};
    for (const auto &[quality, expected] : cases) {
        size_t cursor = 0;
        EXPECT_NEAR(estimator.next_layer_height(5.f, quality, cursor), expected, 1e-3) << quality;
        EXPECT_GT(cursor, 0u);
    }
}

TEST(CuspHeightEstimator, HorizontalFaceAboveEndsTheLayer)
{
    Model        model;
    ModelObject *cube = test::add_cube_object(model, 10., 10., 10.);
    const CuspHeightEstimator estimator = prepared(*cube, 10.);
    size_t cursor = 0;
    // Walls only: the maximum.
    EXPECT_FLOAT_EQ(estimator.next_layer_height(5.f, 0.5f, cursor), 0.3f);
    // The top face 0.1 mm above ends the layer there.
    EXPECT_NEAR(estimator.next_layer_height(9.9f, 0.5f, cursor), 0.1f, 1e-5);
    // Closer than the minimum: raised to the minimum.
    EXPECT_FLOAT_EQ(estimator.next_layer_height(9.97f, 0.5f, cursor), 0.07f);
    EXPECT_NEAR(estimator.distance_to_flat_face(9.8f), 0.2f, 1e-5);
}

TEST(CuspHeightEstimator, FaceEndingJustAboveDoesNotLimit)
{
    // The cone's sides end at its apex; 0.00005 below it they no longer limit.
    Model        model;
    ModelObject *cone = model.add_object("cone", "cone.stl", TriangleMesh(its_make_cone(10., 10., std::numbers::pi / 90.)));
    cone->add_instance();
    const CuspHeightEstimator estimator = prepared(*cone, 10.);
    size_t                    cursor    = 0;
    EXPECT_FLOAT_EQ(estimator.next_layer_height(9.99995f, 0.f, cursor), 0.3f);
}
