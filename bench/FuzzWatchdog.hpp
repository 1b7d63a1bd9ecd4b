// A fuzz round that takes longer than ten seconds counts as a hang: the
// watchdog reports the kept input and ends the process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

class FuzzWatchdog
{
public:
    explicit FuzzWatchdog(std::string kept_input)
        : m_kept_input(std::move(kept_input)), m_thread([this] { watch(); })
    {}
    ~FuzzWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    FuzzWatchdog(const FuzzWatchdog &)            = delete;
    FuzzWatchdog &operator=(const FuzzWatchdog &) = delete;

    void round_started() { m_round_started = now(); }
    void round_ended() { m_round_started = 0; }

private:
    static int64_t now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

    void watch()
    {
        const int64_t limit = int64_t(std::chrono::nanoseconds(std::chrono::seconds(10)).count());
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int64_t started = m_round_started.load();
            if (started != 0 && now() - started > limit) {
                std::fprintf(stderr, "HANG: a round took over 10 s; input kept in %s\n", m_kept_input.c_str());
                std::_Exit(2);
            }
        }
    }

    std::string          m_kept_input;
    std::atomic<int64_t> m_round_started{0};
    std::atomic<bool>    m_done{false};
    std::thread          m_thread;
};
