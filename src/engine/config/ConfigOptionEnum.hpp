// Enumerated option values. Every enumeration shares type code 9 and compares
// by integer value; the key texts come from per-enumeration tables (typed
// options) or from the definition's key map (generic options). The storage
// width of a typed enumeration is that of its underlying type: it decides the
// bytes that are stored, compared and hashed.
#pragma once

#include "config/ConfigOptionLists.hpp"
#include "config/PrinterTechnology.hpp"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace Zintra {

// Key text -> value, in byte order of the keys.
using t_config_enum_values = std::map<std::string, int>;
// Key texts by value; a value with several keys holds the last in key order.
using t_config_enum_names = std::vector<std::string>;

t_config_enum_names enum_names_from_keys_map(const t_config_enum_values &keys_map);

template<class T> class ConfigOptionEnum : public ConfigOptionSingle<T>
{
    static_assert(std::is_enum_v<T>);
    using Underlying = std::underlying_type_t<T>;

public:
    ConfigOptionEnum() = default;
    explicit ConfigOptionEnum(T v) : ConfigOptionSingle<T>(v) {}

    int  type() const override { return coEnum; }
    int  getInt() const override { return int(this->value); }
    void setInt(int v) override { this->value = static_cast<T>(static_cast<Underlying>(v)); }

    bool equals(const ConfigOption &rhs) const override
    {
        if (rhs.type() != coEnum)
            throw ConfigurationError("ConfigOptionEnum<T>: Comparing incompatible types");
        return static_cast<Underlying>(rhs.getInt()) == static_cast<Underlying>(this->value);
    }

    void set(const ConfigOption *rhs) override
    {
        if (rhs->type() != coEnum)
            throw ConfigurationError("ConfigOptionEnum<T>: Assigning an incompatible type");
        setInt(rhs->getInt());
    }

    std::string serialize() const override
    {
        const t_config_enum_names &names = enum_keys_by_value();
        const size_t               idx   = size_t(getInt());
        return idx < names.size() ? names[idx] : std::string();
    }

    bool deserialize(const std::string &text, bool /* append */ = false) override
    {
        const t_config_enum_values &keys = enum_values_by_key();
        auto                        it   = keys.find(text);
        if (it == keys.end())
            return false;
        setInt(it->second);
        return true;
    }

    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionEnum<T>>(*this); }

    // The key table of T, defined once per enumeration with the print options.
    static const t_config_enum_values &enum_values_by_key();
    static const t_config_enum_names  &enum_keys_by_value()
    {
        static const t_config_enum_names names = enum_names_from_keys_map(enum_values_by_key());
        return names;
    }
};

template<> const t_config_enum_values &ConfigOptionEnum<PrinterTechnology>::enum_values_by_key();

// An enumeration whose choices come from its definition at run time.
class ConfigOptionEnumGeneric : public ConfigOptionInt
{
public:
    const t_config_enum_values *keys_map = nullptr;

    ConfigOptionEnumGeneric() = default;
    ConfigOptionEnumGeneric(const t_config_enum_values *keys, int v) : ConfigOptionInt(v), keys_map(keys) {}

    int                   type() const override { return coEnum; }
    bool                  equals(const ConfigOption &rhs) const override;
    void                  set(const ConfigOption *rhs) override;
    std::string           serialize() const override;
    bool                  deserialize(const std::string &text, bool append = false) override;
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionEnumGeneric>(*this); }
};

// Every key of keys_map whose value is v, in key order, run together.
std::string enum_keys_of_value(const t_config_enum_values *keys_map, int v);

template<int N> class ConfigOptionEnumsGenericTempl : public ConfigOptionIntsTempl<0>
{
public:
    const t_config_enum_values *keys_map = nullptr;

    ConfigOptionEnumsGenericTempl() = default;
    ConfigOptionEnumsGenericTempl(const t_config_enum_values *keys, std::vector<int> v)
        : ConfigOptionIntsTempl<0>(std::move(v)), keys_map(keys) {}

    int                   type() const override { return coEnums; }
    bool                  nullable() const override { return N == 1; }
    ConfigOptionUniquePtr clone() const override { return std::make_unique<ConfigOptionEnumsGenericTempl<N>>(*this); }

    bool deserialize(const std::string &text, bool append = false) override
    {
        return deserialize_items(text, append, nil_int, [this](const std::string &item, int &v) {
            auto it = keys_map->find(item);
            if (it == keys_map->end())
                return false;
            v = it->second;
            return true;
        });
    }

protected:
    std::string element_text(size_t i) const override
    {
        return values[i] == nil_int ? nil_element_text(N == 1) : enum_keys_of_value(keys_map, values[i]);
    }
    const char *assign_message() const override { return "ConfigOptionEnumGeneric: Assigning an incompatible type"; }
};

using ConfigOptionEnumsGeneric         = ConfigOptionEnumsGenericTempl<0>;
using ConfigOptionEnumsGenericNullable = ConfigOptionEnumsGenericTempl<1>;

} // namespace Zintra
