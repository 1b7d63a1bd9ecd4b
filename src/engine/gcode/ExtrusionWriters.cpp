// Extrusion entities to G-code: loops with their seam, scarf seam, seam gap,
// small-perimeter speed and inward moves, multi-paths, single paths, support
// collections and the skirt loops of a height, each remembering its wipe path.
#include "gcode/GCode.hpp"

#include "geometry/LinesDistancer.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "gcode/ToolOrdering.hpp"
#include "print/ExtrusionLoopSloped.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

using Role = ExtrusionRole;

// Nozzle positions within this distance snap to a loop vertex when splitting, units.
constexpr double seam_snap_distance = 1000.;

// The point of the circle around the loop's box at the angle (degrees).
Point skirt_start_point(const ExtrusionLoop &loop, double angle_degrees)
{
    Points points;
    loop.collect_points(points);
    const BoundingBox box(points);
    const Point  center = Point::rounded_from(0.5 * (double(box.min.x) + double(box.max.x)),
                                              0.5 * (double(box.min.y) + double(box.max.y)));
    const double radius = std::sqrt(distance_squared(center, box.min));
    const double angle  = angle_degrees * std::numbers::pi / 180.;
    return Point::rounded_from(double(center.x) + radius * std::cos(angle), double(center.y) + radius * std::sin(angle));
}

bool near_any_segment(const ExtrusionEntity &perimeter, const Point &p, double radius)
{
    Lines lines;
    for (const Polyline &polyline : perimeter.as_polylines()) {
        const Lines polyline_lines = polyline.lines();
        lines.insert(lines.end(), polyline_lines.begin(), polyline_lines.end());
    }
    return !LinesDistancer(lines).segments_within_radius(p, radius * radius).empty();
}

} // namespace

std::string GCode::role_placeholder_name(ExtrusionRole role)
{
    switch (role) {
    case Role::InnerWall: return "Perimeter";
    case Role::OuterWall: return "ExternalPerimeter";
    case Role::OverhangWall: return "OverhangPerimeter";
    case Role::SparseInfill: return "InternalInfill";
    case Role::InternalSolidInfill: return "SolidInfill";
    case Role::TopSurface: return "TopSolidInfill";
    case Role::BottomSurface: return "BottomSurface";
    case Role::Ironing: return "Ironing";
    case Role::Bridge:
    case Role::InternalBridge: return "BridgeInfill";
    case Role::GapInfill: return "GapFill";
    case Role::Skirt: return "Skirt";
    case Role::Brim: return "Brim";
    case Role::Support: return "SupportMaterial";
    case Role::SupportInterface: return "SupportMaterialInterface";
    case Role::SupportTransition: return "SupportTransition";
    case Role::PrimeTower: return "WipeTower";
    default: return "Mixed";
    }
}

std::string GCode::extrude_entity(const ExtrusionEntity &entity, const std::string &description, double speed,
                                  const std::vector<const ExtrusionEntity *> &region_perimeters)
{
    if (const auto *loop = dynamic_cast<const ExtrusionLoop *>(&entity))
        return extrude_loop(*loop, description, speed, region_perimeters);
    if (const auto *multi_path = dynamic_cast<const ExtrusionMultiPath *>(&entity))
        return extrude_multi_path(*multi_path, description, speed);
    if (const auto *path = dynamic_cast<const ExtrusionPath *>(&entity))
        return extrude_path(*path, description, speed);
    throw InvalidArgument("Invalid argument supplied to extrude()");
}

void GCode::start_multi_segment_flow(const ExtrusionPaths &paths)
{
    m_pa_request_done    = false;
    m_multi_segment_flow = 0.;
    double length = 0., volume = 0.;
    for (const ExtrusionPath &path : paths)
        if (!path.no_extrusion) {
            const double mm = unscaled(path.length());
            length += mm;
            volume += mm * path.mm3_per_mm;
        }
    if (length > 0.)
        m_multi_segment_flow = volume / length;
}

void GCode::remember_wipe_path(const ExtrusionPaths &paths)
{
    m_wipe.reset_path();
    for (const ExtrusionPath &path : paths)
        for (const Point &p : path.polyline.points)
            m_wipe.path.append(p);
}

std::string GCode::extrude_loop(ExtrusionLoop loop, const std::string &description, double speed,
                                const std::vector<const ExtrusionEntity *> &region_perimeters)
{
    const bool hole   = (uint8_t(loop.loop_role) & uint8_t(WallLoopRole::hole)) != 0;
    const bool spiral = m_config.spiral_mode.value;
    if (spiral && !hole)
        loop.make_counter_clockwise();
    if (loop.loop_role == WallLoopRole::skirt && m_layer != nullptr && m_layer->id() % 2 == 1)
        loop.reverse();

    // Walls of object layers start at their seam; everything else where the nozzle is.
    float unsupported_at_seam = -FLT_MAX;
    const bool object_layer = m_layer != nullptr && dynamic_cast<const SupportLayer *>(m_layer) == nullptr;
    if (!spiral && description == "perimeter" && object_layer)
        unsupported_at_seam = m_seam_placer.place_seam_on_loop(*m_layer, loop, m_last_pos);
    else
        loop.split_at(m_last_pos, false, seam_snap_distance);

    const unsigned int id             = current_extruder_id();
    const double       nozzle         = m_config.nozzle_diameter.get_at(id);
    const Role         loop_role      = loop.role();
    const int          slope_type     = m_config.seam_slope_type.value;
    bool scarf = ((slope_type == sstExternal && !hole) || slope_type == sstAll) && !spiral &&
                 (loop_role == Role::OuterWall || (loop_role == Role::InnerWall && m_config.seam_slope_inner_walls.value)) &&
                 m_layer != nullptr && m_layer->id() > 0;
    if (scarf && m_config.seam_slope_conditional.value) {
        scarf = loop.is_smooth(m_config.scarf_angle_threshold.value * std::numbers::pi / 180., nozzle);
        if (scarf && m_config.scarf_overhang_threshold.value > 0) {
            const char  *width_key = loop_role == Role::OuterWall ? "outer_wall_line_width" : "inner_wall_line_width";
            const double width     = m_config.get_abs_value(width_key, nozzle);
            scarf = float(m_config.scarf_overhang_threshold.value) * 0.01f * width > unsupported_at_seam;
        }
    }

    const double  seam_gap = m_config.seam_gap.get_abs_value(nozzle) / mm_per_unit;
    ExtrusionPaths paths;
    loop.clip_end(loop_clipping && !scarf ? seam_gap : 0., paths);
    if (paths.empty())
        return {};

    double small_speed = 0.;
    if (speed == -1. && loop.length() <= 2. * std::numbers::pi * m_config.small_perimeter_threshold.value / mm_per_unit) {
        const double outer = m_config.outer_wall_speed.value;
        small_speed        = m_config.small_perimeter_speed.get_abs_value(outer);
        if (small_speed == 0.)
            small_speed = outer / 2.;
    }
    auto speed_of = [&](const ExtrusionPath &path) {
        const int degree = int(path.overhang_degree);
        if ((path.role() == Role::InnerWall || path.role() == Role::OuterWall) && small_speed > 0. &&
            (degree == 0 || degree > 5))
            return small_speed;
        return speed;
    };

    std::string text = approach_from_inside(paths, loop, hole, speed, region_perimeters);
    start_multi_segment_flow(paths);
    if (!scarf) {
        for (const ExtrusionPath &path : paths) {
            text += emit_extrusion(path, description, speed_of(path));
            m_pa_request_done = true;
        }
    } else {
        const auto &start_height = m_config.seam_slope_start_height;
        double start_ratio = start_height.percent ? start_height.value / 100. : start_height.value / paths.front().height;
        if (start_ratio >= 1.)
            start_ratio = 0.99;
        double total = 0.;
        for (const ExtrusionPath &path : paths)
            total += unscaled(path.length());
        const double slope_length = m_config.seam_slope_entire_loop.value ? total
                                                                          : std::min(total, m_config.seam_slope_min_length.value);
        const int steps = std::max(1, m_config.seam_slope_steps.value);
        ExtrusionLoopSloped sloped(paths, seam_gap, slope_length, slope_length / steps / mm_per_unit, start_ratio,
                                   loop.loop_role);
        sloped.clip_slope(seam_gap);
        for (const ExtrusionPath *path : sloped.get_all_paths()) {
            text += emit_extrusion(*path, description, speed_of(*path));
            m_pa_request_done = true;
        }
        if (!sloped.ends.empty()) {
            paths = sloped.paths;
            paths.insert(paths.end(), sloped.ends.begin(), sloped.ends.end());
        }
    }
    if (m_wipe.enabled)
        remember_wipe_path(paths);
    return text + inward_move_when_leaving(paths, loop, hole);
}

std::string GCode::approach_from_inside(const ExtrusionPaths &paths, const ExtrusionLoop &loop, bool hole,
                                        double speed, const std::vector<const ExtrusionEntity *> &region_perimeters)
{
    const ExtrusionPath &first = paths.front();
    const ExtrusionPath &last  = paths.back();
    if (!m_config.wipe_before_external_loop.value || first.polyline.points.size() < 2 ||
        last.polyline.points.size() < 2 || first.role() != Role::OuterWall || region_perimeters.size() < 2)
        return {};
    const Point current  = first.polyline.points[0];
    Point       previous = first.polyline.points[1];
    Point       next     = last.polyline.points.back();
    if (next == current)
        next = last.polyline.points[last.polyline.points.size() - 2];
    const bool ccw = loop.polygon().is_counter_clockwise();
    if (ccw != hole)
        std::swap(next, previous);
    double angle = current.ccw_angle(next, previous) / 3.;
    if (ccw != hole)
        angle = -angle;
    const double nozzle = m_config.nozzle_diameter.get_at(current_extruder_id());
    // A zero-length approach segment has no direction to step along.
    const double length = std::sqrt(distance_squared(current, next));
    if (length == 0.)
        return {};
    const double step = double(std::min(coord_t(first.width / mm_per_unit), coord_t(nozzle / mm_per_unit)));
    Point p(current.x + coord_t(double(next.x - current.x) * step / length),
            current.y + coord_t(double(next.y - current.y) * step / length));
    p.rotate(angle, current);

    int near = 0;
    for (const ExtrusionEntity *perimeter : region_perimeters) {
        if (near_any_segment(*perimeter, p, nozzle / mm_per_unit) && ++near == 2)
            break;
    }
    if (near < 2)
        return {};
    ExtrusionPath approach(Polyline{p, current}, first);
    approach.mm3_per_mm   = 0.;
    approach.no_extrusion = true;
    return extrude_path(approach, "move inwards before retraction/seam", speed);
}

std::string GCode::inward_move_when_leaving(const ExtrusionPaths &paths, const ExtrusionLoop &loop, bool hole)
{
    const Points &first = paths.front().polyline.points;
    const Points &last  = paths.back().polyline.points;
    if (!m_config.wipe_on_loops.value || paths.back().role() != Role::OuterWall || m_layer == nullptr ||
        m_config.wall_loops.value < 2 || first.size() < 2 || last.size() < 3)
        return {};
    Point a = first[1], b = last[last.size() - 3];
    const bool ccw = loop.polygon().is_counter_clockwise();
    if (ccw == hole)
        std::swap(a, b);
    double angle = first[0].ccw_angle(a, b) / 3.;
    if (hole == ccw)
        angle = -angle;
    const Point  p0 = first[0], p1 = first[1];
    const double length = std::sqrt(distance_squared(p0, p1));
    const double nozzle = m_config.nozzle_diameter.get_at(current_extruder_id()) / mm_per_unit;
    const double t      = length > nozzle ? 0.2 * nozzle / length : 0.2;
    Point p(p0.x + coord_t(double(p1.x - p0.x) * t), p0.y + coord_t(double(p1.y - p0.y) * t));
    p.rotate(angle, p0);
    return m_writer.extrude_xy(point_to_gcode(p), 0., "move inwards before travel", true);
}

std::string GCode::extrude_multi_path(const ExtrusionMultiPath &multi_path, const std::string &description, double speed)
{
    start_multi_segment_flow(multi_path.paths);
    std::string text;
    for (const ExtrusionPath &path : multi_path.paths) {
        text += emit_extrusion(path, description, speed);
        m_pa_request_done = true;
    }
    if (m_wipe.enabled) {
        remember_wipe_path(multi_path.paths);
        m_wipe.path.reverse();
    }
    return text;
}

std::string GCode::extrude_path(const ExtrusionPath &path, const std::string &description, double speed)
{
    m_pa_request_done    = false;
    m_multi_segment_flow = 0.;
    std::string text     = emit_extrusion(path, description, speed);
    if (m_wipe.enabled) {
        m_wipe.path = path.polyline;
        m_wipe.path.reverse();
    }
    return text;
}

std::string GCode::extrude_support(const ExtrusionEntityCollection &support)
{
    std::string text;
    for (const ExtrusionEntity *entity : support.entities) {
        const Role        role        = entity->role();
        const std::string description = role == Role::Support          ? "support material" :
                                        role == Role::SupportInterface ? "support material interface" :
                                                                         "support transition";
        if (const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity))
            text += extrude_support(*collection);
        else if (entity->is_loop() || dynamic_cast<const ExtrusionPathChain *>(entity) != nullptr ||
                 dynamic_cast<const ExtrusionPath *>(entity) != nullptr)
            text += extrude_entity(*entity, description, -1.);
        else
            throw InvalidArgument("Unknown extrusion type");
    }
    return text;
}

std::string GCode::extrude_skirt(const ExtrusionEntityCollection &skirt, const Vec2d &offset,
                                 const LayerTools &layer_tools, const Layer &layer, unsigned int extruder_id)
{
    if (m_print == nullptr || layer_tools.extruder_order.empty())
        return {};
    const double layer_print_z  = layer_tools.print_z;
    const bool   skirt_on_layer = layer_tools.skirt_printed;
    const unsigned int first_extruder = layer_tools.extruder_order.front();
    const bool first_layer = layer.id() == 0 && std::abs(layer.print_z - layer.height) < 1e-4;
    const bool wanted      = m_print->has_skirt() && !skirt.empty() && skirt_on_layer;
    bool       here        = false;
    if (first_layer) {
        here = skirt_heights.empty() && wanted;
    } else {
        here = wanted &&
               (skirt_heights.size() < size_t(std::max(0, m_print->config().skirt_height.value)) ||
                m_print->has_infinite_skirt()) &&
               (skirt_heights.empty() || skirt_heights.back() < layer_print_z - 1e-4);
    }
    if (here)
        skirt_heights.push_back(layer_print_z);
    if (!here || extruder_id != first_extruder)
        return {};

    set_origin(offset);
    m_travel_planner.route_outside = true;
    Flow flow = m_print->skirt_flow();
    flow.height = float(skirt_heights.size() > 1 ? skirt_heights.back() - skirt_heights[skirt_heights.size() - 2]
                                                 : skirt_heights.back());
    const double mm3_per_mm = flow.mm3_per_mm();

    const size_t count = skirt.entities.size();
    std::string  text;
    for (size_t i = first_layer ? 0 : count - 1; i < count; ++i) {
        const auto *source = dynamic_cast<const ExtrusionLoop *>(skirt.entities[i]);
        if (source == nullptr)
            continue;
        ExtrusionLoop loop = *source;
        for (ExtrusionPath &path : loop.paths) {
            path.height     = flow.height;
            path.mm3_per_mm = mm3_per_mm;
        }
        if (first_layer && i == 0 && layer.object() != nullptr)
            set_last_pos(skirt_start_point(loop, layer.object()->config().skirt_start_angle.value));
        text += extrude_loop(std::move(loop), "skirt", m_config.support_speed.value);
    }
    m_travel_planner.route_outside = false;
    if (first_layer)
        m_travel_planner.skip_once = true;
    return text;
}

} // namespace Zintra
