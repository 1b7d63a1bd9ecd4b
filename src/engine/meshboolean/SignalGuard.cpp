// Signal-guarded calls over POSIX signal handlers and sigsetjmp/siglongjmp.
#include "meshboolean/SignalGuard.hpp"

#include "config/CrashReport.hpp"

#include <boost/log/trivial.hpp>

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace Zintra {

namespace {

constexpr uint32_t code_access_violation     = 0xC0000005;
constexpr uint32_t code_illegal_instruction  = 0xC000001D;
constexpr uint32_t code_float_divide_by_zero = 0xC000008E;
constexpr uint32_t code_float_overflow       = 0xC0000091;
constexpr uint32_t code_float_underflow      = 0xC0000093;
constexpr uint32_t code_integer_divide       = 0xC0000094;

constexpr int guarded_signals[] = {SIGSEGV, SIGFPE, SIGILL};

struct GuardFrame
{
    int         count;
    const int  *signals;
    GuardFrame *outer;
    uint32_t    caught_code = 0;
    sigjmp_buf  jump;
};

thread_local GuardFrame *t_innermost_guard = nullptr;

std::mutex       g_install_mutex;
struct sigaction g_previous_action[NSIG];

void on_guarded_signal(int sig, siginfo_t *info, void *context);

bool is_ours(const struct sigaction &action)
{
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == on_guarded_signal;
}

// Hands the signal to the handler that was there before ours: it becomes the
// process's handler again, and the fault repeats into it when this handler
// returns (a sent signal is raised again). The next guarded call puts ours back.
void pass_on(int sig, siginfo_t *info)
{
    sigaction(sig, &g_previous_action[sig], nullptr);
    if (info->si_code <= 0)
        raise(sig);
}

void on_guarded_signal(int sig, siginfo_t *info, void *context)
{
    GuardFrame *frame = t_innermost_guard;
    if (frame != nullptr) {
        const uint32_t code = fault_code_of_signal(sig, info, context);
        if (signal_guard_filter(frame->count, frame->signals, code) == 1) {
            frame->caught_code = code;
            siglongjmp(frame->jump, 1);
        }
    }
    pass_on(sig, info);
}

// Puts our handler in front of whatever is installed now; what it replaces is
// kept to pass unhandled faults on to.
void install_guard_handlers()
{
    std::lock_guard<std::mutex> lock(g_install_mutex);
    for (int sig : guarded_signals) {
        struct sigaction current{};
        sigaction(sig, nullptr, &current);
        if (is_ours(current))
            continue;
        struct sigaction ours{};
        ours.sa_sigaction = on_guarded_signal;
        ours.sa_flags     = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&ours.sa_mask);
        g_previous_action[sig] = current;
        sigaction(sig, &ours, nullptr);
    }
}

// Restores the outer guard when the work leaves normally or by an exception.
struct InnermostGuardScope
{
    GuardFrame *outer;
    ~InnermostGuardScope() { t_innermost_guard = outer; }
};

} // namespace

int signal_guard_filter(int count, const int *signals, uint32_t exception_code)
{
    int answer = 0;
    for (int i = 0; i < count && answer == 0; ++i) {
        switch (signals[i]) {
        case 11: answer = exception_code == code_access_violation; break;
        case 4: answer = exception_code == code_illegal_instruction; break;
        case 8:
            answer = exception_code == code_float_divide_by_zero || exception_code == code_float_overflow ||
                     exception_code == code_float_underflow || exception_code == code_integer_divide;
            break;
        default: answer = 0;
        }
    }
    return answer;
}

void call_with_signal_guard(int count, const int *signals, std::function<void()> work,
                            std::function<void()> recovery)
{
    install_guard_handlers();
    GuardFrame frame;
    frame.count   = count;
    frame.signals = signals;
    frame.outer   = t_innermost_guard;
    // The signal mask is saved so that a jump out of the handler unblocks the signal.
    if (sigsetjmp(frame.jump, 1) == 0) {
        InnermostGuardScope scope{frame.outer};
        t_innermost_guard = &frame;
        work();
        return;
    }
    t_innermost_guard = frame.outer;
    BOOST_LOG_TRIVIAL(error) << "call_with_signal_guard: recovered from fault 0x" << std::hex << frame.caught_code;
    recovery();
}

} // namespace Zintra
