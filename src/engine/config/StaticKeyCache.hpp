// Binds the option keys of a static configuration class to its members and
// keeps the instance that holds the definition defaults. One cache per class,
// filled once at start-up and read-only afterwards.
#pragma once

#include "config/Config.hpp"
#include "config/ConfigOptionEnum.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace Zintra {

// Key -> byte distance of the member from the start of the registering object.
using OptionOffsets = std::map<std::string, std::ptrdiff_t>;

// Measured on a live object: offsetof is not valid on classes with a virtual base.
inline void record_option_offset(OptionOffsets &offsets, const char *key, const ConfigOption &member, const void *base)
{
    offsets[key] = reinterpret_cast<const char *>(&member) - static_cast<const char *>(base);
}

template<class T> class StaticKeyCache
{
public:
    OptionOffsets        offsets;
    std::unique_ptr<T>   default_instance;
    // Keys with a definition, in the definition table's (byte-wise) order.
    t_config_option_keys keys;

    bool initialized() const { return !keys.empty(); }

    const ConfigOption *find(const T *object, const std::string &key) const
    {
        auto it = offsets.find(key);
        return it == offsets.end() ? nullptr
                                   : reinterpret_cast<const ConfigOption *>(reinterpret_cast<const char *>(object) + it->second);
    }
    ConfigOption *find(T *object, const std::string &key) const
    {
        return const_cast<ConfigOption *>(find(static_cast<const T *>(object), key));
    }

    // Registers the members of a fresh instance and gives them the defaults.
    void build(const ConfigOptionDefTable &defs)
    {
        if (initialized())
            return;
        default_instance.reset(new T(0));
        default_instance->register_option_members(offsets, default_instance.get());
        bind_defaults(defs);
    }

private:
    void bind_defaults(const ConfigOptionDefTable &defs)
    {
        keys.clear();
        keys.reserve(offsets.size());
        for (const auto &[key, def] : defs.options) {
            if (offsets.find(key) == offsets.end())
                continue;
            keys.push_back(key);
            ConfigOption *member = find(default_instance.get(), key);
            // Enumeration lists name their entries through the definition's keys.
            if (auto *enums = dynamic_cast<ConfigOptionEnumsGeneric *>(member); enums != nullptr)
                enums->keys_map = def.enum_keys_map;
            if (def.default_value)
                member->set(def.default_value.get());
        }
    }
};

} // namespace Zintra
