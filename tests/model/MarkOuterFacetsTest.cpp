#include "model/MarkOuterFacets.hpp"

#include "platform/Exception.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

int outer_count(const indexed_triangle_set &its)
{
    int count = 0;
    for (const FaceProperty &p : its.properties)
        count += p.type == FACET_TYPE_OUTER;
    return count;
}

Transform3d moved(double x, double y, double z) { return Transform3d(Eigen::Translation3d(x, y, z)); }

TEST(MarkOuterFacets, InnerCubeIsNotReachedFromOutside)
{
    indexed_triangle_set outer = its_make_cube(20, 20, 20);
    indexed_triangle_set inner = its_make_cube(10, 10, 10);
    mark_outer_facets({&outer, &inner}, {Transform3d::Identity(), moved(5, 5, 5)}, 1.);
    ASSERT_EQ(outer.properties.size(), outer.indices.size());
    ASSERT_EQ(inner.properties.size(), inner.indices.size());
    EXPECT_EQ(outer_count(outer), int(outer.indices.size()));
    EXPECT_EQ(outer_count(inner), 0);

    // Placed apart from the other cube on every axis, every facet of it is seen.
    indexed_triangle_set beside = its_make_cube(10, 10, 10);
    indexed_triangle_set big    = its_make_cube(20, 20, 20);
    mark_outer_facets({&big, &beside}, {Transform3d::Identity(), moved(30, 30, 30)}, 1.);
    EXPECT_EQ(outer_count(beside), int(beside.indices.size()));
}

TEST(MarkOuterFacets, SizesPropertiesAndChecksArguments)
{
    indexed_triangle_set cube = its_make_cube(3, 3, 3);
    mark_outer_facets({&cube}, {Transform3d::Identity()}, 0.);
    ASSERT_EQ(cube.properties.size(), cube.indices.size());
    EXPECT_EQ(outer_count(cube), 0);
    EXPECT_THROW(mark_outer_facets({&cube}, {}, 1.), InvalidArgument);
}

} // namespace
} // namespace Zintra
