#include "print/FirstLayerGroups.hpp"

#include "clipping/ClipperUtils.hpp"
#include "model/Model.hpp"
#include "print/Print.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <atomic>

namespace Zintra {

namespace {

constexpr double grow_mm = 0.05;

const ModelVolume *volume_by_id(const ModelVolumePtrs &volumes, ObjectID id)
{
    for (const ModelVolume *volume : volumes)
        if (volume->id() == id)
            return volume;
    return nullptr;
}

void simplify_all(ExPolygons &areas, double resolution)
{
    ExPolygons out;
    for (const ExPolygon &area : areas)
        area.simplify(resolution, out);
    areas = std::move(out);
}

double total_area(const ExPolygons &areas)
{
    double sum = 0.;
    for (const ExPolygon &area : areas)
        sum += area.area();
    return sum;
}

} // namespace

std::vector<VolumeCuts> model_part_volume_slices(const std::vector<VolumeCuts> &cuts, const ModelVolumePtrs &volumes)
{
    std::vector<VolumeCuts> parts;
    for (const VolumeCuts &record : cuts)
        if (const ModelVolume *volume = volume_by_id(volumes, record.volume_id); volume != nullptr && volume->is_model_part())
            parts.push_back(record);
    return parts;
}

bool volume_slices_touch(const VolumeCuts &a, const VolumeCuts &b)
{
    if (a.volume_id == b.volume_id)
        return true;
    if (a.slices.size() != b.slices.size())
        return false;
    std::atomic<bool> touch{ false };
    tbb::parallel_for(size_t(0), a.slices.size(), [&](size_t layer) {
        if (touch.load() || a.slices[layer].empty())
            return;
        if (overlaps(a.slices[layer], b.slices[layer]) || (layer + 1 < b.slices.size() && overlaps(a.slices[layer], b.slices[layer + 1])) ||
            (layer >= 1 && overlaps(a.slices[layer], b.slices[layer - 1])))
            touch.store(true);
    });
    return touch.load();
}

bool group_volumes_by_contact(std::vector<VolumeCuts> &parts, std::vector<FirstLayerGroup> &groups, double resolution,
                              size_t first_layer)
{
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t v = 0; v < parts.size(); ++v)
        for (size_t layer = 0; layer < parts[v].slices.size(); ++layer)
            pairs.emplace_back(v, layer);
    tbb::parallel_for(size_t(0), pairs.size(), [&](size_t i) { simplify_all(parts[pairs[i].first].slices[pairs[i].second], resolution); });
    const float grow = float(grow_mm / mm_per_unit);
    tbb::parallel_for(size_t(0), pairs.size(), [&](size_t i) {
        ExPolygons &areas = parts[pairs[i].first].slices[pairs[i].second];
        areas             = offset_to_expolygons(areas, grow, ClipperLib::join_miter, 3.);
    });

    std::vector<int> ids(parts.size(), -1);
    for (size_t j = 1; j <= parts.size(); ++j) {
        if (ids[j - 1] == -1)
            ids[j - 1] = int(j - 1);
        for (size_t k = j; k < parts.size(); ++k) {
            if (!volume_slices_touch(parts[j - 1], parts[k]))
                continue;
            if (ids[k] == -1)
                ids[k] = ids[j - 1];
            if (ids[k] != ids[j - 1]) {
                const int keep = std::min(ids[k], ids[j - 1]), drop = std::max(ids[k], ids[j - 1]);
                for (int &id : ids)
                    if (id == drop)
                        id = keep;
            }
        }
    }

    std::vector<int> distinct;
    for (int id : ids)
        if (std::find(distinct.begin(), distinct.end(), id) == distinct.end())
            distinct.push_back(id);
    groups.clear();
    for (int id : distinct) {
        FirstLayerGroup group;
        group.group_id = id;
        ExPolygons first;
        for (size_t v = 0; v < parts.size(); ++v)
            if (ids[v] == id) {
                group.volume_ids.push_back(parts[v].volume_id);
                if (first_layer < parts[v].slices.size())
                    first.insert(first.end(), parts[v].slices[first_layer].begin(), parts[v].slices[first_layer].end());
            }
        group.slices = offset_to_expolygons(union_to_expolygons(first), -grow, ClipperLib::join_miter, 3.);
        simplify_all(group.slices, resolution);
        groups.push_back(std::move(group));
    }
    return true;
}

void subtract_negative_volumes(const ModelVolumePtrs &volumes, const std::vector<VolumeCuts> &cuts,
                               std::vector<FirstLayerGroup> &groups, double resolution)
{
    ExPolygons negative;
    for (const VolumeCuts &record : cuts) {
        const ModelVolume *volume = volume_by_id(volumes, record.volume_id);
        if (volume != nullptr && volume->type() == ModelVolumeType::NEGATIVE_PART && !record.slices.empty())
            negative.insert(negative.end(), record.slices.front().begin(), record.slices.front().end());
    }
    if (negative.empty())
        return;
    for (FirstLayerGroup &group : groups) {
        group.slices = difference_to_expolygons(group.slices, negative);
        simplify_all(group.slices, resolution);
    }
}

void regroup_first_layer_islands(std::vector<FirstLayerGroup> &groups, const ExPolygons &islands, double resolution)
{
    std::vector<ExPolygons> group_areas;
    for (const FirstLayerGroup &group : groups) {
        ExPolygons areas = group.slices;
        simplify_all(areas, resolution);
        group_areas.push_back(std::move(areas));
    }
    std::vector<int> best(islands.size(), -1);
    tbb::parallel_for(size_t(0), islands.size(), [&](size_t i) {
        ExPolygons island;
        islands[i].simplify(resolution, island);
        double left = total_area(island);
        if (!(left > 0.))
            return;
        for (size_t j = 0; j < group_areas.size(); ++j) {
            const double uncovered = total_area(difference_to_expolygons(island, group_areas[j]));
            if (uncovered < left) {
                best[i] = int(j);
                left    = uncovered;
            }
        }
    });
    for (FirstLayerGroup &group : groups)
        group.slices.clear();
    for (size_t i = 0; i < islands.size(); ++i)
        if (best[i] >= 0)
            groups[size_t(best[i])].slices.push_back(islands[i]);
}

void PrintObject::group_first_layer_by_volume(const LayerPtrs &layers, size_t first_layer)
{
    const ModelVolumePtrs  &volumes    = model_object()->volumes;
    const double            resolution = print()->config().resolution.value / mm_per_unit;
    std::vector<VolumeCuts> parts      = model_part_volume_slices(volume_cuts, volumes);
    group_volumes_by_contact(parts, first_layer_groups, resolution, first_layer);
    subtract_negative_volumes(volumes, volume_cuts, first_layer_groups, resolution);
    regroup_first_layer_islands(first_layer_groups, first_layer < layers.size() ? layers[first_layer]->lslices : ExPolygons(),
                                resolution);
}

} // namespace Zintra
