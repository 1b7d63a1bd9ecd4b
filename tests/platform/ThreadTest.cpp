#include "platform/Thread.hpp"

#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

#include <chrono>
#include <mutex>
#include <set>

namespace Zintra {
namespace {

TEST(Thread, NamesAreCutToFifteenBytesAtACharacterBoundary)
{
    const struct { std::string name, expected; } cases[] = {
        {"worker", "worker"},
        {"background_slicing", "background_slic"},
        // "ü" occupies bytes 14 and 15: it is dropped whole.
        {"abcdefghijklmn\xC3\xBC", "abcdefghijklmn"},
    };
    for (const auto &t : cases) {
        std::optional<std::string> seen;
        std::thread thread([&] {
            ASSERT_TRUE(name_current_thread(t.name));
            seen = current_thread_name();
        });
        thread.join();
        EXPECT_EQ(seen, t.expected);
    }
}

TEST(Thread, NamesOtherThreads)
{
    std::mutex mutex;
    mutex.lock();
    std::optional<std::string> std_name, boost_name;
    std::thread std_thread([&] { std::lock_guard lock(mutex); std_name = current_thread_name(); });
    boost::thread boost_thread([&] { std::lock_guard lock(mutex); boost_name = current_thread_name(); });
    EXPECT_TRUE(set_thread_name(std_thread, "std_named"));
    EXPECT_TRUE(set_thread_name(boost_thread, "boost_named"));
    mutex.unlock();
    std_thread.join();
    boost_thread.join();
    EXPECT_EQ(std_name, "std_named");
    EXPECT_EQ(boost_name, "boost_named");
}

TEST(Thread, MainThreadId)
{
    save_main_thread_id();
    EXPECT_EQ(main_thread_id(), std::this_thread::get_id());
    EXPECT_TRUE(is_main_thread());
    bool other = true;
    std::thread([&] { other = is_main_thread(); }).join();
    EXPECT_FALSE(other);
}

TEST(Thread, TbbWorkersGetNamesAndTheCLocale)
{
    const std::optional<std::string> own_name = current_thread_name();
    name_tbb_worker_threads();
    name_tbb_worker_threads();
    std::mutex mutex;
    std::set<std::string> worker_names;
    bool all_c_locale = true;
    const auto caller = std::this_thread::get_id();
    tbb::parallel_for(0, 256, [&](int) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (std::this_thread::get_id() == caller)
            return;
        std::lock_guard lock(mutex);
        worker_names.insert(current_thread_name().value_or(""));
        all_c_locale = all_c_locale && uselocale(locale_t(0)) != LC_GLOBAL_LOCALE;
    });
    EXPECT_EQ(current_thread_name(), own_name);
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "no oneTBB workers on a single core";
    ASSERT_FALSE(worker_names.empty());
    for (const std::string &name : worker_names)
        EXPECT_EQ(name.rfind("zintra_tbb_", 0), 0u) << name;
    EXPECT_TRUE(all_c_locale);
}

} // namespace
} // namespace Zintra
