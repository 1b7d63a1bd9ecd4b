#include "geometry/SVG.hpp"

#include <boost/nowide/cstdio.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace Zintra {

namespace {

// Numbers as printf's "%f" and a default output stream write them in the C
// locale, independent of the process's global locale.
std::string fixed(double v)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

std::string general(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

const char *const arrow_marker = " marker-end=\"url(#endArrow)\"";

} // namespace

SVG::SVG(const std::string &filename, const BoundingBox &bbox, coord_t margin, bool flip_y)
    : origin(bbox.min.x - margin, bbox.min.y - margin), flip_y(flip_y), filename(filename)
{
    open(filename, bbox, margin, flip_y);
}

SVG::~SVG()
{
    if (m_file != nullptr)
        close();
}

void SVG::create_parent_folders(const std::string &path)
{
    const std::filesystem::path parent =
        std::filesystem::path(std::u8string(reinterpret_cast<const char8_t *>(path.data()), path.size())).parent_path();
    std::error_code ec;
    if (parent.empty() || std::filesystem::exists(parent, ec))
        return;
    std::filesystem::create_directories(parent, ec);
    if (ec)
        std::cerr << ec.message() << std::endl;
}

bool SVG::open_stream(const std::string &filename)
{
    create_parent_folders(filename);
    this->filename = filename;
    m_file         = boost::nowide::fopen(filename.c_str(), "w");
    return m_file != nullptr;
}

void SVG::write(const std::string &text)
{
    if (m_file != nullptr)
        std::fputs(text.c_str(), m_file);
}

void SVG::write_header(const std::string &height_text, const std::string &width_text)
{
    write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
          "<svg height=\"" + height_text + "\" width=\"" + width_text +
          "\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
          "   <marker id=\"endArrow\" markerHeight=\"8\" markerUnits=\"strokeWidth\" markerWidth=\"10\" orient=\"auto\" refX=\"1\" refY=\"5\" viewBox=\"0 0 10 10\">\n"
          "      <polyline fill=\"darkblue\" points=\"0,0 10,5 0,10 1,5\" />\n"
          "   </marker>\n");
}

bool SVG::open(const std::string &filename, const BoundingBox &bbox, coord_t margin, bool flip_y)
{
    origin       = Point(bbox.min.x - margin, bbox.min.y - margin);
    this->flip_y = flip_y;
    if (!open_stream(filename))
        return false;
    const float scale = float(mm_per_unit);
    const float width = float(2 * margin + bbox.max.x - bbox.min.x) * scale * 10;
    height            = float(bbox.max.y - bbox.min.y + 2 * margin) * scale * 10;
    write_header(fixed(height), fixed(width));
    write("<rect fill='white' stroke='none' x='0' y='0' width='" + fixed(width) + "' height='" + fixed(height) + "'/>\n");
    return true;
}

bool SVG::open(const std::string &filename)
{
    if (!open_stream(filename))
        return false;
    write_header("2000", "2000");
    write("<rect fill='white' stroke='none' x='0' y='0' width='2000' height='2000'/>\n");
    return true;
}

void SVG::close()
{
    if (m_file == nullptr)
        return;
    write("</svg>\n");
    std::fclose(m_file);
    m_file = nullptr;
}

float SVG::to_svg_x(float dx) const { return dx * float(mm_per_unit) * 10; }

float SVG::to_svg_y(float dy) const
{
    const float y = dy * float(mm_per_unit) * 10;
    return flip_y ? height - y : y;
}

float SVG::to_svg_length(double w) const { return float(w) * float(mm_per_unit) * 10; }

std::string SVG::path_data(const MultiPoint &mp, bool closed) const
{
    std::string d = "M ";
    for (const Point &p : mp.points)
        d += general(svg_x(p)) + " " + general(svg_y(p)) + " ";
    if (closed)
        d += "z";
    return d;
}

std::string SVG::path_data(const ClipperLib::ClipPath &path, double scale, bool closed) const
{
    std::string d = "M ";
    for (const Point &p : path) {
        const float x = to_svg_x(float(double(p.x) * scale - double(origin.x)));
        const float y = to_svg_y(float(double(p.y) * scale - double(origin.y)));
        d += general(x) + " " + general(y) + " ";
    }
    if (closed)
        d += "z";
    return d;
}

void SVG::write_path(const std::string &d, bool filled, double stroke_width, float fill_opacity)
{
    const double width = filled ? 0. : stroke_width != 0. ? double(to_svg_length(stroke_width)) : 2.;
    write("   <path d=\"" + d + "\" style=\"fill: " + (filled ? fill : std::string("none")) + "; stroke: " + stroke +
          "; stroke-width: " + fixed(width) + "; fill-type: evenodd\" " + (arrows && !filled ? arrow_marker : "") +
          " fill-opacity=\"" + fixed(fill_opacity) + "\" />\n");
}

void SVG::draw(const ExPolygon &expolygon, const std::string &fill_color, float fill_opacity)
{
    fill          = fill_color;
    std::string d = path_data(expolygon.contour, true) + " ";
    for (const Polygon &hole : expolygon.holes)
        d += path_data(hole, true) + " ";
    write_path(d, true, 0., fill_opacity);
}

void SVG::draw(const ExPolygons &expolygons, const std::string &fill_color, float fill_opacity)
{
    for (const ExPolygon &e : expolygons)
        draw(e, fill_color, fill_opacity);
}

void SVG::draw_outline(const ExPolygon &expolygon, const std::string &contour_color, const std::string &hole_color, double stroke_width)
{
    draw_outline(expolygon.contour, contour_color, stroke_width);
    draw_outline(expolygon.holes, hole_color, stroke_width);
}

void SVG::draw_outline(const ExPolygons &expolygons, const std::string &contour_color, const std::string &hole_color, double stroke_width)
{
    for (const ExPolygon &e : expolygons)
        draw_outline(e, contour_color, hole_color, stroke_width);
}

void SVG::draw_outline(const Polygon &polygon, const std::string &stroke_color, double stroke_width)
{
    stroke = stroke_color;
    write_path(path_data(polygon, true), false, stroke_width, 1.f);
}

void SVG::draw_outline(const Polygons &polygons, const std::string &stroke_color, double stroke_width)
{
    for (const Polygon &p : polygons)
        draw_outline(p, stroke_color, stroke_width);
}

void SVG::draw(const Polygon &polygon, const std::string &fill_color)
{
    fill = fill_color;
    write_path(path_data(polygon, true), !fill_color.empty(), 0., 1.f);
}

void SVG::draw(const Polygons &polygons, const std::string &fill_color)
{
    for (const Polygon &p : polygons)
        draw(p, p.area() >= 0. ? fill_color : std::string("white"));
}

void SVG::draw(const Polyline &polyline, const std::string &stroke_color, double stroke_width)
{
    stroke = stroke_color;
    write_path(path_data(polyline, false), false, stroke_width, 1.f);
}

void SVG::draw(const Polylines &polylines, const std::string &stroke_color, double stroke_width)
{
    for (const Polyline &p : polylines)
        draw(p, stroke_color, stroke_width);
}

void SVG::draw(const ThickPolylines &polylines, const std::string &stroke_color, double stroke_width)
{
    for (const ThickPolyline &p : polylines)
        draw(static_cast<const Polyline &>(p), stroke_color, stroke_width);
}

void SVG::draw(const ThickLine &line, const std::string &fill_color, const std::string &stroke_color, double stroke_width)
{
    const Vec2d  a = line.a.to_vec2d(), b = line.b.to_vec2d(), d = b - a;
    const double length = d.norm();
    // A segment without length has no direction to widen it across.
    if (length == 0.)
        return;
    const Vec2d n = Vec2d(-d.y(), d.x()) / length;
    const Vec2d corners[4] = { a - n * line.a_width / 2., b - n * line.b_width / 2., b + n * line.b_width / 2., a + n * line.a_width / 2. };
    std::string points;
    for (const Vec2d &c : corners) {
        if (!points.empty())
            points += " ";
        points += fixed(to_svg_x(float(c.x() - double(origin.x)))) + "," + fixed(to_svg_y(float(c.y() - double(origin.y))));
    }
    const double width = stroke_width != 0. ? double(to_svg_length(stroke_width)) : 1.;
    write("   <polygon points=\"" + points + "\" style=\"fill:" + fill_color + "; stroke: " + stroke_color +
          "; stroke-width: " + fixed(width) + "\"/>\n");
}

void SVG::draw(const ThickLines &lines, const std::string &fill_color, const std::string &stroke_color, double stroke_width)
{
    for (const ThickLine &l : lines)
        draw(l, fill_color, stroke_color, stroke_width);
}

void SVG::draw(const ThickPolylines &polylines, const std::string &fill_color, const std::string &stroke_color, double stroke_width)
{
    for (const ThickPolyline &p : polylines)
        draw(p.thicklines(), fill_color, stroke_color, stroke_width);
}

void SVG::draw(const Line &line, const std::string &stroke_color, double stroke_width)
{
    const double width = stroke_width != 0. ? double(to_svg_length(stroke_width)) : 1.;
    write("   <line x1=\"" + fixed(svg_x(line.a)) + "\" y1=\"" + fixed(svg_y(line.a)) + "\" x2=\"" + fixed(svg_x(line.b)) +
          "\" y2=\"" + fixed(svg_y(line.b)) + "\" style=\"stroke: " + stroke_color + "; stroke-width: " + fixed(width) + "\"" +
          (arrows ? arrow_marker : "") + "/>\n");
}

void SVG::draw(const Lines &lines, const std::string &stroke_color, double stroke_width)
{
    for (const Line &l : lines)
        draw(l, stroke_color, stroke_width);
}

void SVG::draw(const Point &point, const std::string &fill_color, coord_t radius)
{
    const double r = radius != 0 ? double(to_svg_length(double(radius))) : 3.;
    write("   <circle cx=\"" + general(svg_x(point)) + "\" cy=\"" + general(svg_y(point)) + "\" r=\"" + general(r) +
          "\" style=\"stroke: none; fill: " + fill_color + "\" />\n");
}

void SVG::draw(const Points &points, const std::string &fill_color, coord_t radius)
{
    for (const Point &p : points)
        draw(p, fill_color, radius);
}

void SVG::draw(const ClipperLib::ClipPath &path, double scale, const std::string &stroke_color, double stroke_width)
{
    stroke = stroke_color;
    write_path(path_data(path, scale, true), false, stroke_width, 1.f);
}

void SVG::draw(const ClipperLib::ClipPaths &paths, double scale, const std::string &stroke_color, double stroke_width)
{
    for (const ClipperLib::ClipPath &p : paths)
        draw(p, scale, stroke_color, stroke_width);
}

void SVG::draw_grid(const BoundingBox &bbox, const std::string &stroke_color, double stroke_width, double step)
{
    // The loops below only end for a positive step.
    if (!(step > 0.) || step > double(bbox.max.x - bbox.min.x) || step > double(bbox.max.y - bbox.min.y))
        return;
    for (double y = double(bbox.min.y); y <= double(bbox.max.y); y += step)
        draw(Line(Point(bbox.min.x, coord_t(y)), Point(bbox.max.x, coord_t(y))), stroke_color, stroke_width);
    for (double x = double(bbox.min.x); x <= double(bbox.max.x); x += step)
        draw(Line(Point(coord_t(x), bbox.min.y), Point(coord_t(x), bbox.max.y)), stroke_color, stroke_width);
}

void SVG::draw_text(const Point &point, const std::string &text, const std::string &color, int font_size_mm)
{
    write("<text x=\"" + fixed(svg_x(point)) + "\" y=\"" + fixed(svg_y(point)) + "\" font-family=\"sans-serif\" font-size=\"" +
          std::to_string(font_size_mm * 10) + "px\" fill=\"" + color + "\">" + text + "</text>");
}

void SVG::draw_legend_entry(const Point &point, const std::string &label, const std::string &color)
{
    write("<circle cx=\"" + fixed(svg_x(point)) + "\" cy=\"" + fixed(svg_y(point)) + "\" r=\"10\" fill=\"" + color + "\"/>");
    write("<text x=\"" + fixed(svg_x(point) + 20) + "\" y=\"" + fixed(svg_y(point)) +
          "\" font-family=\"sans-serif\" font-size=\"10px\" fill=\"black\">" + label + "</text>");
}

void SVG::add_comment(const std::string &comment) { write("<!-- " + comment + " -->\n"); }

void SVG::export_expolygons(const std::string &filename, const BoundingBox &bbox, const ExPolygons &expolygons,
                            const std::string &contour_color, const std::string &hole_color, double stroke_width)
{
    SVG svg(filename, bbox, scaled(1.), true);
    svg.draw(expolygons, "grey", 1.f);
    svg.draw_outline(expolygons, contour_color, hole_color, stroke_width);
    svg.close();
}

void SVG::export_expolygons(const std::string &filename, const std::vector<std::pair<ExPolygons, ExPolygonStyle>> &expolygons_with_styles)
{
    if (expolygons_with_styles.empty())
        return;
    const size_t legend_count = std::count_if(expolygons_with_styles.begin(), expolygons_with_styles.end(),
                                              [](const auto &entry) { return !entry.second.legend.empty(); });
    const coord_t column_step   = scaled(20.);
    const coord_t legend_height = round_coord(((double(legend_count) + 2.) * 1.3 / 3. + 0.4) / mm_per_unit);
    const coord_t legend_width  = 3 * column_step + round_coord(1. / mm_per_unit);

    BoundingBox bbox;
    for (const auto &entry : expolygons_with_styles)
        bbox.merge(get_bounding_box(entry.first));
    const coord_t first_row = bbox.max.y + scaled(1.5);
    bbox.merge(Point(std::max(bbox.min.x + legend_width, bbox.max.x), bbox.max.y + legend_height));

    SVG svg(filename, bbox, scaled(1.), true);
    for (const auto &[expolygons, style] : expolygons_with_styles)
        svg.draw(expolygons, style.fill_color, style.fill_opacity);
    for (const auto &[expolygons, style] : expolygons_with_styles) {
        if (style.outline_width <= 0)
            continue;
        const std::string &contour = style.contour_color.empty() ? style.fill_color : style.contour_color;
        const std::string &holes   = style.holes_color.empty() ? contour : style.holes_color;
        svg.draw_outline(expolygons, contour, holes, double(style.outline_width));
    }
    for (const auto &[expolygons, style] : expolygons_with_styles) {
        if (style.point_radius <= 0)
            continue;
        for (const ExPolygon &e : expolygons) {
            svg.draw(e.contour.points, style.point_color, style.point_radius);
            for (const Polygon &hole : e.holes)
                svg.draw(hole.points, style.point_color, style.point_radius);
        }
    }
    const coord_t x_start = bbox.min.x + scaled(1.);
    Point         pos(x_start, first_row);
    size_t        drawn = 0;
    for (const auto &[expolygons, style] : expolygons_with_styles) {
        if (style.legend.empty())
            continue;
        svg.draw_legend_entry(pos, style.legend, style.fill_color);
        if (++drawn % 3 == 0) {
            pos.x = x_start;
            pos.y += scaled(1.3);
        } else {
            pos.x += column_step;
        }
    }
    svg.close();
}

} // namespace Zintra
