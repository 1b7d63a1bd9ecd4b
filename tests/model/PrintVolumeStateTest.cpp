#include "ModelTestUtils.hpp"
#include "print/BuildVolume.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

const BuildVolume bed({ { 0, 0 }, { 200, 0 }, { 200, 200 }, { 0, 200 } }, 100.);

// A 10 mm cube object resting on the bed with its instance centred at (x, y).
ModelObject *cube_at(Model &model, double x, double y)
{
    ModelObject *object = test::add_cube_object(model);
    object->instances[0]->set_offset(Vec3d(x, y, 5.));
    return object;
}

TEST(PrintVolumeState, InsideCrossingOutsideAndBelow)
{
    const struct
    {
        Vec3d   offset;
        uint8_t state;
    } cases[] = {
        { Vec3d(100, 100, 5), 0 },
        { Vec3d(200, 100, 5), 1 },
        { Vec3d(300, 100, 5), 2 },
        { Vec3d(100, 100, 98), 1 },
        // Wholly below the bed: nothing testable.
        { Vec3d(100, 100, -20), 2 },
    };
    for (const auto &c : cases) {
        Model        model;
        ModelObject *object = test::add_cube_object(model);
        object->instances[0]->set_offset(c.offset);
        EXPECT_EQ(model.update_print_volume_state(bed), c.state == 0 ? 1u : 0u);
        EXPECT_EQ(object->instances[0]->print_volume_state, c.state) << c.offset.transpose();
    }
}

TEST(PrintVolumeState, PartsCombinePerInstanceAndOthersDoNotCount)
{
    Model        model;
    ModelObject *object = cube_at(model, 100., 100.);
    // A second instance out on the floor beside the bed.
    object->add_instance()->set_offset(Vec3d(500., 100., 5.));
    object->add_volume(test::cube_mesh(10, 10, 10), ModelVolumeType::MODIFIER_PART)->set_offset(Vec3d(1000., 0., 0.));
    object->add_volume(test::cube_mesh(10, 10, 10), ModelVolumeType::NEGATIVE_PART)->set_offset(Vec3d(1000., 0., 0.));
    EXPECT_EQ(object->update_instances_print_volume_state(bed), 1u);
    EXPECT_EQ(object->instances[0]->print_volume_state, 0);
    EXPECT_EQ(object->instances[1]->print_volume_state, 2);

    // One part inside and one outside make the instance partly outside.
    object->add_volume(test::cube_mesh(10, 10, 10))->set_offset(Vec3d(300., 0., 0.));
    EXPECT_EQ(object->update_instances_print_volume_state(bed), 0u);
    EXPECT_EQ(object->instances[0]->print_volume_state, 1);
}

TEST(PrintVolumeState, FlatPartsAreSkipped)
{
    Model        model;
    ModelObject *sheet = model.add_object("sheet", "", test::cube_mesh(10., 10., 0.));
    sheet->add_instance()->set_offset(Vec3d(100., 100., 0.));
    EXPECT_EQ(model.update_print_volume_state(bed), 0u);
    EXPECT_EQ(sheet->instances[0]->print_volume_state, 2);

    Model empty;
    EXPECT_EQ(empty.update_print_volume_state(bed), 0u);
}

} // namespace
} // namespace Zintra
