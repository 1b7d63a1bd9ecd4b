// Adding, deleting and ordering objects, volumes, instances and materials,
// lifting objects onto the bed, imperial and metre rescaling, backup ids and
// handing the scene to the undo stack.
#include "model/Model.hpp"

#include "platform/Exception.hpp"

#include <algorithm>

namespace Zintra {

namespace {

// Indices come from callers such as the undo stack and project readers.
void check_index(size_t idx, size_t size, const char *what)
{
    if (idx >= size)
        throw OutOfRange(std::string(what) + ": index " + std::to_string(idx) + " out of range (" + std::to_string(size) + ")");
}

// An object's "extruder" override is missing or 0: it prints with extruder 1.
void ensure_extruder(ModelObject &object)
{
    const ConfigOption *extruder = object.config.option("extruder");
    if (extruder == nullptr || extruder->getInt() == 0)
        object.config.set("extruder", 1);
}

int backup_key(ObjectID id) { return static_cast<int>(static_cast<uint32_t>(id)); }

} // namespace

// ---- model objects -------------------------------------------------------

ModelObject *Model::add_object()
{
    auto *object = new ModelObject(this);
    objects.push_back(object);
    return object;
}

ModelObject *Model::add_object(const std::string &name, const std::string &path, const TriangleMesh &mesh)
{
    return add_object(name, path, TriangleMesh(mesh));
}

ModelObject *Model::add_object(const std::string &name, const std::string &path, TriangleMesh &&mesh)
{
    ModelObject *object = add_object();
    object->name        = name;
    object->input_file  = path;
    ModelVolume *volume = object->add_volume(std::move(mesh));
    volume->name              = name;
    volume->source.input_file = path;
    volume->source.object_idx = int(objects.size()) - 1;
    volume->source.volume_idx = int(object->volumes.size()) - 1;
    ensure_extruder(*object);
    object->invalidate_bounding_boxes();
    return object;
}

ModelObject *Model::add_object(const ModelObject &other)
{
    auto *object = new ModelObject(0);
    object->assign_copy(other);
    object->assign_fresh_id();
    object->set_model(this);
    ensure_extruder(*object);
    objects.push_back(object);
    if (need_backup && other.get_model() != nullptr) {
        const auto it = object_backup_ids.find(backup_key(other.id()));
        if (it != object_backup_ids.end()) {
            object_backup_ids.emplace(backup_key(object->id()), it->second);
            object_backup_ids.erase(backup_key(other.id()));
        }
    }
    return object;
}

bool Model::add_default_instances()
{
    for (ModelObject *o : objects)
        if (o->instances.empty())
            o->add_instance();
    return true;
}

void Model::delete_object(size_t idx)
{
    check_index(idx, objects.size(), "Model::delete_object");
    delete objects[idx];
    objects.erase(objects.begin() + idx);
}

bool Model::delete_object(ModelObject *object)
{
    if (object == nullptr)
        return false;
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end())
        return false;
    delete *it;
    objects.erase(it);
    return true;
}

bool Model::delete_object_by_id(ObjectID id)
{
    if (id == 0)
        return false;
    const auto it = std::find_if(objects.begin(), objects.end(), [id](const ModelObject *o) { return o->id() == id; });
    if (it == objects.end())
        return false;
    delete *it;
    objects.erase(it);
    return true;
}

void Model::clear_objects()
{
    for (ModelObject *o : objects)
        delete o;
    objects.clear();
    object_backup_ids.clear();
    next_object_backup_id = 1;
}

// ---- materials -----------------------------------------------------------

ModelMaterial *Model::add_material(const std::string &material_id)
{
    if (ModelMaterial *existing = get_material(material_id))
        return existing;
    auto *material = new ModelMaterial(this);
    materials.emplace(material_id, material);
    return material;
}

ModelMaterial *Model::add_material(const std::string &material_id, const ModelMaterial &other)
{
    delete_material(material_id);
    auto *material    = new ModelMaterial(other);
    material->m_model = this;
    materials.emplace(material_id, material);
    return material;
}

ModelMaterial *Model::get_material(const std::string &material_id) const
{
    const auto it = materials.find(material_id);
    return it == materials.end() ? nullptr : it->second;
}

void Model::delete_material(const std::string &material_id)
{
    const auto it = materials.find(material_id);
    if (it == materials.end())
        return;
    delete it->second;
    materials.erase(it);
}

void Model::clear_materials()
{
    for (auto &[key, material] : materials)
        delete material;
    materials.clear();
}

void ModelVolume::set_material_id(const std::string &material_id)
{
    m_material_id = material_id;
    if (!material_id.empty() && m_object != nullptr && m_object->get_model() != nullptr)
        m_object->get_model()->add_material(material_id);
}

void ModelVolume::set_material(const std::string &material_id, const ModelMaterial &material)
{
    m_material_id = material_id;
    if (!material_id.empty() && m_object != nullptr && m_object->get_model() != nullptr)
        m_object->get_model()->add_material(material_id, material);
}

ModelMaterial *ModelVolume::material() const
{
    return m_object != nullptr && m_object->get_model() != nullptr ? m_object->get_model()->get_material(m_material_id) : nullptr;
}

// ---- scene-wide operations -----------------------------------------------

void Model::adjust_min_z()
{
    if (objects.empty() || bounding_box().min.z() >= 0.)
        return;
    for (ModelObject *o : objects) {
        const double lowest = o->min_z();
        if (lowest < 0.)
            o->translate_instances(Vec3d(0., 0., -lowest));
    }
}

void Model::convert_units(bool only_small_volumes, double volume_threshold, double factor, bool inches)
{
    for (ModelObject *o : objects) {
        if (only_small_volumes && o->get_object_stl_stats().volume >= volume_threshold)
            continue;
        o->scale_meshes(factor);
        for (ModelVolume *v : o->volumes)
            (inches ? v->source.converted_from_inches : v->source.converted_from_meters) = true;
    }
}

void Model::convert_from_imperial_units(bool only_small_volumes) { convert_units(only_small_volumes, 8., 25.4, true); }

void Model::convert_from_meters(bool only_small_volumes) { convert_units(only_small_volumes, 0.008, 1000., false); }

int Model::get_object_backup_id(const ModelObject &object)
{
    const auto [it, inserted] = object_backup_ids.emplace(backup_key(object.id()), next_object_backup_id);
    if (inserted)
        ++next_object_backup_id;
    return it->second;
}

int Model::get_object_backup_id(const ModelObject &object) const
{
    const auto it = object_backup_ids.find(backup_key(object.id()));
    return it == object_backup_ids.end() ? -1 : it->second;
}

int ModelObject::get_backup_id() const
{
    return m_model == nullptr ? -1 : static_cast<const Model *>(m_model)->get_object_backup_id(*this);
}

void Model::release_objects_and_volumes(std::vector<ObjectBase *> &released)
{
    for (ModelObject *o : objects) {
        released.push_back(o);
        for (ModelVolume *v : o->volumes) {
            released.push_back(v);
            o->released_volume_ids.push_back(v->id());
        }
        o->volumes.clear();
    }
    objects.clear();
}

bool object_lists_equal(const Model &a, const Model &b)
{
    return a.objects.size() == b.objects.size() &&
           std::equal(a.objects.begin(), a.objects.end(), b.objects.begin(), [](const ModelObject *x, const ModelObject *y) { return x->id() == y->id(); });
}

bool object_list_extended(const Model &a, const Model &b)
{
    return a.objects.size() < b.objects.size() &&
           std::equal(a.objects.begin(), a.objects.end(), b.objects.begin(), [](const ModelObject *x, const ModelObject *y) { return x->id() == y->id(); });
}

// ---- instances -----------------------------------------------------------

ModelInstance *ModelObject::add_instance()
{
    auto *instance = new ModelInstance(this);
    instances.push_back(instance);
    invalidate_bounding_boxes();
    return instance;
}

ModelInstance *ModelObject::add_instance(const ModelInstance &other)
{
    auto *instance                    = new ModelInstance(this);
    instance->transformation          = other.transformation;
    instance->assemble_transformation = other.assemble_transformation;
    instance->assemble_offset         = other.assemble_offset;
    instance->printable               = other.printable;
    instances.push_back(instance);
    invalidate_bounding_boxes();
    return instance;
}

ModelInstance *ModelObject::add_instance(const Vec3d &offset, const Vec3d &scaling_factor, const Vec3d &rotation, const Vec3d &mirror)
{
    ModelInstance *instance = add_instance();
    instance->transformation.set_offset(offset);
    instance->transformation.set_scaling_factors(scaling_factor);
    instance->transformation.set_rotation_angles(rotation);
    instance->transformation.set_mirror_signs(mirror);
    return instance;
}

void ModelObject::delete_instance(size_t idx)
{
    check_index(idx, instances.size(), "ModelObject::delete_instance");
    delete instances[idx];
    instances.erase(instances.begin() + idx);
    invalidate_bounding_boxes();
}

void ModelObject::delete_last_instance() { delete_instance(instances.size() - 1); }

void ModelObject::clear_instances()
{
    delete_all_instances();
    invalidate_bounding_boxes();
}

// ---- volumes -------------------------------------------------------------

ModelVolume *ModelObject::add_volume(const TriangleMesh &mesh, ModelVolumeType type)
{
    auto *volume = new ModelVolume(this, TriangleMesh(mesh), type);
    volumes.push_back(volume);
    volume->center_geometry(true);
    invalidate_bounding_boxes();
    return volume;
}

ModelVolume *ModelObject::add_volume(TriangleMesh &&mesh)
{
    auto *volume = new ModelVolume(this, std::move(mesh), ModelVolumeType::NORMAL_PART);
    volumes.push_back(volume);
    volume->center_geometry(true);
    invalidate_bounding_boxes();
    return volume;
}

ModelVolume *ModelObject::add_volume(const ModelVolume &other, TriangleMesh &&mesh)
{
    auto *volume = new ModelVolume(this, other, std::move(mesh));
    volumes.push_back(volume);
    volume->center_geometry(true);
    invalidate_bounding_boxes();
    return volume;
}

ModelVolume *ModelObject::add_volume(const ModelVolume &other, ModelVolumeType type)
{
    auto *volume = new ModelVolume(this, other);
    if (type != ModelVolumeType::INVALID)
        volume->set_type(type);
    volumes.push_back(volume);
    return volume;
}

ModelVolume *ModelObject::add_volume_sharing_mesh(const ModelVolume &other, ModelVolumeType type)
{
    auto *volume = new ModelVolume(this, other.mesh_ptr(), ModelVolumeType::NORMAL_PART);
    if (type != ModelVolumeType::INVALID)
        volume->set_type(type);
    volumes.push_back(volume);
    return volume;
}

void ModelObject::delete_volume(size_t idx)
{
    check_index(idx, volumes.size(), "ModelObject::delete_volume");
    delete volumes[idx];
    volumes.erase(volumes.begin() + idx);
    if (volumes.size() == 1) {
        // The last part's placement moves into the instances, so the world geometry stays.
        ModelVolume *last = volumes.front();
        for (ModelInstance *i : instances)
            i->transformation.set_matrix(i->get_matrix() * last->get_matrix());
        last->set_transformation(Transformation());
        last->set_new_unique_id();
    }
    invalidate_bounding_boxes();
}

void ModelObject::delete_connectors()
{
    for (size_t i = volumes.size(); i-- > 0;)
        if (volumes[i]->is_cut_connector())
            delete_volume(i);
}

void ModelObject::clear_volumes()
{
    delete_all_volumes();
    invalidate_bounding_boxes();
}

void ModelObject::sort_volumes(bool full_sort)
{
    const auto rank = [full_sort](const ModelVolume *v) {
        const int type = int(v->type());
        return full_sort ? type : std::max(type, 2);
    };
    std::stable_sort(volumes.begin(), volumes.end(), [&rank](const ModelVolume *a, const ModelVolume *b) { return rank(a) < rank(b); });
}

// ---- volume type texts ---------------------------------------------------

ModelVolumeType type_from_string(const std::string &text)
{
    if (text == "negative_part")
        return ModelVolumeType::NEGATIVE_PART;
    if (text == "modifier_part")
        return ModelVolumeType::MODIFIER_PART;
    if (text == "support_blocker")
        return ModelVolumeType::SUPPORT_BLOCKER;
    if (text == "support_enforcer")
        return ModelVolumeType::SUPPORT_ENFORCER;
    return ModelVolumeType::NORMAL_PART;
}

std::string type_to_string(ModelVolumeType type)
{
    switch (type) {
    case ModelVolumeType::NEGATIVE_PART: return "negative_part";
    case ModelVolumeType::MODIFIER_PART: return "modifier_part";
    case ModelVolumeType::SUPPORT_BLOCKER: return "support_blocker";
    case ModelVolumeType::SUPPORT_ENFORCER: return "support_enforcer";
    default: return "normal_part";
    }
}

} // namespace Zintra
