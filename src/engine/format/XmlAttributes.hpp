// Reading attribute values of XML elements in model files, and the number and
// matrix texts those files hold. Every conversion is independent of the
// locale; malformed numbers read as 0 and never fail.
#pragma once

#include "geometry/Point.hpp"

#include <optional>
#include <string>

namespace Zintra {

// Attribute lists are Expat's: name, value, name, value, ..., null. An absent
// list or one with an odd number of entries counts as empty; the first
// attribute of the name wins.
std::optional<std::string> xml_attribute_text(const char **attributes, const char *name);
// The value inside the list, or null when missing; nothing is copied.
const char *xml_attribute_value(const char **attributes, const char *name);
// Empty when missing.
std::string xml_attribute_string(const char **attributes, const char *name);
// Optional "+" or "-", then decimal digits up to the first other character;
// 0 when missing or without digits; values beyond 32 bits saturate.
int         xml_attribute_int(const char **attributes, const char *name);
// The longest leading number in fixed or scientific notation, with "." as
// decimal point; a leading "-" is accepted, a "+" or blank is not; 0 otherwise.
float       xml_attribute_float(const char **attributes, const char *name);
// True when missing; otherwise an integer as the C library reads it (leading
// blanks and sign allowed), non-zero meaning true.
bool        xml_attribute_bool(const char **attributes, const char *name);

// The C library's reading of a number at the start of a text (leading blanks
// and "+" accepted, 0 when none), always with "." as decimal point.
double c_text_to_double(const std::string &text);
// Saturates beyond 32 bits.
int    c_text_to_int(const std::string &text);

// Twelve numbers separated by single blanks: the three columns of the linear
// part, then the translation. Anything else, or a number that is not finite,
// gives the identity.
Transform3d transform_from_3mf_text(const std::string &text);
// The twelve numbers of a transform in the order transform_from_3mf_text reads.
std::string transform_to_3mf_text(const Transform3d &transform);
// Three numbers separated by single blanks; anything else gives zero.
Vec3d       offset_from_text(const std::string &text);
// Scale of a length unit to millimetres: "micron", "centimeter", "inch",
// "foot", "meter"; any other text 1.
float       unit_factor_from_text(const std::string &unit);

} // namespace Zintra
