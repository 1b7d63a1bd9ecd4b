#include "arrange/NestItem.hpp"
#include "arrange/ArrangePolygon.hpp"
#include "arrange/NoFitPolygon.hpp"
#include "arrange/RotatingCalipers.hpp"
#include "clipping/ClipperUtils.hpp"

namespace Zintra::arrangement::libnest2d {

void Item::invalidate_transformed() const
{
    m_transformed_valid = false;
    m_vertices_valid    = false;
}

void Item::set_translation(const Point &p)
{
    if (p == m_translation)
        return;
    m_translation     = p;
    m_has_translation = true;
    invalidate_transformed();
}

void Item::set_rotation(const Radians &r)
{
    if (double(r) == double(m_rotation))
        return;
    m_rotation          = r;
    m_has_rotation      = true;
    m_rotated_box_valid = false;
    invalidate_transformed();
}

void Item::set_inflation(coord_t inflation)
{
    m_inflation         = inflation;
    m_has_inflation     = true;
    m_inflated_valid    = false;
    m_area_valid        = false;
    m_rotated_box_valid = false;
    invalidate_transformed();
}

const ExPolygon &Item::inflated_outline() const
{
    if (!m_has_inflation)
        return m_shape;
    if (!m_inflated_valid) {
        const ExPolygons grown = offset_to_expolygons(m_shape, float(m_inflation), ClipperLib::join_square, 3.);
        m_inflated       = grown.empty() ? m_shape : grown.front();
        m_inflated_valid = true;
    }
    return m_inflated;
}

const ExPolygon &Item::transformed_outline() const
{
    if (!m_transformed_valid) {
        m_transformed = inflated_outline();
        if (m_has_rotation)
            rotate(m_transformed, m_rotation);
        if (m_has_translation)
            libnest2d::translate(m_transformed, m_translation);
        m_transformed_valid = true;
        m_vertices_valid    = false;
    }
    return m_transformed;
}

double Item::area() const
{
    if (!m_area_valid) {
        m_area       = inflated_outline().area();
        m_area_valid = true;
    }
    return m_area;
}

Point Item::reference_vertex() const
{
    prepare_caches();
    return m_reference_vertex;
}

Point Item::bottom_vertex() const
{
    prepare_caches();
    return m_bottom_vertex;
}

Box Item::bounding_box() const
{
    if (!m_rotated_box_valid) {
        m_rotated_box = m_has_rotation ? rotated_bounding_box(inflated_outline(), m_rotation)
                                       : points_box(inflated_outline().contour.points);
        m_rotated_box_valid = true;
    }
    return Box(m_rotated_box.minc + m_translation, m_rotated_box.maxc + m_translation);
}

void Item::prepare_caches() const
{
    const Points &contour = transformed_outline().contour.points;
    if (!m_vertices_valid) {
        m_reference_vertex = top_right_vertex(contour);
        m_bottom_vertex    = bottom_left_vertex(contour);
        m_vertices_valid   = true;
    }
    area();
    bounding_box();
}

void add_nesting_item(const ArrangePolygon &record, std::vector<Item> &items)
{
    Polygon contour = record.poly.contour;
    if (contour.size() < 3)
        return;
    if (contour.area() >= 0.)
        contour.reverse();
    Item &item = items.emplace_back(ExPolygon(contour));
    item.set_rotation(Radians(record.rotation));
    item.set_translation(record.translation);
    item.bin_id             = record.bed_idx;
    item.priority           = record.priority;
    item.item_id            = record.item_id;
    item.extruder_ids       = record.extrude_ids;
    item.height             = record.height;
    item.name               = record.name;
    item.is_virtual         = record.is_virtual;
    item.is_wipe_tower      = record.is_wipe_tower;
    item.bed_temp           = double(record.first_bed_temp);
    item.print_temp         = double(record.print_temp);
    item.vitrification_temp = double(record.vitrification_temp);
    item.set_inflation(record.inflation);
    item.filament_temp_type = record.filament_temp_type;
}

} // namespace Zintra::arrangement::libnest2d
