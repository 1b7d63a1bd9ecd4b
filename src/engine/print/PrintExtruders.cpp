// Which extruders a print uses, and what follows from their filaments and
// nozzles: shrinkage compensation, temperature mix, the largest nozzle.
#include "platform/Translation.hpp"
#include "print/Print.hpp"
#include "print/PrintValidationHelpers.hpp"

#include <algorithm>

namespace Zintra {

namespace {

void sort_unique(std::vector<unsigned int> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

constexpr int tool_change_item = 2;

template<class T> const T &value_at(const std::vector<T> &values, unsigned int index)
{
    return index < values.size() ? values[index] : values.front();
}

} // namespace

std::vector<unsigned int> Print::object_extruders() const
{
    std::vector<unsigned int> extruders;
    extruders.reserve(m_print_regions.size() * m_objects.size() * 3);
    for (const PrintObject *object : m_objects)
        for (const PrintRegion *region : object->all_print_regions())
            region->collect_region_extruders(*this, extruders);
    for (const PrintObject *object : m_objects)
        for (ModelVolume *volume : object->model_object()->volumes)
            for (int extruder : volume->get_extruders())
                if (extruder > 0)
                    extruders.push_back(unsigned(extruder - 1));
    for (const PrintObject *object : m_objects)
        for (const auto &[range, settings] : object->model_object()->layer_config_ranges)
            if (const ConfigOption *extruder = settings.option("extruder"); extruder != nullptr && extruder->getInt() > 0)
                extruders.push_back(unsigned(extruder->getInt() - 1));
    sort_unique(extruders);
    return extruders;
}

std::vector<unsigned int> Print::support_extruders() const
{
    const size_t              filament_count   = m_config.filament_diameter.values.size();
    bool                      needs_object_set = false;
    std::vector<unsigned int> extruders;
    for (const PrintObject *object : m_objects) {
        if (!object->has_support_material())
            continue;
        for (int value : { object->config().support_filament.value, object->config().support_interface_filament.value }) {
            if (value == 0)
                needs_object_set = true;
            else
                extruders.push_back(size_t(value - 1) < filament_count ? unsigned(value - 1) : 0u);
        }
    }
    if (needs_object_set) {
        const std::vector<unsigned int> of_objects = object_extruders();
        extruders.insert(extruders.end(), of_objects.begin(), of_objects.end());
    }
    sort_unique(extruders);
    return extruders;
}

std::vector<unsigned int> Print::extruders(bool include_custom_tool_changes) const
{
    std::vector<unsigned int> out     = object_extruders();
    const std::vector<unsigned int> s = support_extruders();
    out.insert(out.end(), s.begin(), s.end());
    // A tool change to a filament the print does not have is ignored.
    const int filament_count = int(m_config.filament_colour.values.size());
    if (include_custom_tool_changes)
        if (const auto it = m_model.plate_custom_gcodes.find(m_model.current_plate_index); it != m_model.plate_custom_gcodes.end())
            for (const CustomGcodeItem &item : it->second.gcodes)
                if (item.type == tool_change_item && item.extruder >= 1 && item.extruder <= filament_count)
                    out.push_back(unsigned(item.extruder - 1));
    sort_unique(out);
    return out;
}

double Print::max_used_nozzle_diameter() const
{
    const std::vector<double> &nozzles = m_config.nozzle_diameter.values;
    double                     largest = 0.;
    if (!nozzles.empty())
        for (unsigned int extruder : extruders())
            largest = std::max(largest, value_at(nozzles, extruder));
    return largest;
}

bool Print::filament_shrinkage_consistent() const
{
    const std::vector<unsigned int> used = extruders();
    const auto &shrink   = m_config.filament_shrink.values;
    const auto &shrink_z = m_config.filament_shrinkage_compensation_z.values;
    if (used.empty() || shrink.empty() || shrink_z.empty())
        return false;
    return std::all_of(used.begin(), used.end(), [&](unsigned int e) {
        return value_at(shrink, e) == value_at(shrink, used.front()) && value_at(shrink_z, e) == value_at(shrink_z, used.front());
    });
}

Vec3d Print::shrinkage_scale() const
{
    if (!filament_shrinkage_consistent())
        return Vec3d(1., 1., 1.);
    std::vector<unsigned int> used = object_extruders();
    const std::vector<unsigned int> s = support_extruders();
    used.insert(used.end(), s.begin(), s.end());
    sort_unique(used);
    // A percentage of 0 or less would scale by infinity: it compensates nothing.
    const auto factor = [](double percent) { return percent > 0. ? 100. / percent : 1.; };
    const double xy = factor(value_at(m_config.filament_shrink.values, used.front()));
    const double z  = factor(value_at(m_config.filament_shrinkage_compensation_z.values, used.front()));
    return Vec3d(xy, xy, z);
}

StringObjectException Print::check_multi_filaments_compatibility(const Print &print)
{
    const std::vector<std::string> &filament_types = print.config().filament_type.values;
    std::vector<std::string>        types;
    if (!filament_types.empty())
        for (unsigned int extruder : print.extruders())
            types.push_back(value_at(filament_types, extruder));
    StringObjectException result;
    if (!filaments_temperature_compatible(types))
        result.message = translate("Can not print multiple filaments which have large difference of temperature together. "
                                   "Otherwise, the extruder and nozzle may be blocked or damaged during printing");
    return result;
}

} // namespace Zintra
