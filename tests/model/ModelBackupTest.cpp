#include "ModelTestUtils.hpp"

#include "../helpers/TempFolder.hpp"
#include "model/ModelBackup.hpp"
#include "platform/DataPaths.hpp"
#include "platform/ProcessInfo.hpp"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

// Points the program's temporary folder at a test folder for one test.
class BackupFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = temporary_path();
        set_temporary_path(m_temp.path().string());
    }
    void TearDown() override { set_temporary_path(m_previous); }

    test::TempFolder m_temp;

private:
    std::string m_previous;
};

TEST_F(BackupFolder, CreatesLayoutOnceWithModelIdInName)
{
    Model             a, b;
    const std::string path = a.get_backup_path();
    EXPECT_EQ(a.get_backup_path(), path);
    EXPECT_NE(b.get_backup_path(), path);
    const std::regex name(R"(/kivoslicer_model/[A-Za-z]{3}_[A-Za-z]{3}_\d\d/\d\d_\d\d_\d\d#(\d+)#(\d+)$)");
    std::smatch      match;
    ASSERT_TRUE(std::regex_search(path, match, name)) << path;
    EXPECT_EQ(match[1], std::to_string(current_process_id()));
    EXPECT_EQ(match[2], std::to_string(a.id()));
    EXPECT_EQ(path.rfind(m_temp.path().string(), 0), 0u);
    EXPECT_TRUE(fs::is_directory(path + "/3D/Objects"));
    EXPECT_TRUE(fs::is_directory(path + "/Metadata"));
    std::ifstream lock(path + "/lock.txt");
    std::string   pid;
    lock >> pid;
    EXPECT_EQ(pid, std::to_string(current_process_id()));

    const std::string aux = a.get_auxiliary_file_temp_path();
    EXPECT_EQ(aux, path + "/Auxiliaries");
    EXPECT_TRUE(fs::is_directory(aux));

    fs::remove_all(path);
    EXPECT_EQ(a.get_backup_path(), path);
    EXPECT_TRUE(fs::exists(path + "/lock.txt"));
}

TEST_F(BackupFolder, DestroyingModelRemovesFolderButDetachKeepsIt)
{
    std::string removed, detached;
    {
        Model gone;
        removed = gone.get_backup_path();
        Model kept;
        detached = kept.get_backup_path();
        kept.set_backup_path("detach");
        EXPECT_TRUE(kept.backup_path.empty());
    }
    EXPECT_FALSE(fs::exists(removed));
    EXPECT_TRUE(fs::exists(detached + "/lock.txt"));
}

TEST_F(BackupFolder, RemoveIfExistAndSetPath)
{
    Model             model;
    const std::string path = model.get_backup_path();
    model.set_backup_path(path);
    EXPECT_TRUE(fs::exists(path));
    fs::remove_all(path);
    model.remove_backup_path_if_exist();
    EXPECT_TRUE(model.backup_path.empty());

    const std::string again = model.get_backup_path();
    model.remove_backup_path_if_exist();
    EXPECT_FALSE(fs::exists(again));
}

TEST_F(BackupFolder, LoadFromTakesOverFolderAndRecords)
{
    Model a;
    auto  b = std::make_unique<Model>();
    b->design_info  = std::make_shared<ModelDesignInfo>();
    b->tool_name    = "maker";
    b->pa_pattern   = std::make_unique<PressureAdvancePattern>();
    b->object_backup_ids[7] = 3;
    const std::string path = b->get_backup_path();
    a.load_from(*b);
    EXPECT_EQ(a.backup_path, path);
    EXPECT_TRUE(b->backup_path.empty());
    EXPECT_TRUE(a.design_info);
    EXPECT_FALSE(b->design_info);
    EXPECT_FALSE(b->pa_pattern);
    EXPECT_EQ(a.tool_name, "maker");
    EXPECT_EQ(a.object_backup_ids.at(7), 3);
    b.reset();
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(BackupFolder, RemovalRefusesForeignPaths)
{
    const std::string outside = m_temp.write("precious/data.txt", "keep");
    const std::string base    = model_backup_base_folder();
    fs::create_directories(base);
    const struct
    {
        std::string path;
    } refused[] = {{m_temp.file("precious")}, {base}, {base + "/.."}, {base + "/../precious"}, {""}, {"/"}};
    for (const auto &c : refused)
        EXPECT_FALSE(remove_backup_folder(c.path)) << c.path;
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(base));

    Model model;
    model.set_backup_path(m_temp.file("precious"));
    model.set_backup_path("detach");
    Model other;
    other.set_backup_path(m_temp.file("precious"));
    other.remove_backup_path_if_exist();
    EXPECT_TRUE(fs::exists(outside));
}

TEST(BackupFolderUnset, EmptyTemporaryFolderIsRefused)
{
    const std::string previous = temporary_path();
    set_temporary_path("");
    test::TempFolder  temp;
    const std::string victim = temp.write("kivoslicer_model/x/file", "keep");
    EXPECT_FALSE(remove_backup_folder(temp.file("kivoslicer_model/x")));
    EXPECT_FALSE(remove_backup_folder("/kivoslicer_model/x"));
    EXPECT_TRUE(fs::exists(victim));

    Model model;
    EXPECT_EQ(model.get_backup_path(), "");
    EXPECT_EQ(model.get_auxiliary_file_temp_path(), "");
    EXPECT_TRUE(model.backup_path.empty());
    set_temporary_path(previous);
}

} // namespace
} // namespace Zintra
