#include "platform/ProcessInfo.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace Zintra {
namespace {

TEST(ProcessInfo, ThisProcess)
{
    EXPECT_EQ(current_process_id(), std::uint32_t(::getpid()));
    const std::string name = process_executable_name(0);
    EXPECT_EQ(name, "/test_platform");
    EXPECT_EQ(process_executable_name(current_process_id()), name);
    EXPECT_GT(total_physical_memory(), 0u);
}

TEST(ProcessInfo, ProcessThatCannotBeExaminedGivesEmptyName)
{
    // Process ids never reach this value.
    EXPECT_EQ(process_executable_name(0xFFFFFFF0u), "");
}

TEST(ProcessInfo, MemoryCountersAreConsistent)
{
    const auto counters = process_memory_counters();
    ASSERT_TRUE(counters.has_value());
    EXPECT_GT(counters->working_set, 0u);
    EXPECT_LE(counters->pagefile_usage, counters->peak_pagefile_usage);
    EXPECT_LE(counters->working_set, counters->peak_pagefile_usage);
}

} // namespace
} // namespace Zintra
