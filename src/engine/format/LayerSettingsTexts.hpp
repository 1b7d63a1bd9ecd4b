// The texts of the per-object layer height profiles and layer setting ranges
// that both 3MF packages carry; an object's id is its 1-based position in
// the model. Empty when no object has such data.
#pragma once

#include <string>

namespace Zintra {

class Model;

// "object_id=<id>|<z>;<h>;...\n" per object whose profile has at least four
// numbers and an even count of them, each number in "%f" form.
std::string layer_height_profiles_text(const Model &model);

// XML: "objects" > "object id" > "range min_z max_z" > "option opt_key", one
// element per line, indented by one blank per level below the root.
std::string layer_config_ranges_text(const Model &model);

} // namespace Zintra
