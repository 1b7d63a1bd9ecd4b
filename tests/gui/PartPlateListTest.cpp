#include "gui/PlateTestFixture.hpp"
#include "helpers/TempFolder.hpp"

#include <fstream>

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

namespace {

void expect_near(const Vec3d &actual, const Vec3d &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.z(), expected.z(), 1e-9);
}

} // namespace

TEST(PartPlateGrid, ColumnCountIsTheCeilingOfTheRoot)
{
    const std::vector<std::pair<int, int>> cases = { { 0, 0 }, { 1, 1 }, { 2, 2 },  { 4, 2 },  { 5, 3 },
                                                     { 9, 3 }, { 10, 4 }, { 16, 4 }, { 17, 5 }, { 36, 6 } };
    for (const auto &[count, columns] : cases)
        EXPECT_EQ(PartPlateList::compute_column_count(count), columns) << count << " plates";
}

TEST(PartPlateGrid, GrowingPlatesLaysThemOutRowByRow)
{
    PlateFixture     f;
    std::vector<int> columns{ f.list.get_plate_cols() };
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(f.list.create_plate(), i + 1);
        columns.push_back(f.list.get_plate_cols());
    }
    EXPECT_EQ(columns, (std::vector<int>{ 1, 2, 2, 2, 3 }));
    // Five plates in three columns: plate 3 starts the second row, plate 4 beside it.
    expect_near(f.plate(3).get_origin(), Vec3d(0., -307.2, 0.));
    expect_near(f.plate(4).get_origin(), Vec3d(307.2, -307.2, 0.));
    for (int i = 0; i < f.list.get_plate_count(); ++i) {
        EXPECT_EQ(f.plate(i).get_index(), i);
        // Every plate's outline follows its place.
        EXPECT_NEAR(f.plate(i).get_bounding_box().min.x(), f.plate(i).get_origin().x(), 1e-9);
    }
}

TEST(PartPlateGrid, FourPlatesInTwoColumns)
{
    PlateFixture f;
    for (int i = 0; i < 3; ++i)
        f.list.create_plate();
    expect_near(f.plate(3).get_origin(), Vec3d(307.2, -307.2, 0.));
    // A full square grid puts the unprintable plate right of the last row.
    expect_near(f.list.unprintable_plate().get_origin(), Vec3d(2 * 307.2, -307.2, 0.));
    f.list.delete_plate(3);
    expect_near(f.list.unprintable_plate().get_origin(), Vec3d(307.2, -307.2, 0.));
}

TEST(PartPlateGrid, UnprintablePlateOfASinglePlate)
{
    PlateFixture f;
    expect_near(f.list.unprintable_plate().get_origin(), Vec3d(307.2, 0., 0.));
    EXPECT_EQ(f.list.unprintable_plate().get_index(), 1);
    EXPECT_FALSE(f.list.unprintable_plate().is_printable());
}

TEST(PartPlateGrid, AnEmptyListHasNoColumnsAndStillPlacesCells)
{
    PlateFixture f;
    f.list.reset(false);
    EXPECT_EQ(f.list.get_plate_count(), 0);
    EXPECT_EQ(f.list.get_plate_cols(), 0);
    expect_near(f.list.compute_origin(3, f.list.get_plate_cols()), Vec3d(0., -3 * 307.2, 0.));
    expect_near(f.list.compute_origin_for_unprintable(), Vec3d::Zero());
    EXPECT_EQ(f.list.get_selected_plate(), nullptr);
    EXPECT_EQ(f.list.create_plate(false), 0);
    EXPECT_EQ(f.list.get_plate_cols(), 1);
}

TEST(PartPlateList, ReinitReturnsToOnePlateAndRestartsPrintIndices)
{
    PlateFixture f;
    f.list.create_plate();
    f.list.create_plate();
    f.list.select_plate(2);
    f.list.reinit();
    EXPECT_EQ(f.list.get_plate_count(), 1);
    EXPECT_EQ(f.list.get_plate_cols(), 1);
    EXPECT_EQ(f.plate(0).get_print_index(), 0);
    EXPECT_TRUE(f.plate(0).is_selected());
    EXPECT_NEAR(f.plate(0).get_bounding_box().max.x(), 256., 1e-9) << "the bed outline is applied again";
    expect_near(f.list.unprintable_plate().get_origin(), Vec3d(307.2, 0., 0.));
}

TEST(PartPlateList, AWindowSideFromTheStartPlacesTheFirstWipeTower)
{
    Model model;
    auto  host = std::make_unique<test::RecordingHost>();
    host->project.set_key_value("wipe_tower_x", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 15. }));
    const test::RecordingHost &recorder = *host;
    PartPlateList              list(256, 256, 250, nullptr, &model, ptFFF, std::move(host));
    EXPECT_EQ(dynamic_cast<const ConfigOptionFloats *>(recorder.project.find_option("wipe_tower_x"))->values, std::vector<double>{ 165. });
    EXPECT_TRUE(recorder.snapshots.empty()) << "the first selection takes no snapshot";
    EXPECT_TRUE(recorder.bed_positions.empty());
}

TEST(PartPlateList, RefusesThe37thPlate)
{
    PlateFixture f;
    while (f.list.get_plate_count() < max_plate_count)
        ASSERT_NE(f.list.create_plate(), -1);
    EXPECT_EQ(f.list.create_plate(), -1);
    EXPECT_EQ(f.list.get_plate_count(), max_plate_count);
    EXPECT_EQ(f.list.get_plate_cols(), 6);
}

TEST(PartPlateList, DeletionRefusalsAndTheCurrentPlate)
{
    PlateFixture f;
    EXPECT_EQ(f.list.delete_plate(0), -1) << "only one plate left";
    f.list.create_plate();
    f.list.create_plate();
    EXPECT_EQ(f.list.delete_plate(-1), -1);
    EXPECT_EQ(f.list.delete_plate(3), -1);

    ASSERT_EQ(f.list.select_plate(2), 0);
    PartPlate *former_one = f.list.get_plate(1);
    ASSERT_EQ(f.list.delete_plate(2), 0);
    EXPECT_EQ(f.list.get_curr_plate_index(), 1);
    EXPECT_EQ(f.list.get_selected_plate(), former_one);
    EXPECT_TRUE(former_one->is_selected());

    ASSERT_EQ(f.list.select_plate(0), 0);
    ASSERT_EQ(f.list.delete_plate(0), 0);
    EXPECT_EQ(f.list.get_curr_plate_index(), 0);
    EXPECT_EQ(f.list.get_selected_plate(), former_one);
    EXPECT_EQ(former_one->get_index(), 0);
    expect_near(former_one->get_origin(), Vec3d::Zero());
}

TEST(PartPlateList, DeletionFreesThePrintIndexForGood)
{
    PlateFixture f;
    f.list.create_plate();
    const int deleted_index = f.plate(1).get_print_index();
    f.list.delete_plate(1);
    EXPECT_EQ(f.list.destroy_print(deleted_index), -1) << "its print and result are gone";
    f.list.create_plate();
    EXPECT_GT(f.plate(1).get_print_index(), deleted_index);
}

TEST(PartPlateList, InstancesOfADeletedPlateGoToTheLastPlateOnlyWhenTheyOverlapIt)
{
    PlateFixture f;
    f.list.create_plate();
    f.list.create_plate();
    // Plate 2 lies at (0, -307.2), plate 1 at (307.2, 0); the big cube reaches
    // over to plate 1, the small one stays on plate 2's cell.
    const Vec3d plate2 = f.plate(2).get_origin();
    const int   small  = f.add_cube({ plate2 + Vec3d(10., 10., 0.) });
    const int   big    = f.add_cube({ plate2 + Vec3d(200., 200., 0.) }, 120.);
    ASSERT_EQ(f.plate(2).add_instance(small, 0, false), 0);
    ASSERT_EQ(f.plate(2).add_instance(big, 0, false), 0);

    ASSERT_EQ(f.list.delete_plate(2), 0);
    EXPECT_TRUE(f.plate(1).contains_instance(big, 0));
    EXPECT_FALSE(f.plate(1).contains_instance(small, 0));
    EXPECT_TRUE(f.list.unprintable_plate().contains_instance(small, 0));
}

TEST(PartPlateList, MovingAPlateShiftsTheOthers)
{
    PlateFixture f;
    f.list.create_plate();
    f.list.create_plate();
    PartPlate *p0 = f.list.get_plate(0), *p1 = f.list.get_plate(1), *p2 = f.list.get_plate(2);
    const int  cube = f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();

    ASSERT_EQ(f.list.move_plate_to_index(0, 2), 0);
    EXPECT_EQ(f.list.get_plate(0), p1);
    EXPECT_EQ(f.list.get_plate(1), p2);
    EXPECT_EQ(f.list.get_plate(2), p0);
    EXPECT_EQ(f.list.get_curr_plate_index(), 2);
    EXPECT_EQ(p0->get_index(), 2);
    // The cube travelled with its plate, by whole millimetres.
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().y(), 10. - 307., 1e-9);

    EXPECT_EQ(f.list.move_plate_to_index(1, 1), -1);
    EXPECT_EQ(f.list.move_plate_to_index(0, 3), -1);
    EXPECT_EQ(f.list.move_plate_to_index(-1, 0), -1);
}

TEST(PartPlateList, LockingAndSelection)
{
    PlateFixture f;
    auto        &host = f.attach_host();
    f.list.create_plate();
    EXPECT_EQ(f.list.lock_plate(1, true), 0);
    EXPECT_TRUE(f.plate(1).is_locked());
    EXPECT_EQ(f.list.lock_plate(2, true), -1);

    host.snapshots.clear();
    host.bed_positions.clear();
    EXPECT_EQ(f.list.select_plate(-1), -1);
    EXPECT_EQ(f.list.select_plate(2), -1);
    EXPECT_TRUE(host.snapshots.empty());

    EXPECT_EQ(f.list.select_plate(1), 0);
    EXPECT_EQ(f.model.current_plate_index, 1);
    EXPECT_EQ(host.snapshots, std::vector<std::string>{ "select partplate!" });
    ASSERT_EQ(host.bed_positions.size(), 1u);
    EXPECT_NEAR(host.bed_positions[0].x(), 307.2, 1e-9);
    // Selecting the current plate again moves the bed but takes no snapshot.
    EXPECT_EQ(f.list.select_plate(1), 0);
    EXPECT_EQ(host.snapshots.size(), 1u);
    EXPECT_EQ(host.bed_positions.size(), 2u);
    EXPECT_FALSE(f.plate(0).is_selected());
}

TEST(PartPlateList, ResizingMovesInstancesByHalfTheGrowth)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();
    PartPlate &plate = f.plate(0);
    plate.set_pos_and_size(Vec3d::Zero(), 300, 301, 250, true, true);
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().x(), 10. + 22., 1e-9);
    EXPECT_NEAR(f.model.objects[cube]->instances[0]->get_offset().y(), 10. + 22., 1e-9) << "half of 45 truncates to 22";
    // Without moving instances the plate lets them go.
    plate.set_pos_and_size(Vec3d(5., 0., 0.), 300, 301, 250, false, true);
    EXPECT_TRUE(plate.empty());
}

TEST(PartPlateList, ResetSizeToTheSameSizeChangesNothing)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(10., 10., 0.) });
    f.list.reload_all_objects();
    f.list.reset_size(256, 256, 250, false);
    EXPECT_TRUE(f.plate(0).contains_instance(cube, 0));
    f.list.reset_size(300, 300, 250, false);
    EXPECT_FALSE(f.plate(0).contains_instance(cube, 0));
}

TEST(PartPlateList, SameShapeIsSkippedAndHeightsAloneAreTaken)
{
    PlateFixture f;
    PartPlate   &plate = f.plate(0);
    EXPECT_FALSE(plate.set_shape(test::square_bed(256), {}, Vec2d::Zero(), 0.f, 0.f));
    EXPECT_TRUE(plate.set_shape(test::square_bed(256), {}, Vec2d::Zero(), 120.f, 30.f));
    EXPECT_EQ(plate.get_height_to_lid(), 120.f);
    EXPECT_TRUE(plate.set_shape(test::square_bed(200), {}, Vec2d::Zero(), 120.f, 30.f));
    EXPECT_NEAR(plate.get_bounding_box().max.x(), 200., 1e-9);
}

TEST(PartPlateList, LogoFileMustBeAnExistingImage)
{
    test::TempFolder folder;
    const std::string png = folder.file("logo.PNG"), jpg = folder.file("logo.jpg");
    std::ofstream(png) << "x";
    std::ofstream(jpg) << "x";
    PlateFixture f;
    f.list.set_logo_texture_file(png);
    EXPECT_EQ(f.list.get_logo_texture_filename(), png);
    f.list.set_logo_texture_file(jpg);
    EXPECT_EQ(f.list.get_logo_texture_filename(), "");
    f.list.set_logo_texture_file(folder.file("missing.png"));
    EXPECT_EQ(f.list.get_logo_texture_filename(), "");
}

TEST(PartPlateList, DefaultWipeTowerPlaceFollowsThePrinterStructure)
{
    PlateFixture f;
    auto        &host = f.attach_host();
    host.project.set_key_value("wipe_tower_x", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 15. }));
    host.project.set_key_value("wipe_tower_y", std::make_unique<ConfigOptionFloats>(std::vector<double>{ 220. }));
    f.list.create_plate();
    const auto *x = dynamic_cast<const ConfigOptionFloats *>(host.project.option("wipe_tower_x"));
    EXPECT_EQ(x->values, (std::vector<double>{ 15., 165. }));
    EXPECT_EQ(host.object_list_plates, std::vector<int>{ 1 });

    host.printer_preset.set_key_value("printer_structure", std::make_unique<ConfigOptionEnum<PrinterStructure>>(pstrI3));
    f.list.set_default_wipe_tower_pos(0);
    EXPECT_EQ(x->values, (std::vector<double>{ 0., 165. }));
    f.list.delete_plate(0);
    EXPECT_EQ(x->values, (std::vector<double>{ 165. }));
}
