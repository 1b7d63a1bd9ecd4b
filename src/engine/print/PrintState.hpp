// The step-state table of a print or a print object: per step its state
// (new, started, done), the stamp of its last change and the warnings it
// raised. Every table of one print is guarded by that print's state mutex.
#pragma once

#include "print/PrintExceptions.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

enum class StepState : int32_t {
    New     = 0,
    Started = 1,
    Done    = 2,
};

class PrintStateBase
{
public:
    enum class WarningLevel : int32_t {
        NON_CRITICAL = 0,
        CRITICAL     = 1,
    };

    struct Warning
    {
        WarningLevel level = WarningLevel::NON_CRITICAL;
        // Raised during the present or last run of the step.
        bool        current = false;
        std::string message;
        // 0 when the warning is known by its text.
        int32_t message_id = 0;
    };

    struct StateWithTimeStamp
    {
        StepState            state     = StepState::New;
        uint64_t             timestamp = 0;
        std::vector<Warning> warnings;
    };

    // One counter for every table of every print: stamps are unique and grow with time.
    static uint64_t next_timestamp() { return s_last_timestamp.fetch_add(1) + 1; }

private:
    static inline std::atomic<uint64_t> s_last_timestamp{ 0 };
};

template<typename StepType, size_t COUNT> class PrintState : public PrintStateBase
{
public:
    StateWithTimeStamp state_with_timestamp(StepType step, std::mutex &mtx) const
    {
        std::lock_guard<std::mutex> lock(mtx);
        return m_state[size_t(step)];
    }
    bool is_done(StepType step, std::mutex &mtx) const { return state_with_timestamp(step, mtx).state == StepState::Done; }
    bool is_started(StepType step, std::mutex &mtx) const { return state_with_timestamp(step, mtx).state == StepState::Started; }
    bool is_done_unguarded(StepType step) const { return m_state[size_t(step)].state == StepState::Done; }
    bool is_started_unguarded(StepType step) const { return m_state[size_t(step)].state == StepState::Started; }
    int  active_step() const { return m_active_step; }

    // False, with nothing changed, when the step is done: its result still holds.
    template<typename ThrowIfCanceled> bool set_started(StepType step, std::mutex &mtx, ThrowIfCanceled &&throw_if_canceled)
    {
        std::lock_guard<std::mutex> lock(mtx);
        throw_if_canceled();
        StateWithTimeStamp &entry = m_state[size_t(step)];
        if (entry.state == StepState::Done)
            return false;
        entry.state     = StepState::Started;
        entry.timestamp = next_timestamp();
        clear_current(entry);
        m_active_step = int(step);
        return true;
    }

    // The new stamp and whether warnings the run did not raise again were removed.
    template<typename ThrowIfCanceled>
    std::pair<uint64_t, bool> set_done(StepType step, std::mutex &mtx, ThrowIfCanceled &&throw_if_canceled)
    {
        std::lock_guard<std::mutex> lock(mtx);
        throw_if_canceled();
        StateWithTimeStamp &entry = m_state[size_t(step)];
        entry.state     = StepState::Done;
        entry.timestamp = next_timestamp();
        m_active_step   = -1;
        const size_t before = entry.warnings.size();
        std::erase_if(entry.warnings, [](const Warning &w) { return !w.current; });
        return { entry.timestamp, entry.warnings.size() < before };
    }

    // The caller holds the mutex. The callback runs after the state changed;
    // it may release and retake the mutex while it stops the worker.
    template<typename CancelCallback> bool invalidate(StepType step, CancelCallback &&cancel)
    {
        StateWithTimeStamp &entry = m_state[size_t(step)];
        if (entry.state == StepState::New)
            return false;
        entry.state     = StepState::New;
        entry.timestamp = next_timestamp();
        cancel();
        clear_current(m_state[size_t(step)]);
        m_active_step = -1;
        return true;
    }

    // The caller holds the mutex; the steps from first to last.
    template<typename StepIterator, typename CancelCallback>
    bool invalidate_multiple(StepIterator first, StepIterator last, CancelCallback &&cancel)
    {
        bool changed = false;
        for (StepIterator it = first; it != last; ++it)
            changed |= mark_new(m_state[size_t(*it)]);
        if (changed) {
            cancel();
            for (StepIterator it = first; it != last; ++it)
                clear_current(m_state[size_t(*it)]);
            m_active_step = -1;
        }
        return changed;
    }

    // The caller holds the mutex.
    template<typename CancelCallback> bool invalidate_all(CancelCallback &&cancel)
    {
        bool changed = false;
        for (StateWithTimeStamp &entry : m_state)
            changed |= mark_new(entry);
        if (changed) {
            cancel();
            for (StateWithTimeStamp &entry : m_state)
                clear_current(entry);
            m_active_step = -1;
        }
        return changed;
    }

    // Adds or refreshes a warning of the running step; the step and whether anything changed.
    std::pair<StepType, bool> add_warning(WarningLevel level, const std::string &message, int32_t message_id, std::mutex &mtx)
    {
        std::lock_guard<std::mutex> lock(mtx);
        if (m_active_step < 0)
            return { StepType(0), false };
        std::vector<Warning> &warnings = m_state[size_t(m_active_step)].warnings;
        auto it = std::find_if(warnings.begin(), warnings.end(), [&](const Warning &w) {
            return message_id != 0 ? w.message_id == message_id : w.message_id == 0 && w.message == message;
        });
        bool changed = true;
        if (it == warnings.end()) {
            warnings.push_back({ level, true, message, message_id });
        } else if (it->message != message || it->level != level) {
            it->message = message;
            it->level   = level;
            it->current = true;
        } else if (it->current) {
            changed = false;
        } else {
            it->current = true;
        }
        return { StepType(m_active_step), changed };
    }

private:
    static void clear_current(StateWithTimeStamp &entry)
    {
        for (Warning &w : entry.warnings)
            w.current = false;
    }
    static bool mark_new(StateWithTimeStamp &entry)
    {
        if (entry.state == StepState::New)
            return false;
        entry.state     = StepState::New;
        entry.timestamp = next_timestamp();
        return true;
    }

    std::array<StateWithTimeStamp, COUNT> m_state;
    int                                   m_active_step = -1;
};

} // namespace Zintra
