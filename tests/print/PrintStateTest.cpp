#include "print/PrintObjectBase.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zintra;

namespace {

enum class TestStep { A, B, Export, Spare };
using Level = PrintStateBase::WarningLevel;

// The least print that owns a step table, and an object with its own.
class TestPrint : public PrintBaseWithState<TestStep, 4>
{
public:
    PrinterTechnology technology() const override { return ptFFF; }
    void clear() override {}
    bool empty() const override { return true; }
    ApplyStatus apply(const Model &, DynamicPrintConfig) override { return APPLY_STATUS_UNCHANGED; }
    StringObjectException validate(StringObjectException *, Polygons *, std::vector<std::pair<Polygon, float>> *) override { return {}; }
    void process(long long *, bool) override {}
    std::string make_output_name(const std::string &) const override { return {}; }
};

class TestObject : public PrintObjectBaseWithState<TestPrint, TestStep, 4>
{
public:
    explicit TestObject(TestPrint *print) : PrintObjectBaseWithState(print, nullptr) {}
};

struct Fixture
{
    TestPrint                                print;
    std::vector<PrintBase::SlicingStatus>    reports;
    int                                      cancels = 0;

    Fixture()
    {
        print.set_status_callback([this](const PrintBase::SlicingStatus &s) { reports.push_back(s); });
        print.set_cancel_callback([this] { ++cancels; });
    }
};

} // namespace

TEST(PrintState, StartDoneAndRestart)
{
    Fixture f;
    EXPECT_TRUE(f.print.set_started(TestStep::A));
    const uint64_t started = f.print.step_state_with_timestamp(TestStep::A).timestamp;
    const uint64_t done    = f.print.set_done(TestStep::A);
    EXPECT_GT(done, started);
    EXPECT_TRUE(f.print.is_step_done(TestStep::A));
    EXPECT_FALSE(f.print.set_started(TestStep::A));
    EXPECT_EQ(f.print.step_state_with_timestamp(TestStep::A).timestamp, done);
}

TEST(PrintState, WarningsAreDeduplicatedAndDroppedWhenNotRaisedAgain)
{
    Fixture f;
    f.print.set_started(TestStep::B);
    f.print.active_step_add_warning(Level::NON_CRITICAL, "thin wall");
    f.print.active_step_add_warning(Level::NON_CRITICAL, "thin wall");
    f.print.active_step_add_warning(Level::CRITICAL, "text one", 5);
    f.print.active_step_add_warning(Level::CRITICAL, "text two", 5);
    f.print.active_step_add_warning(Level::NON_CRITICAL, "text two");
    auto warnings = f.print.step_state_with_timestamp(TestStep::B).warnings;
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[1].message, "text two");
    EXPECT_EQ(warnings[1].message_id, 5);
    EXPECT_EQ(f.reports.size(), 4u);
    EXPECT_EQ(f.reports[0].percent, -1);
    EXPECT_EQ(f.reports[0].flags, PrintBase::SlicingStatus::UPDATE_PRINT_STEP_WARNINGS);
    EXPECT_EQ(f.reports[0].warning_object_id, f.print.id());
    f.print.set_done(TestStep::B);
    EXPECT_EQ(f.reports.size(), 4u);

    {
        std::lock_guard<std::mutex> lock(f.print.state_mutex());
        EXPECT_TRUE(f.print.invalidate_step(TestStep::B));
    }
    EXPECT_EQ(f.cancels, 1);
    f.print.set_started(TestStep::B);
    f.print.active_step_add_warning(Level::NON_CRITICAL, "thin wall");
    EXPECT_EQ(f.reports.size(), 5u);
    f.print.set_done(TestStep::B);
    warnings = f.print.step_state_with_timestamp(TestStep::B).warnings;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "thin wall");
    ASSERT_EQ(f.reports.size(), 6u);
    EXPECT_TRUE(f.reports.back().text.empty());
}

TEST(PrintState, InvalidationStampsAndCancels)
{
    Fixture f;
    {
        std::lock_guard<std::mutex> lock(f.print.state_mutex());
        EXPECT_FALSE(f.print.invalidate_step(TestStep::A));
        EXPECT_FALSE(f.print.invalidate_all_steps());
    }
    EXPECT_EQ(f.cancels, 0);
    f.print.set_started(TestStep::A);
    f.print.set_done(TestStep::A);
    f.print.set_started(TestStep::Export);
    const uint64_t before = f.print.step_state_with_timestamp(TestStep::Export).timestamp;
    {
        std::lock_guard<std::mutex> lock(f.print.state_mutex());
        EXPECT_TRUE(f.print.invalidate_all_steps());
    }
    EXPECT_EQ(f.cancels, 1);
    EXPECT_GT(f.print.step_state_with_timestamp(TestStep::A).timestamp, before);
    EXPECT_EQ(f.print.step_state_with_timestamp(TestStep::Export).state, StepState::New);
    EXPECT_EQ(f.print.step_state_with_timestamp(TestStep::B).timestamp, 0u);
}

TEST(PrintState, CancellationAtStepBoundaries)
{
    Fixture f;
    f.print.cancel();
    EXPECT_THROW(f.print.set_started(TestStep::A), CanceledException);
    EXPECT_EQ(f.print.step_state_with_timestamp(TestStep::A).state, StepState::New);
    f.print.restart();
    f.print.set_started(TestStep::A);
    f.print.cancel_internal();
    EXPECT_EQ(f.print.cancel_status(), PrintBase::CANCELED_INTERNAL);
    EXPECT_THROW(f.print.set_done(TestStep::A), CanceledException);
    EXPECT_EQ(f.print.step_state_with_timestamp(TestStep::A).state, StepState::Started);
    EXPECT_STREQ(CanceledException().what(), "Background processing has been canceled");
}

TEST(PrintState, ObjectStepsReportTheObject)
{
    Fixture f;
    TestObject object(&f.print);
    object.set_started(TestStep::B);
    object.active_step_add_warning(Level::CRITICAL, "overhang");
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].flags, PrintBase::SlicingStatus::UPDATE_PRINT_OBJECT_STEP_WARNINGS);
    EXPECT_EQ(f.reports[0].warning_object_id, object.id());
    EXPECT_EQ(f.reports[0].warning_level, 1);
    object.set_done(TestStep::B);
    EXPECT_TRUE(object.is_step_done(TestStep::B));
    EXPECT_FALSE(f.print.is_step_done(TestStep::B));
}

// The invalidating thread holds the mutex; its cancel callback releases it,
// waits for the worker and takes it again. The worker, blocked in
// set_started, meets the cancellation and unwinds.
TEST(PrintState, CancelCallbackUnblocksWaitingWorker)
{
    TestPrint print;
    TestObject object(&print);
    object.set_started(TestStep::A);
    std::atomic<bool> worker_canceled{ false };
    std::atomic<bool> worker_waiting{ false };
    std::thread worker;
    print.set_cancel_callback([&] {
        print.cancel_internal();
        print.state_mutex().unlock();
        worker.join();
        print.state_mutex().lock();
    });
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        worker = std::thread([&] {
            worker_waiting = true;
            try {
                object.set_started(TestStep::B);
            } catch (const CanceledException &) {
                worker_canceled = true;
            }
        });
        while (!worker_waiting)
            std::this_thread::yield();
        EXPECT_TRUE(object.invalidate_step(TestStep::A));
    }
    EXPECT_TRUE(worker_canceled);
    EXPECT_EQ(object.step_state_with_timestamp(TestStep::B).state, StepState::New);
}

TEST(PrintExceptions, SlicingErrorAndRoundedPoints)
{
    const SlicingError plain("no layers");
    EXPECT_EQ(plain.object_id(), 0u);
    const SlicingError copy = SlicingError("empty object", 42);
    EXPECT_EQ(copy.object_id(), 42u);
    EXPECT_STREQ(copy.what(), "empty object");
    EXPECT_EQ(Point::rounded_from(0.5, -0.5), Point(1, -1));
    EXPECT_EQ(Point::rounded_from(1.4999, -1.4999), Point(1, -1));
    EXPECT_EQ(Point::rounded_from(2.5, -2.5), Point(3, -3));
    const StringObjectException none;
    EXPECT_TRUE(none.message.empty());
    EXPECT_EQ(none.object, nullptr);
}
