// The program's exception family. Every failure the engine reports by throwing
// derives from Zintra::Exception, itself a std::runtime_error, so a handler for
// either catches all of them. No class adds data: each carries only its message.
#pragma once

#include <stdexcept>
#include <string>

namespace Zintra {

#define ZINTRA_DECLARE_EXCEPTION(Name, Base)                         \
    class Name : public Base                                         \
    {                                                                \
    public:                                                          \
        explicit Name(const std::string &message) : Base(message) {} \
        explicit Name(const char *message) : Base(message) {}        \
    }

ZINTRA_DECLARE_EXCEPTION(Exception, std::runtime_error);
ZINTRA_DECLARE_EXCEPTION(CriticalException, Exception);
ZINTRA_DECLARE_EXCEPTION(RuntimeError, CriticalException);
ZINTRA_DECLARE_EXCEPTION(LogicError, CriticalException);
ZINTRA_DECLARE_EXCEPTION(InvalidArgument, LogicError);
ZINTRA_DECLARE_EXCEPTION(OutOfRange, LogicError);
ZINTRA_DECLARE_EXCEPTION(IOError, CriticalException);
ZINTRA_DECLARE_EXCEPTION(FileIOError, IOError);
// A processor fault (bad memory access, arithmetic trap) caught inside a
// guarded computation instead of ending the process.
ZINTRA_DECLARE_EXCEPTION(HardCrash, CriticalException);

} // namespace Zintra
