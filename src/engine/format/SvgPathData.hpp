// Building SVG outlines as cubic Bezier paths: the path data language with all
// its commands (quadratics and arcs become cubics) and the basic shapes.
// Points pass through the element's transform as they are added.
#pragma once

#include "format/SvgValues.hpp"
#include "geometry/SvgImage.hpp"

#include <string_view>
#include <vector>

namespace Zintra {

class SvgPathBuilder
{
public:
    explicit SvgPathBuilder(const SvgAffine &transform) : m_transform(transform) {}

    void move_to(double x, double y);
    void line_to(double x, double y);
    void cubic_to(double x1, double y1, double x2, double y2, double x, double y);
    // Elliptic arc from the current point; zero radii draw a line, an arc
    // ending where it starts draws nothing.
    void arc_to(double rx, double ry, double rotation_deg, bool large_arc, bool sweep, double x, double y);
    void close();

    // Path data text ("d"); reading stops at the first fault, keeping what came before.
    void path_data(std::string_view d);
    void rect(double x, double y, double width, double height, double rx, double ry);
    void ellipse(double cx, double cy, double rx, double ry);
    // Points of "polyline"/"polygon".
    void points(std::string_view text, bool closed);

    std::vector<SvgPath> take_paths();

private:
    void finish_path(bool closed);
    void add_point(double x, double y);

    SvgAffine            m_transform;
    std::vector<SvgPath> m_paths;
    SvgPath              m_current;
    double               m_x = 0, m_y = 0;             // current point, user units
    double               m_start_x = 0, m_start_y = 0; // start of the sub-path
};

} // namespace Zintra
