// The marker in front of the shown name of a preset with unsaved changes.
// " (modified)" from load on; a language load replaces it with the
// translated "* ". Written on the window thread only, while a language loads.
#pragma once

#include <string>

namespace Zintra {

const std::string &preset_suffix_modified();
void set_preset_suffix_modified(std::string marker);

// The name without a leading marker; unchanged when it does not begin with it.
std::string strip_modified_suffix(const std::string &name);

} // namespace Zintra
