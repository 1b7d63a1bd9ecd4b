// Recognises a line of custom G-code that resets the extruder position to
// zero ("G92 E0" and its spellings), as relative extrusion needs per layer.
#pragma once

#include <boost/regex.hpp>

namespace Zintra {

// Perl syntax; "^" and "$" match at every line of the searched text.
extern const boost::regex g92_e0_pattern;

} // namespace Zintra
