#include "gcode/GCodeProcessor.hpp"

#include "gcode/GCodeNumbers.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Zintra {

std::atomic<int> gcode_analysis_counter{0};

namespace {

constexpr float  pi_f                  = std::numbers::pi_v<float>;
constexpr size_t X = 0, Y = 1, Z = 2, E = 3;

} // namespace

void EventRecordRelocator::arm(const GCodeProcessorResult &result)
{
    pending_move  = result.moves.empty() ? std::nullopt : std::optional<size_t>(result.moves.size() - 1);
    pending_event = result.custom_gcode_per_height.empty()
                        ? std::nullopt
                        : std::optional<size_t>(result.custom_gcode_per_height.size() - 1);
}

void EventRecordRelocator::relocate(GCodeProcessorResult &result, float height)
{
    if (!pending_move || !pending_event)
        return;
    std::vector<MoveRecord> &moves = result.moves;
    if (*pending_move < moves.size() && *pending_event < result.custom_gcode_per_height.size()) {
        MoveRecord record = moves[*pending_move];
        record.position   = moves.back().position;
        record.height     = height;
        const float z     = moves.back().position.z();
        moves.push_back(std::move(record));
        moves.erase(moves.begin() + std::ptrdiff_t(*pending_move));
        result.custom_gcode_per_height[*pending_event].print_z = z;
    }
    clear();
}

GCodeProcessor::GCodeProcessor()
{
    reset();
}

void GCodeProcessor::reset()
{
    m_units                = Units::Millimeters;
    m_positioning          = Positioning::Absolute;
    m_extruder_positioning = Positioning::Absolute;
    m_extruder_offsets.assign(min_filament_count, Vec3f::Zero());
    m_flavor         = gcfRepRapSprinter;
    m_nozzle_volume  = 0.f;
    m_start_position = m_end_position = m_origin = AxisCoords{};
    m_saved_position.fill(double(FLT_MAX));
    m_saved_feedrate         = FLT_MAX;
    m_wiping                 = false;
    m_flushing               = false;
    m_inside_wipe_tower      = false;
    m_remaining_flush_volume = 0.f;
    m_arc_path_type          = MovePathType::Noop;
    m_arc_center             = Vec3f::Zero();
    m_line_id = m_last_line_id = 0;
    m_feedrate = m_width = m_height = m_forced_width = m_forced_height = m_mm3_per_mm = m_fan_speed = 0.f;
    m_z_offset         = 0.f;
    m_extrusion_role   = ExtrusionRole::None;
    m_extruder_id      = 0;
    m_last_extruder_id = 0;
    m_extruder_color_ids.resize(min_filament_count);
    for (size_t i = 0; i < min_filament_count; ++i)
        m_extruder_color_ids[i] = uint8_t(i);
    m_extruder_temps.assign(min_filament_count, 0.f);
    m_highest_bed_temp   = 0;
    m_last_extruded_z    = 0.f;
    m_first_layer_height = 0.f;
    m_start_gcode_active = false;
    m_g1_line_id         = 0;
    m_layer_id           = 0;
    m_color_counter      = 0;
    m_current_color_id   = 0;
    m_producer           = 0;
    m_time_processor.reset();
    m_filament_usage.reset();
    m_result.reset();
    m_result.id = ++gcode_analysis_counter;
    m_palette_index = 0;
    m_event_relocator.clear();
    m_layer_z_from_tags = false;
    m_seams_count       = 0;
    m_preheat_time      = 0.f;
    m_preheat_steps     = 1;
}

void GCodeProcessor::analyse_text(std::string_view text)
{
    m_parser.parse_buffer(text, [this](GCodeReader &, const GCodeReader::GCodeLine &line) { handle_line(line, false); });
}

void GCodeProcessor::handle_line(const GCodeReader::GCodeLine &line, bool producers_enabled)
{
    ++m_line_id;
    m_start_position = m_end_position;

    const std::string_view cmd = line.cmd();
    if (m_flavor == gcfKlipper && cmd.size() == 18) {
        static constexpr std::string_view velocity_limit = "SET_VELOCITY_LIMIT";
        if (std::equal(cmd.begin(), cmd.end(), velocity_limit.begin(),
                       [](char a, char b) { return (a >= 'a' && a <= 'z' ? char(a - 32) : a) == b; })) {
            handle_velocity_limit(line);
            return;
        }
    }
    if (cmd.size() >= 2) {
        switch (cmd[0]) {
        case 'G':
        case 'g': dispatch_g(cmd, line); break;
        case 'M':
        case 'm': dispatch_m(cmd, line); break;
        case 'T':
        case 't': handle_tool_select(cmd); break;
        default: break;
        }
        return;
    }
    const std::string &raw = line.raw();
    if (raw.size() > 2 && raw.front() == ';')
        handle_tags(std::string_view(raw).substr(1), producers_enabled);
}

float GCodeProcessor::filament_diameter() const
{
    const std::vector<float> &diameters = m_result.filament_diameters;
    if (diameters.empty())
        return 1.75f;
    return diameters[std::min<size_t>(m_extruder_id, diameters.size() - 1)];
}

float GCodeProcessor::filament_area() const
{
    const float r = filament_diameter() / 2.f;
    return pi_f * r * r;
}

StraightMove GCodeProcessor::move_for_timers(MoveType type, const AxisCoords &delta) const
{
    StraightMove move;
    move.type = type;
    // Travels count as no role, except inside the start G-code.
    move.role = type == MoveType::Travel && m_extrusion_role != ExtrusionRole::Custom ? ExtrusionRole::None : m_extrusion_role;
    move.g1_line_id = m_g1_line_id;
    move.layer_id   = std::max<uint32_t>(1, m_layer_id);
    for (size_t a = 0; a < 4; ++a)
        move.delta[a] = float(delta[a]);
    move.feedrate      = m_feedrate;
    move.prepare_stage = m_start_gcode_active;
    return move;
}

Vec3f GCodeProcessor::extruder_offset() const
{
    return m_extruder_id < m_extruder_offsets.size() ? m_extruder_offsets[m_extruder_id] : Vec3f(Vec3f::Zero());
}

GCodeProcessor::AxisCoords GCodeProcessor::end_of_move(const GCodeReader::GCodeLine &line) const
{
    static constexpr GCodeReader::Axis axes[4] = {GCodeReader::X, GCodeReader::Y, GCodeReader::Z, GCodeReader::E};
    const double factor = m_units == Units::Inches ? 25.4 : 1.;
    AxisCoords   end    = m_start_position;
    for (size_t a = 0; a < 4; ++a) {
        if (!line.has(axes[a]))
            continue;
        const bool relative = m_positioning == Positioning::Relative ||
                              (a == E && m_extruder_positioning == Positioning::Relative);
        const double value = double(line.value(axes[a])) * factor;
        end[a]             = (relative ? m_start_position[a] : m_origin[a]) + value;
    }
    return end;
}

void GCodeProcessor::settle_extrusion_geometry(double length, double delta_e, float volume)
{
    const float l = float(length);
    m_mm3_per_mm  = l > 0.f && std::isfinite(volume / l) ? volume / l : 0.f;
    m_filament_usage.add_extrusion(m_extrusion_role, volume);

    double &end_z = m_end_position[Z];
    if (m_forced_height > 0.f)
        m_height = m_forced_height;
    else if (end_z > double(m_last_extruded_z) + 0.0001)
        m_height = float(end_z - m_last_extruded_z);
    if (m_height == 0.f)
        m_height = 0.2f;
    if (end_z == 0.)
        end_z = m_height;
    m_last_extruded_z = float(end_z);

    m_event_relocator.relocate(m_result, m_height);

    const double h = m_height;
    const double d = filament_diameter();
    const double r = d / 2.;
    if (m_forced_width > 0.f)
        m_width = m_forced_width;
    else if (l > 0.f) {
        double w = 0.;
        switch (m_extrusion_role) {
        case ExtrusionRole::OuterWall: w = std::numbers::pi * (1.05 * r) * (1.05 * r) * delta_e / (h * l); break;
        case ExtrusionRole::None:
        case ExtrusionRole::Bridge:
        case ExtrusionRole::InternalBridge: w = d * std::sqrt(delta_e / l); break;
        default: w = std::numbers::pi * r * r * delta_e / (h * l) + h * 0.21460183; break;
        }
        m_width = std::isfinite(w) ? float(w) : 0.f;
    }
    if (m_width == 0.f)
        m_width = 0.4f;
    m_width = std::min(m_width, std::max(4.f * m_height, 2.f));
}

void GCodeProcessor::handle_linear_move(const GCodeReader::GCodeLine &line, std::optional<uint32_t> remaining_internal_lines)
{
    const float area = filament_area();
    ++m_g1_line_id;
    m_time_processor.envelope_enabled = true;

    m_end_position = end_of_move(line);
    if (line.has(GCodeReader::F))
        m_feedrate = line.f() * (1.f / 60.f);

    AxisCoords delta;
    float      max_abs = 0.f;
    for (size_t a = 0; a < 4; ++a) {
        delta[a] = m_end_position[a] - m_start_position[a];
        max_abs  = std::max(max_abs, float(std::abs(delta[a])));
    }
    if (max_abs == 0.f)
        return;
    const bool   moves_xy  = delta[X] != 0. || delta[Y] != 0.;
    const bool   moves_xyz = moves_xy || delta[Z] != 0.;
    MoveType     type      = MoveType::Noop;
    if (m_wiping)
        type = MoveType::Wipe;
    else if (delta[E] < 0.)
        type = moves_xyz ? MoveType::Travel : MoveType::Retract;
    else if (delta[E] > 0.)
        type = moves_xy ? MoveType::Extrude : delta[Z] != 0. ? MoveType::Travel : MoveType::Unretract;
    else if (moves_xyz)
        type = MoveType::Travel;

    const double xyz_length = std::sqrt(delta[X] * delta[X] + delta[Y] * delta[Y] + delta[Z] * delta[Z]);
    const float volume = stored_float(double(area) * delta[E]);
    if (type == MoveType::Extrude)
        settle_extrusion_geometry(xyz_length, delta[E], volume);

    if (type == MoveType::Unretract && m_flushing) {
        if (m_remaining_flush_volume > volume) {
            m_filament_usage.add_flush(m_last_extruder_id, volume);
            m_remaining_flush_volume -= volume;
        } else {
            m_filament_usage.add_flush(m_last_extruder_id, m_remaining_flush_volume);
            m_filament_usage.add_flush(m_extruder_id, volume - m_remaining_flush_volume);
            m_remaining_flush_volume = 0.f;
        }
    }

    StraightMove move             = move_for_timers(type, delta);
    move.remaining_internal_lines = remaining_internal_lines;
    const float length            = float(xyz_length);
    move.length                   = length == 0.f ? std::abs(move.delta[E]) : length;
    if (length > 0.f) {
        const Vec3f direction(float(delta[X] / xyz_length), float(delta[Y] / xyz_length), float(delta[Z] / xyz_length));
        move.entry_direction = move.exit_direction = direction;
    }
    m_time_processor.add_move(move);

    detect_seam(type);
    track_spiral_layer(type, delta[Z]);
    append_move_record(type, MovePathType::Noop);
}

void GCodeProcessor::detect_seam(MoveType type)
{
    const Vec3f start = m_result.moves.empty()
                            ? Vec3f(Vec3f::Zero())
                            : Vec3f(m_result.moves.back().position - extruder_offset() -
                                    Vec3f(float(m_x_offset), float(m_y_offset), 0.f));
    const bool extrusion = type == MoveType::Extrude;
    if (m_seam_tracker.active) {
        if (extrusion && m_extrusion_role == ExtrusionRole::OuterWall) {
            if (!m_seam_tracker.first_vertex)
                m_seam_tracker.first_vertex = start;
            else if (m_layer_z_from_tags && start.z() > m_seam_tracker.first_vertex->z())
                m_seam_tracker.first_vertex = start;
        } else if (!(extrusion && m_extrusion_role == ExtrusionRole::OverhangWall) && m_seam_tracker.first_vertex) {
            // An overhang section inside the loop does not end it.
            const Vec3f first = *m_seam_tracker.first_vertex;
            if ((start - first).squaredNorm() < 0.0625f) {
                const Vec3f saved = Vec3f(float(m_end_position[X]), float(m_end_position[Y]), float(m_end_position[Z]));
                const Vec3f      middle = 0.5f * (start + first);
                m_end_position[X] = middle.x();
                m_end_position[Y] = middle.y();
                m_end_position[Z] = double(middle.z()) + m_z_offset;
                append_move_record(MoveType::Seam, MovePathType::Noop);
                m_end_position[X] = saved.x();
                m_end_position[Y] = saved.y();
                m_end_position[Z] = saved.z();
            }
            m_seam_tracker.active = false;
        }
    } else if (extrusion && m_extrusion_role == ExtrusionRole::OuterWall) {
        m_seam_tracker.active       = true;
        m_seam_tracker.first_vertex = start;
    }
}

void GCodeProcessor::track_spiral_layer(MoveType type, double delta_z)
{
    if (!m_layer_z_from_tags || m_result.spiral_vase_layers.empty())
        return;
    SpiralVaseLayer &layer = m_result.spiral_vase_layers.back();
    if (delta_z >= 0. && type == MoveType::Extrude) {
        const float z = stored_float(m_end_position[Z]);
        layer.height  = layer.height == FLT_MAX ? z : std::max(layer.height, z);
    }
    if (!m_result.moves.empty())
        layer.last_move = uint64_t(m_result.moves.size()) - uint64_t(m_seams_count) - 1;
}

void GCodeProcessor::append_move_record(MoveType type, MovePathType path_type)
{
    if (type == MoveType::ColorChange || type == MoveType::PausePrint || type == MoveType::CustomGCode)
        m_last_line_id = m_line_id + 1;
    else if (type != MoveType::Seam)
        m_last_line_id = m_line_id;

    const Vec3f offset = extruder_offset();
    // A coordinate stored as a float, then moved by the extruder offset.
    const auto placed = [](double value, float extruder_shift) { return stored_float(double(stored_float(value)) + extruder_shift); };
    const bool  arc    = path_type == MovePathType::ArcCW || path_type == MovePathType::ArcCCW;
    if (arc)
        for (Vec3f &point : m_interpolation_points)
            point = Vec3f(placed(m_x_offset + point.x(), offset.x()), placed(m_y_offset + point.y(), offset.y()),
                          placed(m_start_gcode_active ? m_first_layer_height : point.z(), offset.z()));

    MoveRecord &record    = m_result.moves.emplace_back();
    record.gcode_id       = m_last_line_id;
    record.type           = type;
    record.extrusion_role = m_extrusion_role;
    record.extruder_id    = m_extruder_id;
    record.color_id       = m_current_color_id;
    record.position       = Vec3f(placed(m_x_offset + m_end_position[X], offset.x()), placed(m_y_offset + m_end_position[Y], offset.y()),
                                  placed(m_start_gcode_active ? m_first_layer_height : m_end_position[Z] - m_z_offset, offset.z()));
    record.delta_extruder = stored_float(m_end_position[E] - m_start_position[E]);
    record.feedrate       = stored_float(m_feedrate);
    record.width          = stored_float(m_width);
    record.height         = stored_float(m_height);
    record.mm3_per_mm     = stored_float(m_mm3_per_mm);
    record.fan_speed      = m_fan_speed;
    record.temperature    = m_extruder_id < m_extruder_temps.size() ? m_extruder_temps[m_extruder_id] : 0.f;
    record.time           = float(m_result.moves.size() - 1);
    record.layer_duration = float(m_layer_id);
    record.path_type      = path_type;
    record.arc_center     = Vec3f(placed(m_arc_center.x() + m_x_offset, offset.x()), placed(m_arc_center.y() + m_y_offset, offset.y()),
                                  placed(m_arc_center.z(), offset.z()));
    if (arc)
        record.interpolation_points = std::move(m_interpolation_points);

    if (type == MoveType::Seam)
        ++m_seams_count;
    if (type == MoveType::ColorChange || type == MoveType::PausePrint)
        for (MotionTimer &timer : m_time_processor.machines)
            if (timer.enabled)
                timer.stop_times.push_back({m_g1_line_id, 0.f});
}

void GCodeProcessor::settle_role_usage()
{
    m_filament_usage.settle_role(m_extrusion_role, m_extruder_id, m_result.filament_diameters,
                                 m_result.filament_densities);
}

void GCodeProcessor::set_extrusion_role(ExtrusionRole role)
{
    settle_role_usage();
    m_extrusion_role = role;
}

} // namespace Zintra
