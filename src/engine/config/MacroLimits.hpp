// Bounds of one run of the macro language. Templates and conditions arrive
// with presets and projects of any origin, so a run may neither exhaust the
// stack nor the memory; each bound ends the run with a template error.
#pragma once

#include <cstddef>

namespace Zintra::client {

// Nested expressions, conditionals and if blocks; far above any real
// template, far below what the stack of a worker thread holds.
inline constexpr int max_nesting_depth = 256;

// Longest string value a template may build.
inline constexpr std::size_t max_string_length = std::size_t(4) << 20;

// Most elements a template may put into one list.
inline constexpr std::size_t max_list_length = std::size_t(1) << 20;

// Bytes of variable text a run may copy and of list elements it may create,
// summed over the run: bounds both the memory and the time of a run.
inline constexpr std::size_t max_bytes_per_run = std::size_t(64) << 20;

} // namespace Zintra::client
