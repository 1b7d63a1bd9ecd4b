#include "model/ObjColorsToPaint.hpp"

#include "model/Model.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

const std::array<const char *, 17> FILAMENT_PAINT_CODES = {
    "", "4", "8", "0C", "1C", "2C", "3C", "4C", "5C", "6C", "7C", "8C", "9C", "AC", "BC", "CC", "DC"};

std::string filament_paint_code(unsigned id)
{
    return id < FILAMENT_PAINT_CODES.size() ? FILAMENT_PAINT_CODES[id] : "";
}

namespace {

// Checks shared by both colour kinds; sets the extruders and returns the single
// volume to paint, or null when the model does not have one object of one volume.
ModelVolume *volume_to_paint(size_t ids_count, unsigned char first_extruder_id, Model &model)
{
    if (ids_count == 0 || model.objects.size() != 1)
        return nullptr;
    ModelObject &object = *model.objects.front();
    object.config.set("extruder", first_extruder_id);
    object.config.touch();
    if (object.volumes.size() != 1)
        return nullptr;
    ModelVolume &volume = *object.volumes.front();
    volume.config.set("extruder", first_extruder_id);
    volume.config.touch();
    volume.color_paint.reserve(int(volume.mesh().its.indices.size()));
    return &volume;
}

Vec3f unit_direction(const Vec3f &v)
{
    const float length2 = v.squaredNorm();
    return length2 > 0.f ? Vec3f(v / std::sqrt(length2)) : v;
}

// Code of a facet whose three vertices carry three different filaments: the
// facet is split from its largest angle.
std::string three_colour_code(const Vec3f &p0, const Vec3f &p1, const Vec3f &p2, unsigned f0, unsigned f1, unsigned f2)
{
    const Vec3f d01    = unit_direction(p1 - p0);
    const Vec3f d02    = unit_direction(p2 - p0);
    const Vec3f d12    = unit_direction(p2 - p1);
    const float theta0 = std::acos(d01.dot(d02));
    const float theta1 = std::acos(d12.dot(-d01));
    const float theta2 = std::numbers::pi_v<float> - theta0 - theta1;
    const std::string prefix = filament_paint_code(f0) + filament_paint_code(f1) + filament_paint_code(f2);
    if (theta0 >= theta1 && !(theta2 > theta0))
        return prefix + filament_paint_code(f1) + filament_paint_code(f2) + "53";
    if (theta2 > std::max(theta0, theta1))
        return prefix + filament_paint_code(f1) + filament_paint_code(f0) + "13";
    return prefix + filament_paint_code(f0) + filament_paint_code(f2) + "93";
}

} // namespace

bool Model::apply_face_colors(const std::vector<unsigned char> &face_filament_ids, unsigned char first_extruder_id, Model &model)
{
    ModelVolume *volume = volume_to_paint(face_filament_ids.size(), first_extruder_id, model);
    if (volume == nullptr || volume->mesh().its.indices.size() != face_filament_ids.size())
        return false;
    for (size_t i = 0; i < face_filament_ids.size(); ++i)
        if (face_filament_ids[i] >= 2)
            volume->color_paint.set_triangle_from_hex_string(int(i), filament_paint_code(face_filament_ids[i]));
    return true;
}

bool Model::apply_vertex_colors(const std::vector<unsigned char> &vertex_filament_ids, unsigned char first_extruder_id, Model &model)
{
    ModelVolume *volume = volume_to_paint(vertex_filament_ids.size(), first_extruder_id, model);
    if (volume == nullptr)
        return false;
    const indexed_triangle_set &its = volume->mesh().its;
    if (its.vertices.size() != vertex_filament_ids.size())
        return false;
    for (size_t i = 0; i < its.indices.size(); ++i) {
        const Vec3i   &face = its.indices[i];
        const unsigned f0   = vertex_filament_ids[face(0)];
        const unsigned f1   = vertex_filament_ids[face(1)];
        const unsigned f2   = vertex_filament_ids[face(2)];
        if (f0 <= 1 && f1 <= 1 && f2 <= 1)
            continue;
        std::string code;
        if (f0 == f1 && f1 == f2)
            code = filament_paint_code(f0);
        else if (f1 == f2)
            code = filament_paint_code(f0) + filament_paint_code(f1) + filament_paint_code(f1) + "2";
        else if (f0 == f2)
            code = filament_paint_code(f1) + filament_paint_code(f0) + filament_paint_code(f0) + "6";
        else if (f0 == f1)
            code = filament_paint_code(f2) + filament_paint_code(f0) + filament_paint_code(f0) + "A";
        else
            code = three_colour_code(its.vertices[face(0)], its.vertices[face(1)], its.vertices[face(2)], f0, f1, f2);
        volume->color_paint.set_triangle_from_hex_string(int(i), code);
    }
    return true;
}

} // namespace Zintra
