#include "model/SlicingParams.hpp"

#include "config/ConfigOptionLists.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace Zintra {

namespace {

// Entry extruder − 1 of a per-extruder list; out of range reads the first entry,
// an empty or missing list reads 0.
double extruder_value(const std::vector<double> &values, unsigned int extruder)
{
    if (values.empty())
        return 0.;
    const size_t idx = size_t(extruder - 1u);
    return idx < values.size() ? values[idx] : values.front();
}

const std::vector<double> &float_list(const DynamicPrintConfig &config, const char *key)
{
    static const std::vector<double> none;
    const auto *opt = dynamic_cast<const ConfigOptionFloats *>(config.find_option(key));
    return opt != nullptr ? opt->values : none;
}

double min_from_lists(const std::vector<double> &min_heights, unsigned int extruder)
{
    const double v = extruder_value(min_heights, extruder);
    return v == 0. ? 0.07 : std::max(v, 0.01);
}

double max_from_lists(const std::vector<double> &min_heights, const std::vector<double> &max_heights,
                      const std::vector<double> &nozzles, unsigned int extruder)
{
    const double m = min_from_lists(min_heights, extruder);
    double       v = extruder_value(max_heights, extruder);
    if (v == 0.)
        v = 0.75 * extruder_value(nozzles, extruder);
    return std::max(v, m);
}

double snap_to_layers(double gap, double layer_height)
{
    return std::round(gap / layer_height + layer_epsilon) * layer_height;
}

} // namespace

double nozzle_min_layer_height(const PrintConfig &config, unsigned int extruder)
{
    return min_from_lists(config.min_layer_height.values, extruder);
}

double nozzle_max_layer_height(const PrintConfig &config, unsigned int extruder)
{
    return max_from_lists(config.min_layer_height.values, config.max_layer_height.values, config.nozzle_diameter.values,
                          extruder);
}

double nozzle_min_layer_height(const DynamicPrintConfig &config, unsigned int extruder)
{
    return min_from_lists(float_list(config, "min_layer_height"), extruder);
}

double nozzle_max_layer_height(const DynamicPrintConfig &config, unsigned int extruder)
{
    return max_from_lists(float_list(config, "min_layer_height"), float_list(config, "max_layer_height"),
                          float_list(config, "nozzle_diameter"), extruder);
}

bool is_slim_tree_support(SupportType type, SupportMaterialStyle style)
{
    return (type == stTreeAuto || type == stTree) && style == smsTreeSlim;
}

ObjectSlicingParams ObjectSlicingParams::from_config(const PrintConfig &print_config,
                                                     const PrintObjectConfig &object_config, double object_height,
                                                     const std::vector<unsigned int> &object_extruders,
                                                     const Vec3d &shrinkage_compensation)
{
    double first_layer_height = print_config.initial_layer_print_height.value;
    if (first_layer_height <= 0.)
        first_layer_height = object_config.layer_height.value;
    const auto   support_extruder   = unsigned(object_config.support_filament.value);
    const auto   interface_extruder = unsigned(object_config.support_interface_filament.value);
    const double support_nozzle     = extruder_value(print_config.nozzle_diameter.values, support_extruder);
    const double interface_nozzle   = extruder_value(print_config.nozzle_diameter.values, interface_extruder);
    const bool   soluble_interface  = object_config.support_top_z_distance.value == 0.;

    ObjectSlicingParams params;
    params.interface_is_soluble      = soluble_interface;
    params.layer_height              = object_config.layer_height.value;
    params.print_first_layer_height  = first_layer_height;
    params.object_first_layer_height = first_layer_height;
    params.object_top_uncompensated  = object_height;
    params.object_top                = object_height * shrinkage_compensation.z();
    params.z_shrink_factor           = shrinkage_compensation.z();
    params.min_layer_height          = 0.01;
    params.max_layer_height          = std::numeric_limits<double>::max();
    params.raft_base_layers          = uint64_t(std::max(0, object_config.raft_layers.value));

    if (object_config.enable_support.value || object_config.raft_layers.value > 0 ||
        object_config.enforce_support_layers.value > 0) {
        params.min_layer_height = std::max(nozzle_min_layer_height(print_config, support_extruder),
                                           nozzle_min_layer_height(print_config, interface_extruder));
        params.max_layer_height = std::min(nozzle_max_layer_height(print_config, support_extruder),
                                           nozzle_max_layer_height(print_config, interface_extruder));
        params.max_support_layer_height = params.max_layer_height;
    }
    // Extruder 0 reads the first entries of the per-extruder lists.
    const std::vector<unsigned int> extruders = object_extruders.empty() ? std::vector<unsigned int>{0u} : object_extruders;
    for (unsigned int extruder : extruders) {
        params.min_layer_height = std::max(params.min_layer_height, nozzle_min_layer_height(print_config, extruder));
        params.max_layer_height = std::min(params.max_layer_height, nozzle_max_layer_height(print_config, extruder));
    }
    params.min_layer_height = std::min(params.min_layer_height, params.layer_height);
    params.max_layer_height = std::max(params.max_layer_height, params.layer_height);

    if (!soluble_interface || is_slim_tree_support(object_config.support_type.value, object_config.support_style.value)) {
        params.raft_object_gap    = object_config.raft_contact_distance.value;
        params.object_support_gap = object_config.support_bottom_z_distance.value;
        params.support_object_gap = object_config.support_top_z_distance.value;
        if (!print_config.independent_support_layer_height.value && params.layer_height > 0.) {
            params.raft_object_gap    = snap_to_layers(params.raft_object_gap, params.layer_height);
            params.object_support_gap = snap_to_layers(params.object_support_gap, params.layer_height);
            params.support_object_gap = snap_to_layers(params.support_object_gap, params.layer_height);
        }
    }

    if (params.raft_base_layers > 0) {
        const uint64_t configured            = params.raft_base_layers;
        params.raft_interface_layers         = (configured + 1) / 2;
        params.raft_base_layers              = configured - params.raft_interface_layers;
        params.object_first_layer_height     = params.layer_height;
        params.object_first_layer_bridging   = false;
        params.raft_interface_layer_height   = std::max(0.75 * interface_nozzle, params.layer_height);
        params.raft_contact_layer_height     = params.raft_interface_layer_height;
        params.raft_base_layer_height        = std::max(0.75 * support_nozzle, params.layer_height);
    }

    if (params.raft_layers() > 0) {
        if (params.raft_layers() == 1) {
            params.raft_contact_layer_height = first_layer_height;
            params.raft_contact_top          = first_layer_height;
        } else {
            params.raft_base_top = first_layer_height + double(params.raft_base_layers - 1) * params.raft_base_layer_height;
            params.raft_interface_top =
                params.raft_base_top + double(params.raft_interface_layers - 1) * params.raft_interface_layer_height;
            params.raft_contact_top = params.raft_interface_top + params.raft_contact_layer_height;
        }
        params.object_bottom = params.raft_contact_top + params.raft_object_gap;
        params.object_top += params.object_bottom;
        params.object_top_uncompensated += params.object_bottom;
    }
    params.is_valid = true;
    return params;
}

std::vector<double> generate_object_layers(const ObjectSlicingParams &params, const std::vector<double> &profile,
                                           bool precise_z_height)
{
    const double        c = params.z_shrink_factor;
    const double        H = params.object_height();
    std::vector<double> layers;
    double              print_z = 0.;
    if (params.first_layer_fixed()) {
        layers.push_back(0.);
        layers.push_back(params.object_first_layer_height);
        print_z = params.object_first_layer_height;
    }
    size_t i       = 0;
    double slice_z = print_z + 0.5 * params.min_layer_height;
    while (slice_z < H) {
        double height = params.min_layer_height;
        if (i < profile.size()) {
            while (i + 3 < profile.size() && slice_z >= c * profile[i + 2])
                i += 2;
            height = profile[i + 1];
            if (i + 3 < profile.size()) {
                const double t = (slice_z - c * profile[i]) / (c * profile[i + 2] - c * profile[i]);
                height         = (1. - t) * height + t * profile[i + 3];
            }
        }
        // A zero, negative or vanishing height would never reach the top.
        if (!(height > layer_epsilon))
            height = params.min_layer_height;
        if (!(height > layer_epsilon) || H <= print_z + 0.5 * height)
            break;
        layers.push_back(print_z);
        layers.push_back(print_z + height);
        print_z += height;
        slice_z = print_z + 0.5 * params.min_layer_height;
    }
    if (precise_z_height)
        align_top_layers_to_object_height(params, layers);
    return layers;
}

bool align_top_layers_to_object_height(const ObjectSlicingParams &params, std::vector<double> &layers)
{
    const double H = params.object_height();
    if (!layers.empty() && approx_equal(layers.back(), H))
        return true;
    if (layers.size() < 12)
        return false;

    constexpr size_t          count = 5;
    const size_t              first = layers.size() - 2 * count;
    std::array<double, count> heights;
    std::array<bool, count>   adjustable;
    for (size_t k = 0; k < count; ++k) {
        heights[k]    = layers[first + 2 * k + 1] - layers[first + 2 * k];
        adjustable[k] = true;
    }
    double     gap  = std::abs(layers.back() - H);
    const bool grow = layers.back() < H;
    while (gap > 0. && !approx_equal(gap, 0.)) {
        const auto n = size_t(std::count(adjustable.begin(), adjustable.end(), true));
        if (n == 0)
            return false;
        const double share     = gap / double(n);
        double       remainder = 0.;
        for (size_t k = 0; k < count; ++k) {
            if (!adjustable[k])
                continue;
            double      &h     = heights[k];
            const double limit = grow ? params.max_layer_height : params.min_layer_height;
            const double next  = grow ? h + share : h - share;
            if (approx_equal(h, limit)) {
                adjustable[k] = false;
                remainder += share;
            } else if (grow ? next > limit : next < limit) {
                remainder += std::abs(next - limit);
                h             = limit;
                adjustable[k] = false;
            } else {
                h = next;
            }
        }
        gap = remainder;
    }
    for (size_t k = 0; k < count; ++k) {
        const size_t idx = first + 2 * k;
        if (k > 0)
            layers[idx] = layers[idx - 1];
        layers[idx + 1] = layers[idx] + heights[k];
    }
    return true;
}

bool profile_is_uniform(const ObjectSlicingParams &params, const std::vector<double> &profile)
{
    if (profile.size() != 4 && profile.size() != 8)
        return false;
    auto z = [&profile](size_t k) { return profile[2 * k]; };
    auto h = [&profile](size_t k) { return profile[2 * k + 1]; };
    if (!approx_equal(h(0), h(1)))
        return false;
    if (profile.size() == 8 && (z(1) != z(2) || !approx_equal(h(2), h(3))))
        return false;
    if (z(1) < 0.5 * params.object_first_layer_height + layer_epsilon ||
        !approx_equal(h(1), params.object_first_layer_height))
        return false;
    const size_t last = profile.size() / 2 - 1;
    const double z2   = params.object_first_layer_height + 0.5 * params.layer_height;
    if (z2 > z(last))
        return true;
    return z2 >= z(last - 1) + layer_epsilon && approx_equal(h(last), params.layer_height);
}

bool same_layering(const ObjectSlicingParams &a, const ObjectSlicingParams &b)
{
    return a.raft_base_layers == b.raft_base_layers && a.raft_interface_layers == b.raft_interface_layers &&
           a.raft_base_layer_height == b.raft_base_layer_height &&
           a.raft_interface_layer_height == b.raft_interface_layer_height &&
           a.raft_contact_layer_height == b.raft_contact_layer_height && a.layer_height == b.layer_height &&
           a.min_layer_height == b.min_layer_height && a.max_layer_height == b.max_layer_height &&
           a.print_first_layer_height == b.print_first_layer_height &&
           a.object_first_layer_height == b.object_first_layer_height &&
           a.object_first_layer_bridging == b.object_first_layer_bridging && a.raft_base_top == b.raft_base_top &&
           a.raft_interface_top == b.raft_interface_top && a.raft_contact_top == b.raft_contact_top &&
           a.object_bottom == b.object_bottom;
}

void sort_remove_duplicates(std::vector<uint32_t> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

std::vector<float> to_float_vector(const std::vector<double> &values)
{
    return std::vector<float>(values.begin(), values.end());
}

} // namespace Zintra
