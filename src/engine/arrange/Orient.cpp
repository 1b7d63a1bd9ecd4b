#include "arrange/Orient.hpp"
#include "arrange/Orienter.hpp"
#include "geometry/TransformBuilders.hpp"
#include "model/Model.hpp"

#include <boost/log/trivial.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <iomanip>

namespace Zintra::orientation {

namespace {

const Vec3d up_axis(0., 0., 1.);

void orient_record(OrientMesh &record, unsigned index, const OrientParams &params, const OrientProgressFn &progress)
{
    progress(index, record.name);
    record.orientation = Orienter(&record, params).process();
    rotation_from_two_vectors(record.orientation, up_axis, record.axis, record.angle, &record.rotation_matrix);
    record.euler_angles = rotation_matrix_euler_angles(record.rotation_matrix);
    if (params.parallel)
        BOOST_LOG_TRIVIAL(debug) << "rotation_from_two_vectors: " << record.orientation << "; " << record.axis << "; "
                                 << record.angle << "; euler: " << record.euler_angles.transpose();
    else
        BOOST_LOG_TRIVIAL(info) << std::fixed << std::setprecision(3) << "v,phi: " << record.axis.transpose() << ", "
                                << record.angle;
}

// The up direction chosen for the whole mesh of an object.
Vec3d best_up_direction(const ModelObject &object)
{
    const TriangleMesh mesh = object.mesh();
    return Orienter(&mesh).process();
}

} // namespace

void orient(OrientMeshes &selected, const OrientMeshes &, const OrientParams &params)
{
    const OrientProgressFn progress = params.progress_fn;
    const OrientStopFn     stop     = params.stop_fn;
    orient_meshes(selected, params, progress, stop);
}

void orient_meshes(OrientMeshes &meshes, const OrientParams &params, const OrientProgressFn &progress, const OrientStopFn &)
{
    if (params.parallel) {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, meshes.size(), 1), [&](const tbb::blocked_range<size_t> &range) {
            for (size_t i = range.begin(); i < range.end(); ++i)
                orient_record(meshes[i], unsigned(i), params, progress);
        });
        return;
    }
    for (size_t i = 0; i < meshes.size(); ++i)
        orient_record(meshes[i], unsigned(i), params, progress);
}

void orient(ModelObject *object)
{
    Vec3d  axis;
    double angle = 0.;
    rotation_from_two_vectors(best_up_direction(*object), up_axis, axis, angle);
    object->rotate(angle, axis);
    object->ensure_on_bed(false);
}

void orient(ModelInstance *instance)
{
    Vec3d    axis;
    double   angle = 0.;
    Matrix3d turn;
    rotation_from_two_vectors(best_up_direction(*instance->get_object()), up_axis, axis, angle, &turn);
    Transform3d combined = Transform3d::Identity();
    combined.linear()    = turn * instance->transformation.rotation_part().linear();
    instance->transformation.set_rotation_angles(Transformation(combined).rotation_angles());
}

} // namespace Zintra::orientation
