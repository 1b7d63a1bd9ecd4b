#include "format/project/BackupManager.hpp"

#include "config/AppConfig.hpp"
#include "model/Model.hpp"
#include "platform/DataPaths.hpp"
#include "platform/ProcessInfo.hpp"

#include "ProjectPackageFixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zintra;
using namespace std::chrono_literals;
namespace fs = boost::filesystem;

namespace {

using Manager = _UVS_Backup_Manager;

template<class Predicate> bool eventually(Predicate predicate)
{
    for (int i = 0; i < 2000; ++i) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return predicate();
}

class BackupManager : public test::ProjectPackage
{
protected:
    ModelObject *backed_up_cube(Model &model)
    {
        model.need_backup = true;
        return add_cube(model, "cube", 10., Vec3d::Zero());
    }
};

} // namespace

TEST_F(BackupManager, RepeatedRequestsMergeAndDeferralsCollapse)
{
    // An hour per second: the thread sits in its settle wait while we look.
    Manager manager(1h);
    Model   model;
    ModelObject *cube = backed_up_cube(model);
    manager.add_object(*cube);
    manager.add_object(*cube);
    std::vector<Manager::Task> tasks = manager.pending_tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.front().type, Manager::TaskType::AddObject);
    EXPECT_EQ(tasks.front().extra, 2u);

    // A deferral collapses many requests into one, after the guard ends.
    Manager other(1h);
    other.begin_deferral(*cube);
    for (int i = 0; i < 5; ++i)
        other.add_object(*cube);
    EXPECT_TRUE(other.pending_tasks().empty());
    other.end_deferral();
    EXPECT_EQ(other.pending_tasks().size(), 1u);
}

TEST_F(BackupManager, TimerAsksTheWindowToSaveAndObjectPartsAreWritten)
{
    Manager            manager(1ms);
    std::atomic<int>   signals{ 0 }, saves{ 0 };
    manager.set_callback([&](int kind) { (kind == 0 ? signals : saves)++; });
    manager.set_interval(5);
    ASSERT_TRUE(eventually([&] { return signals.load() > 0; }));
    // A backup that finds newer tasks behind it waits for them, so finish until one saves.
    EXPECT_TRUE(eventually([&] {
        manager.run_ui_tasks();
        return saves.load() > 0;
    }));

    // The object's part lands in the model's backup folder.
    Model        model;
    ModelObject *cube = backed_up_cube(model);
    manager.add_object(*cube);
    const fs::path objects = fs::path(model.get_backup_path()) / "3D" / "Objects";
    EXPECT_TRUE(eventually([&] { return fs::exists(objects) && !fs::is_empty(objects); }));
}

TEST_F(BackupManager, NoTimerWithTheIntervalOff)
{
    Manager          manager(1ms);
    std::atomic<int> calls{ 0 };
    manager.set_callback([&](int) { calls++; });
    manager.set_interval(0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_TRUE(manager.pending_tasks().empty());
}

TEST_F(BackupManager, RemovalKeepsOrDropsTheFolder)
{
    Model manager_model;
    manager_model.need_backup = true;
    const std::string folder  = manager_model.get_backup_path();
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + "/lock.txt") << current_process_id();
    std::ofstream(folder + "/.3mf") << "x";
    {
        Manager manager(1ms);
        manager.remove_backup(manager_model, false);
        // The thread empties the object parts by removing and making their folder again.
        ASSERT_TRUE(eventually([&] { return !fs::exists(folder + "/.3mf") && fs::exists(folder + "/3D/Objects"); }));
        EXPECT_TRUE(fs::exists(folder + "/lock.txt"));

        manager.remove_backup(manager_model, true);
        ASSERT_TRUE(eventually([&] { return !manager.pending_ui_tasks().empty() || !fs::exists(folder + "/.3mf"); }));
        ASSERT_TRUE(eventually([&] {
            manager.run_ui_tasks();
            return !fs::exists(folder);
        }));
    }
    // A folder outside the backup area is never removed.
    Manager manager(1ms);
    const std::string outside = (fs::path(temporary_path()) / "elsewhere").string();
    fs::create_directories(outside);
    Manager::Task task{ Manager::TaskType::RemoveBackup, 1, outside, nullptr, nullptr, 1 };
    manager.push_task(task);
    ASSERT_TRUE(eventually([&] {
        manager.run_ui_tasks();
        return manager.pending_tasks().empty() && manager.pending_ui_tasks().empty();
    }));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(BackupManager, RestorableBackupCheck)
{
    const fs::path folder = fs::path(temporary_path()) / "kivoslicer_model" / "day" / "run";
    fs::create_directories(folder);
    std::string path = folder.string(), origin;

    std::ofstream((folder / "lock.txt").string()) << current_process_id();
    std::ofstream((folder / ".3mf").string()) << "x";
    EXPECT_FALSE(check_restorable_backup(path, origin));
    EXPECT_EQ(origin, "<lock>");

    // A process id that cannot be running.
    std::ofstream((folder / "lock.txt").string()) << "4000000000";
    std::ofstream((folder / "origin.txt").string()) << "/home/user/part.3mf";
    origin.clear();
    EXPECT_TRUE(check_restorable_backup(path, origin));
    EXPECT_EQ(path, folder.string() + "/.3mf");
    EXPECT_EQ(origin, "/home/user/part.3mf");

    path = folder.string();
    std::ofstream((folder / "lock.txt").string()) << "not a number";
    EXPECT_FALSE(check_restorable_backup(path, origin));

    std::string empty;
    EXPECT_FALSE(check_restorable_backup(empty, origin));
    EXPECT_EQ(origin, "<lock>");
}

TEST(BackupInterval, FromTheSettings)
{
    AppConfig config;
    config.set("backup_switch", "false");
    EXPECT_EQ(backup_interval_from_settings(config), 0);
    config.set("backup_switch", "true");
    config.set("backup_interval", "30");
    EXPECT_EQ(backup_interval_from_settings(config), 30);
    config.set("backup_interval", "soon");
    EXPECT_EQ(backup_interval_from_settings(config), 10);
}
