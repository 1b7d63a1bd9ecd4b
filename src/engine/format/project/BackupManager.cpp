#include "format/project/BackupManager.hpp"

#include "config/AppConfig.hpp"
#include "config/NumericLocaleGuard.hpp"
#include "format/project/ProjectExporter.hpp"
#include "model/Model.hpp"
#include "model/ModelBackup.hpp"
#include "platform/ProcessInfo.hpp"

#include <boost/filesystem.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace Zintra {

namespace fs = boost::filesystem;

namespace {

const char *type_name(_UVS_Backup_Manager::TaskType type)
{
    switch (type) {
    case _UVS_Backup_Manager::TaskType::None: return "None";
    case _UVS_Backup_Manager::TaskType::Backup: return "Backup";
    case _UVS_Backup_Manager::TaskType::AddObject: return "AddObject";
    case _UVS_Backup_Manager::TaskType::RemoveBackup: return "RemoveBackup";
    case _UVS_Backup_Manager::TaskType::Exit: return "Exit";
    }
    return "";
}

bool read_whole_file(const fs::path &path, std::string &out)
{
    std::ifstream in(path.string(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return !in.bad();
}

_UVS_Backup_Manager *process_manager = nullptr;
std::mutex           process_manager_mutex;

} // namespace

std::string _UVS_Backup_Manager::Task::to_string() const
{
    std::ostringstream out;
    out << "{ type:" << type_name(type) << ", id:" << id << ", path:" << path
        << ", object:" << (object != nullptr ? object->id() : 0) << ", extra:" << extra << "}";
    return out.str();
}

_UVS_Backup_Manager::_UVS_Backup_Manager(Clock::duration second) : m_second(second)
{
    m_next_backup = Clock::now() + m_second * m_interval;
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_Backup_Manager::_UVS_Backup_Manager inital and interval = " << m_interval;
    m_thread = std::thread([this] { run(); });
}

_UVS_Backup_Manager::~_UVS_Backup_Manager()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(Task{ TaskType::Exit });
        m_cond.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

_UVS_Backup_Manager &_UVS_Backup_Manager::get()
{
    std::lock_guard<std::mutex> lock(process_manager_mutex);
    // Never destroyed by a static destructor: the thread is stopped explicitly at shutdown.
    if (process_manager == nullptr)
        process_manager = new _UVS_Backup_Manager();
    return *process_manager;
}

void stop_backup_manager()
{
    std::lock_guard<std::mutex> lock(process_manager_mutex);
    delete process_manager;
    process_manager = nullptr;
}

void _UVS_Backup_Manager::set_interval(int seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_Backup_Manager::set_interval entry, and last interval is: " << m_interval;
    m_next_backup += m_second * (seconds - m_interval);
    m_interval = seconds;
    m_cond.notify_all();
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_Backup_Manager::set_interval exit, and new interval is: " << m_interval;
}

void _UVS_Backup_Manager::set_callback(Callback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ui_callback = std::move(callback);
}

void _UVS_Backup_Manager::add_object(const ModelObject &object)
{
    for (auto &[deferred, count] : m_deferrals)
        if (deferred == &object) {
            ++count;
            return;
        }
    // The copy lives in a model of its own: the backup thread never walks a
    // list that the window thread changes.
    auto         copy_model = std::make_shared<Model>();
    ModelObject *copy       = copy_model->add_object(object);
    Model       *owner      = object.get_model();
    Task         task{ TaskType::AddObject };
    task.id           = owner != nullptr ? uint64_t(std::max(0, owner->get_object_backup_id(object))) : 0;
    task.path         = owner != nullptr ? owner->get_backup_path() : std::string();
    task.object       = copy;
    task.object_model = std::move(copy_model);
    task.extra        = 1;
    push_task(std::move(task));
}

void _UVS_Backup_Manager::push_task(Task task)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (task.extra != 0 && !m_tasks.empty() && m_tasks.back().type == task.type && m_tasks.back().id == task.id) {
        Task superseded = std::move(m_tasks.back());
        task.extra      = superseded.extra + 1;
        m_tasks.back()  = std::move(task);
        m_cond.notify_all();
        lock.unlock();
        process_ui_task(superseded, false);
        return;
    }
    m_tasks.push_back(std::move(task));
    ++m_task_count;
    m_cond.notify_all();
}

_UVS_Backup_Manager::Task _UVS_Backup_Manager::next_backup_task()
{
    Task task{ TaskType::Backup };
    task.extra = ++m_task_count;
    return task;
}

void _UVS_Backup_Manager::request_immediate_backup()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_other_changes_backup = true;
    m_tasks.push_back(next_backup_task());
    m_cond.notify_all();
}

void _UVS_Backup_Manager::put_other_changes()
{
    BOOST_LOG_TRIVIAL(info) << "put_other_changes";
    m_other_changes = m_other_changes_backup = true;
}

void _UVS_Backup_Manager::end_deferral()
{
    if (m_deferrals.empty())
        return;
    const auto [object, count] = m_deferrals.back();
    m_deferrals.pop_back();
    if (count != 0)
        add_object(*object);
}

bool _UVS_Backup_Manager::let_object_settle(std::unique_lock<std::mutex> &lock, Task &task)
{
    const Clock::time_point deadline = Clock::now() + m_second * 10;
    Clock::time_point       wake_up  = Clock::now() + m_second * 3;
    for (;;) {
        // A second queued task, or a newer copy of this one, ends the wait at once.
        const bool changed = m_cond.wait_until(lock, wake_up, [&] {
            return m_tasks.size() != 1 || m_tasks.front().extra != task.extra;
        });
        if (!changed || m_tasks.size() != 1)
            break;
        task.extra                  = m_tasks.front().extra;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            break;
        wake_up = std::min(now + m_second * 3, deadline);
    }
    if (m_tasks.empty())
        return false;
    task = m_tasks.front();
    return true;
}

void _UVS_Backup_Manager::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        while (m_tasks.empty()) {
            if (m_interval <= 0)
                m_cond.wait(lock);
            else
                m_cond.wait_until(lock, m_next_backup);
            if (m_interval <= 0)
                continue;
            if (m_next_backup >= Clock::now())
                continue;
            m_tasks.push_back(next_backup_task());
            m_next_backup += m_second * m_interval;
            if (const Clock::time_point now = Clock::now(); m_next_backup < now)
                m_next_backup = now + m_second * m_interval;
        }
        Task task = m_tasks.front();
        if (task.type == TaskType::Exit)
            return;
        if (task.object != nullptr && task.extra != 0 && !let_object_settle(lock, task))
            continue;
        m_tasks.pop_front();
        const Callback callback = m_ui_callback;
        lock.unlock();
        process_task(task);
        lock.lock();
        if (task.type != TaskType::None) {
            const bool was_empty = m_ui_tasks.empty();
            m_ui_tasks.push_back(std::move(task));
            if (was_empty && callback)
                callback(0);
        }
    }
}

void _UVS_Backup_Manager::process_task(const Task &task)
{
    BOOST_LOG_TRIVIAL(info) << "process_task" << task.to_string() << " and interval = " << m_interval;
    if (task.type == TaskType::AddObject) {
        NumericLocaleGuard locale;
        _UVS_3MF_Exporter  exporter;
        exporter.save_object_mesh(task.path, *task.object, int32_t(task.id));
    } else if (task.type == TaskType::RemoveBackup) {
        boost::system::error_code ec;
        fs::remove(fs::path(task.path) / ".3mf", ec);
        fs::remove_all(fs::path(task.path) / "3D" / "Objects", ec);
        fs::create_directories(fs::path(task.path) / "3D" / "Objects", ec);
    }
}

void _UVS_Backup_Manager::process_ui_task(Task &task, bool cancelled)
{
    BOOST_LOG_TRIVIAL(info) << "process_ui_task" << task.to_string() << " and interval = " << m_interval;
    switch (task.type) {
    case TaskType::Backup: {
        if (cancelled)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (task.extra != m_task_count) {
            const bool queued = std::any_of(m_tasks.begin(), m_tasks.end(),
                                            [](const Task &t) { return t.type == TaskType::Backup && t.id == 0; });
            if (!queued) {
                task.extra = ++m_task_count;
                m_tasks.push_back(task);
                m_cond.notify_all();
            }
            return;
        }
        const Callback callback = m_ui_callback;
        lock.unlock();
        try {
            if (callback)
                callback(1);
        } catch (...) {
        }
        m_other_changes_backup = false;
        return;
    }
    case TaskType::AddObject:
        task.object = nullptr;
        task.object_model.reset();
        return;
    case TaskType::RemoveBackup:
        if (task.extra == 0)
            return;
        {
            boost::system::error_code ec;
            fs::remove(fs::path(task.path) / "lock.txt", ec);
            // Only ever a folder inside the program's backup area.
            if (!remove_backup_folder(task.path)) {
                BOOST_LOG_TRIVIAL(error) << "process_ui_task: failed to remove backup path" << task.path << ": outside the backup folder or not removable";
                return;
            }
            BOOST_LOG_TRIVIAL(info) << "process_ui_task: remove all of backup path " << task.path;
        }
        return;
    default: return;
    }
}

void _UVS_Backup_Manager::run_ui_tasks()
{
    std::deque<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_ui_tasks);
    }
    for (Task &task : tasks)
        process_ui_task(task, false);
}

void _UVS_Backup_Manager::remove_backup(Model &model, bool remove_all)
{
    const std::string path = model.get_backup_path();
    BOOST_LOG_TRIVIAL(info) << "remove_backup " << path << ", " << (remove_all ? 1 : 0);
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (remove_all && model.need_backup) {
            dropped.insert(dropped.end(), m_ui_tasks.begin(), m_ui_tasks.end());
            dropped.insert(dropped.end(), m_tasks.begin(), m_tasks.end());
            m_ui_tasks.clear();
            m_tasks.clear();
        }
        Task task{ TaskType::RemoveBackup };
        task.id    = model.id();
        task.path  = path;
        task.extra = remove_all ? 1 : 0;
        m_tasks.push_back(std::move(task));
        ++m_task_count;
        if (model.need_backup)
            m_other_changes = m_other_changes_backup = false;
        m_cond.notify_all();
    }
    for (Task &task : dropped)
        process_ui_task(task, true);
}

std::vector<_UVS_Backup_Manager::Task> _UVS_Backup_Manager::pending_tasks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return { m_tasks.begin(), m_tasks.end() };
}

std::vector<_UVS_Backup_Manager::Task> _UVS_Backup_Manager::pending_ui_tasks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return { m_ui_tasks.begin(), m_ui_tasks.end() };
}

void set_backup_interval(int seconds) { _UVS_Backup_Manager::get().set_interval(seconds); }
void set_backup_callback(_UVS_Backup_Manager::Callback callback) { _UVS_Backup_Manager::get().set_callback(std::move(callback)); }

void request_object_backup(const ModelObject &object)
{
    const Model *model = object.get_model();
    if (model == nullptr || !model->need_backup || object.instances.empty() || object.volumes.empty())
        return;
    _UVS_Backup_Manager::get().add_object(object);
}

void remove_backup(Model &model, bool remove_all) { _UVS_Backup_Manager::get().remove_backup(model, remove_all); }
void put_other_changes() { _UVS_Backup_Manager::get().put_other_changes(); }
bool has_other_changes(bool for_backup) { return _UVS_Backup_Manager::get().has_other_changes(for_backup); }
void clear_other_changes(bool for_backup) { _UVS_Backup_Manager::get().clear_other_changes(for_backup); }
void request_immediate_backup() { _UVS_Backup_Manager::get().request_immediate_backup(); }

ObjectBackupDeferral::ObjectBackupDeferral(const ModelObject &object) : m_object(object)
{
    _UVS_Backup_Manager::get().begin_deferral(m_object);
}

ObjectBackupDeferral::~ObjectBackupDeferral() { _UVS_Backup_Manager::get().end_deferral(); }

int backup_interval_from_settings(const AppConfig &config)
{
    if (config.get("backup_switch") != "true")
        return 0;
    const std::string text = config.has("app", "backup_interval") ? config.get("backup_interval") : "10";
    int               seconds = 10;
    const auto [end, error]   = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size()) {
        BOOST_LOG_TRIVIAL(warning) << "backup_interval \"" << text << "\" is not a number of seconds, using 10";
        return 10;
    }
    return seconds;
}

bool check_restorable_backup(std::string &folder, std::string &origin)
{
    if (folder.empty()) {
        origin = "<lock>";
        return false;
    }
    const fs::path            base(folder);
    boost::system::error_code ec;
    if (fs::exists(base / "lock.txt", ec)) {
        std::string text;
        if (!read_whole_file(base / "lock.txt", text)) {
            BOOST_LOG_TRIVIAL(warning) << "check_restorable_backup: cannot read " << (base / "lock.txt").string();
            return false;
        }
        long long pid   = 0;
        const char *begin = text.data() + (text.size() > 0 && text[0] == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), pid);
        if (error != std::errc() || end != text.data() + text.size() || pid < 0 || pid > 0xFFFFFFFFll)
            return false;
        if (process_executable_name(uint32_t(pid)) == process_executable_name(0)) {
            origin = "<lock>";
            return false;
        }
    }
    if (!fs::exists(base / ".3mf", ec))
        return false;
    if (fs::exists(base / "origin.txt", ec))
        read_whole_file(base / "origin.txt", origin);
    folder += "/.3mf";
    return true;
}

} // namespace Zintra
