// One shape in the nesting engine: its raw outline, a placement (translation,
// rotation, inflation) and the lazily built outlines, box, area and extreme
// vertices that the placer asks for, plus the facts that order and score it.
#pragma once

#include "arrange/NestShapes.hpp"
#include "geometry/ExPolygon.hpp"

#include <string>
#include <vector>

namespace Zintra::arrangement {
struct ArrangePolygon;
}

namespace Zintra::arrangement::libnest2d {

class Item
{
public:
    explicit Item(ExPolygon shape) : m_shape(std::move(shape)) {}

    const ExPolygon &raw_shape() const { return m_shape; }
    const Point     &translation() const { return m_translation; }
    const Radians   &rotation() const { return m_rotation; }
    coord_t          inflation() const { return m_inflation; }

    // Equal values change nothing, so the caches stay valid.
    void set_translation(const Point &p);
    void set_rotation(const Radians &r);
    void translate(const Point &d) { set_translation(m_translation + d); }
    // Always marks the inflation as set and drops every cache.
    void set_inflation(coord_t inflation);

    // The raw shape grown by the inflation (counter-clockwise contour).
    const ExPolygon &inflated_outline() const;
    const ExPolygon &transformed_outline() const;
    double           area() const;
    // Top-most vertex of the transformed contour, right-most among equals.
    Point            reference_vertex() const;
    // Bottom-most vertex of the transformed contour, left-most among equals.
    Point            bottom_vertex() const;
    Box              bounding_box() const;
    // Fills every cache, so that other threads may read the item afterwards.
    void             prepare_caches() const;

    int              bin_id = -1;
    int              priority = 0;
    bool             is_fixed = false;
    int              item_id = 0;
    std::vector<int> extruder_ids;
    int              filament_temp_type = -1;
    double           height = 0.;
    double           print_temp = 0.;
    double           bed_temp = 0.;
    double           vitrification_temp = 0.;
    std::string      name;
    bool             is_virtual = false;
    bool             is_wipe_tower = false;
    bool             retried_without_fixed_items = false;

private:
    void invalidate_transformed() const;

    ExPolygon m_shape;
    Point     m_translation{ 0, 0 };
    Radians   m_rotation{ 0. };
    coord_t   m_inflation = 0;
    bool      m_has_rotation = false;
    bool      m_has_translation = false;
    bool      m_has_inflation = false;

    mutable ExPolygon m_transformed;
    mutable bool      m_transformed_valid = false;
    mutable double    m_area = 0.;
    mutable bool      m_area_valid = false;
    mutable ExPolygon m_inflated;
    mutable bool      m_inflated_valid = false;
    mutable Point     m_reference_vertex;
    mutable Point     m_bottom_vertex;
    mutable bool      m_vertices_valid = false;
    mutable Box       m_rotated_box;
    mutable bool      m_rotated_box_valid = false;
};

// Appends the nesting item of one record (its contour turned clockwise,
// holes dropped); nothing for a contour of fewer than three points.
void add_nesting_item(const ArrangePolygon &record, std::vector<Item> &items);

} // namespace Zintra::arrangement::libnest2d
