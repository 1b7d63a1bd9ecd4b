// Scanning helpers of the OBJ and MTL line parsers: blanks are space and tab,
// numbers are read by the C library in the current (numeric "C") locale.
#pragma once

#include <cerrno>
#include <cstdlib>

namespace Zintra::ObjText {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool ends_or_blank(char c) { return c == 0 || is_blank(c); }

inline const char *skip_blanks(const char *p)
{
    while (is_blank(*p))
        ++p;
    return p;
}

inline bool only_blanks_left(const char *p) { return *skip_blanks(p) == 0; }

// Reads nothing, giving 0, where no number starts.
inline float read_float(const char *&p)
{
    char        *end   = nullptr;
    const double value = std::strtod(p, &end);
    p                  = end;
    return float(value);
}

// False when the number does not fit a long.
inline bool read_long(const char *&p, long &out)
{
    char *end = nullptr;
    errno     = 0;
    out       = std::strtol(p, &end, 10);
    p         = end;
    return errno != ERANGE;
}

} // namespace Zintra::ObjText
