// Scans of the user's custom G-code (does it change tools, does it set a
// temperature) and small text helpers of the generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zintra {

// Whether the last tool-change command that starts a line (after blanks only)
// selects the expected extruder.
bool custom_gcode_has_tool_change(const std::string &text, const std::string &tool_change_prefix,
                                  unsigned int expected_extruder_id);

// Whether a line sets a temperature through one of the two M codes (or G10
// with an S value when include_g10); the last S value read, else -1.
bool custom_gcode_temperature(const std::string &text, int first_mcode, int second_mcode, bool include_g10,
                              int &temperature);

// Appends "\n" to a non-empty text that does not end with one.
void ensure_trailing_newline(std::string &text);

// Standard Base64 of `count` bytes into out (4 characters per 3 bytes, "="
// padding, not terminated); returns the number of characters written.
size_t base64_encode(char *out, const uint8_t *bytes, size_t count);

} // namespace Zintra
