#include "preset/PresetModifiedMarker.hpp"

namespace Zintra {

namespace {

std::string s_suffix_modified = " (modified)";

} // namespace

const std::string &preset_suffix_modified() { return s_suffix_modified; }

void set_preset_suffix_modified(std::string marker) { s_suffix_modified = std::move(marker); }

std::string strip_modified_suffix(const std::string &name)
{
    return name.starts_with(s_suffix_modified) ? name.substr(s_suffix_modified.size()) : name;
}

} // namespace Zintra
