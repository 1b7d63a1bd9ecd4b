// The configuration's own errors: an invalid value, type or combination of
// settings, an unknown key. The roots of the family live on the lowest floor.
#pragma once

#include "platform/Exception.hpp"

#include <string>

namespace Zintra {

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
