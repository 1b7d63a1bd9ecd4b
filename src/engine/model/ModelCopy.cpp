// Construction, copying, moving, renumbering and destruction of the scene
// elements: which ids are kept, which members are shared and which owners set.
#include "model/Model.hpp"
#include "model/ModelBackup.hpp"

namespace Zintra {

ModelMaterial::ModelMaterial(const ModelMaterial &other) : ObjectBase(other), attributes(other.attributes), m_model(other.m_model)
{
    config.copy_from(other.config);
}

// ---- volumes -------------------------------------------------------------

ModelVolume::ModelVolume(ModelObject *object, std::shared_ptr<const TriangleMesh> mesh, ModelVolumeType type)
    : m_object(object), m_mesh(std::move(mesh)), m_type(type)
{}

ModelVolume::ModelVolume(ModelObject *object, TriangleMesh mesh, ModelVolumeType type)
    : m_object(object), m_mesh(std::make_shared<const TriangleMesh>(std::move(mesh))), m_type(type)
{}

ModelVolume::ModelVolume(ModelObject *object, const ModelVolume &other, TriangleMesh &&mesh)
    : name(other.name), source(other.source), cut_info(other.cut_info), text_configuration(other.text_configuration),
      emboss_shape(other.emboss_shape), m_object(object), m_mesh(std::make_shared<const TriangleMesh>(std::move(mesh))),
      m_type(other.m_type), m_transformation(other.m_transformation)
{
    config.assign_config(other.config);
    set_material_id(other.m_material_id);
}

ModelVolume::ModelVolume(ModelObject *object, const ModelVolume &other)
    : ObjectBase(other), name(other.name), source(other.source), cut_info(other.cut_info),
      text_configuration(other.text_configuration), emboss_shape(other.emboss_shape), m_object(object),
      m_mesh(other.m_mesh), m_type(other.m_type), m_convex_hull(other.m_convex_hull),
      m_transformation(other.m_transformation)
{
    config.copy_from(other.config);
    support_paint.copy_from(other.support_paint);
    seam_paint.copy_from(other.seam_paint);
    color_paint.copy_from(other.color_paint);
    set_material_id(other.m_material_id);
}

void ModelVolume::set_new_unique_id()
{
    ObjectBase::assign_fresh_id();
    config.assign_fresh_id();
    support_paint.assign_fresh_id();
    seam_paint.assign_fresh_id();
    color_paint.assign_fresh_id();
}

// ---- objects -------------------------------------------------------------

ModelObject::ModelObject(const ModelObject &other) : ModelObject(0)
{
    m_model = other.m_model;
    assign_copy(other);
}

ModelObject::~ModelObject()
{
    delete_all_volumes();
    delete_all_instances();
}

void ModelObject::delete_all_volumes()
{
    for (ModelVolume *v : volumes)
        delete v;
    volumes.clear();
}

void ModelObject::delete_all_instances()
{
    for (ModelInstance *i : instances)
        delete i;
    instances.clear();
}

ModelObject &ModelObject::assign_copy(const ModelObject &other)
{
    if (this == &other)
        return *this;
    copy_id(other);
    name        = other.name;
    module_name = other.module_name;
    input_file  = other.input_file;
    config.copy_from(other.config);
    sla_support_points  = other.sla_support_points;
    sla_points_status   = other.sla_points_status;
    sla_drain_holes     = other.sla_drain_holes;
    layer_config_ranges = other.layer_config_ranges;
    layer_height_profile.copy_identity(other.layer_height_profile);
    layer_height_profile.m_data = other.layer_height_profile.m_data;
    printable          = other.printable;
    origin_translation = other.origin_translation;
    cut_id.copy_from(other.cut_id);

    delete_all_volumes();
    volumes.reserve(other.volumes.size());
    for (const ModelVolume *v : other.volumes) {
        auto *copy = new ModelVolume(*v);
        copy->set_object(this);
        volumes.push_back(copy);
    }
    delete_all_instances();
    instances.reserve(other.instances.size());
    for (const ModelInstance *i : other.instances) {
        auto *copy = new ModelInstance(*i);
        copy->set_object(this);
        instances.push_back(copy);
    }
    invalidate_bounding_boxes();
    return *this;
}

ModelObject &ModelObject::assign_move(ModelObject &other)
{
    if (this == &other)
        return *this;
    copy_id(other);
    name        = std::move(other.name);
    module_name = std::move(other.module_name);
    input_file  = std::move(other.input_file);
    config.move_from(std::move(other.config));
    sla_support_points  = std::move(other.sla_support_points);
    sla_points_status   = other.sla_points_status;
    sla_drain_holes     = std::move(other.sla_drain_holes);
    layer_config_ranges = std::move(other.layer_config_ranges);
    layer_height_profile.copy_identity(other.layer_height_profile);
    layer_height_profile.m_data = std::move(other.layer_height_profile.m_data);
    printable = other.printable;
    std::swap(origin_translation, other.origin_translation);
    cut_id.copy_from(other.cut_id);

    delete_all_volumes();
    volumes = std::move(other.volumes);
    other.volumes.clear();
    for (ModelVolume *v : volumes)
        v->set_object(this);
    delete_all_instances();
    instances = std::move(other.instances);
    other.instances.clear();
    for (ModelInstance *i : instances)
        i->set_object(this);
    invalidate_bounding_boxes();
    return *this;
}

void ModelObject::assign_fresh_id()
{
    ObjectBase::assign_fresh_id();
    config.assign_fresh_id();
    layer_height_profile.assign_fresh_id();
    for (ModelVolume *v : volumes)
        v->set_new_unique_id();
    for (ModelInstance *i : instances)
        i->assign_fresh_id();
    layer_height_profile.assign_fresh_id();
}

void ModelObject::clone_for_cut(ModelObject **out) const
{
    ModelObject *clone = detached_empty_copy();
    clone->m_model     = m_model;
    *out               = clone;
}

// ---- models --------------------------------------------------------------

Model::Model(const Model &other) : ObjectBase(0)
{
    assign_copy(other);
}

Model::Model(Model &&other) : ObjectBase(0)
{
    assign_move(other);
}

Model::~Model()
{
    clear_objects();
    clear_materials();
    if (!backup_path.empty())
        remove_backup_folder(backup_path);
}

Model &Model::assign_copy(const Model &other)
{
    if (this == &other)
        return *this;
    copy_id(other);
    clear_materials();
    for (const auto &[key, material] : other.materials) {
        auto *copy    = new ModelMaterial(*material);
        copy->m_model = this;
        materials.emplace(key, copy);
    }
    clear_objects();
    objects.reserve(other.objects.size());
    for (const ModelObject *o : other.objects) {
        auto *copy = new ModelObject(*o);
        copy->set_model(this);
        objects.push_back(copy);
    }
    plate_custom_gcodes = other.plate_custom_gcodes;
    current_plate_index = other.current_plate_index;
    pa_pattern.reset(other.pa_pattern ? new PressureAdvancePattern(*other.pa_pattern) : nullptr);
    design_info  = other.design_info;
    model_info   = other.model_info;
    profile_info = other.profile_info;
    copy_project_texts(other);
    return *this;
}

Model &Model::assign_move(Model &other)
{
    if (this == &other)
        return *this;
    copy_id(other);
    clear_materials();
    std::swap(materials, other.materials);
    for (auto &[key, material] : materials)
        material->m_model = this;
    clear_objects();
    std::swap(objects, other.objects);
    for (ModelObject *o : objects)
        o->set_model(this);
    plate_custom_gcodes.clear();
    std::swap(plate_custom_gcodes, other.plate_custom_gcodes);
    current_plate_index = other.current_plate_index;
    pa_pattern          = std::move(other.pa_pattern);
    copy_project_texts(other);
    // The folder now belongs to this model alone, so the source's end leaves it alone.
    backup_path = std::move(other.backup_path);
    other.backup_path.clear();
    object_backup_ids.clear();
    std::swap(object_backup_ids, other.object_backup_ids);
    next_object_backup_id = other.next_object_backup_id;
    design_info           = std::move(other.design_info);
    model_info            = std::move(other.model_info);
    profile_info          = std::move(other.profile_info);
    return *this;
}

void Model::copy_project_texts(const Model &other)
{
    reference_id    = other.reference_id;
    reference_id_2  = other.reference_id_2;
    tool_name       = other.tool_name;
    tool_version    = other.tool_version;
    metadata_names  = other.metadata_names;
    metadata_values = other.metadata_values;
}

void Model::assign_fresh_id()
{
    ObjectBase::assign_fresh_id();
    for (auto &[key, material] : materials)
        material->assign_fresh_id();
    for (ModelObject *o : objects)
        o->assign_fresh_id();
}

} // namespace Zintra
