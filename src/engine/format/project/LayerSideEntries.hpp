// The texts of the per-object layer entries: variable layer-height profiles
// and layer config ranges. Objects are named by their 1-based position in the
// model; every package dialect that carries these entries uses these layouts.
#pragma once

#include <string>

namespace Zintra {

class Model;

// One "object_id=N|h;l;..." line per object whose profile has an even number
// of at least 4 values; empty when no object has one.
std::string layer_height_profiles_text(const Model &model);

// The XML of every object's layer config ranges; empty when no object has any.
std::string layer_config_ranges_text(const Model &model);

} // namespace Zintra
