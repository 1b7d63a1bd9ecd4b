#include "arrange/Orienter.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace Zintra::orientation {

namespace {

constexpr int32_t appearance_facet = 3;

float facet_area(const Vec3f &a, const Vec3f &b, const Vec3f &c) { return 0.5f * (a - c).cross(a - b).norm(); }

float quantized(float c) { return std::floor(c * 1000.f) / 1000.f; }

// Normals, quantized normals and areas of every facet of a set.
void facet_tables(const indexed_triangle_set &its, std::vector<Vec3f> &normal_list, Orienter::FacetMatrix *exact,
                  Orienter::FacetMatrix &quantized_normals, Eigen::VectorXf &area_list)
{
    const Eigen::Index n = Eigen::Index(its.indices.size());
    normal_list          = its_face_normals(its);
    quantized_normals    = Orienter::FacetMatrix::Zero(n, 3);
    area_list            = Eigen::VectorXf::Zero(n);
    if (exact != nullptr)
        *exact = Orienter::FacetMatrix::Zero(n, 3);
    for (Eigen::Index i = 0; i < n; ++i) {
        const Vec3i &f = its.indices[size_t(i)];
        area_list(i)   = facet_area(its.vertices[size_t(f[0])], its.vertices[size_t(f[1])], its.vertices[size_t(f[2])]);
        const Vec3f &normal = normal_list[size_t(i)];
        for (int k = 0; k < 3; ++k) {
            if (exact != nullptr)
                (*exact)(i, k) = normal[k];
            quantized_normals(i, k) = quantized(normal[k]);
        }
    }
}

// Heights of every vertex along the up direction.
Eigen::VectorXf vertex_heights(const indexed_triangle_set &its, const Vec3f &up)
{
    Eigen::VectorXf heights(Eigen::Index(its.vertices.size()));
    for (size_t v = 0; v < its.vertices.size(); ++v)
        heights(Eigen::Index(v)) = its.vertices[v].dot(up);
    return heights;
}

float rounded_threshold(float sum) { return float(double(sum) - 0.0001); }

} // namespace

std::string OrientCosts::field_names()
{
    return std::string(38, ' ') + "overhang, bottom, bothull, contour, A_laf, A_prj, unprintability";
}

std::string OrientCosts::field_values() const
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << overhang << ",\t" << bottom << ",\t" << bottom_hull << ",\t" << contour << ",\t" << area_laf << ",\t"
        << area_projected << ",\t" << unprintability;
    return out.str();
}

Orienter::Orienter(OrientMesh *target, const OrientParams &parameters)
    : orient_mesh(target), mesh(&target->mesh), params(parameters)
{
    params.overhang_cos = float(std::cos(std::numbers::pi - target->overhang_limit_angle * std::numbers::pi / 180.));
    build_tables();
}

Orienter::Orienter(const TriangleMesh *measured) : mesh(measured) { build_tables(); }

void Orienter::build_tables()
{
    // Reading the facet properties may fill the property list: do it on a copy.
    indexed_triangle_set its = mesh->its;
    facet_tables(its, facet_normals, &normals, normals_quantized, areas);

    const Eigen::Index n = areas.size();
    appearance           = Eigen::VectorXf::Zero(n);
    size_t appearance_count = 0;
    for (Eigen::Index i = 0; i < n; ++i)
        if (its.get_property(size_t(i)).type == appearance_facet) {
            appearance(i) = 1.f;
            ++appearance_count;
        }
    if (orient_mesh != nullptr)
        BOOST_LOG_TRIVIAL(debug) << orient_mesh->name << ", count_apperance=" << appearance_count;

    hull = mesh->convex_hull_3d();
    facet_tables(hull.its, hull_facet_normals, nullptr, hull_normals_quantized, hull_areas);
}

void Orienter::project_vertices(const Vec3f &up)
{
    const indexed_triangle_set &its     = mesh->its;
    const Eigen::VectorXf       heights = vertex_heights(its, up);
    const Eigen::Index          n       = Eigen::Index(its.indices.size());
    z_projected.resize(n, 3);
    z_max.resize(n);
    z_mean.resize(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const Vec3i &f = its.indices[size_t(i)];
        const float  a = heights(f[0]), b = heights(f[1]), c = heights(f[2]);
        z_projected(i, 0) = a;
        z_projected(i, 1) = b;
        z_projected(i, 2) = c;
        z_max(i)          = std::max({ a, b, c });
        z_mean(i)         = (a + b + c) / 3.f;
    }

    const Eigen::VectorXf hull_heights = vertex_heights(hull.its, up);
    z_max_hull.resize(Eigen::Index(hull.its.indices.size()));
    for (size_t j = 0; j < hull.its.indices.size(); ++j) {
        const Vec3i &f = hull.its.indices[j];
        z_max_hull(Eigen::Index(j)) = std::max({ hull_heights(f[0]), hull_heights(f[1]), hull_heights(f[2]) });
    }
}

OrientCosts Orienter::get_features(const Vec3f &up, bool min_volume) const
{
    OrientCosts costs;
    if (z_projected.rows() == 0)
        return costs;
    const float min_z  = z_projected.minCoeff();
    const float h      = params.footing_height;
    const float t_full = rounded_threshold(h + min_z);
    const float t_half = rounded_threshold(h * 0.5f + min_z);
    const float first_layer_top = min_z + h;

    double s_full = 0., s_half = 0., overhang = 0., low_angle = 0.;
    for (Eigen::Index i = 0; i < areas.size(); ++i) {
        const float area = areas(i);
        const float top  = z_max(i);
        if (top < t_full)
            s_full += area;
        if (top < t_half)
            s_half += area;
        const float p = normals(i, 0) * up.x() + normals(i, 1) * up.y() + normals(i, 2) * up.z();
        if (p < params.overhang_cos && !(top < t_half)) {
            const float weighted = (params.appearance_weight * appearance(i) + 1.f) * area;
            if (min_volume)
                overhang += weighted * (z_mean(i) - min_z) * std::abs(std::min(p - params.overhang_cos, 0.f));
            else
                overhang += std::abs(weighted);
        }
        const float abs_p = std::abs(p);
        if (params.low_angle_cos_min < abs_p && abs_p < params.low_angle_cos_max && top > first_layer_top)
            low_angle += area;
    }
    double hull_bottom = 0.;
    for (Eigen::Index j = 0; j < hull_areas.size(); ++j)
        if (z_max_hull(j) < t_full)
            hull_bottom += hull_areas(j);

    costs.bottom      = float(0.5 * s_full + s_half);
    costs.overhang    = float(overhang);
    costs.contour     = 4.f * std::sqrt(costs.bottom);
    costs.bottom_hull = float(hull_bottom);
    costs.area_laf    = float(low_angle);
    return costs;
}

float Orienter::compute_unprintability(const OrientCosts &c, bool min_volume) const
{
    const OrientParams &p          = params;
    const float         low_angle  = p.low_angle_weight * c.area_laf * (p.use_low_angle_face ? 1.f : 0.f);
    const float         footing    = p.base_offset + p.contour_weight * c.contour + p.bottom_weight * c.bottom +
                                     p.bottom_hull_weight * c.bottom_hull;
    const float         projected  = p.projected_area_weight * c.area_projected;
    float               cost;
    if (min_volume) {
        const float ov = c.overhang / 25.f;
        cost = p.ratio_weight * (low_angle + p.overhang_weight * ov + p.base_offset) /
                   (footing + p.overhang_denominator_weight * ov + projected) +
               p.overhang_linear_weight * (ov + p.overhang_linear_offset);
    } else {
        cost = p.ratio_weight * (low_angle + p.overhang_weight * c.overhang + p.base_offset) / (footing + projected);
    }
    if (c.bottom < p.bottom_min)
        cost += 100.f;
    return cost;
}

} // namespace Zintra::orientation
