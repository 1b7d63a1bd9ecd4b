#include "geometry/SurfaceSVG.hpp"

#include "geometry/SVG.hpp"

#include <array>

namespace Zintra {

const char *surface_type_to_color_name(SurfaceType type)
{
    switch (type) {
    case SurfaceType::top: return "rgb(255,0,0)";
    case SurfaceType::bottom: return "rgb(0,255,0)";
    case SurfaceType::bottom_bridge: return "rgb(0,0,255)";
    case SurfaceType::internal: return "rgb(255,255,128)";
    case SurfaceType::internal_solid: return "rgb(255,0,255)";
    case SurfaceType::internal_bridge: return "rgb(0,255,255)";
    case SurfaceType::internal_void: return "rgb(128,128,128)";
    case SurfaceType::perimeter: return "rgb(128,0,0)";
    }
    return "rgb(64,64,64)";
}

void SVG::draw(const Surface &surface, const std::string &fill_color, float fill_opacity)
{
    draw(surface.expolygon, fill_color, fill_opacity);
}

void SVG::draw(const Surfaces &surfaces, const std::string &fill_color, float fill_opacity)
{
    for (const Surface &s : surfaces)
        draw(s, fill_color, fill_opacity);
}

void SVG::draw(const SurfacesPtr &surfaces, const std::string &fill_color, float fill_opacity)
{
    for (const Surface *s : surfaces)
        draw(*s, fill_color, fill_opacity);
}

void SVG::draw_outline(const Surface &surface, const std::string &contour_color, const std::string &hole_color, double stroke_width)
{
    draw_outline(surface.expolygon, contour_color, hole_color, stroke_width);
}

void SVG::draw_outline(const Surfaces &surfaces, const std::string &contour_color, const std::string &hole_color, double stroke_width)
{
    for (const Surface &s : surfaces)
        draw_outline(s, contour_color, hole_color, stroke_width);
}

void SVG::draw_outline(const SurfacesPtr &surfaces, const std::string &contour_color, const std::string &hole_color, double stroke_width)
{
    for (const Surface *s : surfaces)
        draw_outline(*s, contour_color, hole_color, stroke_width);
}

Point SVG::surface_legend_size() { return Point(round_coord(81. / mm_per_unit), round_coord(3. / mm_per_unit)); }

void SVG::draw_surface_legend(SVG &svg, const Point &position)
{
    struct Entry
    {
        int         column;
        int         row;
        const char *label;
        SurfaceType type;
    };
    // "invalid" stands for any value outside the known types.
    static constexpr std::array<Entry, 9> entries{ {
        { 0, 0, "perimeter", SurfaceType::perimeter },
        { 1, 0, "top", SurfaceType::top },
        { 2, 0, "bottom", SurfaceType::bottom },
        { 3, 0, "bottom bridge", SurfaceType::bottom_bridge },
        { 4, 0, "invalid", SurfaceType(-1) },
        { 0, 1, "internal", SurfaceType::internal },
        { 1, 1, "internal solid", SurfaceType::internal_solid },
        { 2, 1, "internal bridge", SurfaceType::internal_bridge },
        { 3, 1, "internal void", SurfaceType::internal_void },
    } };
    constexpr double row_mm[] = { 1.5, 2.8 };
    for (const Entry &e : entries) {
        const Point at(coord_t(double(position.x) + (1. + 10. * e.column) / mm_per_unit),
                       coord_t(double(position.y) + row_mm[e.row] / mm_per_unit));
        svg.draw_legend_entry(at, e.label, surface_type_to_color_name(e.type));
    }
}

bool export_surfaces_to_svg(const std::string &filename, const Surfaces &surfaces, float transparency)
{
    BoundingBox bbox;
    for (const Surface &surface : surfaces)
        bbox.merge(get_bounding_box(surface.expolygon));
    SVG svg(filename, bbox, scaled(1.), true);
    if (!svg.is_open())
        return false;
    for (const Surface &surface : surfaces)
        svg.draw(surface.expolygon, surface_type_to_color_name(surface.surface_type), transparency);
    svg.close();
    return true;
}

} // namespace Zintra
