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

// Configuration errors: an invalid value, type or combination of settings.
ZINTRA_DECLARE_EXCEPTION(ConfigurationError, RuntimeError);
ZINTRA_DECLARE_EXCEPTION(BadOptionTypeException, ConfigurationError);
ZINTRA_DECLARE_EXCEPTION(BadOptionValueException, ConfigurationError);

// A key that no definition table knows, or that a container cannot create.
class UnknownOptionException : public ConfigurationError
{
public:
    explicit UnknownOptionException(const std::string &opt_key)
        : ConfigurationError("Unknown option exception: " + opt_key) {}
};

// A container without option definitions was asked to create or resolve an option.
class NoDefinitionException : public ConfigurationError
{
public:
    explicit NoDefinitionException(const std::string &opt_key)
        : ConfigurationError("No definition exception: " + opt_key) {}
};

} // namespace Zintra
