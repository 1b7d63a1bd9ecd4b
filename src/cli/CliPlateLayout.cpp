// The run's plate list: made for the first model, laid out with the
// project's bed size and then given the run's bed shapes.
#include "cli/CliBedChange.hpp"
#include "cli/CliRun.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

int CliRun::change_bed_and_check_downward()
{
    if (const int refused = refuse_options({ "downward_check" }))
        return refused;
    // Runs without a model (help, settings export) need no plates.
    if (m_cli.models.empty())
        return 0;
    CliRunState        &s      = m_state;
    DynamicPrintConfig &config = m_cli.print_config;
    const ConfigOption *timelapse = config.find_option("timelapse_type");
    s.smooth_timelapse = s.enable_timelapse && timelapse && timelapse->getInt() == 1;
    m_plates = std::make_unique<GUI::PartPlateList>(nullptr, &m_cli.models.front(), s.printer_technology);

    const std::vector<Vec2d> printable_area = points_option(config, "printable_area");
    const std::vector<Vec2d> exclude_area   = points_option(config, "bed_exclude_area");
    const double printable_height = config.find_option("printable_height") ? config.opt_float("printable_height") : 0.;
    const BedSize new_size = bed_size_of(printable_area, printable_height);
    BedSize old_size{ s.old_printable_width, s.old_printable_depth, s.old_printable_height };
    if (old_size.width == 0)
        old_size.width = new_size.width;
    if (old_size.depth == 0)
        old_size.depth = new_size.depth;
    if (old_size.height == 0)
        old_size.height = new_size.height;
    s.new_bed_state = decide_bed_change(old_size, new_size, s.is_uvl_3mf, s.old_bed_exclude_area, exclude_area);

    BOOST_LOG_TRIVIAL(info) << boost::format("translate_old %1%, shrink_to_new_bed %2%, old bed size {%3%, %4%, %5%}") %
                                   s.translate_old_project % s.new_bed_state % old_size.width % old_size.depth % old_size.height;
    if (s.translate_old_project) {
        const float width = float(old_size.width) + 1.25f;
        const float depth = float(old_size.depth) + 1.25f;
        BOOST_LOG_TRIVIAL(info) << boost::format("translate old 3mf, switch to older bed size,{%1%, %2%, %3%}") % width % depth %
                                       old_size.height;
        m_plates->reset_size(int(width), int(depth), old_size.height, false, false);
    } else {
        m_plates->reset_size(old_size.width, old_size.depth, old_size.height, false, false);
    }
    const auto clearance = [&](const char *key) { return config.find_option(key) ? float(config.opt_float(key)) : 0.f; };
    m_plates->set_shapes(printable_area, exclude_area, std::string(), clearance("extruder_clearance_height_to_lid"),
                         clearance("extruder_clearance_height_to_rod"));
    return 0;
}

} // namespace Zintra
