#include "gui/PlateTestFixture.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "gcode/GCodeProcessorResult.hpp"
#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

namespace {

// Frees the records however a test ends.
struct Records
{
    PlateDataPtrs list;
    ~Records() { release_plate_data_list(list); }
    PlateData &operator[](size_t i) { return *list[i]; }
};

PlateData *record(int plate_index, const std::string &name, bool locked = false)
{
    auto *data        = new PlateData();
    data->plate_index = plate_index;
    data->plate_name  = name;
    data->locked      = locked;
    return data;
}

// Two plates, both sliced: plate 1 holds the cube.
struct SlicedFixture : PlateFixture
{
    int cube = -1;

    SlicedFixture()
    {
        list.create_plate();
        cube = add_cube({ Vec3d(320., 10., 0.), Vec3d(360., 10., 0.) });
        list.reload_all_objects();
        for (int i = 0; i < 2; ++i) {
            GCodeProcessorResult &result = *plate(i).get_gcode_result();
            result.filename               = "plate_" + std::to_string(i + 1) + ".gcode";
            result.print_statistics.modes[0].time = 3725.8f;
            result.timelapse_warning_code = 2;
            result.filament_diameters     = { 1.75f };
            result.filament_densities     = { 1.24f };
            result.print_statistics.total_volumes_per_filament = { { 0, 2405.28 } };
            plate(i).update_slice_result_valid_state(true);
        }
    }
};

} // namespace

TEST(PartPlateProject, RecordsCarryIdentitySettingsAndPairs)
{
    SlicedFixture f;
    f.plate(1).set_plate_name("Right");
    f.list.lock_plate(1, true);
    f.plate(1).set_bed_type(3);
    f.plate(1).top_thumbnail_data().set(2, 2);
    f.plate(1).pick_thumbnail_data().width = 2;

    Records records;
    records.list.push_back(new PlateData());
    ASSERT_EQ(f.list.store_to_3mf_structure(records.list, false, -1), 0);
    ASSERT_EQ(records.list.size(), 2u);
    PlateData &second = records[1];
    EXPECT_EQ(second.plate_index, 1);
    EXPECT_EQ(second.plate_name, "Right");
    EXPECT_TRUE(second.locked);
    EXPECT_EQ(second.plate_config.option("curr_bed_type")->getInt(), 3);
    EXPECT_EQ(second.top_file, "valid_top");
    EXPECT_EQ(second.pick_file, "") << "a thumbnail without its pixels is not valid";
    EXPECT_EQ(second.thumbnail_no_light_file, "");
    EXPECT_EQ(second.objects_and_instances, (std::vector<std::pair<int, int>>{ { f.cube, 0 }, { f.cube, 1 } }));
    EXPECT_EQ(second.gcode_file, "") << "no slice information asked for";
    EXPECT_FALSE(second.sliced_valid);
}

TEST(PartPlateProject, SliceInformationOfTheAskedPlates)
{
    for (int asked : { 1, -1, -2 }) {
        SlicedFixture f;
        Records       records;
        f.list.store_to_3mf_structure(records.list, true, asked);
        EXPECT_EQ(records[0].sliced_valid, asked != 1) << asked;
        PlateData &second = records[1];
        EXPECT_TRUE(second.sliced_valid);
        EXPECT_EQ(second.gcode_file, "plate_2.gcode");
        EXPECT_EQ(second.prediction, "3725");
        EXPECT_EQ(second.timelapse_warning_code, 2);
        EXPECT_EQ(f.plate(1).get_gcode_warning_code(), 2);
        ASSERT_EQ(second.slice_filaments.size(), 1u);
        EXPECT_NEAR(second.slice_filaments[0].used_m, 1.0, 1e-3);
        EXPECT_NEAR(second.slice_filaments[0].used_g, 2.98, 1e-2);
    }
    SlicedFixture f;
    // A result without filament diameters gives lengths of 0, not a division by zero.
    f.plate(0).get_gcode_result()->filament_diameters = { 0.f };
    f.plate(1).update_slice_result_valid_state(false);
    Records records;
    f.list.store_to_3mf_structure(records.list, true, -1);
    EXPECT_FALSE(records[1].sliced_valid) << "an invalid result gives nothing";
    ASSERT_EQ(records[0].slice_filaments.size(), 1u);
    EXPECT_EQ(records[0].slice_filaments[0].used_m, 0.f);
}

TEST(PartPlateProject, PlatesComeBackInRecordOrder)
{
    PlateFixture f;
    const int    cube = f.add_cube({ Vec3d(320., 10., 0.) });
    Records      records;
    records.list = { record(4, "first", true), record(0, "second"), record(9, "third") };
    records[1].plate_config.set_key_value("print_sequence", std::make_unique<ConfigOptionEnum<PrintSequence>>(psByObject));
    records[1].gcode_file             = "second.gcode";
    records[1].prediction             = "3600";
    records[1].outside                = true;
    records[1].timelapse_warning_code = 1;
    FilamentInfo filament;
    filament.id = 2;
    records[1].slice_filaments = { filament };
    records[1].warnings        = { { 2, "too hot", "E1", { "a" } } };

    ASSERT_EQ(f.list.load_from_3mf_structure(records.list), 0);
    ASSERT_EQ(f.list.get_plate_count(), 3);
    EXPECT_EQ(f.plate(0).get_plate_name(), "first");
    EXPECT_TRUE(f.plate(0).is_locked());
    EXPECT_EQ(f.plate(2).get_plate_name(), "third");
    PartPlate &second = f.plate(1);
    EXPECT_EQ(second.get_print_sequence(), psByObject);
    EXPECT_EQ(second.get_project_gcode_file(), "second.gcode");
    EXPECT_EQ(second.get_gcode_result()->print_statistics.modes[0].time, 3600.f);
    EXPECT_TRUE(second.get_gcode_result()->toolpath_outside);
    EXPECT_EQ(second.get_gcode_warning_code(), 1);
    ASSERT_EQ(second.get_gcode_result()->warnings.size(), 1u);
    EXPECT_EQ(second.get_gcode_result()->warnings[0].message, "too hot");
    EXPECT_EQ(second.get_slice_filaments_info().size(), 1u);
    EXPECT_FALSE(second.is_slice_result_valid()) << "results turn valid only when their G-code is loaded";
    EXPECT_TRUE(second.contains_instance(cube, 0)) << "membership comes from the positions";
    EXPECT_EQ(f.list.get_gcode_files(), 0) << "without a window no G-code is loaded";
}

TEST(PartPlateProject, TooManyOrNoRecords)
{
    PlateFixture f;
    Records      none;
    EXPECT_EQ(f.list.load_from_3mf_structure(none.list), -1);
    EXPECT_EQ(f.list.get_plate_count(), 1) << "left untouched";

    Records many;
    for (int i = 0; i < max_plate_count + 2; ++i)
        many.list.push_back(record(i, "plate " + std::to_string(i + 1)));
    EXPECT_EQ(f.list.load_from_3mf_structure(many.list), 0);
    EXPECT_EQ(f.list.get_plate_count(), max_plate_count);
    EXPECT_EQ(f.plate(max_plate_count - 1).get_plate_name(), "plate 36");
}

TEST(PartPlateProject, RecordsRoundTrip)
{
    SlicedFixture f;
    f.plate(0).set_plate_name("Left");
    f.plate(1).set_first_layer_print_sequence({ 2, 1 });
    f.list.lock_plate(0, true);
    Records records;
    f.list.store_to_3mf_structure(records.list, true, -1);

    PlateFixture  other;
    other.add_cube({ Vec3d(320., 10., 0.), Vec3d(360., 10., 0.) });
    ASSERT_EQ(other.list.load_from_3mf_structure(records.list), 0);
    ASSERT_EQ(other.list.get_plate_count(), 2);
    EXPECT_EQ(other.plate(0).get_plate_name(), "Left");
    EXPECT_TRUE(other.plate(0).is_locked());
    EXPECT_EQ(other.plate(1).get_first_layer_print_sequence(), (std::vector<int>{ 2, 1 }));
    EXPECT_EQ(other.plate(1).get_obj_and_inst_set(), f.plate(1).get_obj_and_inst_set());
    EXPECT_EQ(other.plate(1).get_gcode_result()->print_statistics.modes[0].time, 3725.f);
    EXPECT_EQ(other.plate(1).get_project_gcode_file(), "plate_2.gcode");
}

TEST(PartPlateProject, WindowLoadsBoxDataAndGcode)
{
    test::TempFolder folder;
    PlateFixture     f;
    auto            &host = f.attach_host();
    const std::string good = folder.file("plate_1.json"), broken = folder.file("plate_2.json");
    std::ofstream(good) << R"({"bbox_all":[1,2,3,4],"bbox_objects":[{"id":7,"bbox":[1,2,3,4],"area":4.5,"layer_height":0.2,"name":"cube"}],)"
                        << R"("filament_ids":[0],"filament_colors":["#FF0000"],"is_seq_print":false,"first_extruder":0,)"
                        << R"("nozzle_diameter":0.4,"bed_type":"textured_plate","version":2})";
    std::ofstream(broken) << R"({"bbox_all":[1,2,3,4]})";
    Records records;
    records.list = { record(0, "a"), record(1, "b") };
    records[0].pattern_bbox_file = good;
    records[0].gcode_file        = folder.file("plate_1.gcode");
    records[1].pattern_bbox_file = broken;
    f.list.load_from_3mf_structure(records.list);
    EXPECT_EQ(f.plate(0).get_bbox_data().bbox_objects.size(), 1u);
    EXPECT_EQ(f.plate(0).get_bbox_data().bed_type, "textured_plate");
    EXPECT_TRUE(f.plate(1).get_bbox_data().bbox_objects.empty());

    // A file without "version" keeps what the plate had.
    EXPECT_EQ(f.plate(0).read_box_data_file(broken), 0);
    EXPECT_EQ(f.plate(0).get_bbox_data().bbox_objects.size(), 1u);
    EXPECT_EQ(f.plate(0).read_box_data_file(folder.file("missing.json")), 0);

    EXPECT_EQ(f.list.get_gcode_files(), 1);
    EXPECT_EQ(host.loaded_gcode, std::vector<std::string>{ folder.file("plate_1.gcode") });
}
