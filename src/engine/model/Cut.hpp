// Cutting one object of the scene into pieces: by a plane, by assigning its
// parts to the two sides of a plane, or along a dovetail groove. Solid parts
// are split and capped, modifiers follow the sides they touch, and cut
// connectors become holes, pegs and dowel objects. The operation works on a
// private copy of the object and owns its results; callers copy what they keep.
#pragma once

#include "model/Model.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zintra {

enum class CutAttribute : uint32_t {
    keep_upper          = 1,
    keep_lower          = 2,
    keep_as_parts       = 4,
    flip_upper          = 8,
    flip_lower          = 16,
    place_upper_on_cut  = 32,
    place_lower_on_cut  = 64,
    create_dowels       = 128,
    // Callers' own bookkeeping of cut identities; the cut never reads it.
    invalidate_cut_info = 256,
};

class CutAttributes
{
public:
    constexpr CutAttributes() = default;
    constexpr CutAttributes(CutAttribute attribute) : m_bits(uint32_t(attribute)) {}
    static constexpr CutAttributes from_bits(uint32_t bits)
    {
        CutAttributes attributes;
        attributes.m_bits = bits;
        return attributes;
    }

    constexpr bool     has(CutAttribute attribute) const { return (m_bits & uint32_t(attribute)) != 0; }
    constexpr uint32_t bits() const { return m_bits; }
    constexpr CutAttributes operator|(CutAttributes other) const { return from_bits(m_bits | other.m_bits); }

private:
    uint32_t m_bits = 0;
};

constexpr CutAttributes operator|(CutAttribute a, CutAttribute b) { return CutAttributes(a) | CutAttributes(b); }

// Where one volume of the object goes in a part-selection cut, in volume order.
struct CutPartChoice
{
    bool to_upper    = true;
    // Modifiers are not assigned: they follow the sides they overlap.
    bool is_modifier = false;
};

// The groove of a dovetail cut; angles in radians.
struct DovetailGroove
{
    float depth        = 0.f;
    float width        = 0.f;
    float flap_angle   = 0.f;
    float groove_angle = 0.f;
    // The cut tool's own values, carried in this record but not read by the cut.
    std::array<float, 4> tool_values{};
    float depth_tolerance = 0.f;
    float width_tolerance = 0.f;
};

// Places the instances of a cut result: scaling (and the source instance's
// rotation) now lives in the meshes; a mirrored instance keeps a mirror in X,
// other instances keep their turn about Z; flip turns upside down and
// place_on_cut lays the face cut by cut_matrix onto the bed.
void reset_cut_instances(ModelObject &object, size_t source_instance, const Transform3d &cut_matrix, bool place_on_cut,
                         bool flip);

class Cut
{
public:
    // The cut plane is the XY plane of cut_matrix, its upper side the +Z side.
    // Throws InvalidArgument when the object has no instance of that index.
    Cut(const ModelObject *object, int instance, const Transform3d &cut_matrix, CutAttributes attributes);
    Cut(const Cut &) = delete;
    Cut &operator=(const Cut &) = delete;

    // The lists below are owned by this operation; each call performs the one cut it may make.
    // Kept sides (upper, then lower), then the dowel objects.
    const ModelObjectPtrs &cut_by_plane();
    // Parts go whole to the sides the choices name; only the trailing
    // connectors are cut. More choices than volumes returns the uncut copy.
    const ModelObjectPtrs &cut_by_part_selection(const std::vector<CutPartChoice> &choices, size_t dowel_count);
    // plane_rotation turns the groove's offsets into the model frame. Throws
    // InvalidArgument for non-finite groove values or a flap angle whose tangent is 0.
    const ModelObjectPtrs &cut_dovetail(const DovetailGroove &groove, const Transform3d &plane_rotation, bool keep_as_parts);

private:
    using ObjectPtr = std::unique_ptr<ModelObject>;

    ModelObject *source() const { return m_model.objects.empty() ? nullptr : m_model.objects.front(); }
    const ModelInstance &source_instance(const ModelObject &object) const;
    ObjectPtr empty_copy(const ModelObject &object) const;

    // Plane cut, volume by volume.
    void cut_modifier(ModelVolume &volume, ModelObject *upper, ModelObject *lower) const;
    void cut_connector(ModelVolume &volume, ModelObject *upper, ModelObject *lower, std::vector<ObjectPtr> &dowels) const;
    void cut_solid_part(const ModelVolume &volume, ModelObject *upper, ModelObject *lower) const;
    // The volume's mesh in the plane's frame (the plane at z = 0), split there.
    std::pair<TriangleMesh, TriangleMesh> cut_volume_mesh(const ModelVolume &volume, const Transform3d &instance_matrix) const;
    // Brings a mesh from the plane's frame back into the object as a new volume.
    void add_cut_mesh(TriangleMesh &&mesh, ModelObject *object, const ModelVolume &source_volume, const std::string &suffix,
                      ModelVolumeType type) const;

    // Steps the three cuts share.
    // Kept sides with volumes join the result, upper first; the others are deleted.
    void finish_sides(ObjectPtr &upper, ObjectPtr &lower, ModelObjectPtrs &result) const;
    void finish_side(ObjectPtr &object, bool keep, bool place_on_cut, bool flip, ModelObjectPtrs &result) const;
    void remove_stray_modifiers(ModelObject &object) const;
    void distribute_modifiers(const ModelObject &from, ModelObject *first, ModelObject *second) const;
    static void merge_solid_parts(ModelObject &object);
    // The model drops every object it holds and takes the given ones.
    void adopt_result(ModelObjectPtrs &result);

    Model         m_model;
    int           m_instance = 0;
    Transform3d   m_cut_matrix;
    CutAttributes m_attributes;
};

} // namespace Zintra
