// Spacing rules taken from the print configuration before nesting: the skirt
// in force, how far items are grown (inflation), clamped to the shrunk bed,
// and the turn that lays elongated items along the y axis.
#pragma once

#include "arrange/ArrangeParams.hpp"
#include "arrange/ArrangePolygon.hpp"

namespace Zintra {

class ConfigBase;

// ("skirt_height" > 0 and "skirt_loops" > 0) or "draft_shield" set; missing options count as unset.
bool  config_has_skirt(const ConfigBase &config);
// "skirt_distance" while a skirt is in force, else 0.
float config_skirt_distance(const ConfigBase &config);

namespace arrangement {

// Grows every selected item by half the spacing, or by its brim (half the
// widest brim when any item has tree supports), never past the bed. Sequential
// printing may raise min_obj_distance to the extruder clearance.
void update_selected_items_inflation(ArrangePolygons &selected, const ConfigBase &config, ArrangeParams &params);
// Inflation of the items that stay in place: virtual regions keep a fixed gap
// (none for calibration regions) and follow the shrunk bed in sequential printing.
void update_items_inflation(ArrangePolygons &unselected, const ConfigBase &config, const ArrangeParams &params);
// Turns each clearly elongated selected item so that its long axis follows y.
void align_items_to_y_axis(ArrangePolygons &selected, const ConfigBase &config, const ArrangeParams &params);

} // namespace arrangement
} // namespace Zintra
