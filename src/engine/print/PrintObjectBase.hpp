// One sliced object of a print: which model object it stands for, which
// print owns it, and, with state, the table of its own steps, guarded by the
// print's state mutex.
#pragma once

#include "print/PrintBase.hpp"

namespace Zintra {

class PrintObjectBase : public ObjectBase
{
public:
    PrintObjectBase(const PrintObjectBase &) = delete;
    PrintObjectBase &operator=(const PrintObjectBase &) = delete;

    const ModelObject *model_object() const { return m_model_object; }
    ModelObject *model_object() { return m_model_object; }

protected:
    explicit PrintObjectBase(ModelObject *model_object) : m_model_object(model_object) {}

    // Reports a changed warning of one of this object's steps through the print.
    void status_update_warnings(const PrintBase &print, int step, PrintStateBase::WarningLevel level,
                                const std::string &message, int message_id) const
    {
        print.status_update_warnings(step, level, message, this, message_id);
    }

    ModelObject *m_model_object;
};

template<typename PrintType, typename StepType, size_t COUNT> class PrintObjectBaseWithState : public PrintObjectBase
{
public:
    PrintType *print() { return m_print; }
    const PrintType *print() const { return m_print; }

    bool is_step_done(StepType step) const { return m_state.is_done(step, print()->state_mutex()); }
    bool is_step_done_unguarded(StepType step) const { return m_state.is_done_unguarded(step); }
    bool is_step_started_unguarded(StepType step) const { return m_state.is_started_unguarded(step); }
    PrintStateBase::StateWithTimeStamp step_state_with_timestamp(StepType step) const
    {
        return m_state.state_with_timestamp(step, print()->state_mutex());
    }

    bool set_started(StepType step)
    {
        return m_state.set_started(step, print()->state_mutex(), [this] { print()->throw_if_canceled(); });
    }
    uint64_t set_done(StepType step)
    {
        const auto [timestamp, removed] = m_state.set_done(step, print()->state_mutex(), [this] { print()->throw_if_canceled(); });
        if (removed)
            status_update_warnings(*print(), int(step), PrintStateBase::WarningLevel::NON_CRITICAL, std::string(), 0);
        return timestamp;
    }
    void active_step_add_warning(PrintStateBase::WarningLevel level, const std::string &message, int message_id = 0)
    {
        const auto [step, changed] = m_state.add_warning(level, message, message_id, print()->state_mutex());
        if (changed)
            status_update_warnings(*print(), int(step), level, message, message_id);
    }

    // The caller holds the print's state mutex.
    bool invalidate_step(StepType step) { return m_state.invalidate(step, print()->cancel_callback()); }
    template<typename StepIterator> bool invalidate_steps(StepIterator first, StepIterator last)
    {
        return m_state.invalidate_multiple(first, last, print()->cancel_callback());
    }
    bool invalidate_steps(std::initializer_list<StepType> steps) { return invalidate_steps(steps.begin(), steps.end()); }
    bool invalidate_all_steps() { return m_state.invalidate_all(print()->cancel_callback()); }

protected:
    PrintObjectBaseWithState(PrintType *print, ModelObject *model_object) : PrintObjectBase(model_object), m_print(print) {}

    PrintType                  *m_print;
    PrintState<StepType, COUNT> m_state;
};

} // namespace Zintra
