// The crash log: when the process meets a fatal fault (a bad memory access, an
// illegal instruction, an arithmetic fault) or an exception that nothing
// handles, one human-readable report goes to "<log folder>/log/crash_<local
// time>_<counter>.log" before the default action ends the process. The report
// holds the exception record, the faulting address resolved to module, segment
// and offset, and the call stack.
//
// Linux layer: signal handlers on an alternate stack and std::set_terminate
// take the place of the top-level exception filter. Everything the handler
// does is async-signal-safe in practice: no heap, no stdio, no locks but the
// report lock, no child process; lines are formatted into stack buffers and
// written with write(2).
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Zintra {

// What a fault reports, in the layout of the exception records the report prints.
struct CrashRecord
{
    static constexpr size_t max_parameters = 15;

    uint32_t    code        = 0;
    uint32_t    flags       = 0;
    uint32_t    param_count = 0;
    uint64_t    params[max_parameters]{};
    uint64_t    address       = 0; // instruction address of the fault
    const void *context       = nullptr; // processor context (ucontext_t), or null
    uint32_t    context_flags = 0;
    uint32_t    eflags        = 0;
};

// One walked frame; only address, name, file and line are written.
struct StackFrameRecord
{
    uint64_t    address = 0;
    const char *name    = "Unknown";
    const char *file    = "Unknown file";
    long        line    = -1;
};

class CStackWalker
{
public:
    static constexpr size_t max_frames = 128;

    virtual ~CStackWalker() = default;
    // Writes one finished line of the report.
    virtual void write_line(const char *text, size_t length) = 0;

    // Symbols come from the dynamic loader's tables; nothing to set up here.
    int init_symbols() { return m_symbols_initialized = 1; }
    // Walks the calling thread's stack, starting at the frame of the fault's
    // instruction address when it is found; writes one line per frame.
    size_t walk_stack(uint64_t start_address, StackFrameRecord *frames, size_t capacity);

private:
    int m_symbols_initialized = 0;
};

class CBaseException : public CStackWalker
{
public:
    explicit CBaseException(const CrashRecord &record);
    ~CBaseException() override;
    CBaseException(const CBaseException &)            = delete;
    CBaseException &operator=(const CBaseException &) = delete;

    // The folder under which "log" receives the reports; empty: no file.
    static void set_log_folder(std::string folder);

    void write_line(const char *text, size_t length) override;
    void write_exception_report();

private:
    void write_exception_code(uint32_t code);
    void write_registers();
    void write_call_stack();

    CrashRecord m_record;
    int         m_fd = -1;
};

// The exception code under which a fault signal is reported (access violation,
// stack overflow, illegal instruction, the arithmetic kinds, ...). context is
// the handler's ucontext_t.
uint32_t fault_code_of_signal(int sig, const siginfo_t *info, const void *context);

// Writes the report of a fault unless its code has the top bit clear or is a
// managed-runtime exception; returns 0 so that the default handling follows.
int crash_report_filter(const CrashRecord &record);

// Installs the signal handlers and the terminate handler for the whole process.
void install_crash_handler();

} // namespace Zintra
