// Names that arrive with presets, projects, received records and printers
// become file names inside one folder; these tests keep them there.
#pragma once

#include <string>

namespace Zintra {

// True for a name that, joined to a folder, would name a place outside it
// (a separator in it, or "." or "..").
bool name_leaves_folder(const std::string &name);

} // namespace Zintra
