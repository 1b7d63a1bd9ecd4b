// Thread names shown to debuggers and crash reports, the main thread's
// identity, and names and the "C" locale for the oneTBB workers.
#pragma once

#include <optional>
#include <pthread.h>
#include <string>
#include <thread>

namespace boost { class thread; }

namespace Zintra {

// Names are UTF-8; the system keeps at most 15 bytes of them, cut at a
// character boundary. False when the system offers no thread names.
bool set_thread_name(pthread_t thread, const std::string &name);
bool set_thread_name(std::thread &thread, const std::string &name);
bool set_thread_name(boost::thread &thread, const std::string &name);
bool name_current_thread(const std::string &name);

std::optional<std::string> current_thread_name();

void save_main_thread_id();
std::thread::id main_thread_id();
bool is_main_thread();

// Names every oneTBB worker "zintra_tbb_" and its arena slot, and switches
// the worker to the "C" locale, as it joins the pool; once per process.
void name_tbb_worker_threads();

} // namespace Zintra
