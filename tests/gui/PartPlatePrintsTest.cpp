#include "gui/PlateTestFixture.hpp"

#include "gcode/GCodeProcessorResult.hpp"
#include "helpers/TempFolder.hpp"
#include "print/Print.hpp"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

using namespace Zintra;
using namespace Zintra::GUI;
using Zintra::test::PlateFixture;

namespace {

int counter_of(const std::string &path)
{
    std::smatch      match;
    const std::string name = boost::filesystem::path(path).filename().string();
    EXPECT_TRUE(std::regex_match(name, match, std::regex(R"(\.\d+\.(\d+)(\.gcode|_config\.3mf))"))) << name;
    return std::stoi(match[1]);
}

} // namespace

TEST(PartPlatePrints, EachPlateHasItsOwnPrintAndResult)
{
    PlateFixture f;
    f.list.create_plate();
    PrintBase            *print  = nullptr;
    GCodeProcessorResult *result = nullptr;
    int                   index  = -1;
    f.plate(1).get_print(&print, &result, &index);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(print->plate_index, 1);
    EXPECT_NEAR(dynamic_cast<Print *>(print)->plate_origin.x(), 307.2, 1e-9);
    f.list.select_plate(1);
    EXPECT_EQ(f.list.get_current_print(), print);
    EXPECT_EQ(f.list.get_current_slice_result(), result);
    EXPECT_EQ(f.list.find_plate_by_print_index(1), 1);
}

TEST(PartPlatePrints, DestroyingPrints)
{
    PlateFixture f;
    EXPECT_EQ(f.list.destroy_print(-1), 0);
    EXPECT_EQ(f.list.destroy_print(0), 0);
    EXPECT_EQ(f.list.destroy_print(0), -1) << "both tables lack it now";
}

TEST(PartPlatePrints, ResinPlatesHaveNoPrintButKeepTheirResult)
{
    Model              model;
    PartPlateList      list(256, 256, 250, nullptr, &model, ptSLA);
    Print              print;
    GCodeProcessorResult result;
    list.get_plate(0)->set_print(&print, &result, -1);
    EXPECT_EQ(list.get_current_print(), nullptr);
    EXPECT_EQ(list.get_current_slice_result(), &result);
    EXPECT_EQ(list.get_plate(0)->get_print_index(), -1);
}

TEST(PartPlatePrints, InvalidatingAllResults)
{
    PlateFixture f;
    f.list.create_plate();
    f.plate(0).update_slice_result_valid_state(true);
    f.plate(1).update_slice_result_valid_state(true);
    EXPECT_TRUE(f.list.is_all_slice_results_valid());
    EXPECT_EQ(f.plate(0).get_slice_percent(), 100.f);
    f.list.invalid_all_slice_result();
    EXPECT_FALSE(f.plate(0).is_slice_result_valid());
    EXPECT_FALSE(f.plate(1).is_slice_result_valid());
    EXPECT_EQ(f.plate(1).get_slice_percent(), -1.f);
}

TEST(PartPlateTempFiles, NamesCountUpOnceAndStay)
{
    test::TempFolder folder;
    PlateFixture     f;
    f.model.set_backup_path(folder.path().string());
    f.list.create_plate();
    const std::string first  = f.plate(0).get_tmp_gcode_path();
    const std::string second = f.plate(1).get_tmp_gcode_path();
    const std::string config = f.plate(0).get_plate_config_file_name();
    EXPECT_EQ(counter_of(second), counter_of(first) + 1);
    EXPECT_EQ(counter_of(config), counter_of(first) + 2);
    EXPECT_EQ(f.plate(0).get_tmp_gcode_path(), first);
    EXPECT_EQ(boost::filesystem::path(first).parent_path(), folder.path() / "Metadata");
    EXPECT_EQ(counter_of(f.plate(1).get_plate_config_file_name()), counter_of(first) + 3);

    std::vector<bool>        valid;
    std::vector<std::string> paths;
    f.plate(1).update_slice_result_valid_state(true);
    f.list.get_sliced_result(valid, paths);
    EXPECT_EQ(valid, (std::vector<bool>{ false, true }));
    EXPECT_EQ(paths, (std::vector<std::string>{ first, second }));
}

TEST(PartPlateTempFiles, TwoThreadsAskingFirstGetOnePath)
{
    test::TempFolder folder;
    PlateFixture     f;
    f.model.set_backup_path(folder.path().string());
    for (int round = 0; round < 20; ++round) {
        f.list.create_plate();
        PartPlate  &plate = f.plate(f.list.get_plate_count() - 1);
        std::string from_thread;
        std::thread slicing([&] { from_thread = plate.get_tmp_gcode_path(); });
        const std::string from_window = plate.get_tmp_gcode_path();
        slicing.join();
        EXPECT_EQ(from_thread, from_window);
    }
    // Twenty plates took twenty names, none twice.
    const int last = counter_of(f.plate(20).get_tmp_gcode_path());
    EXPECT_EQ(counter_of(f.plate(1).get_tmp_gcode_path()), last - 19);
}

TEST(PartPlateTempFiles, NoBackupFolderGivesNoPath)
{
    PlateFixture f;
    f.model.set_backup_path("detach");
    if (!f.model.get_backup_path().empty())
        GTEST_SKIP() << "the program's temporary folder is set in this run";
    EXPECT_EQ(f.plate(0).get_tmp_gcode_path(), "");
}

TEST(PartPlateTempFiles, UsableGcodeNeedsAValidResultAndTheFile)
{
    test::TempFolder folder;
    PlateFixture     f;
    const std::string gcode = folder.file("plate_1.gcode");
    f.plate(0).get_gcode_result()->filename = gcode;
    EXPECT_FALSE(f.plate(0).is_valid_gcode_file()) << "result not valid";
    f.plate(0).update_slice_result_valid_state(true);
    EXPECT_FALSE(f.plate(0).is_valid_gcode_file()) << "file missing";
    std::ofstream(gcode) << "G1 X1\n";
    EXPECT_TRUE(f.plate(0).is_valid_gcode_file());
    EXPECT_EQ(f.plate(0).get_result_gcode_path(), gcode);
    f.plate(0).update_slice_result_valid_state(false);
    EXPECT_FALSE(f.plate(0).is_valid_gcode_file());
    EXPECT_EQ(f.plate(0).get_result_gcode_path(), "");
}
