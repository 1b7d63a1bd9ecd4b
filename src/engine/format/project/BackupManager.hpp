// Keeps a running copy of the edited project in its backup folder: one
// object's part at a time on a thread of its own, and the whole project on a
// timer, so that a crashed session can be restored at the next start.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zintra {

class AppConfig;
class Model;
class ModelObject;

class _UVS_Backup_Manager
{
public:
    enum class TaskType { None, Backup, AddObject, RemoveBackup, Exit };

    struct Task
    {
        TaskType    type = TaskType::None;
        // AddObject: the object's backup id; RemoveBackup: the model's id.
        uint64_t    id = 0;
        // AddObject, RemoveBackup: the model's backup folder.
        std::string path;
        // AddObject: the copy to write, owned with its own model by the task.
        ModelObject           *object = nullptr;
        std::shared_ptr<Model> object_model;
        // AddObject: change count; Backup: task count when queued; RemoveBackup: 1 for the whole folder.
        uint64_t extra = 0;

        std::string to_string() const;
    };

    using Callback = std::function<void(int)>;
    using Clock    = std::chrono::system_clock;

    // second is the length of one interval second: tests shorten it.
    explicit _UVS_Backup_Manager(Clock::duration second = std::chrono::seconds(1));
    // Queues an exit behind every pending task and joins the thread.
    ~_UVS_Backup_Manager();
    _UVS_Backup_Manager(const _UVS_Backup_Manager &) = delete;
    _UVS_Backup_Manager &operator=(const _UVS_Backup_Manager &) = delete;

    // The process's manager, created on first use; stopped by stop_backup_manager.
    static _UVS_Backup_Manager &get();

    // Seconds between whole-project backups; 0 or less switches the timer off.
    void set_interval(int seconds);
    void set_callback(Callback callback);
    // Queues a copy of the object, or counts the request while a deferral holds it.
    void add_object(const ModelObject &object);
    void push_task(Task task);
    void remove_backup(Model &model, bool remove_all);
    // The window thread finishes what the backup thread handed over.
    void run_ui_tasks();
    void request_immediate_backup();

    void put_other_changes();
    bool has_other_changes(bool for_backup) const { return for_backup ? m_other_changes_backup : m_other_changes; }
    void clear_other_changes(bool for_backup) { (for_backup ? m_other_changes_backup : m_other_changes) = false; }

    void begin_deferral(const ModelObject &object) { m_deferrals.emplace_back(&object, 0); }
    void end_deferral();

    // For tests: the tasks waiting for each thread.
    std::vector<Task> pending_tasks() const;
    std::vector<Task> pending_ui_tasks() const;

private:
    void run();
    // Waits while a lone object task keeps being superseded; false when the queue emptied.
    bool let_object_settle(std::unique_lock<std::mutex> &lock, Task &task);
    void process_task(const Task &task);
    void process_ui_task(Task &task, bool cancelled);
    Task next_backup_task();

    Clock::duration                    m_second;
    mutable std::mutex                 m_mutex;
    std::condition_variable            m_cond;
    std::deque<Task>                   m_tasks;
    std::deque<Task>                   m_ui_tasks;
    uint64_t                           m_task_count = 0;
    Callback                           m_ui_callback;
    int                                m_interval = 60;
    Clock::time_point                  m_next_backup;
    bool                               m_other_changes        = false;
    bool                               m_other_changes_backup = false;
    std::vector<std::pair<const ModelObject *, uint64_t>> m_deferrals;
    std::thread                        m_thread;
};

// Process-wide entry points on the process's manager.
void set_backup_interval(int seconds);
void set_backup_callback(_UVS_Backup_Manager::Callback callback);
// Only objects of a model marked for backups, with an instance and a volume.
void request_object_backup(const ModelObject &object);
void remove_backup(Model &model, bool remove_all);
void put_other_changes();
bool has_other_changes(bool for_backup);
void clear_other_changes(bool for_backup);
void request_immediate_backup();
// Stops the process's manager at shutdown, after its pending tasks.
void stop_backup_manager();

// Holds back the backups of one object during a multi-step edit; one backup
// follows when any was asked for.
class ObjectBackupDeferral
{
public:
    explicit ObjectBackupDeferral(const ModelObject &object);
    ~ObjectBackupDeferral();
    ObjectBackupDeferral(const ObjectBackupDeferral &) = delete;
    ObjectBackupDeferral &operator=(const ObjectBackupDeferral &) = delete;

private:
    const ModelObject &m_object;
};

// The interval the settings ask for at start-up: 0 with the switch off, else
// "backup_interval" (10 when absent; a text that is not a number falls back
// to 10 with a log line).
int backup_interval_from_settings(const AppConfig &config);

// True when the folder holds a backup of a process that no longer runs this
// program: folder then names its ".3mf" and origin the project it came from.
// A folder of a running instance gives origin "<lock>".
bool check_restorable_backup(std::string &folder, std::string &origin);

} // namespace Zintra
