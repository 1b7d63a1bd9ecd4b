// Reading the value texts of SVG attributes: numbers, lengths, colours and
// transform lists. Numbers are read without the locale; a number that is not
// finite reads as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Zintra {

// Affine map x' = a x + c y + e, y' = b x + d y + f.
struct SvgAffine
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This map applied after `inner`.
    SvgAffine then_after(const SvgAffine &inner) const;
    void      apply(double x, double y, double &out_x, double &out_y) const;
    // Length scale for stroke widths: square root of the area scale.
    double    mean_scale() const;
};

// Moves `pos` past blanks and commas.
void                  svg_skip_separators(std::string_view text, std::size_t &pos);
// Reads the next number at `pos`, skipping blanks and commas before it.
std::optional<double> svg_next_number(std::string_view text, std::size_t &pos);
// A length in user units (px). `percent_base` turns "%" into units.
double                svg_length(std::string_view text, float dpi, double percent_base);
// Pixels per unit of "px", "pt", "pc", "mm", "cm", "in"; 1 for anything else.
double                svg_unit_in_px(std::string_view unit, float dpi);
// "#rgb", "#rrggbb", "rgb(...)" or a colour name, as 0x00BBGGRR; nothing when
// the text is no colour.
std::optional<std::uint32_t> svg_color(std::string_view text);
// A transform list; an unreadable list gives what was read up to its fault.
SvgAffine             svg_transform(std::string_view text);

std::string_view svg_trim(std::string_view text);

} // namespace Zintra
