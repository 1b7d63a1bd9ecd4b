#include "print/Print.hpp"


namespace Zintra {

Print::~Print() { clear(); }

void Print::clear()
{
    std::lock_guard<std::mutex> lock(state_mutex());
    invalidate_all_steps();
    for (PrintObject *object : m_objects)
        delete object;
    m_objects.clear();
    m_print_regions.clear();
    m_model.clear_objects();
}

std::vector<ObjectID> Print::print_object_ids() const
{
    std::vector<ObjectID> out;
    out.reserve(m_objects.size() + 1);
    for (const PrintObject *object : m_objects)
        out.push_back(object->id());
    return out;
}

PrintObject *Print::add_object(std::unique_ptr<PrintObject> object)
{
    m_objects.push_back(object.release());
    return m_objects.back();
}

bool Print::invalidate_step(PrintStep step)
{
    bool changed = PrintBaseWithState::invalidate_step(step);
    if (step != psGCodeExport)
        changed |= PrintBaseWithState::invalidate_step(psGCodeExport);
    return changed;
}

bool Print::is_object_step_done(PrintObjectStep step) const
{
    if (m_objects.empty())
        return false;
    std::lock_guard<std::mutex> lock(state_mutex());
    return std::all_of(m_objects.begin(), m_objects.end(), [step](const PrintObject *o) { return o->is_step_done_unguarded(step); });
}

unsigned int Print::instance_count() const
{
    unsigned int count = 0;
    for (const PrintObject *object : m_objects)
        count += unsigned(object->instances().size());
    return count;
}

bool Print::all_objects_below_nozzle_height() const
{
    const double nozzle_height = m_config.nozzle_height.value / mm_per_unit;
    return std::all_of(m_objects.begin(), m_objects.end(), [nozzle_height](const PrintObject *o) { return double(o->height()) < nozzle_height; });
}

bool Print::filament_temperatures_compatible(const std::vector<int> &filament_temp_types)
{
    const auto has = [&](int type) { return std::find(filament_temp_types.begin(), filament_temp_types.end(), type) != filament_temp_types.end(); };
    return !(has(0) && has(1));
}

Vec2d Print::to_plate_space(const Vec2d &point_mm) const { return Vec2d(point_mm.x() - plate_origin.x(), point_mm.y() - plate_origin.y()); }

Vec2d Print::to_plate_space(const Point &point) const
{
    return to_plate_space(Vec2d(double(point.x) * mm_per_unit, double(point.y) * mm_per_unit));
}

bool is_tree_support(int support_type) { return support_type == 1 || support_type == 3; }

} // namespace Zintra
