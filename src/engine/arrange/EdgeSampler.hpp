// Walks the outlines of one free-region polygon by relative arc length: the
// contour and each hole as chains of edges from the first to the last vertex
// (no closing edge), with running lengths and the start positions of the
// placer's searches.
#pragma once

#include "geometry/ExPolygon.hpp"

#include <vector>

namespace Zintra::arrangement::libnest2d {

class EdgeSampler
{
public:
    explicit EdgeSampler(const ExPolygon &region);

    // Outline index 0 is the contour, h + 1 is hole h.
    size_t outline_count() const { return m_outlines.size(); }
    // The point at relative position t (reduced modulo 1 above 1) along the outline.
    Point  point_at(size_t outline, double t) const;
    // 0, then the relative end of every step-th edge while the edge index is below N - 1.
    const std::vector<double> &start_positions(size_t outline);

    void   set_accuracy(double accuracy) { m_accuracy = accuracy; }
    // round(N / N^(accuracy^(1/3))) for N running lengths; never 0.
    size_t step(size_t lengths) const;

private:
    struct Outline
    {
        std::vector<Point>  from;
        std::vector<Point>  to;
        std::vector<double> angle;
        std::vector<double> running;
        double              total = 0.;
        std::vector<double> starts;
        bool                starts_ready = false;
    };
    static Outline build(const Polygon &polygon);

    std::vector<Outline> m_outlines;
    double               m_accuracy = 1.;
};

} // namespace Zintra::arrangement::libnest2d
