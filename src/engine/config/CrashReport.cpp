#include "config/CrashReport.hpp"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace Zintra {

namespace {

// Process-wide state of the crash log: the folder, the file counter, the offset
// of local time from UTC (taken outside the handler, where localtime is safe)
// and the owner of the report lock.
char                  g_log_folder[4096] = {};
std::atomic<uint32_t> g_crash_counter{0};
std::atomic<long>     g_utc_offset{0};
std::atomic<pid_t>    g_report_owner{0};
std::terminate_handler g_previous_terminate = nullptr;

constexpr uint32_t code_access_violation = 0xC0000005;
constexpr uint32_t code_stack_overflow   = 0xC00000FD;
constexpr uint32_t code_cpp_exception    = 0xE06D7363;
constexpr uint32_t code_managed          = 0xE0434352;

// A line assembled without the heap or stdio; it never grows past its buffer.
class Line
{
public:
    Line &text(const char *s)
    {
        while (*s != '\0' && m_length < sizeof(m_buffer))
            m_buffer[m_length++] = *s++;
        return *this;
    }
    Line &hex(uint64_t v, int min_digits = 1, bool upper = false)
    {
        char digits[24];
        int  n = 0;
        do {
            const int d = int(v & 0xF);
            digits[n++] = char(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
            v >>= 4;
        } while (v != 0);
        return digits_reversed(digits, n, min_digits);
    }
    Line &dec(long long v, int min_digits = 1)
    {
        if (v < 0) {
            text("-");
            v = -v;
        }
        char digits[24];
        int  n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        return digits_reversed(digits, n, min_digits);
    }
    const char *data() const { return m_buffer; }
    size_t      size() const { return m_length; }
    // The text as a terminated string (cut to fit).
    const char *c_str()
    {
        m_buffer[m_length < sizeof(m_buffer) ? m_length : sizeof(m_buffer) - 1] = '\0';
        return m_buffer;
    }

private:
    // Appends digits collected least significant first, zero-padded.
    Line &digits_reversed(char *digits, int n, int min_digits)
    {
        for (; n < min_digits; ++n)
            digits[n] = '0';
        while (n > 0 && m_length < sizeof(m_buffer))
            m_buffer[m_length++] = digits[--n];
        return *this;
    }

    char   m_buffer[2048];
    size_t m_length = 0;
};

const char *exception_code_name(uint32_t code)
{
    switch (code) {
    case 0x80000002: return "DATATYPE_MISALIGNMENT";
    case 0x80000003: return "BREAKPOINT";
    case 0x80000004: return "SINGLE_STEP";
    case 0xC0000005: return "ACCESS_VIOLATION";
    case 0xC0000006: return "IN_PAGE_ERROR";
    case 0xC0000008: return "INVALID_HANDLE";
    case 0xC000001D: return "ILLEGAL_INSTRUCTION";
    case 0xC0000025: return "NONCONTINUABLE_EXCEPTION";
    case 0xC0000026: return "INVALID_DISPOSITION";
    case 0xC000008C: return "ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D: return "FLT_DENORMAL_OPERAND";
    case 0xC000008E: return "FLT_DIVIDE_BY_ZERO";
    case 0xC000008F: return "FLT_INEXACT_RESULT";
    case 0xC0000090: return "FLT_INVALID_OPERATION";
    case 0xC0000091: return "FLT_OVERFLOW";
    case 0xC0000092: return "STACK_CHECK";
    case 0xC0000093: return "FLT_UNDERFLOW";
    case 0xC0000094: return "INT_DIVIDE_BY_ZERO";
    case 0xC0000095: return "INT_OVERFLOW";
    case 0xC0000096: return "PRIV_INSTRUCTION";
    case 0xC00000FD: return "STACK_OVERFLOW";
    default: return nullptr;
    }
}

// Module path, load segment (numbered from 1) and offset within it of an
// address; reads only the loader's tables and the mapped program headers.
bool logical_address(uint64_t address, const char *&module, uint64_t &segment, uint64_t &offset)
{
    Dl_info info{};
    if (address == 0 || dladdr(reinterpret_cast<void *>(address), &info) == 0 || info.dli_fbase == nullptr ||
        info.dli_fname == nullptr)
        return false;
    const auto *base   = static_cast<const unsigned char *>(info.dli_fbase);
    const auto *header = reinterpret_cast<const ElfW(Ehdr) *>(base);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
        return false;
    const auto *phdrs   = reinterpret_cast<const ElfW(Phdr) *>(base + header->e_phoff);
    uint64_t    min_vaddr = UINT64_MAX;
    for (int i = 0; i < header->e_phnum; ++i)
        if (phdrs[i].p_type == PT_LOAD && phdrs[i].p_vaddr < min_vaddr)
            min_vaddr = phdrs[i].p_vaddr & ~uint64_t(0xFFF);
    if (min_vaddr == UINT64_MAX)
        return false;
    const uint64_t relative = address - (uint64_t(base) - min_vaddr);
    uint64_t       number   = 0;
    for (int i = 0; i < header->e_phnum; ++i) {
        if (phdrs[i].p_type != PT_LOAD)
            continue;
        ++number;
        const uint64_t size = phdrs[i].p_filesz > phdrs[i].p_memsz ? phdrs[i].p_filesz : phdrs[i].p_memsz;
        if (relative >= phdrs[i].p_vaddr && relative <= phdrs[i].p_vaddr + size) {
            module  = info.dli_fname;
            segment = number;
            offset  = relative - phdrs[i].p_vaddr;
            return true;
        }
    }
    return false;
}

pid_t current_thread_id() { return pid_t(syscall(SYS_gettid)); }

// False when this thread already holds the lock: a fault inside its own report
// must not wait for itself.
bool acquire_report_lock()
{
    const pid_t self = current_thread_id();
    if (g_report_owner.load() == self)
        return false;
    for (pid_t expected = 0; !g_report_owner.compare_exchange_weak(expected, self); expected = 0) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

void release_report_lock() { g_report_owner.store(0); }

void remember_utc_offset()
{
    const time_t now = time(nullptr);
    tm           local{};
    if (localtime_r(&now, &local) != nullptr)
        g_utc_offset.store(local.tm_gmtoff);
}

// "crash_%a_%b_%d_%H_%M_%S_<counter>.log" from the local time, by arithmetic only.
void append_log_file_name(Line &name, time_t now, uint32_t counter)
{
    static const char *const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[]   = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long long t       = (long long)now + g_utc_offset.load();
    long long       days    = t / 86400;
    long long       seconds = t % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const long long weekday = ((days % 7) + 11) % 7; // 1970-01-01 was a Thursday
    const long long z       = days + 719468;
    const long long era     = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe     = z - era * 146097;
    const long long yoe     = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy     = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp      = (5 * doy + 2) / 153;
    const long long day     = doy - (153 * mp + 2) / 5 + 1;
    const long long month   = mp < 10 ? mp + 3 : mp - 9;
    name.text("crash_").text(weekdays[weekday]).text("_").text(months[month - 1]).text("_").dec(day, 2).text("_");
    name.dec(seconds / 3600, 2).text("_").dec(seconds / 60 % 60, 2).text("_").dec(seconds % 60, 2).text("_");
    name.dec(counter).text(".log");
}

} // namespace

uint32_t fault_code_of_signal(int sig, const siginfo_t *info, const void *raw_context)
{
    [[maybe_unused]] const auto *context = static_cast<const ucontext_t *>(raw_context);
    switch (sig) {
    case SIGSEGV: {
#if defined(__x86_64__)
        // A fault just below the stack pointer is the stack running out.
        const uint64_t sp    = uint64_t(context->uc_mcontext.gregs[REG_RSP]);
        const uint64_t fault = uint64_t(info->si_addr);
        if (fault <= sp + 4096 && sp - fault < 65536)
            return code_stack_overflow;
#endif
        return code_access_violation;
    }
    case SIGBUS: return info->si_code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL: return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    default: return code_access_violation;
    }
}

namespace {

void on_fatal_signal(int sig, siginfo_t *info, void *raw_context)
{
    const auto *context = static_cast<const ucontext_t *>(raw_context);
    CrashRecord record;
    record.code    = fault_code_of_signal(sig, info, context);
    record.context = raw_context;
#if defined(__x86_64__)
    record.address       = uint64_t(context->uc_mcontext.gregs[REG_RIP]);
    record.eflags        = uint32_t(context->uc_mcontext.gregs[REG_EFL]);
    record.context_flags = uint32_t(context->uc_flags);
    if (sig == SIGSEGV) {
        // Like an access violation record: 0 read / 1 write, then the address.
        record.param_count = 2;
        record.params[0]   = (context->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
        record.params[1]   = uint64_t(info->si_addr);
    }
#endif
    crash_report_filter(record);
    // The handler was reset to the default on entry: re-raise so the default
    // action ends the process once this handler returns.
    raise(sig);
}

void on_terminate()
{
    CrashRecord record;
    record.code    = code_cpp_exception;
    record.flags   = 1; // not continuable
    record.address = uint64_t(__builtin_return_address(0));
    crash_report_filter(record);
    if (g_previous_terminate != nullptr)
        g_previous_terminate();
    std::abort();
}

} // namespace

size_t CStackWalker::walk_stack(uint64_t start_address, StackFrameRecord *frames, size_t capacity)
{
    init_symbols();
    void     *addresses[max_frames];
    const int count = backtrace(addresses, int(capacity < max_frames ? capacity : max_frames));
    int       first = 0;
    for (int i = 0; start_address != 0 && i < count; ++i)
        if (uint64_t(addresses[i]) == start_address) {
            first = i;
            break;
        }
    size_t walked = 0;
    for (int i = first; i < count; ++i) {
        if (addresses[i] == nullptr)
            continue;
        StackFrameRecord &frame = frames[walked++];
        frame                   = StackFrameRecord{};
        frame.address           = uint64_t(addresses[i]);
        Dl_info info{};
        if (dladdr(addresses[i], &info) != 0 && info.dli_sname != nullptr)
            frame.name = info.dli_sname;
        Line line;
        line.hex(frame.address, 8).text(":").text(frame.name).text(" [").text(frame.file).text("][").dec(frame.line).text("]\n");
        write_line(line.data(), line.size());
    }
    return walked;
}

void CBaseException::set_log_folder(std::string folder)
{
    remember_utc_offset();
    if (folder.size() >= sizeof(g_log_folder))
        folder.clear();
    std::memcpy(g_log_folder, folder.c_str(), folder.size() + 1);
}

CBaseException::CBaseException(const CrashRecord &record) : m_record(record)
{
    const time_t now = time(nullptr);
    if (g_log_folder[0] == '\0')
        return;
    Line folder;
    folder.text(g_log_folder).text("/log");
    struct stat status{};
    if (stat(folder.c_str(), &status) != 0)
        mkdir(folder.c_str(), 0755);
    Line path;
    path.text(folder.c_str()).text("/");
    append_log_file_name(path, now, g_crash_counter.fetch_add(1));
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

CBaseException::~CBaseException()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CBaseException::write_line(const char *text, size_t length)
{
    // Unbuffered: what was written survives a second failure during the report.
    while (m_fd >= 0 && length > 0) {
        const ssize_t written = ::write(m_fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void CBaseException::write_exception_code(uint32_t code)
{
    Line line;
    line.text("Exception Code :").hex(code, 8).text(" ");
    // Codes outside the table have no system message text on this platform.
    if (const char *name = exception_code_name(code))
        line.text(name);
    line.text("\r\n");
    write_line(line.data(), line.size());
}

void CBaseException::write_registers() { write_line("\r\n", 2); }

void CBaseException::write_call_stack()
{
    write_line("Show CallStack:\n", 16);
    StackFrameRecord frames[max_frames];
    const size_t     count = walk_stack(m_record.address, frames, max_frames);
    write_line("\nLogical Address:\n", 18);
    for (size_t i = 0; i < count; ++i) {
        const char *module  = nullptr;
        uint64_t    segment = 0, offset = 0;
        Line        line;
        line.text("0x").hex(frames[i].address, 1, true);
        if (logical_address(frames[i].address, module, segment, offset))
            line.text(" 0x").hex(segment, 1, true).text(":0x").hex(offset, 1, true).text(" ").text(module).text("\n");
        else
            line.text(" Unknown\n");
        write_line(line.data(), line.size());
    }
}

void CBaseException::write_exception_report()
{
    write_line("Exceptions:\r\n", 13);
    write_exception_code(m_record.code);

    Line flags;
    flags.text("Exception Flag :0x").hex(m_record.flags).text(" NumberParameters :").dec(m_record.param_count).text(" \n");
    write_line(flags.data(), flags.size());
    const uint32_t params = m_record.param_count < CrashRecord::max_parameters ? m_record.param_count : CrashRecord::max_parameters;
    for (uint32_t i = 0; i < params; ++i) {
        Line param;
        param.text("Param ").dec(i).text(" :0x").hex(m_record.params[i]).text(" \n");
        write_line(param.data(), param.size());
    }
    Line context;
    context.text("Context :");
    if (m_record.context == nullptr)
        context.text("(nil)");
    else
        context.text("0x").hex(uint64_t(m_record.context));
    context.text(" \n");
    write_line(context.data(), context.size());
    Line context_flags;
    context_flags.text("ContextFlag : 0x").hex(m_record.context_flags).text(", EFlags: 0x").hex(m_record.eflags).text(" \n");
    write_line(context_flags.data(), context_flags.size());

    Line        fault;
    const char *module  = nullptr;
    uint64_t    segment = 0, offset = 0;
    fault.text("Fault address:  0x").hex(m_record.address, 1, true);
    if (logical_address(m_record.address, module, segment, offset))
        fault.text(" 0x").hex(segment, 1, true).text(":0x").hex(offset, 1, true).text(" ").text(module);
    else
        fault.text(" Unknown");
    fault.text("\r\n");
    write_line(fault.data(), fault.size());

    write_registers();
    write_call_stack();
}

int crash_report_filter(const CrashRecord &record)
{
    if ((record.code & 0x80000000u) == 0 || record.code == code_managed)
        return 0;
    if (!acquire_report_lock())
        return 0;
    {
        CBaseException reporter(record);
        reporter.write_exception_report();
    }
    release_report_lock();
    return 0;
}

void install_crash_handler()
{
    // Load the unwinder now: its first use may allocate, which the handler must not.
    void *warm_up[4];
    backtrace(warm_up, 4);
    remember_utc_offset();

    // The handler must run even when the stack has overflowed.
    static constexpr size_t alternate_stack_size = 256 * 1024;
    static char            *alternate_stack      = new char[alternate_stack_size];
    stack_t                 stack{};
    stack.ss_sp   = alternate_stack;
    stack.ss_size = alternate_stack_size;
    sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags     = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        sigaction(sig, &action, nullptr);

    const std::terminate_handler previous = std::set_terminate(on_terminate);
    if (previous != on_terminate)
        g_previous_terminate = previous;
}

} // namespace Zintra
