#include "config/ConfigOptionLists.hpp"

namespace Zintra {

std::string nil_element_text(bool nullable)
{
    if (!nullable)
        throw ConfigurationError("Serializing NaN");
    return "nil";
}

std::string real_element_text(double v, bool nullable, const char *suffix)
{
    if (std::isinf(v))
        throw ConfigurationError("Serializing invalid number");
    if (std::isnan(v))
        return nil_element_text(nullable);
    return float_to_string_decimal_point(v) + suffix;
}

bool ConfigOptionPoints::deserialize(const std::string &text, bool append)
{
    if (!append)
        values.clear();
    for (const std::string &item : split_list_items(text, false)) {
        Vec2d      point = Vec2d::Zero();
        const auto x_pos = item.find('x');
        read_number(item.substr(0, x_pos), point.x());
        if (x_pos != std::string::npos)
            read_number(item.substr(x_pos + 1, item.find('x', x_pos + 1) - x_pos - 1), point.y());
        values.push_back(point);
    }
    return true;
}

std::string ConfigOptionPoints::element_text(size_t i) const
{
    return float_to_string_decimal_point(values[i].x()) + "x" + float_to_string_decimal_point(values[i].y());
}

} // namespace Zintra
