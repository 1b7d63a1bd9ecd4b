// The wipe tower's set-up: the tool ordering, the purge volumes, tower-only
// support layers over a raft, and the tower's first-layer outline.
#include "print/Print.hpp"

#include "gcode/ToolOrdering.hpp"

#include <cmath>

namespace Zintra {

std::vector<std::vector<float>> wipe_tower_volumes(const PrintConfig &config, bool uvl_printer)
{
    const std::vector<double> &flat      = config.flush_volumes_matrix.values;
    const size_t               n         = size_t(std::sqrt(double(flat.size())) + 1e-4);
    const size_t               filaments = std::max(n, config.filament_diameter.values.size());
    std::vector<std::vector<float>> volumes(filaments, std::vector<float>(filaments, 0.f));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            volumes[i][j] = float(flat[i * n + j]);
    // Without purging into the tower, the tower only takes the prime volume per change.
    if (!config.purge_in_prime_tower.value && !uvl_printer)
        for (std::vector<float> &row : volumes)
            for (float &volume : row)
                if (volume > 0.f)
                    volume = float(config.prime_volume.value);
    return volumes;
}

namespace {

double value_or_first(const std::vector<double> &values, size_t index)
{
    return values.empty() ? 0. : index < values.size() ? values[index] : values.front();
}

} // namespace

void Print::make_wipe_tower()
{
    m_wipe_tower_data.clear();
    const std::vector<std::vector<float>> volumes = wipe_tower_volumes(m_config, is_uvl_printer);

    m_tool_ordering                 = ToolOrdering(*this, ToolOrdering::none, !is_uvl_printer);
    m_wipe_tower_data.tool_ordering = &m_tool_ordering;
    if (m_tool_ordering.empty() || m_tool_ordering.first_used_extruder() == ToolOrdering::none ||
        !m_tool_ordering.front().tower_printed)
        return;

    // Tower layers below the objects (a raft gap) get empty support layers in
    // the first object, so that every tower layer has a layer to print with.
    std::vector<LayerTools> &layers = m_tool_ordering.layer_tools();
    const auto tower_only = [](const LayerTools &tools) { return tools.tower_printed && !tools.object_printed && !tools.support_printed; };
    if (auto it = std::find_if(layers.begin(), layers.end(), tower_only); it != layers.end() && !m_objects.empty()) {
        PrintObject            &first    = *m_objects.front();
        const SupportLayerPtrs &supports = first.support_layers();
        size_t position = size_t(std::find_if(supports.begin(), supports.end(),
                                              [&](const SupportLayer *layer) { return !(layer->print_z - 1e-4 < it->print_z); }) -
                                 supports.begin());
        for (; it != layers.end() && tower_only(*it); ++it) {
            it->support_printed = true;
            const double height = it == layers.begin() ? it->print_z : it->print_z - std::prev(it)->print_z;
            position = first.insert_support_layer(position, -1, 0, height, it->print_z, it->print_z - height / 2.) + 1;
        }
    }
    throw_if_canceled();
    if (is_uvl_printer)
        plan_uvl_wipe_tower(volumes);
    else
        plan_other_wipe_tower(volumes);
}

// The generators arrive with their own work; until then they plan nothing and
// the tower data stays cleared: no blocks, no corners, no footprint.
void Print::plan_uvl_wipe_tower(const std::vector<std::vector<float>> &) {}
void Print::plan_other_wipe_tower(const std::vector<std::vector<float>> &) {}

Points Print::first_layer_wipe_tower_corners() const
{
    if (!has_wipe_tower() || m_wipe_tower_data.tool_changes.empty())
        return {};
    return wipe_tower_outline(m_config, plate_origin, plate_index, m_wipe_tower_data.depth, m_wipe_tower_data.brim_width,
                              m_wipe_tower_data.height);
}

Points wipe_tower_outline(const PrintConfig &config, const Vec3d &plate_origin, int plate_index, double depth, double brim_width,
                          double height)
{
    const double w = config.prime_tower_width.value;
    const double d = depth;
    const double b = brim_width;
    std::vector<Vec2d> points{ Vec2d(-b, -b), Vec2d(w + b, -b), Vec2d(w + b, d + b), Vec2d(-b, d + b) };
    const Vec2d centre = 0.5 * (points[0] + points[2]);

    // The stabilising cone's footprint around the tower.
    const double r0 = std::tan(config.wipe_tower_cone_angle.value * M_PI / 360.) * height;
    const double a  = 0.66 * w, f = a / 2., g = std::hypot(f, d / 2.);
    double       s  = 1.;
    if (g < r0 && d > 0. && f > 0.) {
        const double h = (d / 2.) / g * (r0 - g);
        s              = (h / (d / a) + f + h * (d / a)) / f;
    }
    for (int i = 0; i < 40; ++i) {
        const double t = double(i) * M_PI / 20.;
        points.push_back(centre + (b + r0) * Vec2d(std::cos(t) / s, std::sin(t)));
    }

    const double angle = config.wipe_tower_rotation_angle.value * M_PI / 180.;
    const Vec2d  shift(plate_origin.x() + value_or_first(config.wipe_tower_x.values, size_t(plate_index)),
                       plate_origin.y() + value_or_first(config.wipe_tower_y.values, size_t(plate_index)));
    Points corners;
    corners.reserve(points.size());
    for (const Vec2d &p : points) {
        const Vec2d turned(p.x() * std::cos(angle) - p.y() * std::sin(angle), p.x() * std::sin(angle) + p.y() * std::cos(angle));
        const Vec2d placed = turned + shift;
        corners.emplace_back(std::llround(placed.x() / mm_per_unit), std::llround(placed.y() / mm_per_unit));
    }
    return corners;
}

} // namespace Zintra
