// The root of the option value family: one typed setting value with its type
// code, text form, comparison, hashing and override rules.
#pragma once

#include "config/Exception.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace Zintra {

// Type codes of the option classes; a list has its element's code plus coVectorType.
enum ConfigOptionType : int {
    coNone           = 0,
    coFloat          = 1,
    coInt            = 2,
    coString         = 3,
    coPercent        = 4,
    coFloatOrPercent = 5,
    coPoint          = 6,
    coPoint3         = 7,
    coBool           = 8,
    coEnum           = 9,
    coVectorType     = 0x4000,
    coFloats           = coFloat + coVectorType,
    coInts             = coInt + coVectorType,
    coStrings          = coString + coVectorType,
    coPercents         = coPercent + coVectorType,
    coFloatsOrPercents = coFloatOrPercent + coVectorType,
    coPoints           = coPoint + coVectorType,
    coBools            = coBool + coVectorType,
    coEnums            = coEnum + coVectorType,
};

class ConfigOption
{
public:
    virtual ~ConfigOption() = default;

    virtual int                           type() const = 0;
    virtual std::string                   serialize() const = 0;
    virtual bool                          deserialize(const std::string &text, bool append = false) = 0;
    virtual std::unique_ptr<ConfigOption> clone() const = 0;
    // Copies the value of an option of a compatible type.
    virtual void                          set(const ConfigOption *rhs) = 0;

    virtual int getInt() const
    {
        throw BadOptionTypeException("Calling ConfigOption::getInt on a non-int ConfigOption");
    }
    virtual double getFloat() const
    {
        throw BadOptionTypeException("Calling ConfigOption::getFloat on a non-float ConfigOption");
    }
    virtual bool getBool() const
    {
        throw BadOptionTypeException("Calling ConfigOption::getBool on a non-boolean ConfigOption");
    }
    virtual void setInt(int /* value */)
    {
        throw BadOptionTypeException("Calling ConfigOption::setInt on a non-int ConfigOption");
    }

    // Value equality; throws on an incompatible type. operator== forwards here,
    // so only the root declares the operator.
    virtual bool     equals(const ConfigOption &rhs) const = 0;
    bool             operator==(const ConfigOption &rhs) const { return this->equals(rhs); }
    virtual uint64_t hash() const = 0;

    // Lists that may hold nil entries answer true.
    virtual bool nullable() const { return false; }
    virtual bool is_nil() const { return false; }

    // Whether applying rhs as an override would change this option.
    virtual bool overriden_by(const ConfigOption *rhs) const { return !(*this == *rhs); }
    // Takes rhs's value when it differs; returns whether anything was taken.
    virtual bool apply_override(const ConfigOption *rhs)
    {
        if (*this == *rhs)
            return false;
        this->set(rhs);
        return true;
    }

    bool is_scalar() const { return (type() & coVectorType) == 0; }
    bool is_vector() const { return !is_scalar(); }
};

using ConfigOptionUniquePtr = std::unique_ptr<ConfigOption>;

} // namespace Zintra
