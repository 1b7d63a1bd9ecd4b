// A plate's outline, boxes, place and size, and the box tests of membership.
#include "zintra/GUI/PartPlate.hpp"

#include "model/Model.hpp"
#include "print/Print.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

#include <cmath>

namespace Zintra::GUI {

namespace {

// Slack of the plate box used for membership.
constexpr double plate_box_epsilon = 0.0001;
// Slack of the box tests against the outline's box.
constexpr double box_test_tolerance = 0.0003;

std::vector<Vec2d> moved_by(const std::vector<Vec2d> &points, const Vec2d &offset)
{
    std::vector<Vec2d> out;
    out.reserve(points.size());
    for (const Vec2d &point : points)
        out.emplace_back(point + offset);
    return out;
}

bool same_points(const std::vector<Vec2d> &a, const std::vector<Vec2d> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y())
            return false;
    return true;
}

BoundingBoxf3 box_of(const std::vector<Vec2d> &points, size_t first, size_t count)
{
    BoundingBoxf3 box;
    for (size_t i = first; i < first + count && i < points.size(); ++i)
        box.merge(Vec3d(points[i].x(), points[i].y(), 0.));
    return box;
}

} // namespace

void PartPlate::calc_bounding_boxes()
{
    m_bounding_box          = box_of(m_shape, 0, m_shape.size());
    m_extended_bounding_box = m_bounding_box;

    const Vec3d size   = m_bounding_box.size();
    const Vec3d center = m_bounding_box.center();
    const float strip_half_width = 0.2f;
    const float strip_depth      = 0.03f;
    const float strip_level      = 0.03f;
    m_front_strip_box = BoundingBoxf3(
        Vec3d(center.x() - strip_half_width * size.x(), m_bounding_box.min.y() - 2. * strip_depth * size.y(),
              -strip_level - 0.5),
        Vec3d(center.x() + strip_half_width * size.x(), m_bounding_box.min.y(), -strip_level + 0.5));
    m_extended_bounding_box.merge(m_front_strip_box);

    m_exclude_bounding_box.clear();
    for (size_t first = 0; first + 4 <= m_exclude_area.size(); first += 4)
        m_exclude_bounding_box.push_back(box_of(m_exclude_area, first, 4));
}

bool PartPlate::set_shape(const std::vector<Vec2d> &shape, const std::vector<Vec2d> &exclude_area, const Vec2d &position,
                          float height_to_lid, float height_to_rod)
{
    m_raw_shape                       = shape;
    std::vector<Vec2d> new_shape      = moved_by(shape, position);
    std::vector<Vec2d> new_exclusion  = moved_by(exclude_area, position);
    const bool         outline_same   = same_points(new_shape, m_shape) && same_points(new_exclusion, m_exclude_area);
    if (outline_same && height_to_lid == m_height_to_lid && height_to_rod == m_height_to_rod) {
        BOOST_LOG_TRIVIAL(info) << "PartPlate same shape, skip directly";
        return false;
    }
    m_height_to_lid = height_to_lid;
    m_height_to_rod = height_to_rod;
    if (outline_same)
        return true;
    m_shape        = std::move(new_shape);
    m_exclude_area = std::move(new_exclusion);
    calc_bounding_boxes();
    if (m_render_hook)
        m_render_hook->shape_changed(*this);
    return true;
}

void PartPlate::set_pos_and_size(const Vec3d &origin, int width, int depth, int height, bool with_instance_move, bool do_clear)
{
    PLATE_LOG(info, "PartPlate") << boost::format(
                                        ": plate_id %1%, before, origin {%2%,%3%,%4%}, plate_width %5%, plate_depth %6%, plate_height %7%")
                                        % m_plate_index % m_origin.x() % m_origin.y() % m_origin.z() % m_width % m_depth % m_height;
    PLATE_LOG(info, "PartPlate") << boost::format(
                                        ": with_instance_move %1%, after, origin {%2%,%3%,%4%}, plate_width %5%, plate_depth %6%, "
                                        "plate_height %7%")
                                        % with_instance_move % origin.x() % origin.y() % origin.z() % width % depth % height;
    const bool size_changed = width != m_width || depth != m_depth || height != m_height;
    const bool pos_changed  = origin != m_origin;
    if (!size_changed && !pos_changed)
        return;

    if (with_instance_move && m_model) {
        int dx, dy;
        if (size_changed) {
            dx = int((width - m_width) / 2 + (origin.x() - m_origin.x()));
            dy = int((depth - m_depth) / 2 + (origin.y() - m_origin.y()));
        } else {
            dx = int(origin.x() - m_origin.x());
            dy = int(origin.y() - m_origin.y());
        }
        for (const auto &[obj_id, instance_id] : m_obj_instance_set) {
            // Pairs may come from project records: skip what the model lacks.
            if (!valid_instance(obj_id, instance_id))
                continue;
            ModelObject   *object   = m_model->objects[obj_id];
            ModelInstance *instance = object->instances[instance_id];
            const Vec3d    offset   = instance->get_offset() + Vec3d(dx, dy, 0.);
            instance->set_offset(offset);
            PLATE_LOG(info, "PartPlate") << boost::format(": object %1%, instance %2%, moved {%3%,%4%} to {%5%, %6%}")
                                                % obj_id % instance_id % dx % dy % offset.x() % offset.y();
            object->invalidate_bounding_boxes();
        }
    } else if (do_clear) {
        clear(true);
    }

    if (auto *fff = dynamic_cast<Print *>(m_print))
        fff->plate_origin = origin;
    m_origin = origin;
    m_width  = width;
    m_depth  = depth;
    m_height = height;
}

void PartPlate::translate_all_instance(const Vec3d &offset)
{
    for (const auto &[obj_id, instance_id] : m_obj_instance_set) {
        if (!valid_instance(obj_id, instance_id))
            continue;
        ModelInstance *instance = m_model->objects[obj_id]->instances[instance_id];
        instance->set_offset(instance->get_offset() + offset);
    }
}

BoundingBoxf3 PartPlate::get_plate_box() const
{
    const Vec3d min(m_bounding_box.min.x() - plate_box_epsilon, m_bounding_box.min.y() - plate_box_epsilon,
                    m_origin.z() - plate_box_epsilon + m_bounding_box.min.z());
    const Vec3d max(m_bounding_box.max.x() + plate_box_epsilon, m_bounding_box.max.y() + plate_box_epsilon,
                    m_height + m_origin.z() + plate_box_epsilon + m_bounding_box.max.z());
    return BoundingBoxf3(min, max);
}

BoundingBox PartPlate::get_scaled_bounding_box() const
{
    BoundingBox box;
    for (const Vec2d &point : m_shape)
        box.merge(Point(scaled(point.x()), scaled(point.y())));
    return box;
}

Vec3d PartPlate::get_center() const
{
    const Vec3d center = m_bounding_box.center();
    return Vec3d(center.x(), center.y(), m_origin.z());
}

bool PartPlate::contains(const Vec3d &point) const
{
    for (int axis = 0; axis < 3; ++axis)
        if (point(axis) < m_bounding_box.min(axis) || point(axis) > m_bounding_box.max(axis))
            return false;
    return true;
}

bool PartPlate::contains(const BoundingBoxf3 &box) const
{
    const double tau    = box_test_tolerance;
    const auto   inside = [](double value, double low, double high) { return value >= low && value <= high; };
    return inside(box.min.x(), m_bounding_box.min.x() - tau, m_bounding_box.max.x() + tau)
           && inside(box.max.x(), m_bounding_box.min.x() - tau, m_bounding_box.max.x() + tau)
           && inside(box.min.y(), m_bounding_box.min.y() - tau, m_bounding_box.max.y() + tau)
           && inside(box.max.y(), m_bounding_box.min.y() - tau, m_bounding_box.max.y() + tau)
           && inside(box.min.z(), -1e10, 1000.) && inside(box.max.z(), -1e10, 1000.);
}

bool PartPlate::intersects(const BoundingBoxf3 &box) const
{
    const double tau = box_test_tolerance;
    return box.max.x() > m_bounding_box.min.x() - tau && m_bounding_box.max.x() + tau > box.min.x()
           && box.max.y() > m_bounding_box.min.y() - tau && m_bounding_box.max.y() + tau > box.min.y()
           && box.max.z() > -1e10 && box.min.z() < 1000.;
}

} // namespace Zintra::GUI
