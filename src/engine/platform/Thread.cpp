#include "platform/Thread.hpp"

#include <boost/thread/thread.hpp>

#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include <clocale>
#include <locale.h>

namespace Zintra {

namespace {

// The kernel keeps 16 bytes including the terminating zero.
constexpr std::size_t max_thread_name_bytes = 15;

std::thread::id s_main_thread_id;
bool            s_tbb_workers_named = false;

std::string truncate_utf8(const std::string &name, std::size_t max_bytes)
{
    if (name.size() <= max_bytes)
        return name;
    std::size_t end = max_bytes;
    // Step back over continuation bytes so no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// Names workers as they join the observed arena; the naming thread itself
// is never a worker, so it keeps its name and locale.
class WorkerThreadNamer : public tbb::task_scheduler_observer
{
public:
    void on_scheduler_entry(bool is_worker) override
    {
        thread_local bool named = false;
        if (!is_worker || named)
            return;
        named = true;
        name_current_thread("zintra_tbb_" + std::to_string(tbb::this_task_arena::current_thread_index()));
        if (locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0)))
            uselocale(c_locale);
    }
};

} // namespace

bool set_thread_name(pthread_t thread, const std::string &name)
{
    pthread_setname_np(thread, truncate_utf8(name, max_thread_name_bytes).c_str());
    return true;
}

bool set_thread_name(std::thread &thread, const std::string &name) { return set_thread_name(thread.native_handle(), name); }
bool set_thread_name(boost::thread &thread, const std::string &name) { return set_thread_name(thread.native_handle(), name); }
bool name_current_thread(const std::string &name) { return set_thread_name(pthread_self(), name); }

std::optional<std::string> current_thread_name()
{
    char buffer[max_thread_name_bytes + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof(buffer)) != 0)
        return std::string();
    return std::string(buffer);
}

void save_main_thread_id() { s_main_thread_id = std::this_thread::get_id(); }
std::thread::id main_thread_id() { return s_main_thread_id; }
bool is_main_thread() { return std::this_thread::get_id() == s_main_thread_id; }

void name_tbb_worker_threads()
{
    if (s_tbb_workers_named)
        return;
    s_tbb_workers_named = true;
    // Kept until exit: workers may join the pool at any time.
    static WorkerThreadNamer *namer = new WorkerThreadNamer();
    namer->observe(true);
}

} // namespace Zintra
