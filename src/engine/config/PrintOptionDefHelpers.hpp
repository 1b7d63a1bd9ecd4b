// Small helpers shared by the builders of the print option table.
#pragma once

#include "config/ConfigOptionDef.hpp"
#include "config/PrintConfigEnums.hpp"

#include <string>
#include <vector>

namespace Zintra {

// Binds an enumeration option to the key table of T and lists the values it offers.
template<class T>
void set_enum_keys(ConfigOptionDef &def, std::vector<std::string> values, std::vector<std::string> labels = {})
{
    def.enum_keys_map = &ConfigOptionEnum<T>::enum_values_by_key();
    def.enum_values   = std::move(values);
    def.enum_labels   = std::move(labels);
}

// Gives an enumeration option the key table and value lists of another one (copies).
inline void copy_enum_keys(ConfigOptionDef &def, const ConfigOptionDef &from)
{
    def.enum_keys_map = from.enum_keys_map;
    def.enum_values   = from.enum_values;
    def.enum_labels   = from.enum_labels;
}

// A width in millimetres or in percent of the nozzle diameter, up to ten times
// the nozzle; for a plain number above 10 the editor asks whether a percentage
// was meant.
inline void set_nozzle_relative_width(ConfigOptionDef &def)
{
    def.sidetext    = "mm or %";
    def.ratio_over  = "nozzle_diameter";
    def.min         = 0;
    def.max         = 1000;
    def.max_literal = 10.;
}

} // namespace Zintra
