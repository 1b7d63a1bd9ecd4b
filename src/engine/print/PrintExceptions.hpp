// How the print reports cancellation, slicing failures and validation problems.
#pragma once

#include "platform/Exception.hpp"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Zintra {

class ObjectBase;

// Thrown when the print notices a cancellation request; unwinds a background run.
class CanceledException : public std::exception
{
public:
    const char *what() const noexcept override { return "Background processing has been canceled"; }
};

// A step that cannot produce its result; object_id names the object concerned, 0 for none.
class SlicingError : public Exception
{
public:
    explicit SlicingError(const std::string &message, uint64_t object_id = 0) : Exception(message), m_object_id(object_id) {}
    uint64_t object_id() const { return m_object_id; }

private:
    uint64_t m_object_id;
};

// Several objects that cannot be printed, reported together in the order they were met.
class SlicingErrors : public Exception
{
public:
    explicit SlicingErrors(std::vector<SlicingError> errors) : Exception("Errors"), m_errors(std::move(errors)) {}
    const std::vector<SlicingError> &errors() const { return m_errors; }

private:
    std::vector<SlicingError> m_errors;
};

// The export cannot go on because of the plate or its settings, such as a malformed setting.
ZINTRA_DECLARE_EXCEPTION(ExportError, CriticalException);

// The result of a print validation: an empty message means no problem.
struct StringObjectException
{
    std::string message;
    // The object concerned, not owned; null for none.
    const ObjectBase *object = nullptr;
    std::string opt_key;
    // Kind of warning for the user interface; 0 when not set.
    int32_t type = 0;
    std::vector<std::string> params;
};

} // namespace Zintra
