// Which extruders volumes print with, facet and repair counts, export names
// and the height span of placed instances.
#include "model/Model.hpp"

#include <boost/filesystem/path.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <limits>

namespace Zintra {

int ModelVolume::extruder_id() const
{
    if (const ConfigOption *own = config.option("extruder"); own != nullptr && own->getInt() != 0)
        return own->getInt();
    if (m_object != nullptr)
        if (const ConfigOption *of_object = m_object->config.option("extruder"))
            return of_object->getInt();
    return 1;
}

std::vector<int> ModelVolume::get_extruders()
{
    if (m_type == ModelVolumeType::NEGATIVE_PART || m_type == ModelVolumeType::SUPPORT_BLOCKER
        || m_type == ModelVolumeType::SUPPORT_ENFORCER || m_type == ModelVolumeType::INVALID)
        return {};
    if (extruder_cache_stamp != color_paint.timestamp()) {
        std::vector<indexed_triangle_set> per_state;
        // Unpainted: no need to rebuild the painting over the whole mesh.
        if (!color_paint.empty())
            color_paint.facets_per_state(*this, per_state);
        extruder_cache.clear();
        for (int state = 1; state <= max_facet_state && state < int(per_state.size()); ++state)
            if (!per_state[state].indices.empty())
                extruder_cache.push_back(state);
        extruder_cache_stamp = color_paint.timestamp();
    }
    std::vector<int> out = extruder_cache;
    if (const int own = extruder_id(); own > 0)
        out.push_back(own);
    return out;
}

std::vector<uint64_t> ModelVolume::painted_extruder_indices() const
{
    std::vector<uint64_t> out;
    const TriangleSelector::SerializedData &data = color_paint.get_data();
    if (data.facet_entries.empty())
        return out;
    for (size_t state = 1; state < data.used_states.size(); ++state)
        if (data.used_states[state])
            out.push_back(state - 1);
    return out;
}

size_t ModelObject::facet_count() const
{
    size_t count = 0;
    for (const ModelVolume *v : volumes)
        if (v->is_model_part())
            count += v->mesh().stats().number_of_facets;
    return count;
}

int ModelObject::repaired_errors_count(int volume_idx) const
{
    if (volume_idx < 0) {
        int total = 0;
        for (const ModelVolume *v : volumes)
            total += v->repaired_errors_count();
        return total;
    }
    return size_t(volume_idx) < volumes.size() ? volumes[volume_idx]->repaired_errors_count() : 0;
}

std::string ModelObject::export_file_name() const
{
    if (name.empty())
        return input_file;
    if (input_file.empty() || boost::filesystem::path(name).has_parent_path())
        return name;
    return (boost::filesystem::path(input_file).parent_path() / name).make_preferred().string();
}

BoundingBoxf3 ModelObject::all_volumes_bounding_box() const
{
    BoundingBoxf3 box;
    for (const ModelVolume *v : volumes)
        box.merge(v->mesh().transformed_bounding_box(v->get_matrix()));
    return box;
}

namespace {

// The lowest or highest z of the model parts' hulls under the instance's
// matrix without translation; with_mesh_fallback takes a volume's mesh when
// its hull has no faces. Unset (the start value) when nothing was seen.
template<class Better>
double instance_hull_extreme_z(const ModelObject &object, const ModelInstance &instance, double start,
                               bool with_mesh_fallback, Better better)
{
    const Transform3d m       = instance.transformation.matrix_without_translation();
    double            extreme = start;
    for (const ModelVolume *v : object.volumes) {
        if (!v->is_model_part())
            continue;
        const bool hull_has_faces = v->get_convex_hull() && !v->get_convex_hull()->its.indices.empty();
        if (!hull_has_faces && !with_mesh_fallback)
            continue;
        const indexed_triangle_set &its = hull_has_faces ? v->get_convex_hull()->its : v->mesh().its;
        const Transform3d           t   = m * v->get_matrix();
        for (const Vec3i &face : its.indices)
            for (int k = 0; k < 3; ++k)
                extreme = better(extreme, (t * its.vertices[face[k]].cast<double>()).z());
    }
    return extreme;
}

const ModelInstance *instance_at(const ModelObject &object, size_t instance_idx, const char *operation)
{
    if (instance_idx < object.instances.size())
        return object.instances[instance_idx];
    BOOST_LOG_TRIVIAL(error) << operation << ": instance " << instance_idx << " of object " << object.name
                             << " does not exist";
    return nullptr;
}

} // namespace

double ModelObject::instance_top_z(size_t instance_idx) const
{
    const ModelInstance *instance = instance_at(*this, instance_idx, "Zintra::ModelObject::instance_top_z");
    if (instance == nullptr)
        return 0.;
    const double top = instance_hull_extreme_z(*this, *instance, std::numeric_limits<double>::lowest(), false,
                                               [](double a, double b) { return std::max(a, b); });
    return top + instance->get_offset().z();
}

double ModelObject::instance_bottom_z(size_t instance_idx) const
{
    const ModelInstance *instance = instance_at(*this, instance_idx, "Zintra::ModelObject::instance_bottom_z");
    if (instance == nullptr)
        return 0.;
    const double unseen = std::numeric_limits<double>::max();
    double bottom = instance_hull_extreme_z(*this, *instance, unseen, true, [](double a, double b) { return std::min(a, b); });
    if (bottom == unseen)
        bottom = 0.;
    return bottom + instance->get_offset().z();
}

} // namespace Zintra
