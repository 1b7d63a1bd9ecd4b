#include "mesh/StlReader.hpp"
#include "mesh/StlWriter.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using Zintra::test::LogCapture;
using Zintra::test::read_file;
using Zintra::test::TempDir;

namespace {

const std::vector<Vec3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-2.5f, 0, 0}};

} // namespace

TEST(StlWriter, AsciiLayout)
{
    TempDir dir;
    const std::string path = dir.file("a.stl");
    ASSERT_TRUE(its_write_stl_ascii(path.c_str(), "part", {{0, 1, 2}, {0, 1, 1}}, vertices));
    // (b - a) x (c - b) yields -0 for y here; the blank flag prints its sign.
    EXPECT_EQ(read_file(path), "solid  part\n"
                               "  facet normal  0.00000000E+00 -0.00000000E+00  1.00000000E+00\n"
                               "    outer loop\n"
                               "      vertex  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                               "      vertex  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                               "      vertex  0.00000000E+00  1.00000000E+00  0.00000000E+00\n"
                               "    endloop\n"
                               "  endfacet\n"
                               "  facet normal  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                               "    outer loop\n"
                               "      vertex  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                               "      vertex  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                               "      vertex  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                               "    endloop\n"
                               "  endfacet\n"
                               "endsolid  part\n");
    ASSERT_TRUE(its_write_stl_ascii(path.c_str(), "", {}, vertices));
    EXPECT_EQ(read_file(path), "solid  \nendsolid  \n");
    ASSERT_TRUE(its_write_stl_ascii(path.c_str(), "", {{3, 1, 2}}, vertices));
    EXPECT_NE(read_file(path).find("vertex -2.50000000E+00  0.00000000E+00"), std::string::npos);
}

TEST(StlWriter, BinaryLayoutAndRoundTrip)
{
    TempDir dir;
    const std::string path = dir.file("b.stl");
    const std::string label(100, 'L');
    std::vector<Vec3i> faces(6, Vec3i(0, 1, 2));
    faces[5] = Vec3i(3, 1, 2);
    ASSERT_TRUE(its_write_stl_binary(path.c_str(), label.c_str(), faces, vertices));
    const std::string bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 84u + 50u * 6u);
    EXPECT_EQ(bytes.substr(0, 80), std::string(80, 'L'));
    EXPECT_EQ(bytes.substr(80, 4), std::string("\x06\0\0\0", 4));
    EXPECT_EQ(bytes.substr(84 + 48, 2), std::string("\0\0", 2));

    stl_mesh mesh;
    ASSERT_TRUE(stl_load_file(mesh, path));
    ASSERT_EQ(mesh.stats.number_of_facets, 6u);
    EXPECT_EQ(mesh.facets[0].normal, Vec3f(0, 0, 1));
    EXPECT_EQ(mesh.facets[5].corners[0], Vec3f(-2.5f, 0, 0));

    ASSERT_TRUE(its_write_stl_binary(path.c_str(), nullptr, {}, vertices));
    EXPECT_EQ(read_file(path), std::string(84, '\0'));
}

TEST(StlWriter, UnicodePaths)
{
    TempDir dir;
    const std::string path = dir.file("Gr\xc3\xb6\xc3\x9f" "e \xe6\x9c\x88.stl");
    ASSERT_TRUE(its_write_stl_binary(path.c_str(), "", {{0, 1, 2}, {0, 2, 1}, {0, 1, 2}, {1, 0, 2}}, vertices));
    stl_mesh mesh;
    ASSERT_TRUE(stl_load_file(mesh, path));
    EXPECT_EQ(mesh.stats.number_of_facets, 4u);
}

TEST(StlWriter, UnopenableFileIsReported)
{
    TempDir dir;
    const std::string path = dir.file("no/such/folder/x.stl");
    LogCapture log;
    EXPECT_FALSE(its_write_stl_ascii(path.c_str(), "", {}, vertices));
    EXPECT_FALSE(its_write_stl_binary(path.c_str(), "", {}, vertices));
    EXPECT_TRUE(log.contains("error: its_write_stl_ascii: Couldn't open " + path + " for writing"));
    EXPECT_TRUE(log.contains("error: its_write_stl_binary: Couldn't open " + path + " for writing"));
}
