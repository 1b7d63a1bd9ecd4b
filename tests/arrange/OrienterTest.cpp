#include "arrange/Orient.hpp"
#include "arrange/Orienter.hpp"
#include "geometry/TransformBuilders.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

using namespace Zintra;
using namespace Zintra::orientation;

namespace {

TriangleMesh box_mesh(double x, double y, double z, const Vec3d &at = Vec3d::Zero())
{
    TriangleMesh mesh(its_make_cube(x, y, z));
    mesh.translate(at.cast<float>());
    return mesh;
}

TriangleMesh turned(TriangleMesh mesh, double angle, const Vec3d &axis)
{
    mesh.transform(Matrix3d(Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix()));
    return mesh;
}

// An L-shaped bracket: a 40 x 20 x 3 mm base with a 3 mm thick, 30 mm high upright.
TriangleMesh l_bracket()
{
    TriangleMesh mesh = box_mesh(40., 20., 3.);
    mesh.merge(box_mesh(3., 20., 27., Vec3d(0., 0., 3.)));
    return mesh;
}

// Area of facets facing straight down at the lowest level after turning up onto +Z.
double footing_area(const TriangleMesh &mesh, const Vec3d &up)
{
    Vec3d axis; double angle = 0.;
    Matrix3d turn;
    rotation_from_two_vectors(up, Vec3d::UnitZ(), axis, angle, &turn);
    TriangleMesh placed = mesh;
    placed.transform(turn);
    const float  min_z  = placed.bounding_box().min.z();
    double area = 0.;
    for (const Vec3i &f : placed.its.indices) {
        const Vec3f a = placed.its.vertices[f[0]], b = placed.its.vertices[f[1]], c = placed.its.vertices[f[2]];
        if (std::max({ a.z(), b.z(), c.z() }) < min_z + 1e-3f)
            area += 0.5 * double((b - a).cross(c - a).norm());
    }
    return area;
}

OrientMesh record(TriangleMesh mesh, const std::string &name = {})
{
    OrientMesh target;
    target.mesh = std::move(mesh);
    target.name = name;
    return target;
}

std::string silenced_process(Orienter &orienter, Vec3d &up)
{
    testing::internal::CaptureStdout();
    up = orienter.process();
    return testing::internal::GetCapturedStdout();
}

TEST(Orienter, CubeFeaturesAndCost)
{
    const TriangleMesh cube = box_mesh(10., 10., 10.);
    Orienter           orienter(&cube);
    for (const Vec3f &up : { Vec3f(0.f, 0.f, 1.f), Vec3f(0.f, 0.f, -1.f) }) {
        orienter.project_vertices(up);
        const OrientCosts costs = orienter.get_features(up, false);
        // The bottom face lies wholly in the lower half of the footing band: 1.5 times its area.
        EXPECT_NEAR(costs.bottom, 150.f, 1e-3f);
        EXPECT_NEAR(costs.contour, 4.f * std::sqrt(150.f), 1e-3f);
        EXPECT_NEAR(costs.bottom_hull, 100.f, 1e-3f);
        EXPECT_EQ(costs.overhang, 0.f);
        EXPECT_EQ(costs.area_laf, 0.f);
        EXPECT_EQ(costs.area_projected, 0.f);
    }

    OrientCosts nothing_below;
    nothing_below.bottom = 0.0999f;
    OrientCosts footed   = nothing_below;
    footed.bottom        = 0.1f;
    EXPECT_NEAR(orienter.compute_unprintability(nothing_below, false) - orienter.compute_unprintability(footed, false),
                100.f, 0.01f);

    // The low-angle term only counts while it is switched on.
    OrientMesh   target = record(cube);
    OrientParams params;
    params.use_low_angle_face = false;
    Orienter     without_low_angle(&target, params);
    OrientCosts  steep = footed;
    steep.area_laf     = 1000.f;
    EXPECT_EQ(without_low_angle.compute_unprintability(steep, false), without_low_angle.compute_unprintability(footed, false));
    EXPECT_GT(orienter.compute_unprintability(steep, true), orienter.compute_unprintability(footed, true));
}

TEST(Orienter, OverhangLimitAndAppearanceFacets)
{
    OrientMesh target = record(box_mesh(10., 10., 10.));
    target.overhang_limit_angle = 30.;
    EXPECT_NEAR(Orienter(&target, OrientParams()).parameters().overhang_cos, -0.8660254f, 1e-7f);
    EXPECT_EQ(Orienter(&target.mesh).parameters().overhang_cos, -0.5f);

    // A floating 2 x 2 mm plate at 20 mm: its downward face overhangs.
    TriangleMesh mesh = box_mesh(10., 10., 10.);
    mesh.merge(box_mesh(2., 2., 0.5, Vec3d(0., 0., 20.)));
    const Vec3f up(0.f, 0.f, 1.f);
    Orienter    plain(&mesh);
    plain.project_vertices(up);
    const float plain_overhang = plain.get_features(up, false).overhang;
    EXPECT_NEAR(plain_overhang, 4.f, 1e-4f);

    for (size_t f = 12; f < mesh.its.indices.size(); ++f)
        mesh.its.get_property(f).type = 3;
    Orienter appearance(&mesh);
    appearance.project_vertices(up);
    EXPECT_NEAR(appearance.get_features(up, false).overhang, 16.f, 1e-4f);
}

TEST(Orienter, CostTexts)
{
    EXPECT_EQ(OrientCosts::field_names().size(), 102u);
    OrientCosts costs{ 1.25f, 2.f, 3.f, 4.f, 5.f, 0.f, 7.06f };
    EXPECT_EQ(costs.field_values(), "1.2,\t2.0,\t3.0,\t4.0,\t5.0,\t0.0,\t7.1");
}

TEST(Orienter, CubeKeepsItsOrientationAndLogsEveryCandidate)
{
    const TriangleMesh cube = box_mesh(10., 10., 10.);
    Orienter           orienter(&cube);
    Vec3d              up;
    const std::string  out = silenced_process(orienter, up);
    EXPECT_EQ(up, Vec3d(0., 0., 1.));
    // (0, 0, -1), the five other face normals and the twelve diagonal fixed directions.
    ASSERT_EQ(orienter.candidates().size(), 18u);
    EXPECT_EQ(orienter.candidates().front(), Vec3f(0.f, 0.f, -1.f));

    std::istringstream lines(out);
    std::string        line;
    std::getline(lines, line);
    EXPECT_EQ(line, OrientCosts::field_names());
    // Up is the negated candidate, so zero components print as -0.
    const std::string cube_costs = "0.0,\t150.0,\t100.0,\t49.0,\t0.0,\t0.0,\t0.0";
    std::getline(lines, line);
    EXPECT_EQ(line, "orientation:-0.0000 -0.0000  1.0000, cost:" + cube_costs);
    size_t candidates = 1;
    while (std::getline(lines, line) && line.rfind("orientation:", 0) == 0)
        ++candidates;
    EXPECT_EQ(candidates, 18u);
    EXPECT_EQ(line, "best:-0.000000 -0.000000  1.000000, costs:" + cube_costs);
}

TEST(Orienter, TurnsOntoABroadFace)
{
    const double pi = std::numbers::pi;
    struct Case { const char *name; TriangleMesh mesh; double broad_area; };
    const Case cases[] = {
        { "cube on an edge", turned(box_mesh(10., 10., 10., Vec3d(-5., -5., -5.)), pi / 4., Vec3d::UnitX()), 100. },
        // Standing on the 3 x 20 mm end of its base; the broad faces are the base (800 mm2) and the back (600 mm2).
        { "bracket on its side", turned(l_bracket(), pi / 2., Vec3d::UnitY()), 600. },
    };
    for (const Case &c : cases) {
        Orienter orienter(&c.mesh);
        Vec3d    up;
        silenced_process(orienter, up);
        EXPECT_GE(footing_area(c.mesh, up), c.broad_area - 1e-3) << c.name << ": " << up.transpose();
    }
}

TEST(Orienter, MeshWithoutFacetsKeepsItsUpDirection)
{
    const TriangleMesh empty;
    Orienter           orienter(&empty);
    EXPECT_EQ(orienter.process(), Vec3d(0., 0., 1.));
}

TEST(OrientBatch, ProgressOrderResultsAndParallelAgreement)
{
    const double pi = std::numbers::pi;
    OrientMeshes meshes;
    meshes.push_back(record(box_mesh(10., 10., 10.), "cube"));
    meshes.push_back(record(turned(l_bracket(), pi / 2., Vec3d::UnitY()), "bracket"));
    meshes.push_back(record(turned(box_mesh(20., 10., 2.), pi, Vec3d::UnitX()), "plate"));

    OrientParams params;
    std::vector<std::pair<unsigned, std::string>> calls;
    params.progress_fn = [&](unsigned i, std::string name) { calls.emplace_back(i, name); };
    OrientMeshes sequential = meshes;
    testing::internal::CaptureStdout();
    orient(sequential, {}, params);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, (std::vector<std::pair<unsigned, std::string>>{ { 0, "cube" }, { 1, "bracket" }, { 2, "plate" } }));

    for (const OrientMesh &m : sequential) {
        EXPECT_TRUE((m.rotation_matrix * m.orientation).isApprox(Vec3d::UnitZ(), 1e-9)) << m.name;
        EXPECT_TRUE(m.euler_angles.isApprox(rotation_matrix_euler_angles(m.rotation_matrix))) << m.name;
    }
    EXPECT_EQ(sequential[0].orientation, Vec3d::UnitZ());
    EXPECT_EQ(sequential[0].angle, 0.);
    EXPECT_TRUE(sequential[0].rotation_matrix.isIdentity());

    OrientMeshes parallel = meshes;
    params.parallel       = true;
    params.progress_fn    = [](unsigned, std::string) {};
    testing::internal::CaptureStdout();
    orient(parallel, {}, params);
    testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < meshes.size(); ++i)
        EXPECT_EQ(parallel[i].orientation, sequential[i].orientation) << i;

    OrientMeshes none;
    params.progress_fn = nullptr;
    EXPECT_NO_THROW(orient(none, {}, params));
    EXPECT_THROW(orient(meshes, {}, params), std::bad_function_call);
}

TEST(OrientModel, ObjectRestsOnItsBroadFaceOnTheBed)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model, 30., 20., 4.);
    object->rotate(std::numbers::pi / 2., Vec3d::UnitY());
    object->instances[0]->set_offset(Vec3d(5., 5., 12.));
    testing::internal::CaptureStdout();
    orient(object);
    testing::internal::GetCapturedStdout();
    const BoundingBoxf3 box = object->instance_bounding_box(0);
    EXPECT_NEAR(box.min.z(), 0., 1e-6);
    EXPECT_NEAR(box.size().z(), 4., 1e-4);

    Model        other;
    ModelObject *tilted = test::add_cube_object(other, 30., 20., 4.);
    tilted->instances[0]->transformation.set_rotation_angles(Vec3d(0., std::numbers::pi / 2., 0.));
    testing::internal::CaptureStdout();
    orient(tilted->instances[0]);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(tilted->instance_bounding_box(0, true).size().z(), 4., 1e-4);
}

} // namespace
