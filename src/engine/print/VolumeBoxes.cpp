// The boxes of an object's volumes per layer range, in the frame of the
// object's region set, and which of them stay valid across changes.
#include "print/ObjectRegions.hpp"

#include "geometry/TransformBuilders.hpp"

#include <algorithm>
#include <limits>

namespace Zintra {

namespace {

constexpr float box_z_margin = 0.0001f;

bool needs_box(const ModelVolume &volume)
{
    return volume.is_model_part() || volume.is_negative_volume() || volume.is_modifier();
}

bool by_id(const ModelVolume *a, const ModelVolume *b) { return a->id() < b->id(); }

// Grows a box started empty (max below min) by a point.
void extend(VolumeBox &box, const Vec3f &p)
{
    box.min = box.min.cwiseMin(p);
    box.max = box.max.cwiseMax(p);
}

VolumeBox empty_box(ObjectID id)
{
    VolumeBox box;
    box.volume_id = id;
    box.min       = Vec3f::Constant(std::numeric_limits<float>::max());
    box.max       = Vec3f::Constant(-std::numeric_limits<float>::max());
    return box;
}

void widen(VolumeBox &box, float offset)
{
    const Vec3f margin(offset, offset, box_z_margin);
    box.min -= margin;
    box.max += margin;
}

std::vector<Vec3f> transformed_vertices(const indexed_triangle_set &mesh, const BoxTransform &m)
{
    std::vector<Vec3f> out;
    out.reserve(mesh.vertices.size());
    const Eigen::Matrix<float, 3, 3, Eigen::DontAlign> linear = m.block<3, 3>(0, 0);
    const Vec3f translation = m.block<3, 1>(0, 3);
    for (const auto &v : mesh.vertices)
        out.emplace_back(linear * v + translation);
    return out;
}

Vec3f point_at_z(const Vec3f &p1, const Vec3f &p2, float z)
{
    const float t = (z - p1.z()) / (p2.z() - p1.z());
    return Vec3f(p1.x() + (p2.x() - p1.x()) * t, p1.y() + (p2.y() - p1.y()) * t, z);
}

const VolumeBox *find_box(const std::vector<VolumeBox> &boxes, ObjectID id)
{
    const auto it = std::lower_bound(boxes.begin(), boxes.end(), id, [](const VolumeBox &b, ObjectID v) { return b.volume_id < v; });
    return it != boxes.end() && it->volume_id == id ? &*it : nullptr;
}

} // namespace

const VolumeBox *RangeRegions::volume_box(ObjectID volume_id) const { return find_box(boxes, volume_id); }

BoxTransform box_transformation(const Transform3d &trafo, const Transform3d &volume_matrix)
{
    Eigen::Matrix4d m = (trafo * volume_matrix).matrix();
    m(0, 3) = 0.;
    m(1, 3) = 0.;
    return m.cast<float>();
}

std::optional<VolumeBox> transformed_mesh_box(const indexed_triangle_set &mesh, const BoxTransform &m, float offset)
{
    if (mesh.indices.empty())
        return std::nullopt;
    const std::vector<Vec3f> vertices = transformed_vertices(mesh, m);
    VolumeBox box = empty_box(0);
    for (const auto &face : mesh.indices)
        for (int i = 0; i < 3; ++i)
            extend(box, vertices[size_t(face(i))]);
    widen(box, offset);
    return box;
}

std::vector<std::optional<VolumeBox>> transformed_mesh_boxes_in_ranges(const indexed_triangle_set &mesh, const BoxTransform &m,
                                                                       const std::vector<t_layer_height_range> &ranges, float offset)
{
    std::vector<VolumeBox> boxes(ranges.size(), empty_box(0));
    std::vector<bool>      valid(ranges.size(), false);
    const std::vector<Vec3f> vertices = transformed_vertices(mesh, m);
    for (const auto &face : mesh.indices) {
        const Vec3f corners[3] = { vertices[size_t(face(0))], vertices[size_t(face(1))], vertices[size_t(face(2))] };
        for (size_t r = 0; r < ranges.size(); ++r) {
            const float lo = float(ranges[r].first);
            const float hi = float(ranges[r].second);
            for (int e = 0; e < 3; ++e) {
                Vec3f p1 = corners[e], p2 = corners[(e + 1) % 3];
                if (p1.z() > p2.z())
                    std::swap(p1, p2);
                if (!(p2.z() > lo && p1.z() < hi))
                    continue;
                extend(boxes[r], p1.z() < lo ? point_at_z(p1, p2, lo) : p1);
                extend(boxes[r], p2.z() > hi ? point_at_z(p1, p2, hi) : p2);
                valid[r] = true;
            }
        }
    }
    std::vector<std::optional<VolumeBox>> out(ranges.size());
    for (size_t r = 0; r < ranges.size(); ++r)
        if (valid[r]) {
            widen(boxes[r], offset);
            out[r] = boxes[r];
        }
    return out;
}

void update_volume_boxes(std::vector<RangeRegions> &ranges, std::vector<ObjectID> &boxed_volume_ids, ModelVolumePtrs volumes,
                         const Transform3d &trafo, float offset)
{
    std::sort(volumes.begin(), volumes.end(), by_id);
    const auto boxed = [&boxed_volume_ids](ObjectID id) { return std::binary_search(boxed_volume_ids.begin(), boxed_volume_ids.end(), id); };
    std::vector<std::vector<VolumeBox>> old_boxes(ranges.size());
    for (size_t r = 0; r < ranges.size(); ++r) {
        if (ranges.size() == 1 || !boxed_volume_ids.empty())
            old_boxes[r] = std::move(ranges[r].boxes);
        ranges[r].boxes.clear();
    }
    std::vector<t_layer_height_range> widened;
    if (ranges.size() > 1)
        for (const RangeRegions &range : ranges)
            widened.emplace_back(range.range.first - double(box_z_margin), range.range.second + double(box_z_margin));

    std::vector<ObjectID> new_boxed_ids;
    for (const ModelVolume *volume : volumes) {
        if (!needs_box(*volume))
            continue;
        new_boxed_ids.push_back(volume->id());
        if (boxed(volume->id())) {
            for (size_t r = 0; r < ranges.size(); ++r)
                if (const VolumeBox *old = find_box(old_boxes[r], volume->id()))
                    ranges[r].boxes.push_back(*old);
            continue;
        }
        const BoxTransform m = box_transformation(trafo, volume->get_matrix());
        if (ranges.size() == 1) {
            if (std::optional<VolumeBox> box = transformed_mesh_box(volume->mesh().its, m, offset)) {
                box->volume_id = volume->id();
                ranges.front().boxes.push_back(*box);
            }
            continue;
        }
        std::vector<std::optional<VolumeBox>> boxes = transformed_mesh_boxes_in_ranges(volume->mesh().its, m, widened, offset);
        for (size_t r = 0; r < ranges.size(); ++r)
            if (boxes[r]) {
                boxes[r]->volume_id = volume->id();
                ranges[r].boxes.push_back(*boxes[r]);
            }
    }
    boxed_volume_ids = std::move(new_boxed_ids);
}

void keep_unchanged_volume_boxes(SharedObjectRegions &regions, ModelVolumePtrs held_volumes, ModelVolumePtrs new_volumes)
{
    regions.regions.clear();
    std::sort(held_volumes.begin(), held_volumes.end(), by_id);
    std::sort(new_volumes.begin(), new_volumes.end(), by_id);
    std::vector<ObjectID> kept;
    for (const ModelVolume *volume : new_volumes) {
        if (!needs_box(*volume))
            continue;
        const auto it = std::lower_bound(held_volumes.begin(), held_volumes.end(), volume, by_id);
        if (it == held_volumes.end() || (*it)->id() != volume->id())
            continue;
        if (transforms_approx_equal((*it)->get_matrix(), volume->get_matrix()))
            kept.push_back(volume->id());
    }
    regions.boxed_volume_ids = std::move(kept);
}

} // namespace Zintra
