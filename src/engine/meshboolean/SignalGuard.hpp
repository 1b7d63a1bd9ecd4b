// Runs a computation that may fault at the processor level (a bad memory
// access, an arithmetic trap) so that a fault of a listed kind runs a recovery
// instead of ending the process. Signals use the standard numbering: 4 illegal
// instruction, 8 floating-point error, 11 segmentation fault.
//
// Linux layer: process-wide handlers for SIGSEGV, SIGFPE and SIGILL that jump
// back to the innermost guard of the faulting thread. Faults outside a guard,
// of kinds the guard does not list, and stack overflows go on to the handler
// that was installed before (the crash log), whichever was installed first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace Zintra {

// 1 when a fault of the given exception code is one of the listed signals'
// (11: access violation; 4: illegal instruction; 8: float divide by zero,
// overflow, underflow and integer divide by zero), else 0.
int signal_guard_filter(int count, const int *signals, uint32_t exception_code);

// Runs work; when it faults with a kind the list accepts, control leaves the
// work at the fault (its stack objects are not destroyed), the fault is logged
// as an error and recovery runs. Exceptions of the work pass unchanged. An
// empty recovery reached after a fault throws std::bad_function_call.
void call_with_signal_guard(int count, const int *signals, std::function<void()> work,
                            std::function<void()> recovery);

template<size_t N, class Work, class Recovery>
void call_with_signal_guard(const std::array<int, N> &signals, Work &&work, Recovery &&recovery)
{
    call_with_signal_guard(int(N), signals.data(), std::function<void()>(std::forward<Work>(work)),
                           std::function<void()>(std::forward<Recovery>(recovery)));
}

} // namespace Zintra
