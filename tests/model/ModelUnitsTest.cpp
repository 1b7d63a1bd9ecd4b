#include "ModelTestUtils.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::add_cube_object;
using test::cube_mesh;

double edge_for_volume(double volume) { return std::cbrt(volume); }

TEST(ModelUnits, InchesThresholdAndCutHalves)
{
    struct Case
    {
        double volume;
        bool   inches;
    };
    for (const Case c : {Case{7.9, true}, Case{8.1, false}}) {
        Model model;
        const double e = edge_for_volume(c.volume);
        add_cube_object(model, e, e, e);
        EXPECT_EQ(model.seems_in_inches(), c.inches) << c.volume;
    }
    EXPECT_FALSE(Model().seems_in_inches());

    // A small half of a cut whose other half is large is not a sign of inches.
    Model        model;
    const double small = edge_for_volume(7.9);
    const double large = edge_for_volume(20.);
    ModelObject *a     = add_cube_object(model, small, small, small);
    ModelObject *b     = add_cube_object(model, large, large, large);
    a->cut_id.init();
    b->cut_id.copy_from(a->cut_id);
    EXPECT_FALSE(model.seems_in_inches());
    b->cut_id.connectors_cnt = 2;
    EXPECT_TRUE(model.seems_in_inches());
}

TEST(ModelUnits, MetersUseTheFirstInstanceScale)
{
    Model        model;
    const double e      = edge_for_volume(0.005);
    ModelObject *object = add_cube_object(model, e, e, e);
    EXPECT_TRUE(model.seems_in_meters());
    object->instances[0]->transformation.set_matrix(Transform3d(Eigen::Scaling(2., 2., 2.)));
    EXPECT_FALSE(model.seems_in_meters()); // 0.04 mm3
    EXPECT_FALSE(Model().seems_in_meters());
}

TEST(ModelUnits, MultipartByLowestZ)
{
    struct Case
    {
        double second_z;
        bool   multipart;
    };
    for (const Case c : {Case{0.00005, false}, Case{5., true}}) {
        Model model;
        add_cube_object(model);
        add_cube_object(model)->instances[0]->set_offset(Vec3d(20., 0., c.second_z));
        EXPECT_EQ(model.seems_multipart(), c.multipart) << c.second_z;
    }

    Model        model;
    ModelObject *first = add_cube_object(model);
    add_cube_object(model)->instances[0]->set_offset(Vec3d(20., 0., 5.));
    first->config.set("wall_loops", 2);
    first->config.set("top_shell_layers", 3);
    EXPECT_FALSE(model.seems_multipart());
}

TEST(ModelUnits, MergeIntoOneObjectKeepsWorldPlacement)
{
    Model        model;
    ModelObject *a = model.add_object("a", "C:/m/parts.obj", cube_mesh(10, 10, 10));
    a->add_instance()->set_offset(Vec3d(0., 0., 0.));
    a->add_instance()->set_offset(Vec3d(30., 0., 0.));
    a->volumes[0]->config.set("extruder", 2);
    ModelObject *b = model.add_object("b", "C:/m/other.obj", cube_mesh(4, 4, 4));
    b->config.set("extruder", 3);

    model.merge_into_one_object(4);
    ASSERT_EQ(model.objects.size(), 1u);
    const ModelObject &merged = *model.objects[0];
    EXPECT_EQ(merged.name, "parts");
    EXPECT_EQ(merged.input_file, "C:/m/parts.obj");
    EXPECT_TRUE(merged.instances.empty());
    ASSERT_EQ(merged.volumes.size(), 3u);
    const std::vector<std::string> names{"a", "a", "b"};
    const std::vector<int>         extruders{2, 2, 3};
    const std::vector<double>      centre_x{5., 35., 2.};
    for (size_t i = 0; i < 3; ++i) {
        const ModelVolume &v = *merged.volumes[i];
        EXPECT_EQ(v.name, names[i]);
        EXPECT_EQ(v.config.option("extruder")->getInt(), extruders[i]);
        EXPECT_NEAR(v.mesh().transformed_bounding_box(v.get_matrix()).center().x(), centre_x[i], 1e-6);
    }
}

TEST(ModelUnits, ConvertUnitsScalesSelectedVolumes)
{
    struct Case
    {
        std::vector<int>  indices;
        std::vector<bool> converted;
    };
    for (const Case &c : {Case{{1}, {false, true}}, Case{{}, {true, true}}}) {
        Model        model;
        ModelObject *object = add_cube_object(model, 1, 1, 1);
        object->add_volume(cube_mesh(2, 2, 2))->set_offset(Vec3d(4., 0., 0.));
        ModelObjectPtrs converted;
        object->convert_units(converted, UnitConversion::FROM_INCHES, c.indices);
        ASSERT_EQ(converted.size(), 1u);
        std::unique_ptr<ModelObject> copy(converted[0]);
        EXPECT_EQ(copy->get_model(), nullptr);
        EXPECT_NE(copy->id(), object->id());
        ASSERT_EQ(copy->volumes.size(), 2u);
        for (size_t j = 0; j < 2; ++j) {
            const ModelVolume &from = *object->volumes[j];
            const ModelVolume &to   = *copy->volumes[j];
            const double       k    = c.converted[j] ? 25.4 : 1.;
            EXPECT_NEAR(to.mesh().bounding_box().size().x(), k * from.mesh().bounding_box().size().x(), 1e-3);
            EXPECT_TRUE(to.get_offset().isApprox(k * from.get_offset(), 1e-5));
            EXPECT_EQ(to.source.converted_from_inches, c.converted[j]);
            EXPECT_EQ(to.source.volume_idx, int(j));
            EXPECT_EQ(to.name, from.name);
        }
    }
}

TEST(ModelUnits, RemoveZeroVolumeObjects)
{
    Model model;
    add_cube_object(model);
    model.add_object("flat", "", TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    EXPECT_EQ(model.remove_zero_volume_objects(), 1u);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0]->name, "cube");
}

} // namespace
} // namespace Zintra
