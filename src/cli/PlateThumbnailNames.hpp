// Forgetting the pictures a project stored for a plate, so that they are
// drawn again after the plate's content changed.
#pragma once

namespace Zintra {

struct PlateData;

// Empties the plate's four picture file names, logging each one emptied.
void clear_loaded_thumbnails(PlateData &plate, int plate_number);

} // namespace Zintra
