// Scalar option values: one value of a fixed type per option.
#pragma once

#include "config/ConfigOption.hpp"
#include "config/OptionHash.hpp"
#include "geometry/Point.hpp"

#include <string>
#include <utility>

namespace Zintra {

template<class T> class ConfigOptionSingle : public ConfigOption
{
public:
    T value{};

    ConfigOptionSingle() = default;
    explicit ConfigOptionSingle(T v) : value(std::move(v)) {}

    void set(const ConfigOption *rhs) override
    {
        if (rhs->type() != this->type())
            throw ConfigurationError("ConfigOptionSingle: Assigning an incompatible type");
        if (rhs != this)
            value = static_cast<const ConfigOptionSingle<T> *>(rhs)->value;
    }

    bool equals(const ConfigOption &rhs) const override
    {
        if (rhs.type() != this->type())
            throw ConfigurationError("ConfigOptionSingle: Comparing incompatible types");
        return static_cast<const ConfigOptionSingle<T> &>(rhs).value == value;
    }

    uint64_t hash() const override { return option_value_hash(value); }
};

class ConfigOptionFloat : public ConfigOptionSingle<double>
{
public:
    ConfigOptionFloat() = default;
    explicit ConfigOptionFloat(double v) : ConfigOptionSingle<double>(v) {}

    int                   type() const override { return coFloat; }
    double                getFloat() const override { return value; }
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionFloat>(*this); }
};

class ConfigOptionPercent : public ConfigOptionFloat
{
public:
    ConfigOptionPercent() = default;
    explicit ConfigOptionPercent(double v) : ConfigOptionFloat(v) {}

    int                   type() const override { return coPercent; }
    std::string           serialize() const override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionPercent>(*this); }
};

class ConfigOptionFloatOrPercent : public ConfigOptionPercent
{
public:
    bool percent = false;

    ConfigOptionFloatOrPercent() = default;
    ConfigOptionFloatOrPercent(double v, bool is_percent) : ConfigOptionPercent(v), percent(is_percent) {}

    int                   type() const override { return coFloatOrPercent; }
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionFloatOrPercent>(*this); }
    void                  set(const ConfigOption *rhs) override;
    bool                  equals(const ConfigOption &rhs) const override;
    uint64_t              hash() const override;
    // The absolute value: a percentage is taken of ratio_over.
    double get_abs_value(double ratio_over) const { return percent ? value * ratio_over / 100. : value; }
};

class ConfigOptionInt : public ConfigOptionSingle<int>
{
public:
    ConfigOptionInt() = default;
    explicit ConfigOptionInt(int v) : ConfigOptionSingle<int>(v) {}

    int                   type() const override { return coInt; }
    int                   getInt() const override { return value; }
    void                  setInt(int v) override { value = v; }
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionInt>(*this); }
};

class ConfigOptionBool : public ConfigOptionSingle<bool>
{
public:
    ConfigOptionBool() = default;
    explicit ConfigOptionBool(bool v) : ConfigOptionSingle<bool>(v) {}

    int                   type() const override { return coBool; }
    bool                  getBool() const override { return value; }
    std::string           serialize() const override { return value ? "1" : "0"; }
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionBool>(*this); }
};

class ConfigOptionString : public ConfigOptionSingle<std::string>
{
public:
    ConfigOptionString() = default;
    explicit ConfigOptionString(const std::string &v) : ConfigOptionSingle<std::string>(v) {}
    explicit ConfigOptionString(std::string &&v) : ConfigOptionSingle<std::string>(std::move(v)) {}

    int                   type() const override { return coString; }
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionString>(*this); }
};

class ConfigOptionPoint : public ConfigOptionSingle<Vec2d>
{
public:
    ConfigOptionPoint() : ConfigOptionSingle<Vec2d>(Vec2d::Zero()) {}
    explicit ConfigOptionPoint(const Vec2d &v) : ConfigOptionSingle<Vec2d>(v) {}

    int                   type() const override { return coPoint; }
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionPoint>(*this); }
};

class ConfigOptionPoint3 : public ConfigOptionSingle<Vec3d>
{
public:
    ConfigOptionPoint3() : ConfigOptionSingle<Vec3d>(Vec3d::Zero()) {}
    explicit ConfigOptionPoint3(const Vec3d &v) : ConfigOptionSingle<Vec3d>(v) {}

    int                   type() const override { return coPoint3; }
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionPoint3>(*this); }
};

} // namespace Zintra
