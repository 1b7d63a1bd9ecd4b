// The status reports the command line keeps while a plate is sliced.
#include "cli/SlicingReport.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace Zintra {
namespace {

PrintBase::SlicingStatus report(int warning_step, const std::string &text)
{
    PrintBase::SlicingStatus status;
    status.warning_step = warning_step;
    status.text         = text;
    return status;
}

TEST(SlicingReport, KeepsWarningsInOrderUntilTaken)
{
    take_slicing_warnings();
    default_status_callback(report(-1, "progress"));
    default_status_callback(report(2, "first"));
    default_status_callback(report(0, "second"));
    const std::vector<PrintBase::SlicingStatus> kept = take_slicing_warnings();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].text, "first");
    EXPECT_EQ(kept[1].text, "second");
    EXPECT_TRUE(take_slicing_warnings().empty());
}

TEST(SlicingReport, ReportsFromManyThreadsAreAllKept)
{
    take_slicing_warnings();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                default_status_callback(report(1, "warning"));
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(take_slicing_warnings().size(), 8u * 500u);
}

} // namespace
} // namespace Zintra
