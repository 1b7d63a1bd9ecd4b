// The concrete list option classes. N = 1 is the nullable form, whose entries
// may be nil: NaN for reals, the largest int for ints, 0xFF for booleans.
#pragma once

#include "config/ConfigOptionVector.hpp"

#include <climits>
#include <cmath>
#include <initializer_list>

namespace Zintra {

// The text of a real element: "nil" for a nil entry of a nullable list; a nil in
// a plain list and an infinite number are refused.
std::string real_element_text(double v, bool nullable, const char *suffix);
// "nil" for a nil entry of a nullable list; a plain list may not hold one.
std::string nil_element_text(bool nullable);

inline constexpr int           nil_int  = INT_MAX;
inline constexpr unsigned char nil_bool = 0xFF;

template<int N> class ConfigOptionFloatsTempl : public ConfigOptionVector<double>
{
public:
    ConfigOptionFloatsTempl() = default;
    explicit ConfigOptionFloatsTempl(std::vector<double> v) : ConfigOptionVector<double>(std::move(v)) {}
    ConfigOptionFloatsTempl(std::initializer_list<double> il) : ConfigOptionVector<double>(std::vector<double>(il)) {}

    static double nil_value() { return std::numeric_limits<double>::quiet_NaN(); }

    int                   type() const override { return coFloats; }
    bool                  nullable() const override { return N == 1; }
    bool                  is_nil(size_t i) const override { return std::isnan(values[i]); }
    bool                  is_nil() const override { return all_entries_nil(*this); }
    bool                  deserialize(const std::string &text, bool append = false) override
    {
        return deserialize_items(text, append, nil_value(), [](const std::string &item, double &v) {
            read_number(item, v);
            return true;
        });
    }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionFloatsTempl<N>>(*this); }

protected:
    std::string element_text(size_t i) const override { return real_element_text(values[i], N == 1, ""); }
    bool        values_equal(const std::vector<double> &rhs) const override
    {
        if (N == 0)
            return values == rhs;
        if (values.size() != rhs.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (!(values[i] == rhs[i] || (std::isnan(values[i]) && std::isnan(rhs[i]))))
                return false;
        return true;
    }
    const char *equality_message() const override { return "ConfigOptionFloatsTempl: Comparing incompatible types"; }
};

template<int N> class ConfigOptionPercentsTempl : public ConfigOptionFloatsTempl<N>
{
public:
    using ConfigOptionFloatsTempl<N>::ConfigOptionFloatsTempl;

    int                   type() const override { return coPercents; }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionPercentsTempl<N>>(*this); }

protected:
    std::string element_text(size_t i) const override { return real_element_text(this->values[i], N == 1, "%"); }
};

template<int N> class ConfigOptionIntsTempl : public ConfigOptionVector<int>
{
public:
    ConfigOptionIntsTempl() = default;
    explicit ConfigOptionIntsTempl(std::vector<int> v) : ConfigOptionVector<int>(std::move(v)) {}
    ConfigOptionIntsTempl(std::initializer_list<int> il) : ConfigOptionVector<int>(std::vector<int>(il)) {}

    static int nil_value() { return nil_int; }

    int                   type() const override { return coInts; }
    bool                  nullable() const override { return N == 1; }
    bool                  is_nil(size_t i) const override { return values[i] == nil_int; }
    bool                  is_nil() const override { return all_entries_nil(*this); }
    bool                  deserialize(const std::string &text, bool append = false) override
    {
        return deserialize_items(text, append, nil_int, [](const std::string &item, int &v) {
            read_number(item, v);
            return true;
        });
    }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionIntsTempl<N>>(*this); }

protected:
    std::string element_text(size_t i) const override
    {
        return values[i] == nil_int ? nil_element_text(N == 1) : std::to_string(values[i]);
    }
};

template<int N> class ConfigOptionBoolsTempl : public ConfigOptionVector<unsigned char>
{
public:
    ConfigOptionBoolsTempl() = default;
    explicit ConfigOptionBoolsTempl(std::vector<unsigned char> v) : ConfigOptionVector<unsigned char>(std::move(v)) {}
    ConfigOptionBoolsTempl(std::initializer_list<bool> il)
    {
        for (bool b : il)
            values.push_back(b ? 1 : 0);
    }

    static unsigned char nil_value() { return nil_bool; }

    int                   type() const override { return coBools; }
    bool                  nullable() const override { return N == 1; }
    bool                  is_nil(size_t i) const override { return values[i] == nil_bool; }
    bool                  is_nil() const override { return all_entries_nil(*this); }
    bool                  deserialize(const std::string &text, bool append = false) override
    {
        return deserialize_substituting(text, append, 0) == 0;
    }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionBoolsTempl<N>>(*this); }

    // Mode 0 takes only "1" and "0"; modes 1 and 2 substitute items that look
    // like an enumeration name: true in mode 2 or for "enabled"/"on", false
    // otherwise. Returns 0 loaded, 1 loaded with substitutions, 2 failed.
    int deserialize_substituting(const std::string &text, bool append, int mode)
    {
        bool substituted = false;
        const bool ok = deserialize_items(text, append, nil_bool, [&](const std::string &item, unsigned char &v) {
            if (item == "1" || item == "0") {
                v = item == "1";
                return true;
            }
            if (mode == 0 || !is_enum_like_text(item))
                return false;
            v           = (mode == 2 || text_reads_as_true(item)) ? 1 : 0;
            substituted = true;
            return true;
        });
        return ok ? (substituted ? 1 : 0) : 2;
    }

protected:
    std::string element_text(size_t i) const override
    {
        return values[i] == nil_bool ? nil_element_text(N == 1) : (values[i] ? "1" : "0");
    }
};

template<int N> class ConfigOptionFloatsOrPercentsTempl : public ConfigOptionVector<FloatOrPercent>
{
public:
    ConfigOptionFloatsOrPercentsTempl() = default;
    explicit ConfigOptionFloatsOrPercentsTempl(std::vector<FloatOrPercent> v) : ConfigOptionVector<FloatOrPercent>(std::move(v)) {}
    ConfigOptionFloatsOrPercentsTempl(std::initializer_list<FloatOrPercent> il)
        : ConfigOptionVector<FloatOrPercent>(std::vector<FloatOrPercent>(il)) {}

    static FloatOrPercent nil_value() { return {std::numeric_limits<double>::quiet_NaN(), false}; }

    int                   type() const override { return coFloatsOrPercents; }
    bool                  nullable() const override { return N == 1; }
    bool                  is_nil(size_t i) const override { return std::isnan(values[i].value); }
    bool                  is_nil() const override { return all_entries_nil(*this); }
    bool                  deserialize(const std::string &text, bool append = false) override
    {
        return deserialize_items(text, append, nil_value(), [](const std::string &item, FloatOrPercent &v) {
            v.percent = item.find('%') != std::string::npos;
            read_number(item, v.value);
            return true;
        });
    }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionFloatsOrPercentsTempl<N>>(*this); }

protected:
    std::string element_text(size_t i) const override
    {
        return real_element_text(values[i].value, N == 1, values[i].percent ? "%" : "");
    }
    bool values_equal(const std::vector<FloatOrPercent> &rhs) const override
    {
        if (N == 0)
            return values == rhs;
        if (values.size() != rhs.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i) {
            const bool both_nil = std::isnan(values[i].value) && std::isnan(rhs[i].value);
            if (!both_nil && !(values[i] == rhs[i]))
                return false;
        }
        return true;
    }
    const char *equality_message() const override
    {
        return "ConfigOptionFloatsOrPercentsTempl: Comparing incompatible types";
    }
};

class ConfigOptionStrings : public ConfigOptionVector<std::string>
{
public:
    ConfigOptionStrings() = default;
    explicit ConfigOptionStrings(std::vector<std::string> v) : ConfigOptionVector<std::string>(std::move(v)) {}
    ConfigOptionStrings(std::initializer_list<std::string> il) : ConfigOptionVector<std::string>(std::vector<std::string>(il)) {}

    using ConfigOptionVectorBase::is_nil;
    int                      type() const override { return coStrings; }
    bool                     is_nil(size_t) const override { return false; }
    std::vector<std::string> values_as_strings() const override { return values; }
    std::string              serialize() const override { return join_quoted_string_list(values); }
    bool                     deserialize(const std::string &text, bool append = false) override
    {
        if (!append)
            values.clear();
        return split_quoted_string_list(text, values);
    }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionStrings>(*this); }

protected:
    std::string element_text(size_t i) const override { return values[i]; }
};

class ConfigOptionPoints : public ConfigOptionVector<Vec2d>
{
public:
    ConfigOptionPoints() = default;
    explicit ConfigOptionPoints(std::vector<Vec2d> v) : ConfigOptionVector<Vec2d>(std::move(v)) {}
    ConfigOptionPoints(std::initializer_list<Vec2d> il) : ConfigOptionVector<Vec2d>(std::vector<Vec2d>(il)) {}

    using ConfigOptionVectorBase::is_nil;
    int                   type() const override { return coPoints; }
    bool                  is_nil(size_t) const override { return false; }
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionPoints>(*this); }

protected:
    std::string element_text(size_t i) const override;
};

using ConfigOptionFloats                 = ConfigOptionFloatsTempl<0>;
using ConfigOptionFloatsNullable         = ConfigOptionFloatsTempl<1>;
using ConfigOptionPercents               = ConfigOptionPercentsTempl<0>;
using ConfigOptionPercentsNullable       = ConfigOptionPercentsTempl<1>;
using ConfigOptionInts                   = ConfigOptionIntsTempl<0>;
using ConfigOptionIntsNullable           = ConfigOptionIntsTempl<1>;
using ConfigOptionBools                  = ConfigOptionBoolsTempl<0>;
using ConfigOptionBoolsNullable          = ConfigOptionBoolsTempl<1>;
using ConfigOptionFloatsOrPercents         = ConfigOptionFloatsOrPercentsTempl<0>;
using ConfigOptionFloatsOrPercentsNullable = ConfigOptionFloatsOrPercentsTempl<1>;

} // namespace Zintra
