// Unit detection (inch, metre), unit conversion of objects and the assembly
// of single-part objects into one multipart object.
#include "model/Model.hpp"

#include "platform/Logging.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

constexpr int   log_trace               = 5;
constexpr float inch_volume_threshold   = 8.f;
constexpr float meter_volume_threshold  = 0.008f;
constexpr float zero_volume_threshold   = 1e-10f;
constexpr double multipart_z_tolerance  = 1e-4;

bool same_cut(const CutObjectBase &a, const CutObjectBase &b)
{
    return a.id() == b.id() && a.check_sum == b.check_sum && a.connectors_cnt == b.connectors_cnt;
}

// Last path element without its last extension; either slash separates.
std::string file_stem(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string  name  = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot   = name.find_last_of('.');
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name;
}

float conversion_factor(UnitConversion conversion)
{
    switch (conversion) {
    case UnitConversion::TO_INCHES: return 0.0393700786f;
    case UnitConversion::FROM_INCHES: return 25.4f;
    case UnitConversion::TO_METERS: return 0.001f;
    case UnitConversion::FROM_METERS: return 1000.f;
    }
    return 1.f;
}

void set_conversion_flag(ModelVolumeSource &source, UnitConversion conversion)
{
    switch (conversion) {
    case UnitConversion::TO_INCHES: source.converted_from_inches = false; break;
    case UnitConversion::FROM_INCHES: source.converted_from_inches = true; break;
    case UnitConversion::TO_METERS: source.converted_from_meters = false; break;
    case UnitConversion::FROM_METERS: source.converted_from_meters = true; break;
    }
}

} // namespace

bool Model::seems_in_inches() const
{
    for (const ModelObject *o : objects) {
        if (o->get_object_stl_stats().volume >= inch_volume_threshold)
            continue;
        if (!o->cut_id.valid())
            return true;
        // A small half of a cut is fine when its other half is large.
        const bool big_sibling = std::any_of(objects.begin(), objects.end(), [o](const ModelObject *other) {
            return other != o && same_cut(other->cut_id, o->cut_id) && other->get_object_stl_stats().volume >= inch_volume_threshold;
        });
        if (!big_sibling)
            return true;
    }
    return false;
}

bool Model::seems_in_meters() const
{
    if (objects.empty())
        return false;
    for (const ModelObject *o : objects) {
        float volume = 0.f;
        for (const ModelVolume *v : o->volumes) {
            if (!v->is_model_part())
                continue;
            const Transform3d t = o->instances.empty() ? v->get_matrix() : Transform3d(o->instances.front()->get_matrix() * v->get_matrix());
            volume += float(std::abs(t.linear().determinant())) * v->mesh().stats().volume;
        }
        if (volume < meter_volume_threshold)
            return true;
    }
    return false;
}

bool Model::seems_multipart() const
{
    if (objects.size() < 2)
        return false;
    double first_min_z = 0.;
    for (size_t i = 0; i < objects.size(); ++i) {
        const ModelObject *o = objects[i];
        if (o->volumes.size() >= 2 || o->config.keys().size() >= 2)
            return false;
        const double min_z = o->min_z();
        if (i == 0)
            first_min_z = min_z;
        else if (std::abs(min_z - first_min_z) > multipart_z_tolerance)
            return true;
    }
    return false;
}

void Model::merge_into_one_object(int /*extruders_count*/)
{
    if (objects.size() < 2)
        return;
    auto *merged       = new ModelObject(this);
    merged->input_file = objects.front()->input_file;
    merged->name       = file_stem(merged->input_file);
    for (const ModelObject *o : objects) {
        for (const ModelVolume *v : o->volumes) {
            Transformation t = v->get_transformation();
            t.set_offset(t.offset() - o->origin_translation);
            std::vector<ModelVolume *> copies;
            if (o->instances.empty()) {
                copies.push_back(merged->add_volume(*v, ModelVolumeType::INVALID));
                copies.back()->set_transformation(t);
            } else {
                for (const ModelInstance *i : o->instances) {
                    copies.push_back(merged->add_volume(*v));
                    copies.back()->set_transformation(Transformation(Transform3d(i->get_matrix() * t.matrix())));
                }
            }
            const ConfigOption *extruder = v->config.has("extruder") ? v->config.option("extruder") : o->config.option("extruder");
            for (ModelVolume *copy : copies) {
                copy->name = o->name;
                if (extruder != nullptr)
                    copy->config.set("extruder", extruder->getInt());
            }
        }
    }
    clear_objects();
    objects.push_back(merged);
}

size_t Model::remove_zero_volume_objects()
{
    size_t removed = 0;
    for (size_t i = objects.size(); i-- > 0;)
        if (objects[i]->get_object_stl_stats().volume < zero_volume_threshold) {
            delete_object(i);
            ++removed;
        }
    return removed;
}

void ModelObject::convert_units(ModelObjectPtrs &new_objects, UnitConversion conversion, std::vector<int> volume_indices)
{
    log_text_at_level(log_trace, "ModelObject::convert_units - start");
    ModelObject *copy = detached_empty_copy();
    const float k = conversion_factor(conversion);

    for (size_t j = 0; j < volumes.size(); ++j) {
        const ModelVolume *v = volumes[j];
        if (v->mesh().its.indices.empty())
            continue;
        ModelVolume *nv = copy->add_volume(v->mesh(), ModelVolumeType::NORMAL_PART);
        nv->name = v->name;
        nv->set_type(v->type());
        if (nv->config.timestamp() != v->config.timestamp())
            nv->config.assign_config(v->config);
        if (const ModelMaterial *material = v->material(); material != nullptr)
            nv->set_material(v->material_id(), *material);
        else
            nv->set_material_id(v->material_id());
        nv->source.input_file            = v->source.input_file;
        nv->source.converted_from_inches = v->source.converted_from_inches;
        nv->source.converted_from_meters = v->source.converted_from_meters;
        nv->source.from_builtin_objects  = v->source.from_builtin_objects;
        nv->support_paint                = v->support_paint;
        nv->seam_paint                   = v->seam_paint;
        nv->color_paint                  = v->color_paint;
        nv->source.object_idx            = int(new_objects.size());
        nv->source.volume_idx            = int(j);

        const bool convert = volume_indices.empty() ||
                             std::find(volume_indices.begin(), volume_indices.end(), int(j)) != volume_indices.end();
        if (convert) {
            TriangleMesh scaled = nv->mesh();
            scaled.scale(Vec3f(k, k, k));
            nv->set_mesh(std::move(scaled));
            if (nv->m_convex_hull && !nv->m_convex_hull->its.indices.empty()) {
                TriangleMesh hull = *nv->m_convex_hull;
                hull.scale(Vec3f(k, k, k));
                nv->m_convex_hull = std::make_shared<const TriangleMesh>(std::move(hull));
            } else {
                nv->m_convex_hull.reset();
            }
            nv->set_offset(double(k) * v->get_offset());
            set_conversion_flag(nv->source, conversion);
        } else {
            nv->set_offset(v->get_offset());
        }
    }
    copy->invalidate_bounding_boxes();
    new_objects.push_back(copy);
    log_text_at_level(log_trace, "ModelObject::convert_units - end");
}

} // namespace Zintra
