// What every print pipeline shares: the held model and configuration, plate
// identity, progress and warning reports, cooperative cancellation, and the
// one mutex that guards all step states of a print and of its objects.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "config/PlaceholderParser.hpp"
#include "config/PrinterTechnology.hpp"
#include "model/Model.hpp"
#include "print/PrintExceptions.hpp"
#include "print/PrintState.hpp"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace Zintra {

class PrintObjectBase;

class PrintBase : public ObjectBase
{
public:
    struct SlicingStatus
    {
        // The print's (object's) step warnings changed.
        static constexpr unsigned UPDATE_PRINT_STEP_WARNINGS        = 16;
        static constexpr unsigned UPDATE_PRINT_OBJECT_STEP_WARNINGS = 32;

        // 0..100, or -1 for a warnings update.
        int         percent = 0;
        std::string text;
        unsigned    flags             = 0;
        ObjectID    warning_object_id = 0;
        int         warning_step      = -1;
        int         message_id        = 0;
        int         warning_level     = 0;
    };
    using StatusCallback = std::function<void(const SlicingStatus &)>;
    using CancelCallback = std::function<void()>;

    enum CancelStatus : int {
        NOT_CANCELED      = 0,
        CANCELED_BY_USER  = 1,
        CANCELED_INTERNAL = 2,
    };

    // Ordered by severity.
    enum ApplyStatus : int {
        // Nothing slicing depends on changed.
        APPLY_STATUS_UNCHANGED = 0,
        // Something changed, but no computed result was thrown away.
        APPLY_STATUS_CHANGED = 1,
        // Some print or object step lost its result.
        APPLY_STATUS_INVALIDATED = 2,
    };

    PrintBase() = default;
    PrintBase(const PrintBase &) = delete;
    PrintBase &operator=(const PrintBase &) = delete;

    virtual PrinterTechnology technology() const = 0;
    virtual void clear() = 0;
    virtual bool empty() const = 0;
    // Brings the print in line with the scene and the full settings of the
    // plate, keeping every result the changes leave valid. Keeps no pointer
    // into the caller's model.
    virtual ApplyStatus apply(const Model &model, DynamicPrintConfig config) = 0;
    // The first reason the plate cannot be sliced; an empty message when it can.
    // The lists receive outlines of colliding and of too tall instances.
    virtual StringObjectException validate(StringObjectException *warning = nullptr, Polygons *collision_polygons = nullptr,
                                           std::vector<std::pair<Polygon, float>> *height_polygons = nullptr) = 0;

    // Computes every step still missing; throws CanceledException when cancelled.
    virtual void process(long long *time_cost = nullptr, bool use_cache = false) = 0;

    // The file name of the print's output for a file-name base (empty: from the model).
    virtual std::string make_output_name(const std::string &filename_base) const = 0;
    // Expands a file-name template with the object placeholders, the version
    // and the time, then the overrides; the result is one file name with an
    // extension (default_ext when it has none). Throws PlaceholderParserError.
    std::string format_output_name(const std::string &format, const std::string &default_ext, const std::string &filename_base,
                                   const DynamicConfig *config_override = nullptr) const;
    // An empty path or an existing folder gets the output name appended; any other path stays.
    std::string output_path(const std::string &path, const std::string &filename_base = std::string()) const;
    // "num_objects", "num_instances", "scale", "input_filename" and "input_filename_base".
    void add_object_placeholders(DynamicConfig &config, const std::string &default_ext) const;

    const Model &model() const { return m_model; }
    const DynamicPrintConfig &full_print_config() const { return m_full_print_config; }
    // Expands file-name templates and custom G-code against the full configuration.
    PlaceholderParser       &placeholder_parser() { return m_placeholder_parser; }
    const PlaceholderParser &placeholder_parser() const { return m_placeholder_parser; }

    int plate_index = 0;
    // Skips the path-conflict check and the support-necessity check.
    bool        no_check = false;
    std::string plate_name;

    void set_status_callback(StatusCallback callback) { m_status_callback = std::move(callback); }
    // Called whenever a started or done step is invalidated, with the state
    // mutex held; it may release and retake the mutex while it stops the worker.
    void set_cancel_callback(CancelCallback callback) { m_cancel_callback = std::move(callback); }
    CancelCallback cancel_callback() const { return m_cancel_callback; }

    // Reports progress; messages arrive translated.
    void set_status(int percent, const std::string &message, unsigned flags = 0, int warning_step = -1) const;
    // Reports a changed warning of a print step (object null) or an object step.
    void status_update_warnings(int step, PrintStateBase::WarningLevel level, const std::string &message,
                                const PrintObjectBase *object, int message_id) const;

    void cancel() { m_cancel_status.exchange(CANCELED_BY_USER); }
    void cancel_internal() { m_cancel_status.exchange(CANCELED_INTERNAL); }
    void restart() { m_cancel_status.exchange(NOT_CANCELED); }
    bool canceled() const { return m_cancel_status.load() != NOT_CANCELED; }
    CancelStatus cancel_status() const { return CancelStatus(m_cancel_status.load()); }
    // Throws CanceledException once cancellation was requested.
    void throw_if_canceled() const
    {
        if (canceled())
            throw CanceledException();
    }

    std::mutex &state_mutex() const { return m_state_mutex; }

protected:
    Model              m_model;
    DynamicPrintConfig m_full_print_config;
    PlaceholderParser  m_placeholder_parser{ &m_full_print_config };

private:
    StatusCallback     m_status_callback;
    CancelCallback     m_cancel_callback = [] {};
    std::atomic<int>   m_cancel_status{ NOT_CANCELED };
    mutable std::mutex m_state_mutex;
};

// A print with a table of its own steps.
template<typename StepType, size_t COUNT> class PrintBaseWithState : public PrintBase
{
public:
    bool is_step_done(StepType step) const { return m_state.is_done(step, state_mutex()); }
    PrintStateBase::StateWithTimeStamp step_state_with_timestamp(StepType step) const
    {
        return m_state.state_with_timestamp(step, state_mutex());
    }

    // False when the step is done and its work must be skipped; throws when cancelled.
    bool set_started(StepType step)
    {
        return m_state.set_started(step, state_mutex(), [this] { throw_if_canceled(); });
    }
    // The new stamp; warnings the run did not raise again are dropped and reported.
    uint64_t set_done(StepType step)
    {
        const auto [timestamp, removed] = m_state.set_done(step, state_mutex(), [this] { throw_if_canceled(); });
        if (removed)
            status_update_warnings(int(step), PrintStateBase::WarningLevel::NON_CRITICAL, std::string(), nullptr, 0);
        return timestamp;
    }
    // Adds a warning to the running step and reports it when it is news.
    void active_step_add_warning(PrintStateBase::WarningLevel level, const std::string &message, int message_id = 0)
    {
        const auto [step, changed] = m_state.add_warning(level, message, message_id, state_mutex());
        if (changed)
            status_update_warnings(int(step), level, message, nullptr, message_id);
    }

    // The caller holds the state mutex.
    bool invalidate_step(StepType step) { return m_state.invalidate(step, cancel_callback()); }
    template<typename StepIterator> bool invalidate_steps(StepIterator first, StepIterator last)
    {
        return m_state.invalidate_multiple(first, last, cancel_callback());
    }
    bool invalidate_steps(std::initializer_list<StepType> steps) { return invalidate_steps(steps.begin(), steps.end()); }
    bool invalidate_all_steps() { return m_state.invalidate_all(cancel_callback()); }

protected:
    PrintState<StepType, COUNT> m_state;
};

} // namespace Zintra
