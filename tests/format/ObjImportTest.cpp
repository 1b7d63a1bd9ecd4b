#include "format/OBJ.hpp"

#include "../helpers/TempFolder.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Zintra {
namespace {

const char *const square_vertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n";

struct ObjLoad
{
    bool          ok = false;
    TriangleMesh  mesh;
    ObjImportInfo info;
    std::string   message;
};

ObjLoad load(const std::string &path)
{
    ObjLoad result;
    result.ok = load_obj(path.c_str(), &result.mesh, result.info, result.message);
    return result;
}

TEST(ObjImport, FaultsGiveTheirMessages)
{
    test::TempFolder folder;
    struct Case { const char *text; const char *message; };
    const Case cases[] = {
        { "v 0 0 0\nv 1 0 0\n", "This OBJ file couldn't be read because it's empty." },
        { "f 1 2 3 4 5\n", "The file contains polygons with more than 4 vertices." },
        { "f 1 2\n", "The file contains polygons with less than 3 vertices." },
        { "f 0 1 2\n", "The file contains polygons with less than 3 vertices." },
        { "f -9 1 2\n", "The file contains invalid vertex index." },
        { "f 1 2 9\n", "The file contains invalid vertex index." },
    };
    for (const Case &c : cases) {
        const ObjLoad result = load(folder.write("fault.obj", std::string(square_vertices) + c.text));
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.message, c.message) << c.text;
    }
    const ObjLoad missing = load(folder.file("missing.obj"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "load_obj: failed to parse");
    ObjImportInfo info;
    std::string   message = "kept";
    EXPECT_FALSE(load_obj(folder.file("missing.obj").c_str(), static_cast<TriangleMesh *>(nullptr), info, message));
    EXPECT_EQ(message, "kept");
}

TEST(ObjImport, QuadsSplitAndInwardMeshesTurnOutward)
{
    test::TempFolder folder;
    // A tetrahedron wound clockwise (negative volume) plus a quad face.
    const ObjLoad result = load(folder.write("tet.obj", std::string(square_vertices) + "f 1 5 2\nf 1 3 5\nf 2 5 3\nf 1 2 3\n"));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.mesh.its.indices.size(), 4u);
    EXPECT_GT(TriangleMesh(result.mesh).volume(), 0.f);

    const ObjLoad quad = load(folder.write("quad.obj", std::string(square_vertices) + "f 1 2 3 4\n"));
    ASSERT_TRUE(quad.ok);
    ASSERT_EQ(quad.mesh.its.indices.size(), 2u);
}

TEST(ObjImport, MaterialColoursUvsAndTextures)
{
    test::TempFolder folder;
    folder.write("colours.mtl", "newmtl grey\nKa 0.2 0.2 0.2\nKd 0.5 0.5 0.5\n"
                                "newmtl bright\nKa 0.2 0.2 0.2\nKd 0.9 0.5 0.5\nTr 0.5\nmap_Kd bright.png\n");
    const std::string obj = folder.write("m.obj", std::string("mtllib colours.mtl\n") + square_vertices +
                                                      "vt 0.5 0.25\n"
                                                      "f 1 2 5\nusemtl grey\nf 1/1 2/1 3/1\nusemtl bright\nf 2/1 3/7 5\n"
                                                      "usemtl none\nf 1 2 3\n");
    const ObjLoad result = load(obj);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.mesh.its.indices.size(), 4u);
    // The first triangle comes before any material and the last names a missing one.
    ASSERT_EQ(result.info.face_colors.size(), 2u);
    EXPECT_NEAR(result.info.face_colors[0][0], 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(result.info.face_colors[0][3], 1.f);
    EXPECT_FLOAT_EQ(result.info.face_colors[1][0], 0.9f);
    EXPECT_FLOAT_EQ(result.info.face_colors[1][3], 0.5f);
    ASSERT_EQ(result.info.uvs.size(), 2u);
    EXPECT_EQ(result.info.uvs[0], (std::array<float, 6>{ 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f }));
    // Out-of-range and absent texture indices read as (0, 0).
    EXPECT_EQ(result.info.uvs[1], (std::array<float, 6>{ 0.5f, 0.25f, 0.f, 0.f, 0.f, 0.f }));
    EXPECT_TRUE(result.info.has_uv_png);
    EXPECT_EQ(result.info.uv_map_pngs.at(2), "bright.png");
    EXPECT_EQ(result.info.pngs.count("bright.png"), 1u);
    EXPECT_FALSE(result.info.is_single_mtl);
}

TEST(ObjImport, VertexColoursAndSingleMaterial)
{
    test::TempFolder folder;
    folder.write("one.mtl", "newmtl only\nKd 0 0 1\n");
    const ObjLoad result = load(folder.write("v.obj", "mtllib one.mtl\nv 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0 2 0.5 -1\nusemtl only\nf 1 2 3\n"));
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.info.vertex_colors.size(), 3u);
    EXPECT_EQ(result.info.vertex_colors[1], (ObjColor{ 0.f, 0.f, 0.f, 0.f }));
    EXPECT_EQ(result.info.vertex_colors[2], (ObjColor{ 1.f, 0.5f, 0.f, 1.f }));
    EXPECT_TRUE(result.info.is_single_mtl);
    EXPECT_EQ(result.info.face_colors.size(), 1u);
}

TEST(ObjImport, MaterialLibrariesOnlyBesideTheObj)
{
    test::TempFolder folder;
    const std::string outside = folder.write("outside.mtl", "newmtl red\nKd 1 0 0\n");
    folder.write("obj/outside.mtl", "newmtl red\nKd 0 1 0\n");
    ASSERT_EQ(mkfifo(folder.file("obj/fifo.mtl").c_str(), 0600), 0);
    const std::string tail = std::string(square_vertices) + "usemtl red\nf 1 2 3\n";
    // An absolute or ".." name is looked up by its file name beside the OBJ.
    for (const std::string &library : { outside, std::string("../outside.mtl") }) {
        const ObjLoad result = load(folder.write("obj/a.obj", "mtllib " + library + "\n" + tail));
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(result.info.face_colors.size(), 1u);
        EXPECT_FLOAT_EQ(result.info.face_colors[0][1], 1.f);
    }
    // A FIFO or a missing library loads without colours and never blocks.
    for (const char *library : { "fifo.mtl", "nowhere.mtl" }) {
        const ObjLoad result = load(folder.write("obj/b.obj", std::string("mtllib ") + library + "\n" + tail));
        ASSERT_TRUE(result.ok);
        EXPECT_TRUE(result.info.face_colors.empty());
    }
}

TEST(ObjImport, ModelFormNamesAndSaveRoundTrips)
{
    test::TempFolder folder;
    const std::string path = folder.file("cube.obj");
    ASSERT_TRUE(save_obj(path.c_str(), TriangleMesh(its_make_cube(10., 20., 30.))));
    Model         model;
    ObjImportInfo info;
    std::string   message;
    ASSERT_TRUE(load_obj(path.c_str(), &model, info, message));
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0]->name, "cube.obj");
    EXPECT_EQ(model.objects[0]->input_file, path);
    EXPECT_EQ(model.objects[0]->volumes[0]->mesh().stats().number_of_facets, 12u);
    EXPECT_NEAR(model.objects[0]->raw_mesh_bounding_box().size().y(), 20., 1e-5);
    ASSERT_TRUE(load_obj(path.c_str(), &model, info, message, std::string("named")));
    EXPECT_EQ(model.objects[1]->name, "named");

    model.objects[0]->add_instance();
    const std::string copy = folder.file("model.obj");
    ASSERT_TRUE(save_obj(copy.c_str(), *model.objects[0]));
    EXPECT_FALSE(save_obj(folder.file("no/such/folder.obj").c_str(), model));
}

TEST(ObjImport, SpotSampleLoads)
{
    const std::string spot = std::string(ZINTRA_TESTDATA_DIR) + "/obj/spot.obj";
    if (!boost::filesystem::exists(spot))
        GTEST_SKIP() << "sample files not found at " << ZINTRA_TESTDATA_DIR;
    const ObjLoad result = load(spot);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.mesh.its.indices.size(), 5856u);
}

} // namespace
} // namespace Zintra
