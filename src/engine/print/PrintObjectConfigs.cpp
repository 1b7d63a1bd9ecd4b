// The effective settings of an object and of its volumes' regions, the
// extruders the object uses and its layering parameters.
#include "print/ObjectRegions.hpp"
#include "print/Print.hpp"

#include <algorithm>

namespace Zintra {

namespace {

const char *const filament_keys[] = { "sparse_infill_filament", "solid_infill_filament", "wall_filament" };

bool is_filament_key(const std::string &key)
{
    return std::find_if(std::begin(filament_keys), std::end(filament_keys), [&key](const char *k) { return key == k; }) !=
           std::end(filament_keys);
}

void sort_unique(std::vector<unsigned int> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

} // namespace

void apply_region_options(PrintRegionConfig &target, const DynamicPrintConfig &source)
{
    if (const ConfigOption *extruder = source.find_option("extruder"); extruder != nullptr && extruder->getInt() != 0)
        for (const char *key : filament_keys)
            target.option(key)->set(extruder);
    for (const std::string &key : source.option_keys()) {
        if (key == "extruder")
            continue;
        ConfigOption *own = target.option(key);
        if (own == nullptr)
            continue;
        const ConfigOption *value = source.find_option(key);
        if (!is_filament_key(key) || value->getInt() > 0)
            own->set(value);
    }
}

PrintRegionConfig PrintObject::region_config_for_volume(const PrintRegionConfig &parent, const DynamicPrintConfig *range_config,
                                                        const ModelVolume &volume, size_t filament_count)
{
    PrintRegionConfig config = parent;
    if (volume.is_model_part() && volume.get_object() != nullptr)
        apply_region_options(config, volume.get_object()->config.get());
    apply_region_options(config, volume.config.get());
    if (!volume.material_id().empty())
        if (const ModelMaterial *material = volume.material())
            apply_region_options(config, material->config.get());
    if (range_config != nullptr)
        apply_region_options(config, *range_config);
    for (ConfigOptionInt *filament : { &config.sparse_infill_filament, &config.wall_filament, &config.solid_infill_filament })
        if (filament->value > int(filament_count))
            filament->value = 1;
    double &density = config.sparse_infill_density.value;
    if (density < double(0.00011f))
        density = 0.;
    else if (density > 100.)
        density = 100.;
    if (config.fuzzy_skin.value != fstNone &&
        (config.fuzzy_skin_point_distance.value < 0.01 || config.fuzzy_skin_thickness.value < 0.001))
        config.fuzzy_skin.value = fstNone;
    return config;
}

PrintObjectConfig PrintObject::object_config_for_model_object(const PrintObjectConfig &defaults, const ModelObject &object,
                                                              size_t filament_count)
{
    PrintObjectConfig  config = defaults;
    DynamicPrintConfig own    = object.config.get();
    own.normalize_fff_options();
    config.copy_all_options(own, true);
    for (ConfigOptionInt *filament : { &config.support_filament, &config.support_interface_filament })
        if (filament->value > int(filament_count))
            filament->value = 1;
    return config;
}

ObjectSlicingParams PrintObject::slicing_parameters(const DynamicPrintConfig &full_config, const ModelObject &object, double object_height,
                                                    const Vec3d &shrinkage_compensation)
{
    PrintConfig       print_config;
    PrintObjectConfig object_defaults;
    PrintRegionConfig region_defaults;
    print_config.copy_all_options(full_config, true);
    object_defaults.copy_all_options(full_config, true);
    region_defaults.copy_all_options(full_config, true);
    const size_t            filament_count = print_config.filament_diameter.values.size();
    const PrintObjectConfig object_config  = object_config_for_model_object(object_defaults, object, filament_count);
    const bool has_brim = object_config.brim_type.value != btNoBrim && object_config.brim_width.value > 0.;

    std::vector<unsigned int> extruders;
    for (const ModelVolume *volume : object.volumes) {
        if (!volume->is_model_part())
            continue;
        PrintRegion::collect_region_extruders(print_config, region_config_for_volume(region_defaults, nullptr, *volume, filament_count),
                                              has_brim, extruders);
        for (const auto &[range, settings] : object.layer_config_ranges)
            if (std::any_of(std::begin(filament_keys), std::end(filament_keys), [&settings](const char *k) { return settings.has(k); }))
                PrintRegion::collect_region_extruders(
                    print_config, region_config_for_volume(region_defaults, &settings.get(), *volume, filament_count), has_brim, extruders);
    }
    sort_unique(extruders);
    if (object_height <= 0.)
        object_height = object.raw_bounding_box().size().z();
    // The layering reads its per-extruder limits by 1-based extruder number.
    for (unsigned int &extruder : extruders)
        ++extruder;
    return ObjectSlicingParams::from_config(print_config, object_config, object_height, extruders, shrinkage_compensation);
}

std::vector<unsigned int> PrintObject::object_extruders() const
{
    std::vector<unsigned int> extruders;
    for (const PrintRegion *region : all_print_regions())
        region->collect_region_extruders(*print(), extruders);
    for (ModelVolume *volume : model_object()->volumes)
        for (int extruder : volume->get_extruders())
            if (extruder > 0)
                extruders.push_back(unsigned(extruder - 1));
    sort_unique(extruders);
    return extruders;
}

void PrintObject::refresh_slicing_parameters()
{
    if (m_slicing_params.is_valid)
        return;
    std::vector<unsigned int> extruders = object_extruders();
    for (unsigned int &extruder : extruders)
        ++extruder;
    const Print *owner = print();
    m_slicing_params   = ObjectSlicingParams::from_config(owner->config(), m_config, model_object()->max_z(), extruders, owner->shrinkage_scale());
    m_slicing_params.is_valid = true;
}

void PrintObject::set_shared_regions(SharedObjectRegions *regions)
{
    if (regions == m_shared_regions)
        return;
    if (regions != nullptr)
        regions->add_use();
    SharedObjectRegions::release(m_shared_regions);
    m_shared_regions = regions;
}

std::vector<PrintRegion *> PrintObject::all_print_regions() const
{
    std::vector<PrintRegion *> out;
    if (m_shared_regions != nullptr)
        for (const std::unique_ptr<PrintRegion> &region : m_shared_regions->regions)
            out.push_back(region.get());
    return out;
}

} // namespace Zintra
