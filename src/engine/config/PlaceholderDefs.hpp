// Descriptions of the placeholder variables that custom G-code and output
// file-name templates may use, grouped as the G-code editor lists them. They
// carry no values: the macro language receives those under the same keys.
#pragma once

#include "config/ConfigOptionDef.hpp"

#include <map>
#include <string>
#include <vector>

namespace Zintra {

#define ZINTRA_PLACEHOLDER_TABLE(Name) \
    class Name : public ConfigOptionDefTable \
    {                                        \
    public:                                  \
        Name();                              \
    };

// Built by the editor dialog, in this order, each time it opens.
ZINTRA_PLACEHOLDER_TABLE(ReadOnlyStateDefTable)
ZINTRA_PLACEHOLDER_TABLE(ReadWriteStateDefTable)
ZINTRA_PLACEHOLDER_TABLE(SlicingStateDefTable)
ZINTRA_PLACEHOLDER_TABLE(PrintStatisticsDefTable)
ZINTRA_PLACEHOLDER_TABLE(ObjectsInfoDefTable)
ZINTRA_PLACEHOLDER_TABLE(DimensionsDefTable)
ZINTRA_PLACEHOLDER_TABLE(TemperaturesDefTable)
ZINTRA_PLACEHOLDER_TABLE(TimestampsDefTable)
ZINTRA_PLACEHOLDER_TABLE(PresetNamesDefTable)
// The variables only particular templates receive; one start-up instance.
ZINTRA_PLACEHOLDER_TABLE(GcodeSpecificDefTable)

#undef ZINTRA_PLACEHOLDER_TABLE

const GcodeSpecificDefTable &gcode_specific_table();

// Custom G-code option key -> the placeholders only that template receives.
using CustomGcodePlaceholders = std::map<std::string, std::vector<std::string>>;
CustomGcodePlaceholders      make_custom_gcode_placeholders();
const CustomGcodePlaceholders &custom_gcode_placeholders();

} // namespace Zintra
