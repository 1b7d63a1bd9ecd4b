// Outlines or islands kept with their bounding boxes, so that a query takes
// only the ones whose boxes meet its own.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"

#include <vector>

namespace Zintra {

template<class Shape> class BoxedShapes
{
public:
    BoxedShapes() = default;
    explicit BoxedShapes(const std::vector<Shape> &shapes)
    {
        for (const Shape &shape : shapes)
            add(shape);
    }

    void add(const Shape &shape)
    {
        m_boxes.push_back(box_of(shape));
        m_shapes.push_back(shape);
    }

    // Copies of the shapes whose boxes meet box, in the order they were added.
    std::vector<Shape> near(const BoundingBox &box) const
    {
        std::vector<Shape> out;
        for (size_t i = 0; i < m_shapes.size(); ++i)
            if (m_boxes[i].min.x <= box.max.x && m_boxes[i].max.x >= box.min.x && m_boxes[i].min.y <= box.max.y &&
                m_boxes[i].max.y >= box.min.y)
                out.push_back(m_shapes[i]);
        return out;
    }

private:
    static BoundingBox box_of(const Polygon &polygon) { return polygon.bounding_box(); }
    static BoundingBox box_of(const ExPolygon &expolygon) { return get_bounding_box(expolygon); }

    std::vector<Shape>       m_shapes;
    std::vector<BoundingBox> m_boxes;
};

} // namespace Zintra
