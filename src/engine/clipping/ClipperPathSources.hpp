// Read-only views that present the program's geometry containers to the
// clipping engine as a sequence of point lists, without copying a point. A
// source knows its path count and can be walked from the first path to the
// last any number of times. Sources refer to their containers and must not
// outlive them.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/Surface.hpp"

#include <cstddef>
#include <iterator>
#include <vector>

namespace Zintra {

// What the path iterators share: forward iteration over const point lists.
template<class Iterator> struct PathIteratorBase
{
    using iterator_category = std::forward_iterator_tag;
    using value_type        = Points;
    using difference_type   = std::ptrdiff_t;
    using pointer           = const Points *;
    using reference         = const Points &;

    bool     operator==(const PathIteratorBase &) const = default;
    Iterator operator++(int)
    {
        Iterator &self = static_cast<Iterator &>(*this);
        Iterator  r    = self;
        ++self;
        return r;
    }
};

// Paths of a list whose items each hold one point list.
template<class Item> class MultiPointsPathSource
{
public:
    class iterator : public PathIteratorBase<iterator>
    {
    public:
        iterator() = default;
        explicit iterator(const Item *it) : m_it(it) {}
        const Points &operator*() const { return m_it->points; }
        iterator     &operator++() { ++m_it; return *this; }
        bool          operator==(const iterator &rhs) const = default;

    private:
        const Item *m_it = nullptr;
    };

    explicit MultiPointsPathSource(const std::vector<Item> &items) : m_items(items) {}
    size_t   size() const { return m_items.size(); }
    iterator begin() const { return iterator(m_items.data()); }
    iterator end() const { return iterator(m_items.data() + m_items.size()); }

private:
    const std::vector<Item> &m_items;
};

using PolygonsPathSource  = MultiPointsPathSource<Polygon>;
using PolylinesPathSource = MultiPointsPathSource<Polyline>;

// One point list: a polygon's or a polyline's points.
class SinglePathSource
{
public:
    explicit SinglePathSource(const Points &points) : m_points(points) {}
    size_t         size() const { return 1; }
    const Points  *begin() const { return &m_points; }
    const Points  *end() const { return &m_points + 1; }

private:
    const Points &m_points;
};

class EmptyPathSource
{
public:
    size_t         size() const { return 0; }
    const Points  *begin() const { return nullptr; }
    const Points  *end() const { return nullptr; }
};

// One island: its contour, then its holes in order.
class ExPolygonPathSource
{
public:
    class iterator : public PathIteratorBase<iterator>
    {
    public:
        iterator() = default;
        iterator(const ExPolygon *expolygon, size_t index) : m_expolygon(expolygon), m_index(index) {}
        const Points &operator*() const { return m_index == 0 ? m_expolygon->contour.points : m_expolygon->holes[m_index - 1].points; }
        iterator     &operator++() { ++m_index; return *this; }
        bool          operator==(const iterator &rhs) const = default;

    private:
        const ExPolygon *m_expolygon = nullptr;
        size_t           m_index = 0;
    };

    explicit ExPolygonPathSource(const ExPolygon &expolygon) : m_expolygon(expolygon) {}
    size_t   size() const { return m_expolygon.holes.size() + 1; }
    iterator begin() const { return iterator(&m_expolygon, 0); }
    iterator end() const { return iterator(&m_expolygon, size()); }

private:
    const ExPolygon &m_expolygon;
};

// A list whose items each lead to one island: every contour followed by its
// holes, item after item. The count is taken once, when the source is made.
template<class Item> class ExPolygonListPathSource
{
public:
    class iterator : public PathIteratorBase<iterator>
    {
    public:
        iterator() = default;
        explicit iterator(const Item *it) : m_it(it) {}
        const Points &operator*() const
        {
            const ExPolygon &e = island(*m_it);
            return m_hole == 0 ? e.contour.points : e.holes[m_hole - 1].points;
        }
        iterator &operator++()
        {
            if (m_hole < island(*m_it).holes.size()) {
                ++m_hole;
            } else {
                ++m_it;
                m_hole = 0;
            }
            return *this;
        }
        bool     operator==(const iterator &rhs) const = default;

    private:
        const Item *m_it = nullptr;
        // 0 for the contour, k + 1 for hole k.
        size_t      m_hole = 0;
    };

    explicit ExPolygonListPathSource(const std::vector<Item> &items) : m_items(items)
    {
        for (const Item &item : items)
            m_size += island(item).holes.size() + 1;
    }
    size_t   size() const { return m_size; }
    iterator begin() const { return iterator(m_items.data()); }
    iterator end() const { return iterator(m_items.data() + m_items.size()); }

    // The island an item leads to.
    static const ExPolygon &island(const ExPolygon &e) { return e; }
    static const ExPolygon &island(const Surface &s) { return s.expolygon; }
    static const ExPolygon &island(const Surface *s) { return s->expolygon; }

private:

    const std::vector<Item> &m_items;
    size_t                   m_size = 0;
};

using ExPolygonsPathSource  = ExPolygonListPathSource<ExPolygon>;
using SurfacesPathSource    = ExPolygonListPathSource<Surface>;
using SurfacePtrsPathSource = ExPolygonListPathSource<Surface *>;

} // namespace Zintra
