// Small questions asked of the scene before acting on it: whether volume lists
// changed, whether a model uses more than plain objects, part and material
// counts, owner links, the proposed export path and the automatic brim width.
#include "model/Model.hpp"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace Zintra {

namespace {

// Equal within a relative precision of 1e-12 over all 16 elements.
bool matrices_approx_equal(const Transform3d &a, const Transform3d &b)
{
    const double diff = (a.matrix() - b.matrix()).squaredNorm();
    return diff <= 1e-24 * std::min(a.matrix().squaredNorm(), b.matrix().squaredNorm());
}

// Settings other than a lone "extruder".
bool holds_more_than_extruder(const ModelConfig &config)
{
    const t_config_option_keys keys = config.keys();
    return !keys.empty() && !(keys.size() == 1 && keys.front() == "extruder");
}

} // namespace

bool volume_list_changed(const ModelObject &old_object, const ModelObject &new_object, ModelVolumeType type)
{
    return volume_list_changed(old_object, new_object, std::vector<ModelVolumeType>{ type });
}

bool volume_list_changed(const ModelObject &old_object, const ModelObject &new_object,
                         const std::vector<ModelVolumeType> &types)
{
    auto wanted = [&types](const ModelVolume *v) {
        return std::find(types.begin(), types.end(), v->type()) != types.end();
    };
    const ModelVolumePtrs &a = old_object.volumes;
    const ModelVolumePtrs &b = new_object.volumes;
    size_t i = 0, j = 0;
    for (;; ++i, ++j) {
        while (i < a.size() && !wanted(a[i]))
            ++i;
        while (j < b.size() && !wanted(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            break;
        if (a[i]->type() != b[j]->type() || a[i]->id() != b[j]->id()
            || !matrices_approx_equal(a[i]->get_matrix(), b[j]->get_matrix()))
            return true;
    }
    return std::any_of(a.begin() + i, a.end(), wanted) || std::any_of(b.begin() + j, b.end(), wanted);
}

bool model_uses_advanced_features(const Model &model)
{
    for (const ModelObject *object : model.objects) {
        if (object->instances.size() >= 2 || holds_more_than_extruder(object->config))
            return true;
        for (const ModelVolume *v : object->volumes)
            if (!v->is_model_part() || holds_more_than_extruder(v->config))
                return true;
    }
    return false;
}

bool model_has_multipart_object(const Model &model)
{
    return std::any_of(model.objects.begin(), model.objects.end(), [](const ModelObject *object) {
        return object->volumes.size() != 1 || !object->volumes.front()->is_model_part();
    });
}

bool ModelObject::has_model_part() const
{
    return std::any_of(volumes.begin(), volumes.end(), [](const ModelVolume *v) { return v->is_model_part(); });
}

size_t ModelObject::model_part_count() const
{
    return size_t(std::count_if(volumes.begin(), volumes.end(), [](const ModelVolume *v) { return v->is_model_part(); }));
}

size_t ModelObject::materials_count() const
{
    std::set<std::string> ids;
    for (const ModelVolume *v : volumes)
        ids.insert(v->material_id());
    return ids.size();
}

bool ModelObject::has_connectors() const
{
    return std::any_of(volumes.begin(), volumes.end(), [](const ModelVolume *v) { return v->cut_info.is_connector; });
}

void ModelObject::invalidate_cut()
{
    cut_id.copy_from(CutObjectBase());
    for (ModelVolume *v : volumes)
        v->cut_info.is_connector = false;
}

bool ModelVolume::is_only_model_part() const
{
    if (!is_model_part() || m_object == nullptr)
        return false;
    return std::none_of(m_object->volumes.begin(), m_object->volumes.end(), [this](const ModelVolume *v) {
        return v != nullptr && v->id() != id() && v->is_model_part();
    });
}

bool ModelVolume::is_splittable()
{
    if (splittable == -1)
        splittable = m_mesh->is_splittable() ? 1 : 0;
    return splittable == 1;
}

void Model::update_links()
{
    for (auto &[material_id, material] : materials)
        material->m_model = this;
    for (ModelObject *object : objects) {
        object->set_model(this);
        for (ModelInstance *instance : object->instances)
            instance->set_object(object);
        for (ModelVolume *v : object->volumes)
            v->set_object(object);
    }
}

CustomGcodeInfo Model::get_curr_plate_custom_gcodes() const
{
    auto it = plate_custom_gcodes.find(current_plate_index);
    return it != plate_custom_gcodes.end() ? it->second : CustomGcodeInfo{};
}

std::string Model::propose_export_path() const
{
    for (const ModelObject *object : objects) {
        if (!object->printable)
            continue;
        const bool placed_inside = std::any_of(object->instances.begin(), object->instances.end(), [](const ModelInstance *i) {
            return i->printable && i->print_volume_state == 0;
        });
        if (!placed_inside)
            continue;
        if (std::string name = object->export_file_name(); !name.empty())
            return name;
    }
    return {};
}

std::string Model::propose_export_path(const std::string &new_extension) const
{
    boost::filesystem::path path(propose_export_path());
    // Without a name there is nothing to put the extension on.
    if (path.empty())
        return {};
    path.replace_extension(new_extension);
    return path.string();
}

void Model::set_object_backup_id(const ModelObject &object, int backup_id)
{
    object_backup_ids[int(uint32_t(object.id()))] = backup_id;
    if (backup_id >= next_object_backup_id)
        next_object_backup_id = backup_id + 1;
}

double ModelInstance::auto_brim_width(double adhesion) const
{
    const ModelObject &object = *get_object();
    const Vec3d        s      = transform_bounding_box(object.raw_mesh_bounding_box()).size();
    // A flat footprint has no height-to-footprint ratio; it adds nothing.
    const double footprint_a = s.x() * s.y() * s.y();
    const double footprint_b = s.y() * s.x() * s.x();
    const double h = footprint_a > 0. && footprint_b > 0. ? std::max(s.z() / footprint_a, s.z() / footprint_b) : 0.;
    const double length  = std::sqrt(s.x() * s.x() + s.y() * s.y());
    const double l_ref   = Model::thermal_length(object.volumes);
    const double v       = Model::max_print_speed(object);
    const double p       = length * 8. / l_ref * std::min(s.z(), 30.) / 30.;
    const double q       = h * 200. * v / 200.;
    const double m       = std::min(p > q ? p : q, 20.);
    const double w       = std::min(1.5 * length, m) * adhesion;
    return w < 5. && 1.5 * length > w ? 0. : w;
}

} // namespace Zintra
