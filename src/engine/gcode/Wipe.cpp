#include "gcode/Wipe.hpp"

#include "gcode/GCode.hpp"
#include "gcode/GCodeAnnotationTags.hpp"
#include "gcode/GCodeCommentTags.hpp"

#include <algorithm>

namespace Zintra {

double Wipe::speed(const GCode &gcode)
{
    if (gcode.full_config().role_based_wipe_speed.value)
        return gcode.writer().current_feedrate() / 60.;
    return gcode.full_config().get_abs_value("wipe_speed");
}

Polyline Wipe::wipe_polyline(const GCode &gcode) const
{
    Polyline polyline{gcode.last_pos()};
    for (size_t i = 1; i < path.points.size(); ++i)
        polyline.append(path.points[i]);
    return polyline;
}

std::pair<double, double> Wipe::retract_split(const GCode &gcode, bool toolchange) const
{
    const Extruder &extruder = *gcode.writer().extruder();
    const double    total    = toolchange ? extruder.retract_length_toolchange() : extruder.retraction_length();
    if (total <= 1e-4)
        return {0., 0.};
    const double before    = total * extruder.retract_before_wipe();
    const double remaining = total - before;
    if (remaining <= 1e-4)
        return {before, 0.};
    const double wipe_distance = gcode.full_config().wipe_distance.get_at(extruder.id());
    const double wipe_length   = std::min(wipe_distance, unscaled(wipe_polyline(gcode).length()));
    const double during        = wipe_length * extruder.retraction_speed() / std::max(10., speed(gcode));
    if (during <= 1e-4)
        return {before, 0.};
    if (during > remaining + 1e-4)
        return {before, remaining};
    return {remaining - during + before, during};
}

std::string Wipe::wipe(GCode &gcode, double retract_length, bool is_last_retraction)
{
    const double wipe_speed = speed(gcode);
    if (retract_length < 0.)
        return {};
    std::string  text;
    Polyline     polyline      = wipe_polyline(gcode);
    const double wipe_distance = gcode.full_config().wipe_distance.get_at(gcode.writer().extruder()->id());
    const double length_mm     = unscaled(polyline.length());
    if (length_mm > wipe_distance)
        polyline.trim_end((length_mm - wipe_distance) / mm_per_unit);
    if (polyline.points.size() >= 2) {
        const double distance = std::max(std::min(length_mm, wipe_distance), 1e-4);
        GCodeWriter &writer   = gcode.writer();
        text += ";" + comment_tag(GCodeTag::WipeStart) + "\n";
        text += writer.set_feedrate(std::max(10., wipe_speed) * 60., {},
                                    gcode.cooling_markers_enabled && !is_last_retraction ? tag_wipe : std::string());
        for (const Line &segment : polyline.lines()) {
            const double segment_mm = unscaled(segment.length());
            text += writer.extrude_xy(gcode.point_to_gcode(segment.b), -(segment_mm / distance * retract_length),
                                      "wipe and retract");
        }
        text += ";" + comment_tag(GCodeTag::WipeEnd) + "\n";
        gcode.set_last_pos(polyline.points.back());
    }
    reset_path();
    return text;
}

} // namespace Zintra
