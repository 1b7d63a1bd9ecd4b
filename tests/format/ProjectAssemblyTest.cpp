#include "ProjectPackageFixture.hpp"

#include "format/project/VolumeGeneration.hpp"

namespace Zintra {
namespace {

using test::ProjectPackage;
using test::has_error;
using test::write_package;
using test::rels_with_model;


std::string model_part(const std::string &resources, const std::string &build)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
           "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
           "xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\"><resources>" +
           resources + "</resources><build>" + build + "</build></model>";
}

// A tetrahedron whose corner lies at the given x; outward unless inverted.
std::string tetrahedron(int id, double x, bool inverted = false, const std::string &attributes = "")
{
    const std::string ax = std::to_string(x), bx = std::to_string(x + 1.);
    std::string mesh = "<object id=\"" + std::to_string(id) + "\" type=\"model\"" + attributes + "><mesh><vertices>" +
                       "<vertex x=\"" + ax + "\" y=\"0\" z=\"0\"/><vertex x=\"" + bx + "\" y=\"0\" z=\"0\"/>" +
                       "<vertex x=\"" + ax + "\" y=\"1\" z=\"0\"/><vertex x=\"" + ax + "\" y=\"0\" z=\"1\"/></vertices><triangles>";
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (const auto &f : faces)
        mesh += "<triangle v1=\"" + std::to_string(f[0]) + "\" v2=\"" + std::to_string(inverted ? f[2] : f[1]) + "\" v3=\"" +
                std::to_string(inverted ? f[1] : f[2]) + "\"/>";
    return mesh + "</triangles></mesh></object>";
}

std::string components(int id, const std::vector<int> &children, const std::string &name = "")
{
    std::string text = "<object id=\"" + std::to_string(id) + "\" type=\"model\"" + (name.empty() ? "" : " name=\"" + name + "\"") +
                       "><components>";
    for (int child : children)
        text += "<component objectid=\"" + std::to_string(child) + "\" transform=\"1 0 0 0 1 0 0 0 1 " + std::to_string(child) +
                " 0 0\"/>";
    return text + "</components></object>";
}


std::string plain_package(const test::TempFolder &folder, const std::string &resources, const std::string &build)
{
    return write_package(folder, "plain.3mf", {{"_rels/.rels", rels_with_model}, {"3D/3dmodel.model", model_part(resources, build)}});
}


// Where a vertex of a volume lands in the world under an instance.
Vec3d world_point(const ModelObject &object, std::size_t instance, std::size_t volume, std::size_t vertex)
{
    const ModelVolume &v = *object.volumes[volume];
    return object.instances[instance]->get_matrix() * v.get_matrix() * v.mesh().its.vertices[vertex].cast<double>();
}

TEST_F(ProjectPackage, ComponentsBecomeVolumesBreadthFirstNamedAfterTheirObject)
{
    const std::string path = plain_package(
        m_temp, tetrahedron(1, 0.) + tetrahedron(2, 10.) + tetrahedron(3, 20.) + components(4, {3}) + components(5, {4, 1, 2}, "Box"),
        "<item objectid=\"5\"/>");
    const auto loaded = load(path);
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    ASSERT_EQ(loaded->model.objects.size(), 1u);
    const ModelObject &object = *loaded->model.objects.front();
    ASSERT_EQ(object.volumes.size(), 3u);
    std::vector<std::string> names;
    for (const ModelVolume *volume : object.volumes)
        names.push_back(volume->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "Box_2", "Box_3"}));
    // Breadth first: the nested mesh 3 (under 4) follows 1 and 2; each lands where its component chain puts it.
    EXPECT_TRUE(world_point(object, 0, 0, 0).isApprox(Vec3d(1., 0., 0.), 1e-6)) << world_point(object, 0, 0, 0);
    EXPECT_TRUE(world_point(object, 0, 1, 0).isApprox(Vec3d(12., 0., 0.), 1e-6));
    EXPECT_TRUE(world_point(object, 0, 2, 0).isApprox(Vec3d(27., 0., 0.), 1e-6));
    for (const ModelVolume *volume : object.volumes) {
        EXPECT_EQ(volume->source.input_file, path);
        EXPECT_NE(volume->get_convex_hull(), nullptr);
    }
    EXPECT_EQ(object.volumes[2]->source.volume_idx, 2);
    EXPECT_EQ(object.volumes[2]->source.object_idx, 0);
}

TEST_F(ProjectPackage, SinglePartObjectsMoveTheirPartToTheOriginAndKeepTheWorldPlace)
{
    const auto loaded = load(plain_package(m_temp, tetrahedron(1, 10.) + "<object id=\"2\" type=\"model\"><components>"
                                                   "<component objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 0 0\"/></components></object>",
                                           "<item objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 100 0 0\"/>"));
    ASSERT_TRUE(loaded->ok);
    const ModelObject &object = *loaded->model.objects.front();
    ASSERT_EQ(object.volumes.size(), 1u);
    EXPECT_TRUE(object.volumes.front()->get_offset().isZero());
    EXPECT_TRUE(world_point(object, 0, 0, 0).isApprox(Vec3d(120., 0., 0.), 1e-6)) << world_point(object, 0, 0, 0);
}

TEST_F(ProjectPackage, OtherProducersPlacementsBecomeObjectsOfTheirOwn)
{
    const auto loaded = load(plain_package(m_temp, tetrahedron(1, 0.),
                                           "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 10 0 0\"/>"
                                           "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 20 0 0\"/>"
                                           "<item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 30 0 0\"/>"));
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    ASSERT_EQ(loaded->model.objects.size(), 3u);
    const double expected_x[] = {10., 30., 20.};
    for (std::size_t i = 0; i < 3; ++i) {
        const ModelObject &object = *loaded->model.objects[i];
        ASSERT_EQ(object.instances.size(), 1u);
        ASSERT_EQ(object.volumes.size(), 1u);
        EXPECT_NEAR(world_point(object, 0, 0, 0).x(), expected_x[i], 1e-6) << i;
    }
    EXPECT_EQ(loaded->model.objects[0]->volumes[0]->mesh_ptr(), loaded->model.objects[1]->volumes[0]->mesh_ptr())
        << "the copies share the mesh built for the first";
}

TEST_F(ProjectPackage, ColourGroupsNumberTheExtrudersOfObjectsWithoutSettings)
{
    const auto loaded = load(plain_package(
        m_temp,
        "<m:colorgroup id=\"1\"><m:color color=\"#FF0000\"/></m:colorgroup><m:colorgroup id=\"2\"><m:color color=\"#00FF00\"/>"
        "</m:colorgroup><m:colorgroup id=\"3\"><m:color color=\"#FF0000\"/></m:colorgroup>" +
            tetrahedron(4, 0., false, " pid=\"3\"") + tetrahedron(5, 0., false, " pid=\"2\"") + tetrahedron(6, 0.),
        "<item objectid=\"4\"/><item objectid=\"5\"/><item objectid=\"6\"/>"));
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    ASSERT_EQ(loaded->model.objects.size(), 3u);
    const int expected[] = {1, 2, 1};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded->model.objects[i]->config.option("extruder")->getInt(), expected[i]) << i;
    EXPECT_EQ(loaded->model.objects[2]->name, "Object_3") << "an unnamed object is named by its position";
}

TEST_F(ProjectPackage, InsideOutMeshesAreFlippedAndBadIndicesFailTheLoad)
{
    const auto flipped = load(plain_package(m_temp, tetrahedron(1, 0., true), "<item objectid=\"1\"/>"));
    ASSERT_TRUE(flipped->ok);
    TriangleMesh mesh = flipped->model.objects.front()->volumes.front()->mesh();
    EXPECT_GT(mesh.volume(), 0.f);

    std::string bad = tetrahedron(1, 0.);
    bad.replace(bad.find("v3=\"1\""), 6, "v3=\"4\"");
    const auto refused = load(plain_package(m_temp, bad, "<item objectid=\"1\"/>"));
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(has_error(refused->importer, "invalid vertex id in object 1"));
}

TEST_F(ProjectPackage, ComponentCyclesFailWithAClearError)
{
    const auto loaded = load(plain_package(m_temp,
                                           "<object id=\"1\" type=\"model\"><components><component objectid=\"2\"/></components></object>"
                                           "<object id=\"2\" type=\"model\"><components><component objectid=\"1\"/>"
                                           "<component objectid=\"1\"/></components></object>",
                                           "<item objectid=\"1\"/>"));
    EXPECT_FALSE(loaded->ok);
    EXPECT_TRUE(has_error(loaded->importer, "Too many nested components in object 1"));
}

TEST_F(ProjectPackage, ObjectsWithoutTrianglesAreDroppedAndAnEmptyFileIsRefused)
{
    const std::string empty_mesh = "<object id=\"2\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/></vertices>"
                                   "<triangles/></mesh></object>";
    const auto loaded = load(plain_package(m_temp, tetrahedron(1, 0.) + empty_mesh, "<item objectid=\"2\"/><item objectid=\"1\"/>"));
    ASSERT_TRUE(loaded->ok);
    ASSERT_EQ(loaded->model.objects.size(), 1u);
    EXPECT_EQ(loaded->model.objects.front()->volumes.size(), 1u);

    const std::string only_empty = plain_package(m_temp, empty_mesh, "<item objectid=\"2\"/>");
    try {
        Model::read_from_file(only_empty, nullptr, nullptr, LoadStrategy::LoadModel);
        FAIL() << "an empty project loaded";
    } catch (const RuntimeError &e) {
        EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
    }
}

TEST_F(ProjectPackage, MeshSharingIsKeyedByPartPathAndId)
{
    const std::string rels =
        "<Relationships>"
        "<Relationship Target=\"/3D/Objects/a.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "<Relationship Target=\"/3D/Objects/b.model\" Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "</Relationships>";
    const std::string main = model_part("<object id=\"5\"><components><component p:path=\"/3D/Objects/a.model\" objectid=\"1\"/>"
                                        "</components></object><object id=\"6\"><components>"
                                        "<component p:path=\"/3D/Objects/b.model\" objectid=\"1\"/></components></object>",
                                        "<item objectid=\"5\"/><item objectid=\"6\"/>");
    const auto loaded = load(write_package(m_temp, "parts.3mf",
                                           {{"_rels/.rels", rels_with_model},
                                            {"3D/_rels/3dmodel.model.rels", rels},
                                            {"3D/Objects/a.model", model_part(tetrahedron(1, 0.), "")},
                                            {"3D/Objects/b.model", model_part(tetrahedron(1, 50.), "")},
                                            {"3D/3dmodel.model", main}}));
    ASSERT_TRUE(loaded->ok) << ::testing::PrintToString(loaded->importer.errors());
    ASSERT_EQ(loaded->model.objects.size(), 2u);
    EXPECT_NE(loaded->model.objects[0]->volumes[0]->mesh_ptr(), loaded->model.objects[1]->volumes[0]->mesh_ptr());
    EXPECT_NEAR(world_point(*loaded->model.objects[1], 0, 0, 0).x(), 50., 1e-6);
}

TEST(ModelSettingsTexts, MatrixTextsAndFaceProperties)
{
    EXPECT_TRUE(transform_from_matrix_text("1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1").translation().isApprox(Vec3d(5., 6., 7.)));
    for (const char *bad : {"", "1 0 0 5", "1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1 9", "1  0 0 5 0 1 0 6 0 0 1 7 0 0 0 1"})
        EXPECT_TRUE(transform_from_matrix_text(bad).isApprox(Transform3d::Identity())) << bad;
    const std::pair<const char *, int> properties[] = {{"", 0}, {"2 0.5", 2}, {"4 0.5", 0}, {"1", 1}, {"x", 0}};
    for (const auto &[text, type] : properties)
        EXPECT_EQ(parse_face_property(text).type, type) << text;
}

} // namespace
} // namespace Zintra
