#include "format/ObjParser.hpp"

#include "../helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace Zintra {
namespace {

using namespace ObjParser;

ObjFileData parse_lines(std::initializer_list<const char *> lines)
{
    ObjFileData data;
    for (const char *line : lines)
        parse_obj_line(line, data);
    return data;
}

TEST(ObjParserLines, VertexValuesAndColourFlag)
{
    struct Case { const char *line; bool accepted; std::vector<float> values; bool colour; };
    const Case cases[] = {
        { "v 1 2 3", true, { 1, 2, 3, 0, 0, 0, 0 }, false },
        { "v 1 2 3 ", true, { 1, 2, 3, 0, 0, 0, 0 }, false },
        { "v 1 2 3 0.5 0.25 1", true, { 1, 2, 3, 0.5f, 0.25f, 1, 1 }, true },
        { "v 1 2 3 0.5", true, { 1, 2, 3, 0.5f, 0, 0, 1 }, true },
        { "v 1 2", false, {}, false },
        { "v 1 2 3 x", false, {}, true },
        { "vx 1 2 3", false, {}, false },
    };
    for (const Case &c : cases) {
        ObjFileData data;
        EXPECT_EQ(parse_obj_line(c.line, data), c.accepted) << c.line;
        EXPECT_EQ(data.vertices, c.values) << c.line;
        EXPECT_EQ(data.has_vertex_color, c.colour) << c.line;
    }
}

TEST(ObjParserLines, TextureNormalParameterObjectSmoothing)
{
    struct Case { const char *line; bool accepted; };
    const Case cases[] = {
        { "vt 0.5", false }, { "vt 0.5 ", true }, { "vt 0.5 0.25 0.1", false }, { "vn 0 0 1", true },
        { "vn 0 0", false }, { "vp 0.5 0.5", true }, { "o two words", false }, { "o one", true },
        { "s off", false }, { "s 1", true }, { "mtlfoo", false }, { "usemt", false },
        { "l 1 2", true /* unknown command, logged */ }, { "# comment", true }, { "", true },
    };
    for (const Case &c : cases) {
        ObjFileData data;
        EXPECT_EQ(parse_obj_line(c.line, data), c.accepted) << c.line;
    }
    const ObjFileData data = parse_lines({ "vt 0.5 ", "g  two blanks", "s 1", "o part" });
    EXPECT_EQ(data.textureCoordinates, (std::vector<float>{ 0.5f, 0.f }));
    ASSERT_EQ(data.groups.size(), 1u);
    EXPECT_EQ(data.groups[0].name, "  two blanks");
    EXPECT_EQ(data.smoothingGroups.at(0).smoothing_group, 1);
    EXPECT_EQ(data.objects.at(0).name, "part");
}

TEST(ObjParserLines, FaceIndicesAbsoluteRelativeAndSlashes)
{
    const ObjFileData data = parse_lines({ "v 0 0 0", "v 1 0 0", "v 0 1 0", "vn 0 0 1", "vn 0 0 1", "f 1 2 3", "f -3 -2 -1",
                                           "f 1//2 2//2 3//2" });
    ASSERT_EQ(data.vertices_corners.size(), 12u);
    for (int face = 0; face < 3; ++face) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(data.vertices_corners[4 * face + k].vertex_idx, k);
        EXPECT_EQ(data.vertices_corners[4 * face + 3].vertex_idx, -1);
    }
    EXPECT_EQ(data.vertices_corners[8].coord_idx, -1);
    EXPECT_EQ(data.vertices_corners[8].normal_idx, 1);

    ObjFileData rejected = parse_lines({ "v 0 0 0" });
    EXPECT_FALSE(parse_obj_line("f", rejected));
    // A face failing part-way (a trailing comment) adds none of its corners.
    EXPECT_FALSE(parse_obj_line("f 1 1 1 # comment", rejected));
    // Indices beyond 32 bits are malformed, never wrapped.
    EXPECT_FALSE(parse_obj_line("f 1 4294967298 1", rejected));
    EXPECT_TRUE(rejected.vertices_corners.empty());
}

TEST(ObjParserLines, MaterialRangesCountTrianglesIncludingFacesBeforeFirstUse)
{
    const ObjFileData data = parse_lines({ "v 0 0 0", "v 1 0 0", "v 0 1 0", "v 1 1 0", "usemtl red", "f 1 2 3", "f 1 2 3",
                                           "f 1 2 3 4", "usemtl blue", "f 1 2 3" });
    ASSERT_EQ(data.usemtls.size(), 2u);
    EXPECT_EQ(data.usemtls[0].first_triangle, 0);
    EXPECT_EQ(data.usemtls[0].last_triangle, 3);
    EXPECT_EQ(data.usemtls[1].first_triangle, 4);
    EXPECT_EQ(data.usemtls[1].last_triangle, 4);
    EXPECT_EQ(data.usemtls[1].name, "blue");

    const ObjFileData late = parse_lines({ "v 0 0 0", "v 1 0 0", "v 0 1 0", "v 1 1 0", "f 1 2 3 4", "usemtl red", "f 1 2 3" });
    EXPECT_EQ(late.usemtls.at(0).first_triangle, 2);
    EXPECT_EQ(late.usemtls.at(0).last_triangle, 2);
}

TEST(ObjParserFiles, LastLineWithoutLineEndAndOverlongLines)
{
    test::TempFolder folder;
    ObjFileData      data;
    ASSERT_TRUE(parse_obj_file(folder.write("a.obj", "v 0 0 0\r\nv 1 0 0\nv 0 1 0"), data));
    EXPECT_EQ(data.vertices.size(), 21u);

    ObjFileData long_data;
    EXPECT_TRUE(parse_obj_file(folder.write("b.obj", "# " + std::string(65530, 'x') + "\nv 0 0 0\n"), long_data));
    EXPECT_EQ(long_data.vertices.size(), 7u);
    EXPECT_FALSE(parse_obj_file(folder.write("c.obj", "# " + std::string(140000, 'x') + "\n"), long_data));
    EXPECT_FALSE(parse_obj_file(folder.file("missing.obj"), long_data));

    std::istringstream stream("v 0 0 0\nv 1 1 1");
    ObjFileData        streamed;
    EXPECT_TRUE(parse_obj_stream(stream, streamed));
    EXPECT_EQ(streamed.vertices.size(), 14u);
}

TEST(MtlParser, MaterialsByName)
{
    MtlFileData table;
    EXPECT_TRUE(parse_mtl_line("Kd 0.5 0.5 0.5", table));
    EXPECT_TRUE(table.new_mtl_unmap.empty());
    EXPECT_TRUE(parse_mtl_line("newmtl red", table));
    EXPECT_TRUE(parse_mtl_line("Kd 0.9 0.1 0.2", table));
    EXPECT_FALSE(parse_mtl_line("Ka 0.1 0.2", table));
    EXPECT_TRUE(parse_mtl_line("Tr 0.5", table));
    EXPECT_TRUE(parse_mtl_line("map_Kd red.png", table));
    EXPECT_FALSE(parse_mtl_line("map_Ks other.png", table));
    const ObjNewMtl &red = *table.new_mtl_unmap.at("red");
    EXPECT_FLOAT_EQ(red.Kd[0], 0.9f);
    EXPECT_FLOAT_EQ(red.Tr, 0.5f);
    EXPECT_EQ(red.map_Kd, "red.png");
    EXPECT_TRUE(parse_mtl_line("newmtl red", table));
    EXPECT_FLOAT_EQ(table.new_mtl_unmap.at("red")->Tr, 1.f);

    // The current material belongs to each file's parse.
    test::TempFolder folder;
    MtlFileData      other;
    ASSERT_TRUE(parse_mtl_file(folder.write("a.mtl", "Kd 1 1 1\n"), other));
    EXPECT_TRUE(other.new_mtl_unmap.empty());
}

} // namespace
} // namespace Zintra
