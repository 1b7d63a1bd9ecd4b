// Whether each instance lies inside the build volume, crosses its boundary or
// lies outside, combined from the build volume's answer for every model part.
#include "model/Model.hpp"
#include "print/BuildVolume.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {
constexpr uint8_t state_inside         = 0;
constexpr uint8_t state_partly_outside = 1;
constexpr uint8_t state_fully_outside  = 2;
} // namespace

unsigned ModelObject::update_instances_print_volume_state(const BuildVolume &build_volume)
{
    unsigned inside_count = 0;
    for (ModelInstance *instance : instances) {
        bool inside_seen = false, outside_seen = false;
        for (const ModelVolume *v : volumes) {
            if (!v->is_model_part())
                continue;
            const BoundingBoxf3 hull_box = v->get_convex_hull() ? v->get_convex_hull()->bounding_box() : BoundingBoxf3();
            const Vec3d         size     = hull_box.size();
            if (size.x() == 0. || size.y() == 0. || size.z() == 0.) {
                BOOST_LOG_TRIVIAL(info) << "Zintra::ModelObject::update_instances_print_volume_state" << ", object " << name
                                        << "'s vol " << v->name << " is empty, skip it, box: {" << hull_box.min.x() << ", "
                                        << hull_box.min.y() << ", " << hull_box.min.z() << "} to {" << hull_box.max.x()
                                        << ", " << hull_box.max.y() << ", " << hull_box.max.z() << "}";
                continue;
            }
            const Transform3f placement = Transform3d(instance->get_matrix() * v->get_matrix()).cast<float>();
            switch (build_volume.mesh_placement(v->mesh().its, placement, true, true)) {
            case BuildVolume::PlacementState::Inside: inside_seen = true; break;
            case BuildVolume::PlacementState::Outside: outside_seen = true; break;
            case BuildVolume::PlacementState::BelowBed: break;
            default: inside_seen = outside_seen = true; break;
            }
        }
        instance->print_volume_state = inside_seen && outside_seen ? state_partly_outside
                                       : inside_seen               ? state_inside
                                                                   : state_fully_outside;
        if (instance->print_volume_state == state_inside)
            ++inside_count;
    }
    return inside_count;
}

unsigned Model::update_print_volume_state(const BuildVolume &build_volume)
{
    unsigned inside_count = 0;
    for (ModelObject *object : objects)
        inside_count += object->update_instances_print_volume_state(build_volume);
    const BoundingBoxf3 &box = build_volume.volume_box();
    BOOST_LOG_TRIVIAL(info) << "Zintra::Model::update_print_volume_state" << ", print_volume {" << box.min.x() << ", "
                            << box.min.y() << ", " << box.min.z() << "} to {" << box.max.x() << ", " << box.max.y()
                            << ", " << box.max.z() << "}, got " << inside_count << " printable istances";
    return inside_count;
}

} // namespace Zintra
