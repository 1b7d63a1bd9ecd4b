#include "mesh/ObjWriter.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using Zintra::test::LogCapture;
using Zintra::test::read_file;
using Zintra::test::TempDir;

TEST(ObjWriter, WritesVerticesThenOneBasedFaces)
{
    TempDir dir;
    const std::string path = dir.file("m.obj");
    const indexed_triangle_set tri({{0, 1, 2}}, {{0, 0, 0}, {1.5f, 0, 0.0000004f}, {0, -1, 0}});
    ASSERT_TRUE(stl_write_obj(tri, path.c_str()));
    EXPECT_EQ(read_file(path), "v 0.000000 0.000000 0.000000\n"
                               "v 1.500000 0.000000 0.000000\n"
                               "v 0.000000 -1.000000 0.000000\n"
                               "f 1 2 3\n");

    ASSERT_TRUE(stl_write_obj(indexed_triangle_set({}, {{1, 2, 3}}), path.c_str()));
    EXPECT_EQ(read_file(path), "v 1.000000 2.000000 3.000000\n");
    ASSERT_TRUE(stl_write_obj(indexed_triangle_set(), path.c_str()));
    EXPECT_EQ(read_file(path), "");

    LogCapture log;
    const std::string bad = dir.file("missing/m.obj");
    EXPECT_FALSE(stl_write_obj(tri, bad.c_str()));
    EXPECT_TRUE(log.contains("error: stl_write_obj: Couldn't open " + bad + " for writing"));
}
