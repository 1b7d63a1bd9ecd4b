// Binary snapshots of option values and dynamic configurations (cereal). An
// option held through a ConfigOption pointer is written as its concrete class;
// the relations between the classes are registered once at start-up.
#pragma once

#include "config/Config.hpp"
#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/DynamicPrintConfig.hpp"

#include <cereal/cereal.hpp>
#include <cereal/types/base_class.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

namespace cereal {

template<class Archive> void serialize(Archive &ar, Zintra::Vec2d &v) { ar(v.x(), v.y()); }
template<class Archive> void serialize(Archive &ar, Zintra::Vec3d &v) { ar(v.x(), v.y(), v.z()); }

} // namespace cereal

namespace Zintra {

template<class Archive> void serialize(Archive &ar, FloatOrPercent &v) { ar(v.value, v.percent); }

template<class Archive, class T> void serialize(Archive &ar, ConfigOptionSingle<T> &opt) { ar(opt.value); }
template<class Archive, class T> void serialize(Archive &ar, ConfigOptionVector<T> &opt) { ar(opt.values); }

template<class Archive> void serialize(Archive &ar, ConfigOptionFloat &opt)
{
    ar(cereal::base_class<ConfigOptionSingle<double>>(&opt));
}
template<class Archive> void serialize(Archive &ar, ConfigOptionPercent &opt)
{
    ar(cereal::base_class<ConfigOptionFloat>(&opt));
}
template<class Archive> void serialize(Archive &ar, ConfigOptionFloatOrPercent &opt)
{
    ar(cereal::base_class<ConfigOptionPercent>(&opt), opt.percent);
}
template<class Archive> void serialize(Archive &ar, ConfigOptionInt &opt) { ar(cereal::base_class<ConfigOptionSingle<int>>(&opt)); }
// The key map is not written: a loading configuration takes it from its definitions.
template<class Archive> void serialize(Archive &ar, ConfigOptionEnumGeneric &opt) { ar(cereal::base_class<ConfigOptionInt>(&opt)); }
template<class Archive> void serialize(Archive &ar, ConfigOptionBool &opt) { ar(cereal::base_class<ConfigOptionSingle<bool>>(&opt)); }
template<class Archive> void serialize(Archive &ar, ConfigOptionString &opt)
{
    ar(cereal::base_class<ConfigOptionSingle<std::string>>(&opt));
}
template<class Archive> void serialize(Archive &ar, ConfigOptionPoint &opt) { ar(cereal::base_class<ConfigOptionSingle<Vec2d>>(&opt)); }
template<class Archive> void serialize(Archive &ar, ConfigOptionPoint3 &opt) { ar(cereal::base_class<ConfigOptionSingle<Vec3d>>(&opt)); }

template<class Archive, int N> void serialize(Archive &ar, ConfigOptionFloatsTempl<N> &opt)
{
    ar(cereal::base_class<ConfigOptionVector<double>>(&opt));
}
template<class Archive, int N> void serialize(Archive &ar, ConfigOptionPercentsTempl<N> &opt)
{
    ar(cereal::base_class<ConfigOptionFloatsTempl<N>>(&opt));
}
template<class Archive, int N> void serialize(Archive &ar, ConfigOptionIntsTempl<N> &opt)
{
    ar(cereal::base_class<ConfigOptionVector<int>>(&opt));
}
template<class Archive, int N> void serialize(Archive &ar, ConfigOptionBoolsTempl<N> &opt)
{
    ar(cereal::base_class<ConfigOptionVector<unsigned char>>(&opt));
}
template<class Archive, int N> void serialize(Archive &ar, ConfigOptionFloatsOrPercentsTempl<N> &opt)
{
    ar(cereal::base_class<ConfigOptionVector<FloatOrPercent>>(&opt));
}
template<class Archive, int N> void serialize(Archive &ar, ConfigOptionEnumsGenericTempl<N> &opt)
{
    ar(cereal::base_class<ConfigOptionIntsTempl<0>>(&opt));
}
template<class Archive> void serialize(Archive &ar, ConfigOptionStrings &opt)
{
    ar(cereal::base_class<ConfigOptionVector<std::string>>(&opt));
}
template<class Archive> void serialize(Archive &ar, ConfigOptionPoints &opt)
{
    ar(cereal::base_class<ConfigOptionVector<Vec2d>>(&opt));
}

// Also serves DynamicPrintConfig, which adds no data.
template<class Archive> void DynamicConfig::serialize(Archive &ar)
{
    ar(options);
    if constexpr (Archive::is_loading::value) {
        const ConfigOptionDefTable *defs = definitions();
        for (auto &[key, opt] : options) {
            const ConfigOptionDef *def = defs != nullptr ? defs->find(key) : nullptr;
            const t_config_enum_values *keys_map = def != nullptr ? def->enum_keys_map : nullptr;
            if (auto *single = dynamic_cast<ConfigOptionEnumGeneric *>(opt.get()))
                single->keys_map = keys_map;
            else if (auto *list = dynamic_cast<ConfigOptionEnumsGeneric *>(opt.get()))
                list->keys_map = keys_map;
            else if (auto *nullable_list = dynamic_cast<ConfigOptionEnumsGenericNullable *>(opt.get()))
                nullable_list->keys_map = keys_map;
        }
    }
}

// Referenced from the start-up tables so that the linker keeps the unit that
// registers the relations, also when it links the engine as a static library.
bool register_config_serialization();

} // namespace Zintra
