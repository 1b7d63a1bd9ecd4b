// The values a load replaced in one preset file, reported to the user.
#pragma once

#include "config/ConfigSubstitution.hpp"
#include "preset/Preset.hpp"

#include <string>

namespace Zintra {

struct PresetSubstitutions
{
    enum class Source : int {
        UserFile     = 0,
        VendorBundle = 1,
        UserAccount  = 2,
        ProjectFile  = 3,
    };

    std::string        preset_name;
    Preset::Type       preset_type = Preset::Type::Invalid;
    Source             source      = Source::UserFile;
    std::string        preset_file;
    ValueSubstitutions substitutions;
};

} // namespace Zintra
