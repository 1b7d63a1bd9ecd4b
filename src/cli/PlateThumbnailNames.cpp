#include "cli/PlateThumbnailNames.hpp"

#include "format/project/ProjectPackageRecords.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

void clear_loaded_thumbnails(PlateData &plate, int plate_number)
{
    const std::pair<std::string *, const char *> names[] = {
        { &plate.thumbnail_file, "Plate %1%: clear loaded thumbnail %2%." },
        { &plate.thumbnail_no_light_file, "Plate %1%: clear loaded no_light_thumbnail %2%." },
        { &plate.top_file, "Plate %1%: clear loaded top_thumbnail %2%." },
        { &plate.pick_file, "Plate %1%: clear loaded pick_thumbnail %2%." },
    };
    for (const auto &[name, message] : names)
        if (!name->empty()) {
            BOOST_LOG_TRIVIAL(info) << boost::format(message) % plate_number % *name;
            name->clear();
        }
}

} // namespace Zintra
