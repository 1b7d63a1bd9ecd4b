// A writer of SVG files for inspecting plane geometry: islands, polygons,
// polylines, segments, variable-width segments, points and clipper paths, with
// fills, outlines, arrows, labels and a legend. One SVG unit is 0.1 mm. Every
// element is written straight to the file; numbers are written the same way
// whatever the process locale is.
#pragma once

#include "clipping/PathUtils.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/Surface.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class SVG
{
public:
    // The style of one group of islands in the styled export.
    struct ExPolygonStyle
    {
        std::string legend;                    // empty: no legend entry
        std::string fill_color    = "grey";
        std::string contour_color;             // empty: fill_color
        std::string holes_color;               // empty: the contour colour
        std::string point_color   = "black";
        coord_t     outline_width = 0;         // outlines drawn when positive
        float       fill_opacity  = 1.f;
        coord_t     point_radius  = 0;         // vertex dots drawn when positive
    };

    bool        arrows = false;
    std::string fill   = "grey";
    std::string stroke = "black";
    Point       origin;
    float       height = 0.f;
    bool        flip_y = false;
    std::string filename;

    // Opens the file for the box grown by margin; a file that cannot be created
    // leaves the writer closed, and every drawing call then writes nothing.
    SVG(const std::string &filename, const BoundingBox &bbox, coord_t margin, bool flip_y);
    ~SVG();
    SVG(const SVG &)            = delete;
    SVG &operator=(const SVG &) = delete;

    bool open(const std::string &filename, const BoundingBox &bbox, coord_t margin, bool flip_y);
    // A fixed canvas of 2000 x 2000 units; origin, flip_y and height stay.
    bool open(const std::string &filename);
    void close();
    bool is_open() const { return m_file != nullptr; }

    // Creates the missing folders above the file; a failure is reported on standard error.
    static void create_parent_folders(const std::string &path);

    std::string path_data(const MultiPoint &mp, bool closed) const;
    std::string path_data(const ClipperLib::ClipPath &path, double scale, bool closed) const;
    void        write_path(const std::string &d, bool filled, double stroke_width, float fill_opacity);

    void draw(const ExPolygon &expolygon, const std::string &fill_color, float fill_opacity = 1.f);
    void draw(const ExPolygons &expolygons, const std::string &fill_color, float fill_opacity = 1.f);
    void draw_outline(const ExPolygon &expolygon, const std::string &contour_color, const std::string &hole_color,
                      double stroke_width = 0.);
    void draw_outline(const ExPolygons &expolygons, const std::string &contour_color, const std::string &hole_color,
                      double stroke_width = 0.);
    // Surfaces are drawn through their islands.
    void draw(const Surface &surface, const std::string &fill_color, float fill_opacity = 1.f);
    void draw(const Surfaces &surfaces, const std::string &fill_color, float fill_opacity = 1.f);
    void draw(const SurfacesPtr &surfaces, const std::string &fill_color, float fill_opacity = 1.f);
    void draw_outline(const Surface &surface, const std::string &contour_color, const std::string &hole_color,
                      double stroke_width = 0.);
    void draw_outline(const Surfaces &surfaces, const std::string &contour_color, const std::string &hole_color,
                      double stroke_width = 0.);
    void draw_outline(const SurfacesPtr &surfaces, const std::string &contour_color, const std::string &hole_color,
                      double stroke_width = 0.);
    void draw_outline(const Polygon &polygon, const std::string &stroke_color, double stroke_width = 0.);
    void draw_outline(const Polygons &polygons, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const Polygon &polygon, const std::string &fill_color);
    // Counter-clockwise polygons in the colour, clockwise ones white.
    void draw(const Polygons &polygons, const std::string &fill_color);
    void draw(const Polyline &polyline, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const Polylines &polylines, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const ThickPolylines &polylines, const std::string &stroke_color, double stroke_width);
    void draw(const ThickLine &line, const std::string &fill_color, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const ThickLines &lines, const std::string &fill_color, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const ThickPolylines &polylines, const std::string &fill_color, const std::string &stroke_color,
              double stroke_width = 0.);
    void draw(const Line &line, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const Lines &lines, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const Point &point, const std::string &fill_color, coord_t radius = 0);
    void draw(const Points &points, const std::string &fill_color, coord_t radius = 0);
    void draw(const ClipperLib::ClipPath &path, double scale, const std::string &stroke_color, double stroke_width = 0.);
    void draw(const ClipperLib::ClipPaths &paths, double scale, const std::string &stroke_color, double stroke_width = 0.);
    // Lines every step units; nothing for a step that is not positive or exceeds the box.
    void draw_grid(const BoundingBox &bbox, const std::string &stroke_color, double stroke_width, double step);
    void draw_text(const Point &point, const std::string &text, const std::string &color, int font_size_mm = 20);
    void draw_legend_entry(const Point &point, const std::string &label, const std::string &color);
    void add_comment(const std::string &comment);

    // The room the surface-type legend takes, in scaled units.
    static Point surface_legend_size();
    // The nine surface-type entries in two rows, starting 1 mm right of position.
    static void draw_surface_legend(SVG &svg, const Point &position);

    static void export_expolygons(const std::string &filename, const BoundingBox &bbox, const ExPolygons &expolygons,
                                  const std::string &contour_color = "black", const std::string &hole_color = "blue",
                                  double stroke_width = 0.);
    // Nothing is written for an empty list.
    static void export_expolygons(const std::string &filename,
                                  const std::vector<std::pair<ExPolygons, ExPolygonStyle>> &expolygons_with_styles);

private:
    void  write(const std::string &text);
    bool  open_stream(const std::string &filename);
    void  write_header(const std::string &height_text, const std::string &width_text);
    float to_svg_x(float dx) const;
    float to_svg_y(float dy) const;
    float svg_x(const Point &p) const { return to_svg_x(float(p.x - origin.x)); }
    float svg_y(const Point &p) const { return to_svg_y(float(p.y - origin.y)); }
    float to_svg_length(double w) const;

    FILE *m_file = nullptr;
};

} // namespace Zintra
