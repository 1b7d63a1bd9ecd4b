// Rules a caller passes to say what the collection selects when presets are
// re-judged against a printer or taken from a loaded file.
#pragma once

#include <cstdint>

namespace Zintra {

// What becomes of the selected preset when it turns out incompatible.
enum class UnselectIfIncompatible : std::uint8_t {
    never                  = 0,
    only_if_was_compatible = 1,
    always                 = 2,
};

// What taking the settings of a loaded file selects.
enum class PresetSelectMode : std::uint8_t {
    // Nothing; an edited preset that already matches is returned as it is.
    reuse_edited = 0,
    // The preset found or made.
    select = 1,
    // Nothing, and the edited preset is not looked at.
    no_select = 2,
};

} // namespace Zintra
