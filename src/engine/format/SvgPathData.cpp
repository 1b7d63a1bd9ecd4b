#include "format/SvgPathData.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace Zintra {

void SvgPathBuilder::add_point(double x, double y)
{
    double tx, ty;
    m_transform.apply(x, y, tx, ty);
    m_current.points.push_back({ static_cast<float>(tx), static_cast<float>(ty) });
}

void SvgPathBuilder::finish_path(bool closed)
{
    if (m_current.points.size() >= 4) {
        m_current.closed = closed;
        m_paths.push_back(std::move(m_current));
    }
    m_current = {};
}

void SvgPathBuilder::move_to(double x, double y)
{
    finish_path(false);
    m_x = m_start_x = x;
    m_y = m_start_y = y;
    add_point(x, y);
}

void SvgPathBuilder::line_to(double x, double y)
{
    const double dx = x - m_x, dy = y - m_y;
    cubic_to(m_x + dx / 3.0, m_y + dy / 3.0, x - dx / 3.0, y - dy / 3.0, x, y);
}

void SvgPathBuilder::cubic_to(double x1, double y1, double x2, double y2, double x, double y)
{
    if (m_current.points.empty())
        add_point(m_x, m_y);
    add_point(x1, y1);
    add_point(x2, y2);
    add_point(x, y);
    m_x = x;
    m_y = y;
}

void SvgPathBuilder::close()
{
    if (m_current.points.empty())
        return;
    if (m_x != m_start_x || m_y != m_start_y)
        line_to(m_start_x, m_start_y);
    finish_path(true);
    m_x = m_start_x;
    m_y = m_start_y;
}

void SvgPathBuilder::arc_to(double rx, double ry, double rotation_deg, bool large_arc, bool sweep, double x, double y)
{
    const double x0 = m_x, y0 = m_y;
    if (x0 == x && y0 == y)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx < 1e-12 || ry < 1e-12) {
        line_to(x, y);
        return;
    }
    const double phi = rotation_deg * std::numbers::pi / 180.0;
    const double cs = std::cos(phi), sn = std::sin(phi);
    // Centre parametrisation of the endpoint form.
    const double hx  = (x0 - x) / 2.0, hy = (y0 - y) / 2.0;
    const double x1p = cs * hx + sn * hy, y1p = -sn * hx + cs * hy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num  = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den  = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    double       coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    if (large_arc == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    const double cx = cs * cxp - sn * cyp + (x0 + x) / 2.0, cy = sn * cxp + cs * cyp + (y0 + y) / 2.0;

    const auto   angle = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double theta = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double       delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(delta)) {
        line_to(x, y);
        return;
    }
    // At most a quarter turn per cubic.
    const int    segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step     = delta / segments;
    const double kappa    = 4.0 / 3.0 * std::tan(step / 4.0);
    const auto   point_at = [&](double t, double &px, double &py, double &tx, double &ty) {
        const double ex = rx * std::cos(t), ey = ry * std::sin(t);
        px = cs * ex - sn * ey + cx;
        py = sn * ex + cs * ey + cy;
        const double dx = -rx * std::sin(t), dy = ry * std::cos(t);
        tx = cs * dx - sn * dy;
        ty = sn * dx + cs * dy;
    };
    double t = theta, px, py, tx, ty;
    point_at(t, px, py, tx, ty);
    for (int i = 0; i < segments; ++i) {
        double nx, ny, ntx, nty;
        point_at(t + step, nx, ny, ntx, nty);
        if (i + 1 == segments)
            nx = x, ny = y;
        cubic_to(px + kappa * tx, py + kappa * ty, nx - kappa * ntx, ny - kappa * nty, nx, ny);
        t += step;
        px = nx, py = ny, tx = ntx, ty = nty;
    }
}

static bool is_command(char ch) { return std::string_view("MmLlHhVvCcSsQqTtAaZz").find(ch) != std::string_view::npos; }

// Arc flags may be written without separators ("a5 5 0 105 5").
static std::optional<bool> next_flag(std::string_view text, std::size_t &pos)
{
    svg_skip_separators(text, pos);
    if (pos < text.size() && (text[pos] == '0' || text[pos] == '1'))
        return text[pos++] == '1';
    return std::nullopt;
}

void SvgPathBuilder::path_data(std::string_view d)
{
    std::size_t pos     = 0;
    char        command = 0;
    // Reflection points for the smooth cubic and quadratic commands.
    double last_cx = 0, last_cy = 0, last_qx = 0, last_qy = 0;
    char   previous = 0;
    while (true) {
        svg_skip_separators(d, pos);
        if (pos >= d.size())
            break;
        if (is_command(d[pos]))
            command = d[pos++];
        else if (command == 0 || command == 'Z' || command == 'z')
            break;
        const bool   relative = std::islower(static_cast<unsigned char>(command));
        const double ox = relative ? m_x : 0.0, oy = relative ? m_y : 0.0;
        const char   upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        std::array<double, 6> v{};
        const auto read = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const auto value = svg_next_number(d, pos);
                if (!value)
                    return false;
                v[i] = *value;
            }
            return true;
        };
        bool ok = true;
        switch (upper) {
        case 'Z': close(); break;
        case 'M':
            if ((ok = read(2))) {
                move_to(ox + v[0], oy + v[1]);
                command = relative ? 'l' : 'L';
            }
            break;
        case 'L': if ((ok = read(2))) line_to(ox + v[0], oy + v[1]); break;
        case 'H': if ((ok = read(1))) line_to(ox + v[0], m_y); break;
        case 'V': if ((ok = read(1))) line_to(m_x, oy + v[0]); break;
        case 'C':
            if ((ok = read(6))) {
                cubic_to(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
                last_cx = ox + v[2], last_cy = oy + v[3];
            }
            break;
        case 'S':
            if ((ok = read(4))) {
                const bool   smooth = previous == 'C' || previous == 'S';
                const double x1 = smooth ? 2 * m_x - last_cx : m_x, y1 = smooth ? 2 * m_y - last_cy : m_y;
                cubic_to(x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                last_cx = ox + v[0], last_cy = oy + v[1];
            }
            break;
        case 'Q':
        case 'T':
            if ((ok = read(upper == 'Q' ? 4 : 2))) {
                const bool smooth = previous == 'Q' || previous == 'T';
                double     qx, qy, x, y;
                if (upper == 'Q')
                    qx = ox + v[0], qy = oy + v[1], x = ox + v[2], y = oy + v[3];
                else
                    qx = smooth ? 2 * m_x - last_qx : m_x, qy = smooth ? 2 * m_y - last_qy : m_y, x = ox + v[0], y = oy + v[1];
                cubic_to(m_x + 2.0 / 3.0 * (qx - m_x), m_y + 2.0 / 3.0 * (qy - m_y), x + 2.0 / 3.0 * (qx - x),
                         y + 2.0 / 3.0 * (qy - y), x, y);
                last_qx = qx, last_qy = qy;
            }
            break;
        case 'A': {
            std::optional<bool> large, sweep;
            ok = read(3) && (large = next_flag(d, pos)) && (sweep = next_flag(d, pos));
            if (ok) {
                const auto ex = svg_next_number(d, pos), ey = ex ? svg_next_number(d, pos) : std::nullopt;
                ok = ex && ey;
                if (ok)
                    arc_to(v[0], v[1], v[2], *large, *sweep, ox + *ex, oy + *ey);
            }
            break;
        }
        default: ok = false;
        }
        if (!ok)
            break;
        previous = upper;
    }
    finish_path(false);
}

void SvgPathBuilder::rect(double x, double y, double w, double h, double rx, double ry)
{
    if (w <= 0 || h <= 0)
        return;
    if (rx <= 0 && ry > 0)
        rx = ry;
    if (ry <= 0 && rx > 0)
        ry = rx;
    rx = std::min(std::max(rx, 0.0), w / 2);
    ry = std::min(std::max(ry, 0.0), h / 2);
    if (rx < 1e-9 || ry < 1e-9) {
        move_to(x, y);
        line_to(x + w, y);
        line_to(x + w, y + h);
        line_to(x, y + h);
    } else {
        move_to(x + rx, y);
        line_to(x + w - rx, y);
        arc_to(rx, ry, 0, false, true, x + w, y + ry);
        line_to(x + w, y + h - ry);
        arc_to(rx, ry, 0, false, true, x + w - rx, y + h);
        line_to(x + rx, y + h);
        arc_to(rx, ry, 0, false, true, x, y + h - ry);
        line_to(x, y + ry);
        arc_to(rx, ry, 0, false, true, x + rx, y);
    }
    close();
}

void SvgPathBuilder::ellipse(double cx, double cy, double rx, double ry)
{
    if (rx <= 0 || ry <= 0)
        return;
    move_to(cx + rx, cy);
    arc_to(rx, ry, 0, false, true, cx, cy + ry);
    arc_to(rx, ry, 0, false, true, cx - rx, cy);
    arc_to(rx, ry, 0, false, true, cx, cy - ry);
    arc_to(rx, ry, 0, false, true, cx + rx, cy);
    close();
}

void SvgPathBuilder::points(std::string_view text, bool closed)
{
    std::size_t pos   = 0;
    bool        first = true;
    while (true) {
        const auto x = svg_next_number(text, pos);
        const auto y = x ? svg_next_number(text, pos) : std::nullopt;
        if (!y)
            break;
        if (first)
            move_to(*x, *y);
        else
            line_to(*x, *y);
        first = false;
    }
    if (closed)
        close();
    else
        finish_path(false);
}

std::vector<SvgPath> SvgPathBuilder::take_paths()
{
    finish_path(false);
    return std::move(m_paths);
}

} // namespace Zintra
