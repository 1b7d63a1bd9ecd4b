#include "print/PrintObject.hpp"

#include "geometry/TransformBuilders.hpp"
#include "print/ObjectRegions.hpp"
#include "print/Print.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cmath>

namespace Zintra {

namespace {

coord_t scaled_truncated(double mm) { return coord_t(mm * (1. / mm_per_unit)); }

} // namespace

PrintObject::PrintObject(Print *print, ModelObject *model_object, const Transform3d &transformation, PrintInstances instances)
    : PrintObjectBaseWithState(print, model_object), m_trafo(transformation)
{
    BoundingBoxf3 box    = model_object->raw_bounding_box();
    Vec3d         center = box.center();
    // The group's copies may be turned about z against the model object's first instance.
    if (!instances.empty() && instances.front().model_instance != nullptr && !model_object->instances.empty()) {
        const double angle = rotation_difference_about_z(model_object->instances.front()->get_transformation().rotation_angles(),
                                                         instances.front().model_instance->get_transformation().rotation_angles());
        if (std::abs(angle) > 0.0001) {
            const Transform3d turn(Eigen::AngleAxisd(angle, Vec3d::UnitZ()));
            box    = box.transformed(turn);
            center = turn * center;
        }
    }
    m_center_offset = Point(scaled_truncated(center.x()), scaled_truncated(center.y()));
    const Vec3d extent = box.size();
    m_size = Vec3i64(scaled_truncated(extent.x()), scaled_truncated(extent.y()), scaled_truncated(extent.z()));
    if (!model_object->instances.empty())
        m_max_z = double(scaled_truncated(model_object->instance_bounding_box(0).max.z()));
    set_instances(std::move(instances));
}

PrintObject::~PrintObject()
{
    BOOST_LOG_TRIVIAL(info) << "Zintra::PrintObject::~PrintObject"
                            << boost::format(": this=%1%, m_shared_object %2%") % this % m_shared_object;
    clear_layers();
    clear_support_layers();
    SharedObjectRegions::release(m_shared_regions);
}

BoundingBox PrintObject::bounding_box() const
{
    return BoundingBox(Point(-(m_size.x() / 2), -(m_size.y() / 2)), Point(m_size.x() / 2, m_size.y() / 2));
}

Layer *PrintObject::add_layer(int id, double height, double print_z, double slice_z)
{
    Layer *layer = new Layer(size_t(id), this, height, print_z, slice_z);
    if (!m_layers.empty()) {
        m_layers.back()->layer_above = layer;
        layer->layer_below           = m_layers.back();
    }
    m_layers.push_back(layer);
    return layer;
}

SupportLayer *PrintObject::add_support_layer(int id, int interface_id, double height, double print_z)
{
    m_support_layers.push_back(new SupportLayer(size_t(id), size_t(interface_id), this, height, print_z, -1.));
    return m_support_layers.back();
}

SupportLayer *PrintObject::add_tree_support_layer(int id, double height, double print_z, double slice_z)
{
    m_support_layers.push_back(new SupportLayer(size_t(id), 0, this, height, print_z, slice_z));
    m_support_layers.back()->support_type = 1;
    return m_support_layers.back();
}

size_t PrintObject::insert_support_layer(size_t position, int id, int interface_id, double height, double print_z, double slice_z)
{
    position = std::min(position, m_support_layers.size());
    m_support_layers.insert(m_support_layers.begin() + std::ptrdiff_t(position),
                            new SupportLayer(size_t(id), size_t(interface_id), this, height, print_z, slice_z));
    return position;
}

void PrintObject::clear_layers()
{
    if (m_shared_object != nullptr)
        return;
    for (Layer *layer : m_layers)
        delete layer;
    m_layers.clear();
}

void PrintObject::clear_support_layers()
{
    if (m_shared_object != nullptr)
        return;
    for (SupportLayer *layer : m_support_layers)
        delete layer;
    m_support_layers.clear();
    for (Layer *layer : m_layers) {
        layer->sharp_tail_islands.clear();
        layer->sharp_tail_heights.clear();
        layer->cantilever_islands.clear();
    }
}

void PrintObject::set_shared_object(PrintObject *object)
{
    m_shared_object = object;
    BOOST_LOG_TRIVIAL(info) << "Zintra::PrintObject::set_shared_object"
                            << boost::format(": this=%1%, found shared object from %2%") % this % object;
}

void PrintObject::clear_shared_object()
{
    if (m_shared_object == nullptr)
        return;
    BOOST_LOG_TRIVIAL(info) << "Zintra::PrintObject::clear_shared_object"
                            << boost::format(": this=%1%, clear previous shared object data %2%") % this % m_shared_object;
    m_layers.clear();
    m_support_layers.clear();
    m_shared_object = nullptr;
    // Only this object's own steps: processing calls this on every run and
    // must neither lose the print-wide results nor cancel itself. The caller
    // holds the state mutex.
    m_state.invalidate_all([] {});
}

void PrintObject::copy_layers_from_shared_object()
{
    if (m_shared_object == nullptr)
        return;
    BOOST_LOG_TRIVIAL(info) << "Zintra::PrintObject::copy_layers_from_shared_object"
                            << boost::format(": this=%1%, copied layers from object %2%") % this % m_shared_object;
    m_layers                  = m_shared_object->m_layers;
    m_support_layers          = m_shared_object->m_support_layers;
    first_layer_volume_slices = m_shared_object->first_layer_volume_slices;
    first_layer_groups        = m_shared_object->first_layer_groups;
}

void PrintObject::copy_layers_overhang_from_shared_object()
{
    if (m_shared_object == nullptr)
        return;
    const size_t count = std::min(m_layers.size(), m_shared_object->m_layers.size());
    for (size_t i = 0; i < count; ++i) {
        const Layer *shared = m_shared_object->m_layers[i];
        if (m_layers[i] != shared)
            m_layers[i]->overhang_polygons = shared->overhang_polygons;
        m_layers[i]->overhang_bbox = shared->overhang_bbox;
    }
    BOOST_LOG_TRIVIAL(info) << "Zintra::PrintObject::copy_layers_overhang_from_shared_object"
                            << boost::format(": this=%1%, copied layer overhang from object %2%") % this % m_shared_object;
}

int PrintObject::set_instances(PrintInstances &&instances)
{
    for (PrintInstance &instance : instances)
        instance.shift += m_center_offset;
    const bool same = instances.size() == m_instances.size() &&
                      std::equal(instances.begin(), instances.end(), m_instances.begin(), [](const PrintInstance &a, const PrintInstance &b) {
                          return a.model_instance == b.model_instance && a.shift == b.shift;
                      });
    if (same)
        return 0;
    bool invalidated = print()->invalidate_steps({ psSkirtAndBrim, psGCodeExport });
    if (!invalidated && instances.size() != m_instances.size())
        invalidated = print()->invalidate_step(psTowerPlan);
    m_instances = std::move(instances);
    for (PrintInstance &instance : m_instances)
        instance.print_object = this;
    return invalidated ? 2 : 1;
}

bool PrintObject::invalidate_print_steps(std::initializer_list<PrintStep> steps)
{
    bool changed = false;
    for (PrintStep step : steps)
        changed |= print()->invalidate_step(step);
    return changed;
}

bool PrintObject::invalidate_step(PrintObjectStep step)
{
    using Base = PrintObjectBaseWithState<Print, PrintObjectStep, posCount>;
    bool changed = Base::invalidate_step(step);
    switch (step) {
    case posSlice:
        changed |= Base::invalidate_steps({ posWalls, posInfillRegions, posInfillPaths, posIroningPaths, posSupportMaterial,
                                            posWallPathSimplify, posFillPathSimplify });
        changed |= print()->invalidate_steps({ psSkirtAndBrim });
        m_slicing_params.is_valid = false;
        break;
    case posWalls:
        changed |= Base::invalidate_steps({ posInfillRegions, posInfillPaths, posIroningPaths, posWallPathSimplify, posFillPathSimplify });
        changed |= print()->invalidate_steps({ psSkirtAndBrim });
        break;
    case posInfillRegions:
        changed |= Base::invalidate_steps({ posInfillPaths, posIroningPaths, posWallPathSimplify, posFillPathSimplify });
        break;
    case posInfillPaths:
        changed |= Base::invalidate_steps({ posIroningPaths, posFillPathSimplify });
        changed |= print()->invalidate_steps({ psSkirtAndBrim });
        break;
    case posSupportMaterial:
        changed |= Base::invalidate_steps({ posSupportPathSimplify });
        changed |= print()->invalidate_steps({ psSkirtAndBrim });
        m_slicing_params.is_valid = false;
        break;
    default: break;
    }
    changed |= invalidate_print_steps({ psTowerPlan, psGCodeExport });
    return changed;
}

bool PrintObject::invalidate_all_steps()
{
    using Base = PrintObjectBaseWithState<Print, PrintObjectStep, posCount>;
    bool changed = Base::invalidate_all_steps();
    changed |= print()->invalidate_all_steps();
    m_slicing_params.is_valid = false;
    return changed;
}

} // namespace Zintra
