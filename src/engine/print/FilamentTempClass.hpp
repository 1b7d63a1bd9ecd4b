// The temperature classes of filament types: filaments of the high and the
// low class do not print together.
#pragma once

namespace Zintra {

enum FilamentTempClass : int {
    HighTemp          = 0,
    LowTemp           = 1,
    HighLowCompatible = 2,
    Unclassified      = 3,
};

} // namespace Zintra
