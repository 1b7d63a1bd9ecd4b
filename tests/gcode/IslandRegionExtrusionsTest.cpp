#include "gcode/IslandRegionExtrusions.hpp"

#include "platform/Exception.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionPath.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

ExtrusionEntityCollection two_paths(bool sortable)
{
    ExtrusionEntityCollection collection;
    for (int i = 0; i < 2; ++i) {
        ExtrusionPath path(ExtrusionRole::SparseInfill);
        path.polyline = Polyline(Points{ { 0, i }, { 10, i } });
        collection.entities.push_back(path.clone());
    }
    collection.no_sort = !sortable;
    return collection;
}

} // namespace

TEST(IslandRegionExtrusions, AppendKeepsOverridesAlignedWithEntities)
{
    const ExtrusionEntityCollection sortable = two_paths(true), fixed = two_paths(false);
    const PerCopyExtruders copies{ 1, -1 };
    IslandRegionExtrusions group;
    // A collection that may not be reordered stays one entity.
    group.append(IslandExtrusionKind::Infill, fixed, nullptr);
    group.append(IslandExtrusionKind::Infill, sortable, nullptr);
    ASSERT_EQ(group.infill_entities.size(), 3u);
    EXPECT_EQ(group.infill_entities[0], &fixed);
    EXPECT_EQ(group.infill_entities[2], sortable.entities[1]);
    EXPECT_TRUE(group.infill_copy_extruders.empty());
    // Overrides after two appends without: nulls for the earlier entities first.
    group.append(IslandExtrusionKind::Infill, sortable, &copies);
    EXPECT_EQ(group.infill_copy_extruders,
              (std::vector<const PerCopyExtruders *>{ nullptr, nullptr, nullptr, &copies, &copies }));
    // And none after one with: the override list stays shorter.
    group.append(IslandExtrusionKind::Infill, fixed, nullptr);
    EXPECT_EQ(group.infill_entities.size(), 6u);
    EXPECT_EQ(group.infill_copy_extruders.size(), 5u);

    group.append(IslandExtrusionKind::Perimeters, fixed, &copies);
    EXPECT_EQ(group.perimeter_entities.size(), 1u);
    EXPECT_EQ(group.perimeter_copy_extruders.size(), 1u);
    EXPECT_THROW(group.append(IslandExtrusionKind(2), fixed, nullptr), InvalidArgument);
}
