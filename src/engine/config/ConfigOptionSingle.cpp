#include "config/ConfigOptionSingle.hpp"

#include "config/ConfigText.hpp"

namespace Zintra {

std::string ConfigOptionFloat::serialize() const { return float_to_string_decimal_point(value); }

bool ConfigOptionFloat::deserialize(const std::string &text, bool /* append */) { return read_number(text, value); }

std::string ConfigOptionPercent::serialize() const { return float_to_string_decimal_point(value) + "%"; }

std::string ConfigOptionFloatOrPercent::serialize() const
{
    std::string out = float_to_string_decimal_point(value);
    if (percent)
        out += '%';
    return out;
}

bool ConfigOptionFloatOrPercent::deserialize(const std::string &text, bool /* append */)
{
    percent = text.find('%') != std::string::npos;
    return read_number(text, value);
}

void ConfigOptionFloatOrPercent::set(const ConfigOption *rhs)
{
    if (rhs->type() != this->type())
        throw ConfigurationError("ConfigOptionFloatOrPercent: Assigning an incompatible type");
    const auto *other = static_cast<const ConfigOptionFloatOrPercent *>(rhs);
    value   = other->value;
    percent = other->percent;
}

bool ConfigOptionFloatOrPercent::equals(const ConfigOption &rhs) const
{
    if (rhs.type() != this->type())
        throw ConfigurationError("ConfigOptionFloatOrPercent: Comparing incompatible types");
    const auto &other = static_cast<const ConfigOptionFloatOrPercent &>(rhs);
    return value == other.value && percent == other.percent;
}

uint64_t ConfigOptionFloatOrPercent::hash() const
{
    const uint64_t h = option_value_hash(value);
    return percent ? h ^ percent_hash_flag : h;
}

std::string ConfigOptionInt::serialize() const { return std::to_string(value); }

bool ConfigOptionInt::deserialize(const std::string &text, bool /* append */) { return read_number(text, value); }

bool ConfigOptionBool::deserialize(const std::string &text, bool /* append */)
{
    if (text == "1")
        value = true;
    else if (text == "0")
        value = false;
    else
        return false;
    return true;
}

std::string ConfigOptionString::serialize() const { return escape_string(value); }

bool ConfigOptionString::deserialize(const std::string &text, bool /* append */) { return unescape_string(text, value); }

std::string ConfigOptionPoint::serialize() const
{
    return float_to_string_decimal_point(value.x()) + "," + float_to_string_decimal_point(value.y());
}

bool ConfigOptionPoint::deserialize(const std::string &text, bool /* append */)
{
    double xy[2];
    if (!read_coordinates(text, xy, 2))
        return false;
    value = Vec2d(xy[0], xy[1]);
    return true;
}

std::string ConfigOptionPoint3::serialize() const
{
    return float_to_string_decimal_point(value.x()) + "," + float_to_string_decimal_point(value.y()) + "," +
           float_to_string_decimal_point(value.z());
}

bool ConfigOptionPoint3::deserialize(const std::string &text, bool /* append */)
{
    double xyz[3];
    if (!read_coordinates(text, xyz, 3))
        return false;
    value = Vec3d(xyz[0], xyz[1], xyz[2]);
    return true;
}

} // namespace Zintra
