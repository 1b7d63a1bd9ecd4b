// The painted-facet text codes of a facet painted whole with one state.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace Zintra {

// Index n is state n: 0 is unpainted (empty), 1 and 2 are "4" and "8", and
// n >= 3 is the upper-case hexadecimal digit of n - 3 followed by "C".
extern const std::array<std::string, 17> facet_state_codes;

// The code of a state; empty, which paints nothing, beyond the table.
const std::string &facet_state_code(std::size_t state);

} // namespace Zintra
