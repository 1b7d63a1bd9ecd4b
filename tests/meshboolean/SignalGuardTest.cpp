#include "config/CrashReport.hpp"
#include "meshboolean/SignalGuard.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using namespace Zintra;

namespace {

constexpr std::array<int, 2> segv_and_fpe{11, 8};

void write_through_null()
{
    volatile int *volatile p = nullptr;
    *p = 1;
}

void divide(int a, int b)
{
    volatile int numerator = a, denominator = b;
    volatile int quotient  = numerator / denominator;
    (void)quotient;
}

} // namespace

TEST(SignalGuard, FilterAcceptsExactlyTheListedFaultKinds)
{
    const int all[] = {11, 4, 8};
    struct Case { uint32_t code; int accepted_by_all; };
    for (const Case c : {Case{0xC0000005, 1}, {0xC000001D, 1}, {0xC000008E, 1}, {0xC0000091, 1}, {0xC0000093, 1},
                         {0xC0000094, 1}, {0xC000008D, 0}, {0xC000008F, 0}, {0xC0000090, 0}, {0xC00000FD, 0}})
        EXPECT_EQ(signal_guard_filter(3, all, c.code), c.accepted_by_all) << std::hex << c.code;
    const int only_fpe[] = {8}, unknown[] = {5, 11};
    EXPECT_EQ(signal_guard_filter(1, only_fpe, 0xC0000005), 0);
    EXPECT_EQ(signal_guard_filter(0, all, 0xC0000005), 0);
    EXPECT_EQ(signal_guard_filter(2, unknown, 0xC0000005), 1);
}

TEST(SignalGuard, AcceptedFaultsRunTheRecoveryOnce)
{
    int recoveries = 0;
    call_with_signal_guard(segv_and_fpe, [] { write_through_null(); }, [&] { ++recoveries; });
    EXPECT_EQ(recoveries, 1);
    call_with_signal_guard(segv_and_fpe, [] { divide(1, 0); }, [&] { ++recoveries; });
    EXPECT_EQ(recoveries, 2);
    // The guard keeps working after a recovery.
    bool ran = false;
    call_with_signal_guard(segv_and_fpe, [&] { ran = true; }, [&] { ++recoveries; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(recoveries, 2);
}

TEST(SignalGuard, ExceptionsAndEmptyCallablesPassThrough)
{
    const std::array<int, 3> all{11, 4, 8};
    EXPECT_THROW(call_with_signal_guard(all, [] { throw std::logic_error("x"); }, [] {}), std::logic_error);
    EXPECT_THROW(call_with_signal_guard(2, segv_and_fpe.data(), {}, [] {}), std::bad_function_call);
    EXPECT_THROW(call_with_signal_guard(2, segv_and_fpe.data(), [] { write_through_null(); }, {}),
                 std::bad_function_call);
}

TEST(SignalGuard, NestedGuardsRestoreTheOuterOne)
{
    int inner = 0, outer = 0;
    call_with_signal_guard(
        segv_and_fpe,
        [&] {
            call_with_signal_guard(segv_and_fpe, [] { write_through_null(); }, [&] { ++inner; });
            write_through_null();
        },
        [&] { ++outer; });
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

TEST(SignalGuardDeathTest, UnlistedFaultsAndFaultsOutsideAGuardEndTheProcess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports an unhandled fault itself";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::array<int, 1> only_fpe{8};
    EXPECT_EXIT(call_with_signal_guard(only_fpe, [] { write_through_null(); }, [] {}),
                testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(
        {
            call_with_signal_guard(segv_and_fpe, [] {}, [] {});
            write_through_null();
        },
        testing::KilledBySignal(SIGSEGV), "");
    // Whatever the order of installation, a fault outside a guard reaches the crash log's handler.
    EXPECT_EXIT(
        {
            call_with_signal_guard(segv_and_fpe, [] {}, [] {});
            install_crash_handler();
            int recoveries = 0;
            call_with_signal_guard(segv_and_fpe, [] { write_through_null(); }, [&] { ++recoveries; });
            if (recoveries != 1)
                std::exit(3);
            write_through_null();
        },
        testing::KilledBySignal(SIGSEGV), "");
}
