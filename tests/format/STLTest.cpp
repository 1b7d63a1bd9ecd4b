#include "format/STL.hpp"

#include "../helpers/TempFolder.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(StlModelFile, GeneratedCubeRoundTrip)
{
    test::TempFolder folder;
    const std::string path = folder.file("cube.stl");
    for (bool binary : {true, false}) {
        ASSERT_TRUE(write_stl_file(path.c_str(), TriangleMesh(its_make_cube(10., 20., 30.)), binary));
        Model model;
        ASSERT_TRUE(read_stl_into_model(path.c_str(), model));
        ASSERT_EQ(model.objects.size(), 1u);
        const ModelObject &object = *model.objects[0];
        EXPECT_EQ(object.name, "cube.stl");
        EXPECT_EQ(object.input_file, path);
        ASSERT_EQ(object.volumes.size(), 1u);
        EXPECT_EQ(object.volumes[0]->mesh().stats().number_of_facets, 12u);
        EXPECT_NEAR(object.raw_mesh_bounding_box().size().z(), 30., 1e-5);
    }
}

TEST(StlModelFile, GivenNameWinsAndBackslashDoesNotSeparate)
{
    test::TempFolder folder;
    const std::string path = folder.file("a\\b.stl");
    write_stl_file(path.c_str(), TriangleMesh(its_make_cube(1., 1., 1.)), true);
    Model model;
    ASSERT_TRUE(read_stl_into_model(path.c_str(), model));
    EXPECT_EQ(model.objects[0]->name, "a\\b.stl");
    ASSERT_TRUE(read_stl_into_model(path.c_str(), model, "named"));
    EXPECT_EQ(model.objects[1]->name, "named");
}

TEST(StlModelFile, UnreadableOrEmptyFileAddsNothing)
{
    test::TempFolder folder;
    const std::string empty = folder.file("empty.stl");
    write_stl_file(empty.c_str(), TriangleMesh(), false);
    Model model;
    EXPECT_FALSE(read_stl_into_model(empty.c_str(), model));
    EXPECT_FALSE(read_stl_into_model(folder.file("missing.stl").c_str(), model));
    EXPECT_TRUE(model.objects.empty());
}

TEST(StlModelFile, WritingModelPlacesEveryInstance)
{
    test::TempFolder folder;
    Model            model;
    for (int i = 0; i < 2; ++i) {
        ModelObject *object = model.add_object("cube", "", TriangleMesh(its_make_cube(1., 1., 1.)));
        object->add_instance()->set_offset(Vec3d(10. * i, 0., 0.));
        object->add_instance()->set_offset(Vec3d(10. * i, 10., 0.));
    }
    const std::string path = folder.file("scene.stl");
    EXPECT_TRUE(write_stl_file(path.c_str(), model, true));
    Model back;
    ASSERT_TRUE(read_stl_into_model(path.c_str(), back));
    EXPECT_EQ(back.objects[0]->volumes[0]->mesh().stats().number_of_facets, 48u);
    EXPECT_NEAR(back.objects[0]->raw_mesh_bounding_box().size().x(), 11., 1e-5);

    const std::string one = folder.file("object.stl");
    EXPECT_TRUE(write_stl_file(one.c_str(), *model.objects[1], false));
    EXPECT_TRUE(boost::filesystem::exists(one));

    const std::string nowhere = folder.file("missing/folder/scene.stl");
    EXPECT_TRUE(write_stl_file(nowhere.c_str(), model, true));
    EXPECT_FALSE(boost::filesystem::exists(nowhere));
}

TEST(StlModelFile, SampleFilesLoad)
{
    const boost::filesystem::path root = boost::filesystem::path(ZINTRA_TESTDATA_DIR) / "stl-cases";
    if (!boost::filesystem::exists(root))
        GTEST_SKIP() << "sample STL files not found under " << root;
    const struct
    {
        const char *name;
        bool        loads;
    } cases[] = {{"stl_binary/Cube.stl", true}, {"stl_ascii/Cube.stl", true}, {"stl_binary/Star.stl", true},
                 {"stl_tests/dos.stl", true}, {"stl_binary/HalfDonut.stl", true}};
    for (const auto &c : cases) {
        const std::string path = (root / c.name).string();
        Model             model;
        ASSERT_EQ(read_stl_into_model(path.c_str(), model), c.loads) << c.name;
        ASSERT_EQ(model.objects.size(), c.loads ? 1u : 0u) << c.name;
        if (!c.loads)
            continue;
        EXPECT_EQ(model.objects[0]->name, boost::filesystem::path(c.name).filename().string());
        EXPECT_GT(model.objects[0]->volumes[0]->mesh().stats().number_of_facets, 0u) << c.name;
    }
}

} // namespace
} // namespace Zintra
