#include "print/VolumeCuts.hpp"

namespace Zintra {

namespace {

ContourMode contour_mode_of(SlicingMode mode)
{
    switch (mode) {
    case smEvenOdd: return ContourMode::EvenOdd;
    case smCloseHoles: return ContourMode::AllCcw;
    default: return ContourMode::Keep;
    }
}

} // namespace

VolumeCuts *find_volume_cuts(std::vector<VolumeCuts> &cuts, ObjectID volume_id)
{
    auto it = std::lower_bound(cuts.begin(), cuts.end(), volume_id,
                               [](const VolumeCuts &c, ObjectID id) { return c.volume_id < id; });
    return it != cuts.end() && it->volume_id == volume_id ? &*it : nullptr;
}

std::vector<ExPolygons> cut_volume(const ModelVolume &volume, const std::vector<float> &heights,
                                   const MeshSliceSettingsEx &params, const ThrowOnCancel &throw_if_canceled)
{
    if (heights.empty())
        return {};
    indexed_triangle_set mesh = volume.mesh().its;
    if (mesh.indices.empty())
        return {};
    MeshSliceSettingsEx settings = params;
    settings.transform = params.transform * volume.get_matrix();
    // A mirroring turns the facets inside out; turning them back keeps outlines counter-clockwise.
    if (settings.transform.linear().determinant() < 0.)
        its_flip_triangles(mesh);
    std::vector<ExPolygons> out = slice_mesh_ex(mesh, heights, settings, throw_if_canceled);
    throw_if_canceled();
    return out;
}

std::vector<ExPolygons> cut_volume_in_ranges(const ModelVolume &volume, const std::vector<float> &heights,
                                             const std::vector<t_layer_height_range> &intervals,
                                             const MeshSliceSettingsEx &params, const ThrowOnCancel &throw_if_canceled)
{
    if (heights.empty() || intervals.empty())
        return {};
    if (intervals.size() == 1 && intervals.front().first <= heights.front() && intervals.front().second > heights.back())
        return cut_volume(volume, heights, params, throw_if_canceled);

    std::vector<float>                   taken;
    std::vector<std::pair<size_t, size_t>> runs;
    size_t i = 0;
    for (const t_layer_height_range &interval : intervals) {
        while (i < heights.size() && heights[i] < interval.first)
            ++i;
        const size_t first = i;
        for (; i < heights.size() && heights[i] < interval.second; ++i)
            taken.push_back(heights[i]);
        if (i > first)
            runs.emplace_back(first, i);
    }
    std::vector<ExPolygons> out;
    if (taken.empty())
        return out;
    std::vector<ExPolygons> cut = cut_volume(volume, taken, params, throw_if_canceled);
    if (cut.empty())
        return out;
    out.resize(heights.size());
    size_t next = 0;
    for (const auto &[first, end] : runs)
        for (size_t index = first; index < end; ++index)
            out[index] = std::move(cut[next++]);
    return out;
}

std::vector<VolumeCuts> cut_object_volumes(const PrintConfig &print_config, const PrintObjectConfig &object_config,
                                           const Transform3d &object_transformation, ModelVolumePtrs volumes,
                                           const std::vector<RangeRegions> &ranges, const std::vector<float> &heights,
                                           const ThrowOnCancel &throw_if_canceled)
{
    std::sort(volumes.begin(), volumes.end(), [](const ModelVolume *a, const ModelVolume *b) { return a->id() < b->id(); });
    std::vector<VolumeCuts> out;
    out.reserve(volumes.size());
    std::vector<t_layer_height_range> intervals;
    if (ranges.size() > 1)
        intervals.reserve(ranges.size());
    const MeshSliceSettingsEx base = volume_cut_settings(print_config, object_config, object_transformation);
    for (const ModelVolume *volume : volumes) {
        if (!volume->is_model_part() && !volume->is_negative_volume() && !volume->is_modifier())
            continue;
        MeshSliceSettingsEx params = base;
        if (ranges.size() != 1) {
            intervals.clear();
            for (const RangeRegions &range : ranges)
                if (range.volume_box(volume->id()) != nullptr)
                    intervals.push_back(range.range);
            if (intervals.empty())
                continue;
            out.push_back({ volume->id(), cut_volume_in_ranges(*volume, heights, intervals, params, throw_if_canceled) });
        } else {
            const RangeRegions &range = ranges.front();
            if (range.volume_box(volume->id()) == nullptr)
                continue;
            if (volume->is_model_part() && print_config.spiral_mode.value) {
                auto link = std::find_if(range.links.begin(), range.links.end(),
                                         [volume](const VolumeRegionLink &l) { return l.model_volume == volume; });
                if (link != range.links.end() && link->region != nullptr)
                    set_spiral_vase_mode(params, heights, link->region->config().bottom_shell_layers.value,
                                         link->region->config().bottom_shell_thickness.value);
            }
            out.push_back({ volume->id(), cut_volume(*volume, heights, params, throw_if_canceled) });
        }
        if (out.back().slices.empty())
            out.pop_back();
    }
    return out;
}

MeshSliceSettingsEx volume_cut_settings(const PrintConfig &print_config, const PrintObjectConfig &object_config,
                                        const Transform3d &object_transformation)
{
    MeshSliceSettingsEx params;
    params.closing_radius     = float(object_config.slice_closing_radius.value);
    params.outward_offset     = 0.f;
    params.transform          = object_transformation;
    params.simplify_tolerance = print_config.resolution.value > 0.001 ? 0.0025 : 0.;
    params.contour_mode       = contour_mode_of(object_config.slicing_mode.value);
    params.alt_contour_mode   = params.contour_mode;
    return params;
}

void set_spiral_vase_mode(MeshSliceSettingsEx &params, const std::vector<float> &heights, int bottom_shell_layers,
                          double bottom_shell_thickness)
{
    params.contour_mode = ContourMode::LargestCcw;
    size_t limit = size_t(std::max(0, bottom_shell_layers));
    while (limit < heights.size() && heights[limit] < bottom_shell_thickness - 0.0001)
        ++limit;
    params.alt_mode_layers = limit;
}

} // namespace Zintra
