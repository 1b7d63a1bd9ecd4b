// Reading SVG text into an SvgImage. Handles svg (viewBox, sized width and
// height), g, path, rect, circle, ellipse, line, polyline, polygon and linear
// and radial gradients, with presentation and style attributes inherited down
// the tree. Text, images, `use` and style sheets are ignored.
#pragma once

#include "geometry/SvgImage.hpp"
#include "model/ModelNeighbourRecords.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace Zintra {

inline constexpr std::size_t svg_max_input_size    = 64u << 20;
inline constexpr int         svg_max_element_depth = 256;

// Coordinates come out in `unit` ("px", "pt", "pc", "mm", "cm", "in"; anything
// else is px) with `dpi` pixels per inch. Null when the text is not well-formed
// XML, has no svg root, exceeds the size or nesting limits, or declares entities.
std::unique_ptr<SvgImage> parse_svg(std::string_view text, std::string_view unit, float dpi);
// The same for a file named in UTF-8; null when it cannot be read.
std::unique_ptr<SvgImage> parse_svg_file(const std::string &path, std::string_view unit, float dpi);

// The whole file named in UTF-8, or null when it cannot be opened.
std::unique_ptr<std::string> read_file_to_text(const std::string &path);
// The record's image in millimetres at 96 DPI, parsed from its text on first
// use; the text is read from its path when missing. Null without text and
// path, for an unreadable file or for text the parser refuses.
std::shared_ptr<const SvgImage> get_svg_image(EmbossShapeRecord::SvgFile &file);

} // namespace Zintra
