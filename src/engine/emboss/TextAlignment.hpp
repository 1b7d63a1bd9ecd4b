// Alignment of embossed text and the names under which text styles and
// project files store it. Centre and middle are the defaults.
#pragma once

#include <boost/bimap.hpp>

#include <string>

namespace Zintra {

enum class HorizontalAlign { left = 0, center = 1, right = 2 };
enum class VerticalAlign { top = 0, middle = 1, bottom = 2 };

// Two-way tables: .left answers value -> name, .right name -> value; names
// are compared as exact text.
using HorizontalAlignNames = boost::bimap<HorizontalAlign, std::string>;
using VerticalAlignNames   = boost::bimap<VerticalAlign, std::string>;

extern const HorizontalAlignNames horizontal_align_names;
extern const VerticalAlignNames   vertical_align_names;

} // namespace Zintra
