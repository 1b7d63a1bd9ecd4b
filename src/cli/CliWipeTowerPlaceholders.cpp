// Room for the wipe tower of multi-filament plates before arranging: the
// tower's position goes into the configuration, a fixed virtual item of its
// size into the fixed list.
#include "cli/CliRun.hpp"
#include "cli/WipeTowerPlacement.hpp"

#include "config/ConfigOptionLists.hpp"
#include "format/project/ProjectPackageRecords.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>

namespace Zintra {

namespace {

constexpr double tower_margin      = 15.;
constexpr int    all_plates_beds   = 36;

double float_or(const DynamicPrintConfig &config, const char *key, double fallback)
{
    const ConfigOption *option = config.find_option(key);
    return option ? option->getFloat() : fallback;
}

bool is_i3(const DynamicPrintConfig &config)
{
    const ConfigOption *structure = config.find_option("printer_structure");
    return structure && structure->getInt() == 2;
}

double list_entry(const DynamicPrintConfig &config, const char *key, int index)
{
    const auto *list = dynamic_cast<const ConfigOptionFloats *>(config.find_option(key));
    if (!list || list->values.empty())
        return 0.;
    return size_t(index) < list->values.size() ? list->values[index] : list->values.front();
}

void set_list_entry(DynamicPrintConfig &config, const char *key, int index, double value)
{
    auto *list = dynamic_cast<ConfigOptionFloats *>(config.option(key));
    if (!list)
        return;
    if (list->values.size() <= size_t(index))
        list->values.resize(size_t(index) + 1, list->values.empty() ? 0. : list->values.front());
    list->values[index] = value;
}

} // namespace

Vec2d wipe_tower_position_on_plate(Vec2d position, const Vec2d &size, double brim, int plate_width, int plate_depth)
{
    if (position.y() + size.y() + tower_margin + brim > plate_depth) {
        position.y() = plate_depth - size.y() - tower_margin - brim;
        BOOST_LOG_TRIVIAL(info) << boost::format("arrange wipe_tower: exceeds the border, change y to %1%, plate_depth=%2%") % position.y() %
                                       plate_depth;
    }
    if (position.x() + size.x() + tower_margin + brim > plate_width) {
        position.x() = plate_width - size.x() - tower_margin - brim;
        BOOST_LOG_TRIVIAL(info) << boost::format("arrange wipe_tower: exceeds the border, change x to %1%, plate_width=%2%") % position.x() %
                                       plate_width;
    }
    return { std::max(position.x(), tower_margin), std::max(position.y(), tower_margin) };
}

void CliRun::add_plate_wipe_tower_placeholder(int plate_index)
{
    CliRunState        &s      = m_state;
    DynamicPrintConfig &config = m_cli.print_config;
    if (!config.find_option("wipe_tower_x") ||
        !(s.smooth_timelapse || !m_arrange.is_seq_print || m_arrange.selected.size() <= 1))
        return;

    double x = s.duplicate_count == 0 ? list_entry(config, "wipe_tower_x", plate_index) : (is_i3(config) ? 0. : 165.);
    double y = s.duplicate_count == 0 ? list_entry(config, "wipe_tower_y", plate_index) : 250.;
    const double width        = float_or(config, "prime_tower_width", 0.);
    const double angle        = float_or(config, "wipe_tower_rotation_angle", 0.);
    const double prime_volume = float_or(config, "prime_volume", 0.);

    GUI::PartPlate *plate = m_plates->get_plate(plate_index);
    int filaments = plate_index < int(s.plate_data_list.size()) ? int(s.plate_data_list[plate_index]->slice_filaments.size()) : 0;
    if (filaments == 0 || s.need_skip) {
        filaments = int(plate->get_extruders_for_config(false, config).size());
        BOOST_LOG_TRIVIAL(info) << boost::format("arrange: slice filaments info invalid or need_skip, get from partplate: filament_count %1%") %
                                       filaments;
    }
    if (filaments <= 1 && !s.smooth_timelapse) {
        BOOST_LOG_TRIVIAL(warning) << "arrange: not a multi-color object anymore, drop the wipe tower before arrange.";
        return;
    }

    const double layer_height = float_or(config, "layer_height", 0.2);
    const double depth        = plate->estimate_wipe_tower_size(config, width, prime_volume, filaments, false).y();
    double       brim         = 0.;
    if (config.find_option("prime_tower_brim_width")) {
        brim = config.opt_float("prime_tower_brim_width");
        BOOST_LOG_TRIVIAL(info) << boost::format("arrange wipe_tower: wp_brim_width %1%") % brim;
    }
    const int plate_width = m_plates->get_plate_width();
    const int plate_depth = m_plates->get_plate_depth();
    BOOST_LOG_TRIVIAL(info) << boost::format("arrange wipe_tower: x=%1%, y=%2%, width=%3%, depth=%4%, angle=%5%, prime_volume=%6%, "
                                             "filaments_cnt=%7%, layer_height=%8%, plate_width=%9%, plate_depth=%10%") %
                                   x % y % width % depth % angle % prime_volume % filaments % layer_height % plate_width % plate_depth;
    const Vec2d position = wipe_tower_position_on_plate({ x, y }, { width, depth }, brim, plate_width, plate_depth);
    x = position.x();
    y = position.y();
    set_list_entry(config, "wipe_tower_x", plate_index, x);
    set_list_entry(config, "wipe_tower_y", plate_index, y);

    arrangement::ArrangePolygon tower;
    tower.poly.contour.points = { Point(scaled(x - brim), scaled(y - brim)), Point(scaled(x + width + brim), scaled(y - brim)),
                                  Point(scaled(x + width + brim), scaled(y + depth + brim)), Point(scaled(x - brim), scaled(y + depth + brim)) };
    tower.bed_idx       = 0;
    tower.rotation      = angle;
    tower.name          = "WipeTower";
    tower.is_virtual    = true;
    tower.is_wipe_tower = true;
    ++tower.priority;
    m_arrange.unselected.push_back(std::move(tower));
}

void CliRun::add_all_plates_wipe_tower_placeholders()
{
    CliRunState        &s      = m_state;
    DynamicPrintConfig &config = m_cli.print_config;
    if (s.used_filament_ids.empty())
        return;
    const double width = float_or(config, "prime_tower_width", 0.);
    const double x     = std::max(is_i3(config) ? 0. : 165., width + 1.);
    const double y     = std::max(250., width + 1.);
    BOOST_LOG_TRIVIAL(info) << boost::format("prime_tower_width %1% wipe_tower_rotation_angle %2% prime_volume %3%") % width %
                                   float_or(config, "wipe_tower_rotation_angle", 0.) % float_or(config, "prime_volume", 0.);
    const int plate_count = m_plates->get_plate_count();
    for (int bed = 0; bed < all_plates_beds; ++bed) {
        const int plate_index = std::min(bed, plate_count - 1);
        if (bed < plate_count) {
            set_list_entry(config, "wipe_tower_x", plate_index, x);
            set_list_entry(config, "wipe_tower_y", plate_index, y);
        }
        arrangement::ArrangePolygon tower;
        m_plates->get_plate(plate_index)->estimate_wipe_tower_polygon(config, plate_index, tower, int(s.used_filament_ids.size()), true);
        tower.bed_idx = bed;
        m_arrange.unselected.push_back(std::move(tower));
    }
}

} // namespace Zintra
