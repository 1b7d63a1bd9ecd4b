#include "gui/PlateTestFixture.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "print/Print.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

namespace {

struct SettingsFixture : PlateFixture
{
    test::RecordingHost &host = attach_host();
    PartPlate           &plate0 = plate(0);

    SettingsFixture() { plate0.update_slice_result_valid_state(true); }
};

std::vector<int> int_list(const PartPlate &plate, const char *key)
{
    const auto *list = dynamic_cast<const ConfigOptionInts *>(plate.config().find_option(key));
    return list ? list->values : std::vector<int>{};
}

} // namespace

TEST(PartPlateSettings, BedTypeInvalidatesOnlyWhenTheEffectiveTypeChanges)
{
    SettingsFixture f;
    f.host.project.set_key_value("curr_bed_type", std::make_unique<ConfigOptionEnum<BedType>>(BedType(2)));
    f.plate0.set_bed_type(0);
    EXPECT_TRUE(f.plate0.is_slice_result_valid());
    EXPECT_EQ(f.plate0.get_bed_type(false), 0);
    EXPECT_EQ(f.plate0.get_bed_type(true), 2);

    f.plate0.set_bed_type(2);
    EXPECT_TRUE(f.plate0.is_slice_result_valid()) << "same as the project's";
    EXPECT_EQ(f.plate0.get_bed_type(false), 2);

    f.plate0.set_bed_type(3);
    EXPECT_FALSE(f.plate0.is_slice_result_valid());
    EXPECT_TRUE(f.plate0.reset_bed_type());
    EXPECT_FALSE(f.plate0.reset_bed_type());
}

TEST(PartPlateSettings, PrintSequenceFollowsTheGlobalValueWhenUnset)
{
    SettingsFixture f;
    f.host.print_preset.set_key_value("print_sequence", std::make_unique<ConfigOptionEnum<PrintSequence>>(psByObject));
    f.host.print_sequence = psByObject;
    bool is_global        = false;
    EXPECT_EQ(f.plate0.get_print_sequence(), plate_print_sequence_global);
    EXPECT_EQ(f.plate0.get_effective_print_sequence(&is_global), psByObject);
    EXPECT_TRUE(is_global);

    f.plate0.set_print_sequence(psByObject);
    EXPECT_TRUE(f.plate0.is_slice_result_valid());
    EXPECT_EQ(f.plate0.get_effective_print_sequence(&is_global), psByObject);
    EXPECT_TRUE(is_global) << "the same value as the global one";

    f.plate0.set_print_sequence(plate_print_sequence_global);
    EXPECT_TRUE(f.plate0.is_slice_result_valid());
    EXPECT_FALSE(f.plate0.config().find_option("print_sequence"));

    f.plate0.set_print_sequence(psByLayer);
    EXPECT_FALSE(f.plate0.is_slice_result_valid());
    EXPECT_EQ(f.plate0.get_effective_print_sequence(&is_global), psByLayer);
    EXPECT_FALSE(is_global);
}

TEST(PartPlateSettings, FilamentOrdersAreStoredFlat)
{
    SettingsFixture f;
    f.plate0.set_first_layer_print_sequence({ 0 });
    EXPECT_FALSE(f.plate0.config().find_option("first_layer_print_sequence"));
    f.plate0.set_first_layer_print_sequence({ 2, 1 });
    EXPECT_EQ(f.plate0.get_first_layer_print_sequence(), (std::vector<int>{ 2, 1 }));

    const std::vector<LayerPrintSequence> orders = { { 2, 5, { 2, 1 } }, { 6, 9, { 1, 2 } } };
    f.plate0.set_other_layers_print_sequence(orders);
    EXPECT_EQ(int_list(f.plate0, "other_layers_print_sequence"), (std::vector<int>{ 2, 5, 2, 1, 6, 9, 1, 2 }));
    EXPECT_EQ(f.plate0.config().find_option("other_layers_print_sequence_nums")->getInt(), 2);
    EXPECT_EQ(f.plate0.get_other_layers_print_sequence(), orders);
    EXPECT_TRUE(f.plate0.is_slice_result_valid());

    f.plate0.set_other_layers_print_sequence({});
    EXPECT_TRUE(f.plate0.get_other_layers_print_sequence().empty());
    EXPECT_FALSE(f.plate0.config().find_option("other_layers_print_sequence_nums"));
}

TEST(PartPlateSettings, OrdersFollowTheFilamentCount)
{
    struct Case
    {
        std::vector<int> order;
        int              count;
        std::vector<int> fitted;
    };
    const std::vector<Case> cases = {
        { { 3, 1, 4, 2 }, 2, { 1, 2 } },
        { { 2, 1 }, 4, { 2, 1, 3, 4 } },
        { { 0, 3 }, 1, { 0, 3 } },
    };
    for (const Case &c : cases) {
        SettingsFixture f;
        f.plate0.set_first_layer_print_sequence(c.order);
        f.plate0.set_other_layers_print_sequence({ { 1, 4, c.order } });
        f.plate0.fit_print_sequences_to_filament_count(c.count);
        EXPECT_EQ(f.plate0.get_first_layer_print_sequence(), c.fitted);
        if (c.order.front() != 0)
            EXPECT_EQ(f.plate0.get_other_layers_print_sequence().front().filament_order, c.fitted);
    }
}

TEST(PartPlateSettings, SpiralModeAsksOnceAndSetsEveryObject)
{
    SettingsFixture f;
    const int       a = f.add_cube({ Vec3d(10., 10., 0.) });
    const int       b = f.add_cube({ Vec3d(60., 10., 0.), Vec3d(90., 10., 0.) });
    f.list.reload_all_objects();
    f.host.print_preset.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(3));

    f.plate0.set_spiral_mode(true, false);
    EXPECT_EQ(f.host.spiral_questions, 1);
    EXPECT_FALSE(f.plate0.has_spiral_mode_config()) << "answered No";
    EXPECT_FALSE(f.model.objects[a]->config.has("wall_loops"));

    f.host.spiral_answer = true;
    f.plate0.set_spiral_mode(true, false);
    EXPECT_TRUE(f.plate0.get_spiral_mode());
    for (int object : { a, b }) {
        ASSERT_TRUE(f.model.objects[object]->config.has("wall_loops"));
        EXPECT_EQ(f.model.objects[object]->config.option("wall_loops")->getInt(), 1);
    }

    f.plate0.set_spiral_mode(false, true);
    EXPECT_FALSE(f.plate0.has_spiral_mode_config());
    f.host.print_preset.set_key_value("spiral_mode", std::make_unique<ConfigOptionBool>(true));
    f.plate0.set_spiral_mode(true, false);
    EXPECT_EQ(f.host.spiral_questions, 2) << "already on through the preset: no question";
    EXPECT_FALSE(f.plate0.has_spiral_mode_config());
    f.plate0.set_spiral_mode(false, false);
    EXPECT_FALSE(f.plate0.get_spiral_mode());
}

TEST(PartPlateSettings, WithoutAWindowTheSpiralQuestionAnswersNo)
{
    PlateFixture f;
    f.plate(0).set_spiral_mode(true, false);
    EXPECT_FALSE(f.plate(0).has_spiral_mode_config());
    EXPECT_EQ(f.plate(0).get_bed_type(true), 0);
    bool is_global = false;
    EXPECT_EQ(f.plate(0).get_effective_print_sequence(&is_global), plate_print_sequence_global);
}

TEST(PartPlateSettings, ObjectsJoiningASpiralPlateGetTheSpiralSettings)
{
    SettingsFixture f;
    f.plate0.config().set_key_value("spiral_mode", std::make_unique<ConfigOptionBool>(true));
    const int cube = f.add_cube({ Vec3d(10., 10., 0.) });
    f.model.objects[cube]->config.set("wall_loops", 4);
    f.list.notify_instance_update(cube, 0, false);
    EXPECT_EQ(f.host.spiral_notices, 1);
    EXPECT_EQ(f.model.objects[cube]->config.option("wall_loops")->getInt(), 1);
}

TEST(PartPlateSettings, NameShapeAndClearsReachTheDrawing)
{
    PlateFixture                        f;
    test::RecordingRenderHook::Counts   counts;
    f.plate(0).set_render_hook(std::make_unique<test::RecordingRenderHook>(counts));
    f.plate(0).set_plate_name("Left");
    f.plate(0).set_plate_name("Left");
    EXPECT_EQ(counts.names, 1);
    EXPECT_EQ(f.list.get_current_print()->plate_name, "Left");

    f.list.set_shapes(test::square_bed(256), {}, "", 0.f, 0.f);
    EXPECT_EQ(counts.shapes, 0) << "same outline";
    f.list.set_shapes(test::square_bed(220), {}, "", 0.f, 0.f);
    EXPECT_EQ(counts.shapes, 1);
    f.list.reload_all_objects();
    EXPECT_EQ(counts.clears, 1);
}
