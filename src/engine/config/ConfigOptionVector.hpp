// List option values: an ordered list of elements of one type, with nil entries
// in the nullable lists and entry-by-entry overrides between lists.
#pragma once

#include "config/ConfigOptionSingle.hpp"
#include "config/ConfigText.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Zintra {

// One element of a float-or-percent list.
struct FloatOrPercent
{
    double value   = 0.;
    bool   percent = false;

    bool operator==(const FloatOrPercent &rhs) const { return value == rhs.value && percent == rhs.percent; }
};

inline uint64_t option_value_hash(const FloatOrPercent &v)
{
    const uint64_t h = option_value_hash(v.value);
    return v.percent ? h ^ percent_hash_flag : h;
}

class ConfigOptionVectorBase : public ConfigOption
{
public:
    using ConfigOption::is_nil;
    using ConfigOption::set;

    virtual std::vector<std::string> values_as_strings() const = 0;
    // Rebuilds the list from the first element (or value) of each option.
    virtual void                     set(const std::vector<const ConfigOption *> &rhs) = 0;
    virtual void                     set_at(const ConfigOption *rhs, size_t i, size_t j) = 0;
    virtual void                     resize(size_t n, const ConfigOption *opt_default = nullptr) = 0;
    virtual void                     clear() = 0;
    virtual size_t                   size() const = 0;
    virtual bool                     empty() const = 0;
    virtual bool                     is_nil(size_t idx) const = 0;
};

// True when every entry is the nil marker (so also for an empty list).
inline bool all_entries_nil(const ConfigOptionVectorBase &list)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (!list.is_nil(i))
            return false;
    return true;
}

// The element a scalar option of the list's element type contributes.
inline double         scalar_element(const ConfigOption *opt, double *) { return static_cast<const ConfigOptionSingle<double> *>(opt)->value; }
inline int            scalar_element(const ConfigOption *opt, int *) { return opt->getInt(); }
inline unsigned char  scalar_element(const ConfigOption *opt, unsigned char *) { return opt->getBool() ? 1 : 0; }
inline std::string    scalar_element(const ConfigOption *opt, std::string *) { return static_cast<const ConfigOptionString *>(opt)->value; }
inline Vec2d          scalar_element(const ConfigOption *opt, Vec2d *) { return static_cast<const ConfigOptionPoint *>(opt)->value; }
inline FloatOrPercent scalar_element(const ConfigOption *opt, FloatOrPercent *)
{
    const auto *fp = static_cast<const ConfigOptionFloatOrPercent *>(opt);
    return {fp->value, fp->percent};
}

template<class T> class ConfigOptionVector : public ConfigOptionVectorBase
{
public:
    std::vector<T> values;

    ConfigOptionVector() = default;
    explicit ConfigOptionVector(std::vector<T> v) : values(std::move(v)) {}

    using ConfigOptionVectorBase::set;

    void set(const ConfigOption *rhs) override
    {
        if (rhs->type() != this->type())
            throw ConfigurationError(assign_message());
        if (rhs != this)
            values = static_cast<const ConfigOptionVector<T> *>(rhs)->values;
    }

    void set(const std::vector<const ConfigOption *> &rhs) override
    {
        values.clear();
        values.reserve(rhs.size());
        for (const ConfigOption *opt : rhs) {
            if (opt->type() == this->type()) {
                const auto *other = static_cast<const ConfigOptionVector<T> *>(opt);
                if (other->values.empty())
                    throw ConfigurationError("ConfigOptionVector::set(): Assigning from an empty vector");
                values.push_back(other->values.front());
            } else if (opt->type() + coVectorType == this->type())
                values.push_back(element_of(opt));
            else
                throw ConfigurationError("ConfigOptionVector::set():: Assigning an incompatible type");
        }
    }

    void set_at(const ConfigOption *rhs, size_t i, size_t j) override
    {
        if (i >= values.size()) {
            if (values.empty())
                throw OutOfRange("ConfigOptionVector::set_at(): Growing an empty vector");
            values.resize(i + 1, values.front());
        }
        if (rhs->type() == this->type()) {
            const auto *other = static_cast<const ConfigOptionVector<T> *>(rhs);
            if (other->values.empty())
                throw ConfigurationError("ConfigOptionVector::set_at(): Assigning from an empty vector");
            values[i] = other->get_at(j);
        } else if (rhs->type() + coVectorType == this->type())
            values[i] = element_of(rhs);
        else
            throw ConfigurationError("ConfigOptionVector::set_at(): Assigning an incompatible type");
    }

    // The element at i, or the first element when i is past the end.
    const T &get_at(size_t i) const
    {
        if (i < values.size())
            return values[i];
        if (values.empty())
            throw OutOfRange("ConfigOptionVector::get_at(): Reading from an empty vector");
        return values.front();
    }
    T &get_at(size_t i) { return const_cast<T &>(std::as_const(*this).get_at(i)); }

    void resize(size_t n, const ConfigOption *opt_default = nullptr) override
    {
        if (n <= values.size()) {
            values.resize(n);
            return;
        }
        if (!values.empty()) {
            values.resize(n, values.front());
            return;
        }
        if (opt_default == nullptr)
            throw ConfigurationError("ConfigOptionVector::resize(): No default value provided.");
        if (opt_default->is_vector()) {
            if (opt_default->type() != this->type())
                throw ConfigurationError("ConfigOptionVector::resize(): Extending with an incompatible type.");
            const auto *other = static_cast<const ConfigOptionVector<T> *>(opt_default);
            if (other->values.empty())
                throw OutOfRange("ConfigOptionVector::resize(): Extending with an empty default.");
            values.resize(n, other->values.front());
        } else {
            if (opt_default->type() + coVectorType != this->type())
                throw ConfigurationError("ConfigOptionVector::resize(): Extending with an incompatible type.");
            values.resize(n, element_of(opt_default));
        }
    }

    std::vector<std::string> values_as_strings() const override
    {
        std::vector<std::string> out;
        out.reserve(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            out.push_back(element_text(i));
        return out;
    }

    std::string serialize() const override
    {
        std::string out;
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                out += ',';
            out += element_text(i);
        }
        return out;
    }

    void   clear() override { values.clear(); }
    size_t size() const override { return values.size(); }
    bool   empty() const override { return values.empty(); }

    bool equals(const ConfigOption &rhs) const override
    {
        if (rhs.type() != this->type())
            throw ConfigurationError(equality_message());
        return values_equal(static_cast<const ConfigOptionVector<T> &>(rhs).values);
    }

    uint64_t hash() const override
    {
        uint64_t seed = 0;
        for (const T &v : values)
            seed = hash_combine(seed, option_value_hash(v));
        return seed;
    }

    bool overriden_by(const ConfigOption *rhs) const override
    {
        const auto *other = checked_override_source(rhs, "ConfigOptionVector.overriden_by() applied to different types.");
        if (!rhs->nullable())
            return values != other->values;
        const size_t common = std::min(values.size(), other->values.size());
        for (size_t i = 0; i < common; ++i)
            if (!other->is_nil(i) && !(other->values[i] == values[i]))
                return true;
        for (size_t i = values.size(); i < other->values.size(); ++i)
            if (!other->is_nil(i))
                return true;
        return false;
    }

    bool apply_override(const ConfigOption *rhs) override
    {
        const auto *other = checked_override_source(rhs, "ConfigOptionVector.apply_override() applied to different types.");
        if (!rhs->nullable()) {
            if (values == other->values)
                return false;
            values = other->values;
            return true;
        }
        if (values.empty() || other->values.empty())
            return false;
        const T first = values.front();
        values.resize(other->values.size(), first);
        bool modified = false;
        for (size_t i = 0; i < other->values.size(); ++i) {
            if (other->is_nil(i))
                values[i] = first;
            else {
                values[i] = other->values[i];
                modified  = true;
            }
        }
        return modified;
    }

protected:
    // The text of one element as serialize writes it.
    virtual std::string element_text(size_t i) const = 0;

    // Reads a ","-list item by item; "nil" gives the nil marker in a nullable
    // list. Stops with false at the first item parse() refuses.
    template<class Parse> bool deserialize_items(const std::string &text, bool append, const T &nil, Parse parse)
    {
        if (!append)
            values.clear();
        for (const std::string &item : split_list_items(text, true)) {
            if (item == "nil") {
                if (!this->nullable())
                    throw ConfigurationError("Deserializing nil into a non-nullable object");
                values.push_back(nil);
                continue;
            }
            T v{};
            if (!parse(item, v))
                return false;
            values.push_back(std::move(v));
        }
        return true;
    }

    // Equality of the element lists; the nullable real lists let nil match nil.
    virtual bool        values_equal(const std::vector<T> &rhs) const { return values == rhs; }
    virtual const char *equality_message() const { return "ConfigOptionVector: Comparing incompatible types"; }
    virtual const char *assign_message() const { return "ConfigOptionVector: Assigning an incompatible type"; }

private:
    static T element_of(const ConfigOption *opt) { return scalar_element(opt, static_cast<T *>(nullptr)); }

    const ConfigOptionVector<T> *checked_override_source(const ConfigOption *rhs, const char *type_message) const
    {
        if (this->nullable())
            throw ConfigurationError("Cannot override a nullable ConfigOption.");
        if (rhs->type() != this->type())
            throw ConfigurationError(type_message);
        return static_cast<const ConfigOptionVector<T> *>(rhs);
    }
};

} // namespace Zintra
