// Whether two print objects slice alike, so that one may take the other's layers.
#include "print/PrintObject.hpp"

#include "geometry/TransformBuilders.hpp"

namespace Zintra {

namespace {

bool matrices_equal(const Transform3d &a, const Transform3d &b)
{
    // NaN compares unequal, as it should.
    for (int i = 0; i < 16; ++i)
        if (!(a.data()[i] == b.data()[i]))
            return false;
    return true;
}

bool same_volume(const ModelVolume &a, const ModelVolume &b)
{
    return a.type() == b.type() && a.mesh_ptr() == b.mesh_ptr() && transforms_approx_equal(a.get_matrix(), b.get_matrix()) &&
           a.support_paint.equals(b.support_paint) && a.seam_paint.equals(b.seam_paint) && a.color_paint.equals(b.color_paint) &&
           a.config.get() == b.config.get();
}

} // namespace

bool is_same_object_for_sharing(const PrintObject &a, const PrintObject &b)
{
    if (!matrices_equal(a.trafo(), b.trafo()))
        return false;
    const ModelObject &ma = *a.model_object();
    const ModelObject &mb = *b.model_object();
    if (ma.volumes.size() != mb.volumes.size())
        return false;
    for (size_t i = 0; i < ma.volumes.size(); ++i)
        if (!same_volume(*ma.volumes[i], *mb.volumes[i]))
            return false;
    return ma.config.get() == mb.config.get();
}

} // namespace Zintra
