// The model's process-wide extruder and print-speed tables and the queries
// that the automatic brim width reads from them.
#include "clipping/ClipperUtils.hpp"
#include "config/PrintBedOutline.hpp"
#include "config/PrintConfig.hpp"
#include "model/Model.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

std::map<uint64_t, ExtruderFilamentInfo> Model::extruder_params{ { 0, ExtruderFilamentInfo{} } };
PrintSpeedTable                          Model::print_speed_table;

namespace {

// The i-th element, the first when the list is shorter; empty lists give the default.
template<class Option, class T> T list_value_at(const DynamicPrintConfig &config, const char *key, size_t i, T fallback)
{
    const auto *option = dynamic_cast<const Option *>(config.find_option(key));
    if (option == nullptr || option->values.empty())
        return fallback;
    return option->values[i < option->values.size() ? i : 0];
}

Polygons exclusion_polygons(const std::vector<Vec2d> &points)
{
    Polygons out;
    for (size_t group = 0; group + 4 <= points.size(); group += 4) {
        Polygon rect;
        for (size_t k = group; k < group + 4; ++k)
            rect.points.emplace_back(std::lround(points[k].x() / mm_per_unit), std::lround(points[k].y() / mm_per_unit));
        out.push_back(std::move(rect));
    }
    return out;
}

const ExtruderFilamentInfo *filament_of(const ModelVolume &volume)
{
    const int extruder = volume.extruder_id();
    if (extruder < 0)
        return nullptr;
    auto it = Model::extruder_params.find(uint64_t(extruder));
    return it == Model::extruder_params.end() ? nullptr : &it->second;
}

} // namespace

void Model::set_extruder_params(const DynamicPrintConfig &config, int extruder_count)
{
    extruder_params.clear();
    for (int i = 0; i < extruder_count; ++i) {
        ExtruderFilamentInfo info;
        info.filament_type      = list_value_at<ConfigOptionStrings>(config, "filament_type", size_t(i), std::string());
        info.nozzle_temperature = double(list_value_at<ConfigOptionInts>(config, "nozzle_temperature", size_t(i), 0));
        info.bed_temperature    = 35;
        if (i == 0)
            extruder_params.emplace(0, info);
        extruder_params.emplace(uint64_t(i) + 1, info);
    }
}

void Model::set_print_speed_table(const DynamicPrintConfig &config, const PrintConfig &print_config)
{
    PrintSpeedTable &table = print_speed_table;
    table.max_speed        = 0.;
    const std::pair<const char *, double *> speeds[] = {
        { "inner_wall_speed", &table.inner_wall_speed },
        { "outer_wall_speed", &table.outer_wall_speed },
        { "sparse_infill_speed", &table.sparse_infill_speed },
        { "internal_solid_infill_speed", &table.internal_solid_infill_speed },
        { "top_surface_speed", &table.top_surface_speed },
        { "support_speed", &table.support_speed },
    };
    for (const auto &[key, speed] : speeds)
        if (const ConfigOption *option = config.find_option(key)) {
            *speed          = option->getFloat();
            table.max_speed = std::max(table.max_speed, *speed);
        }
    const Polygons usable = difference_polygons(Polygons{ Polygon(bed_outline_points(config)) },
                                                exclusion_polygons(print_config.bed_exclude_area.values));
    // Exclusions covering the whole bed leave no usable outline.
    table.bed_poly = usable.empty() ? Polygon() : usable.front();
}

double Model::max_print_speed(const ModelObject &object)
{
    const PrintSpeedTable     &table = print_speed_table;
    const t_config_option_keys keys  = object.config.keys();
    if (keys.empty())
        return table.max_speed;
    double inner = table.inner_wall_speed, outer = table.outer_wall_speed, sparse = table.sparse_infill_speed,
           solid = table.internal_solid_infill_speed, top = table.top_surface_speed, support = table.support_speed,
           small = table.small_perimeter_speed;
    const std::pair<const char *, double *> overrides[] = {
        { "sparse_infill_speed", &sparse }, { "internal_solid_infill_speed", &solid }, { "top_surface_speed", &top },
        { "support_speed", &support },      { "outer_wall_speed", &outer },           { "small_perimeter_speed", &small },
    };
    for (const std::string &key : keys) {
        if (key == "inner_wall_speed") {
            inner = object.config.option(key)->getFloat();
            // Keeps the table's outer to inner ratio; without an inner table speed the ratio is undefined.
            if (table.inner_wall_speed != 0.)
                outer = table.outer_wall_speed / table.inner_wall_speed * inner;
            continue;
        }
        for (const auto &[name, speed] : overrides)
            if (key == name)
                *speed = object.config.option(key)->getFloat();
    }
    const double fastest = std::max({ -1., inner, outer, sparse, solid, top, support, small });
    return fastest <= 0. ? 250. : fastest;
}

double Model::thermal_length(const ModelVolume &volume)
{
    const ExtruderFilamentInfo *filament = filament_of(volume);
    if (filament == nullptr)
        return 200.;
    const std::string &type = filament->filament_type;
    if (type == "ABS" || type == "PA-CF" || type == "PET-CF")
        return 100.;
    if (type == "PC")
        return 40.;
    if (type == "TPU")
        return 1000.;
    return 200.;
}

double Model::thermal_length(ModelVolumePtrs volumes)
{
    double shortest = 1250.;
    for (const ModelVolume *v : volumes)
        if (v != nullptr)
            shortest = std::min(shortest, thermal_length(*v));
    return shortest;
}

double Model::bed_temperature_of_volumes(ModelVolumePtrs volumes)
{
    for (const ModelVolume *v : volumes) {
        if (v == nullptr)
            continue;
        const ExtruderFilamentInfo *filament = filament_of(*v);
        if (filament != nullptr && filament->bed_temperature != 0)
            return std::max(0., double(filament->bed_temperature));
    }
    return 0.;
}

double Model::adhesion_coefficient(const ModelVolumePtrs &volumes)
{
    double coefficient = 1.;
    for (const ModelVolume *v : volumes) {
        const ExtruderFilamentInfo *filament = v != nullptr ? filament_of(*v) : nullptr;
        if (filament == nullptr)
            continue;
        if (filament->filament_type == "PETG" || filament->filament_type == "PCTG")
            coefficient = 2.;
        else if (filament->filament_type == "TPU")
            coefficient = 0.5;
    }
    return coefficient;
}

} // namespace Zintra
