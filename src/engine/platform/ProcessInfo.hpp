// Facts about running processes and the machine's memory, read from /proc
// and the system configuration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Zintra {

std::uint32_t current_process_id();

// From the last "/" of the process's executable path on (the "/" included;
// a path whose only "/" is its first character is taken whole); 0 names this
// process. Empty when the process cannot be examined.
std::string process_executable_name(std::uint32_t process_id);

std::uint64_t total_physical_memory();

// Memory use of this process in bytes: resident set as the working set,
// private resident plus swapped-out memory as private bytes, and the virtual
// size with its peak standing for the committed (page-file) use.
struct ProcessMemoryCounters
{
    std::uint64_t working_set;
    std::uint64_t private_bytes;
    std::uint64_t pagefile_usage;
    std::uint64_t peak_pagefile_usage;
};

std::optional<ProcessMemoryCounters> process_memory_counters();

} // namespace Zintra
