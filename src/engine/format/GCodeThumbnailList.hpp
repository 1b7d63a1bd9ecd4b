// The "thumbnails" setting: a comma-separated list of "WxH/EXT" entries naming
// the size and encoding of each picture embedded in the G-code.
#pragma once

#include "config/PrintConfigEnums.hpp"
#include "geometry/Point.hpp"

namespace Zintra { class ConfigBase; }

#include <string>
#include <utility>
#include <vector>

namespace Zintra {

struct ThumbnailDefinition
{
    GCodeThumbnailsFormat format = gtfPNG;
    Vec2d                 size   = Vec2d::Zero();
};
using ThumbnailDefinitionsList = std::vector<ThumbnailDefinition>;

// Bit set of the problems found in a list.
enum ThumbnailError : unsigned {
    thumbnail_invalid_value = 1, // an entry does not follow the grammar
    thumbnail_out_of_range  = 2, // a size outside 0 < size < 1000
    thumbnail_invalid_ext   = 4, // an unknown encoding name
};

// Entries that fail are skipped, except an unknown encoding, which keeps the
// entry as PNG; an entry without encoding takes default_ext ("PNG" when empty).
std::pair<ThumbnailDefinitionsList, unsigned> make_and_check_thumbnail_list(const std::string &text,
                                                                          const std::string &default_ext);
// The same for the configuration's "thumbnails" text with the default "PNG";
// an empty list when the option is missing or not a single text.
std::pair<ThumbnailDefinitionsList, unsigned> make_and_check_thumbnail_list(const ConfigBase &config);
// One line per set flag, each starting with a line feed.
std::string thumbnails_error_string(unsigned errors);

} // namespace Zintra
