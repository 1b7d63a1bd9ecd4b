// Object label names and polygon texts for the firmware's object exclusion.
#include "gcode/GCode.hpp"

#include "model/Model.hpp"
#include "print/Print.hpp"

#include <sstream>
#include <string_view>

namespace Zintra {

namespace {

bool is_label_special(char c)
{
    // Control characters would break the label's line in the G-code.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        return true;
    static constexpr std::string_view specials = " !@#$%^&*()=+[]{};:\",'";
    return specials.find(c) != std::string_view::npos;
}

} // namespace

std::string GCode::label_sanitize(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    bool in_run = false;
    for (char c : text) {
        if (is_label_special(c)) {
            if (!in_run)
                result += '_';
            in_run = true;
        } else {
            result += c;
            in_run = false;
        }
    }
    if (!result.empty() && result.front() == '_')
        result.erase(result.begin());
    if (!result.empty() && result.back() == '_')
        result.pop_back();
    return result;
}

std::string GCode::label_name(const PrintObject &object, size_t instance_index)
{
    return label_sanitize(label_sanitize(object.model_object()->name) + "_id_" + std::to_string(object.label_index) +
                          "_copy_" + std::to_string(instance_index));
}

std::string GCode::polygon_to_string(const Polygon &polygon, const Print &print, bool raw)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    auto write_point = [&](const Point &point) {
        if (raw) {
            out << "[" << point.x << "," << point.y << "]";
        } else {
            const Vec2d mm = print.to_plate_space(point);
            out << "[" << mm.x() << "," << mm.y() << "]";
        }
    };
    out << "[";
    for (const Point &point : polygon.points) {
        write_point(point);
        out << ",";
    }
    if (!polygon.points.empty())
        write_point(polygon.points.front());
    out << "]";
    return out.str();
}

} // namespace Zintra
