#include "cli/CliBedChange.hpp"

#include "config/ConfigOptionLists.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

std::vector<Vec2d> points_option(const ConfigBase &config, const std::string &key)
{
    const auto *points = dynamic_cast<const ConfigOptionPoints *>(config.find_option(key));
    return points ? points->values : std::vector<Vec2d>();
}

BedSize bed_size_of(const std::vector<Vec2d> &outline, double height)
{
    BedSize size;
    if (outline.size() >= 3) {
        size.width = int(outline[2].x() - outline[0].x());
        size.depth = int(outline[2].y() - outline[0].y());
    }
    size.height = int(height);
    return size;
}

int decide_bed_change(const BedSize &old_size, const BedSize &new_size, bool is_uvl_3mf,
                      const std::vector<Vec2d> &old_exclude_area, const std::vector<Vec2d> &new_exclude_area)
{
    if (!is_uvl_3mf || old_size.width < 1 || old_size.depth < 1 || old_size.height < 1)
        return 0;
    const auto sizes = [&](const char *text) {
        return boost::format(text) % old_size.width % old_size.depth % old_size.height % new_size.width % new_size.depth %
               new_size.height;
    };
    if (new_size.width < old_size.width || new_size.depth < old_size.depth || new_size.height < old_size.height) {
        BOOST_LOG_TRIVIAL(error) << sizes("old printable size {%1%, %2%, %3%} is larger than new printable size {%4%, %5%, %6%}, "
                                          "the object size should be limited");
        return 2;
    }
    if (old_size.width >= new_size.width && old_size.depth >= new_size.depth) {
        if (!new_exclude_area.empty() && new_exclude_area != old_exclude_area) {
            BOOST_LOG_TRIVIAL(info) << sizes("old printable size {%1%, %2%, %3%}, new printable size {%4%, %5%, %6%}, "
                                             "exclude_area different, need to shrink");
            return 2;
        }
        BOOST_LOG_TRIVIAL(info) << sizes("old printable size {%1%, %2%, %3%}, new printable size {%4%, %5%, %6%}, "
                                         "extract the same, no need shrink");
        return 0;
    }
    BOOST_LOG_TRIVIAL(info) << sizes("old printable size {%1%, %2%, %3%} is smaller than new printable size {%4%, %5%, %6%}, "
                                     "need to center the model");
    return 1;
}

} // namespace Zintra
