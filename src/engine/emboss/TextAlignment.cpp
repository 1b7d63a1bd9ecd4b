#include "emboss/TextAlignment.hpp"

namespace Zintra {

const HorizontalAlignNames horizontal_align_names = [] {
    const HorizontalAlignNames::value_type rows[] = {
        {HorizontalAlign::left, "left"}, {HorizontalAlign::center, "center"}, {HorizontalAlign::right, "right"}};
    return HorizontalAlignNames(std::begin(rows), std::end(rows));
}();

const VerticalAlignNames vertical_align_names = [] {
    const VerticalAlignNames::value_type rows[] = {
        {VerticalAlign::top, "top"}, {VerticalAlign::middle, "middle"}, {VerticalAlign::bottom, "bottom"}};
    return VerticalAlignNames(std::begin(rows), std::end(rows));
}();

} // namespace Zintra
