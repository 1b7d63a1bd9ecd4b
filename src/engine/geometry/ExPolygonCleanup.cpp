// Simplification and clean-up of islands and island lists.
#include "geometry/ExPolygon.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/PolygonCleanup.hpp"

namespace Zintra {

namespace {

Polygons rings_of(const ExPolygon &expolygon)
{
    Polygons rings;
    rings.reserve(1 + expolygon.holes.size());
    rings.push_back(expolygon.contour);
    rings.insert(rings.end(), expolygon.holes.begin(), expolygon.holes.end());
    return rings;
}

} // namespace

void ExPolygon::douglas_peucker(double tolerance)
{
    contour.simplify(tolerance);
    for (Polygon &hole : holes)
        hole.simplify(tolerance);
}

Polygons ExPolygon::simplify_p(double tolerance) const
{
    Polygons out;
    simplify_closed_polygons(rings_of(*this), tolerance, out);
    return out;
}

void ExPolygon::simplify_p(double tolerance, Polygons &out) const { append_polygons(out, simplify_p(tolerance)); }

ExPolygons ExPolygon::simplify(double tolerance) const
{
    return union_to_expolygons(simplify_p(tolerance), ClipperLib::winding_non_zero);
}

void ExPolygon::simplify(double tolerance, ExPolygons &out) const { append(out, simplify(tolerance)); }

bool ExPolygon::remove_sticks()
{
    if (contour.remove_spikes())
        return true;
    return remove_spikes(holes);
}

void keep_largest_contour_only(ExPolygons &expolygons)
{
    if (expolygons.size() < 2)
        return;
    size_t best      = 0;
    double best_area = expolygons.front().contour.area();
    for (size_t i = 1; i < expolygons.size(); ++i)
        if (const double area = expolygons[i].contour.area(); area > best_area) {
            best      = i;
            best_area = area;
        }
    ExPolygon largest = std::move(expolygons[best]);
    expolygons.clear();
    expolygons.push_back(std::move(largest));
}

bool expolygons_remove_small(ExPolygons &expolygons, double min_area)
{
    const size_t before = expolygons.size();
    std::erase_if(expolygons, [min_area](const ExPolygon &ex) { return std::abs(ex.area()) < min_area; });
    bool changed = expolygons.size() < before;
    for (ExPolygon &expolygon : expolygons)
        changed |= remove_small_polygons(expolygon.holes, min_area);
    return changed;
}

bool remove_duplicate_points(ExPolygons &expolygons)
{
    bool changed = false, contour_changed = false;
    for (ExPolygon &expolygon : expolygons) {
        const bool c = expolygon.contour.remove_repeated_points();
        contour_changed |= c;
        changed |= c;
        changed |= remove_repeated_points(expolygon.holes);
    }
    if (contour_changed)
        std::erase_if(expolygons, [](const ExPolygon &ex) { return ex.contour.size() < 3; });
    return changed;
}

} // namespace Zintra
