#include "gui/PlateTestFixture.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

TEST(PartPlateDuplication, DuplicatingAPlateCopiesEveryObjectPerInstance)
{
    PlateFixture f;
    auto        &host = f.attach_host();
    const int    cube = f.add_cube({ Vec3d(10., 10., 0.), Vec3d(60., 10., 0.) });
    f.list.reload_all_objects();

    const int copy_plate = f.list.duplicate_plate(0);
    ASSERT_EQ(copy_plate, 1);
    // Two instances on the plate: two copies, each with both instances.
    ASSERT_EQ(f.model.objects.size(), 3u);
    EXPECT_EQ(f.plate(1).get_obj_and_inst_set(), (PlateInstanceSet{ { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } }));
    EXPECT_NEAR(f.model.objects[1]->instances[0]->get_offset().x(), 10. + 307.2, 1e-9);
    EXPECT_NEAR(f.model.objects[2]->instances[1]->get_offset().x(), 60. + 307.2, 1e-9);
    EXPECT_NE(f.model.objects[1]->id(), f.model.objects[cube]->id());
    EXPECT_EQ(host.object_list_reloads, 1);
    EXPECT_EQ(f.list.duplicate_plate(5), -1);
    EXPECT_EQ(f.list.get_plate_count(), 2) << "a bad source makes no plate";
}

TEST(PartPlateDuplication, RepeatingObjectsOnAPlate)
{
    PlateFixture f;
    const int    a = f.add_cube({ Vec3d(10., 10., 0.) });
    const int    b = f.add_cube({ Vec3d(60., 10., 0.) });
    f.model.objects[a]->name = "A";
    f.model.objects[b]->name = "B";
    f.list.reload_all_objects();

    f.plate(0).duplicate_all_instance(2, false, {});
    std::vector<std::string> names;
    for (const ModelObject *object : f.model.objects)
        names.push_back(object->name);
    EXPECT_EQ(names, (std::vector<std::string>{ "A", "B", "A_1", "A_2", "B_1", "B_2" }));
    EXPECT_EQ(f.plate(0).get_obj_and_inst_set().size(), 6u);
    for (const ModelObject *object : f.model.objects)
        EXPECT_EQ(object->instances[0]->loaded_id, object->instances[0]->id());
}

TEST(PartPlateDuplication, SkippedObjectsStayAndIdsStepOverTheSkipSet)
{
    PlateFixture f;
    const int    a = f.add_cube({ Vec3d(10., 10., 0.) });
    const int    b = f.add_cube({ Vec3d(60., 10., 0.) });
    f.list.reload_all_objects();
    ModelInstance *skipped = f.model.objects[a]->instances[0];
    ModelInstance *kept    = f.model.objects[b]->instances[0];
    skipped->loaded_id     = 77;
    const int own_id       = int(kept->id());
    const std::map<int, bool> skip = { { 77, true }, { own_id, true }, { own_id + 1, true } };

    f.plate(0).duplicate_all_instance(1, true, skip);
    EXPECT_FALSE(skipped->printable);
    EXPECT_EQ(skipped->loaded_id, 77u);
    EXPECT_EQ(f.model.objects.size(), 3u) << "only B was copied";
    EXPECT_EQ(kept->loaded_id, uint64_t(own_id + 2));
}

TEST(PartPlateDuplication, NoCopiesStillRenumbers)
{
    PlateFixture f;
    const int    a = f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();
    f.plate(0).duplicate_all_instance(0, false, {});
    EXPECT_EQ(f.model.objects.size(), 1u);
    EXPECT_EQ(f.model.objects[a]->instances[0]->loaded_id, f.model.objects[a]->instances[0]->id());
}
