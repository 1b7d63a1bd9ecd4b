// Registers the option classes and their base-to-derived relations with
// cereal for the binary archives that snapshots use.
#include "config/ConfigSerialization.hpp"

#include <cereal/archives/binary.hpp>

CEREAL_REGISTER_TYPE(Zintra::ConfigOptionFloat)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionPercent)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionFloatOrPercent)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionInt)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionEnumGeneric)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionBool)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionString)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionPoint)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionPoint3)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionFloatsTempl<0>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionFloatsTempl<1>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionPercentsTempl<0>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionPercentsTempl<1>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionIntsTempl<0>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionIntsTempl<1>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionBoolsTempl<0>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionBoolsTempl<1>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionFloatsOrPercentsTempl<0>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionFloatsOrPercentsTempl<1>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionEnumsGenericTempl<0>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionEnumsGenericTempl<1>)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionStrings)
CEREAL_REGISTER_TYPE(Zintra::ConfigOptionPoints)
CEREAL_REGISTER_TYPE(Zintra::DynamicConfig)
CEREAL_REGISTER_TYPE(Zintra::DynamicPrintConfig)

CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionSingle<int>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionSingle<double>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionSingle<Zintra::Vec2d>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionSingle<Zintra::Vec3d>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionSingle<std::string>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionSingle<bool>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOption, Zintra::ConfigOptionVectorBase)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionSingle<int>, Zintra::ConfigOptionInt)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionSingle<double>, Zintra::ConfigOptionFloat)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionSingle<Zintra::Vec2d>, Zintra::ConfigOptionPoint)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionSingle<Zintra::Vec3d>, Zintra::ConfigOptionPoint3)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionSingle<std::string>, Zintra::ConfigOptionString)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionSingle<bool>, Zintra::ConfigOptionBool)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionFloat, Zintra::ConfigOptionPercent)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionPercent, Zintra::ConfigOptionFloatOrPercent)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionInt, Zintra::ConfigOptionEnumGeneric)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVectorBase, Zintra::ConfigOptionVector<unsigned char>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVectorBase, Zintra::ConfigOptionVector<int>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVectorBase, Zintra::ConfigOptionVector<double>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVectorBase, Zintra::ConfigOptionVector<Zintra::Vec2d>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVectorBase, Zintra::ConfigOptionVector<std::string>)
// Without this relation no chain leads from ConfigOption to the float-or-percent
// lists, and writing one through an option pointer fails at run time.
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVectorBase, Zintra::ConfigOptionVector<Zintra::FloatOrPercent>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<unsigned char>, Zintra::ConfigOptionBoolsTempl<0>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<unsigned char>, Zintra::ConfigOptionBoolsTempl<1>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<int>, Zintra::ConfigOptionIntsTempl<0>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<int>, Zintra::ConfigOptionIntsTempl<1>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionIntsTempl<0>, Zintra::ConfigOptionEnumsGenericTempl<0>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionIntsTempl<0>, Zintra::ConfigOptionEnumsGenericTempl<1>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<double>, Zintra::ConfigOptionFloatsTempl<0>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<double>, Zintra::ConfigOptionFloatsTempl<1>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionFloatsTempl<0>, Zintra::ConfigOptionPercentsTempl<0>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionFloatsTempl<1>, Zintra::ConfigOptionPercentsTempl<1>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<Zintra::FloatOrPercent>, Zintra::ConfigOptionFloatsOrPercentsTempl<0>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<Zintra::FloatOrPercent>, Zintra::ConfigOptionFloatsOrPercentsTempl<1>)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<Zintra::Vec2d>, Zintra::ConfigOptionPoints)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigOptionVector<std::string>, Zintra::ConfigOptionStrings)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::ConfigBase, Zintra::DynamicConfig)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Zintra::DynamicConfig, Zintra::DynamicPrintConfig)

namespace Zintra {

bool register_config_serialization() { return true; }

} // namespace Zintra
