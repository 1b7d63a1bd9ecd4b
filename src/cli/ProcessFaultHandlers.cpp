#include "cli/ProcessFaultHandlers.hpp"

#include "config/CrashReport.hpp"

#include <cstdlib>
#include <new>

namespace Zintra {

namespace {

// The code a report gives to memory that could not be had.
constexpr uint32_t code_out_of_memory = 0xC0000017;

[[noreturn]] void on_allocation_failure()
{
    CrashRecord record;
    record.code    = code_out_of_memory;
    record.address = reinterpret_cast<uint64_t>(__builtin_return_address(0));
    crash_report_filter(record);
    std::abort();
}

} // namespace

void install_process_fault_handlers()
{
    install_crash_handler();
    std::set_new_handler(on_allocation_failure);
}

} // namespace Zintra
