// Building and checking the region set of a model object: which region every
// part, modifier and painted area prints with in every layer range.
#include "print/ObjectRegions.hpp"

#include "print/PrintObject.hpp"

#include <algorithm>
#include <limits>

namespace Zintra {

namespace {

constexpr double range_epsilon = 0.0001;

bool is_part_or_modifier(const ModelVolume &volume) { return volume.is_model_part() || volume.is_modifier(); }

const DynamicPrintConfig *range_config(const RangeRegions &range) { return range.settings ? &range.settings->get() : nullptr; }

// Each distinct region setting once per set, found by its hash.
class RegionLookup
{
public:
    explicit RegionLookup(SharedObjectRegions &set) : m_set(set) {}

    PrintRegion *get_or_create(const PrintRegionConfig &config)
    {
        const uint64_t hash = config.options_hash();
        auto it = std::lower_bound(m_by_hash.begin(), m_by_hash.end(), hash, [](const PrintRegion *r, uint64_t h) { return r->config_hash() < h; });
        for (auto same = it; same != m_by_hash.end() && (*same)->config_hash() == hash; ++same)
            if ((*same)->config().equals(config))
                return *same;
        m_set.regions.push_back(std::make_unique<PrintRegion>(config, hash, int(m_set.regions.size())));
        PrintRegion *region = m_set.regions.back().get();
        m_by_hash.insert(it, region);
        return region;
    }

private:
    SharedObjectRegions       &m_set;
    std::vector<PrintRegion *> m_by_hash;
};

struct Box
{
    Vec3f min, max;
};

bool intersects(const Box &a, const VolumeBox &b)
{
    return (a.min.array() <= b.max.array()).all() && (b.min.array() <= a.max.array()).all();
}

// The box of link n's volume, clipped by the boxes up its parent chain until a part was included.
Box clipped_region_box(const RangeRegions &range, int n)
{
    const VolumeRegionLink *link = &range.links[size_t(n)];
    Box box{ link->box->min, link->box->max };
    while (!link->model_volume->is_model_part() && link->parent >= 0) {
        link = &range.links[size_t(link->parent)];
        box.min = box.min.cwiseMax(link->box->min);
        box.max = box.max.cwiseMin(link->box->max);
    }
    return box;
}

PrintRegionConfig painted_config(const PrintRegionConfig &parent, unsigned int extruder)
{
    PrintRegionConfig config = parent;
    config.wall_filament.value          = int(extruder);
    config.sparse_infill_filament.value = int(extruder);
    config.solid_infill_filament.value  = int(extruder);
    return config;
}

void add_volume_links(RangeRegions &range, const ModelVolume &volume, const VolumeBox &box, const PrintRegionConfig &defaults,
                      size_t filament_count, RegionLookup &lookup)
{
    if (volume.is_model_part()) {
        range.links.push_back({ &volume, -1,
                                lookup.get_or_create(PrintObject::region_config_for_volume(defaults, range_config(range), volume, filament_count)),
                                &box });
        return;
    }
    if (volume.is_negative_volume()) {
        range.links.push_back({ &volume, -1, nullptr, &box });
        return;
    }
    bool added       = false;
    int  part_parent = -1;
    for (int n = int(range.links.size()) - 1; n >= 0; --n) {
        const VolumeRegionLink &parent = range.links[size_t(n)];
        if (!is_part_or_modifier(*parent.model_volume) || !intersects(clipped_region_box(range, n), box))
            continue;
        const PrintRegionConfig &parent_config = parent.region->config();
        PrintRegionConfig config = PrintObject::region_config_for_volume(parent_config, nullptr, volume, filament_count);
        if (!config.equals(parent_config)) {
            added = true;
            range.links.push_back({ &volume, n, lookup.get_or_create(config), &box });
        } else if (part_parent == -1 && parent.model_volume->is_model_part())
            part_parent = n;
    }
    if (!added && part_parent >= 0)
        range.links.push_back({ &volume, part_parent, range.links[size_t(part_parent)].region, &box });
}

void add_painted_links(RangeRegions &range, const std::vector<unsigned int> &painting_extruders, RegionLookup &lookup)
{
    for (unsigned int extruder : painting_extruders)
        for (size_t i = 0; i < range.links.size(); ++i)
            if (is_part_or_modifier(*range.links[i].model_volume))
                range.painted_links.push_back(
                    { extruder, int(i), lookup.get_or_create(painted_config(range.links[i].region->config(), extruder)) });
    std::stable_sort(range.painted_links.begin(), range.painted_links.end(), [&range](const PaintedRegionLink &a, const PaintedRegionLink &b) {
        const int ra = range.links[size_t(a.parent)].region->print_object_region_id();
        const int rb = range.links[size_t(b.parent)].region->print_object_region_id();
        return ra < rb || (ra == rb && a.extruder < b.extruder);
    });
}

// Counts one more use of the region for the expected settings; a region of
// one use takes changed settings in place. False when it cannot.
bool check_region(PrintRegion &region, const PrintRegionConfig &expected, const RegionConfigChangedFn &on_region_changed)
{
    if (!expected.equals(region.config())) {
        if (region.use_count != 0)
            return false;
        const t_config_option_keys keys = region.config().differing_keys(expected);
        on_region_changed(region.config(), expected, keys);
        region.update_config(expected, keys);
    }
    ++region.use_count;
    return true;
}

// False when a modifier now changes a region it left alone when the links were built.
bool modifier_links_still_hold(const RangeRegions &range, size_t link_index, const ModelVolume &modifier, size_t filament_count)
{
    const VolumeRegionLink &link = range.links[link_index];
    size_t next = link_index;
    for (int n = int(link_index) - 1; n >= 0; --n) {
        const VolumeRegionLink &below = range.links[size_t(n)];
        if (!is_part_or_modifier(*below.model_volume))
            continue;
        if (next < range.links.size() && range.links[next].model_volume->id() == link.model_volume->id() && range.links[next].parent == n) {
            ++next;
            continue;
        }
        if (intersects(clipped_region_box(range, n), *link.box) &&
            !PrintObject::region_config_for_volume(below.region->config(), nullptr, modifier, filament_count).equals(below.region->config()))
            return false;
    }
    return true;
}

} // namespace

SharedObjectRegions::SharedObjectRegions() : boxes_trafo(Transform3d(Eigen::Matrix4d::Zero()))
{
    boxes_trafo.matrix()(3, 3) = 1.;
}

void SharedObjectRegions::clear()
{
    regions.clear();
    ranges.clear();
    boxed_volume_ids.clear();
}

void SharedObjectRegions::release(SharedObjectRegions *regions)
{
    if (regions != nullptr && --regions->m_use_count == 0)
        delete regions;
}

LayerRangeList layer_range_list(const t_layer_config_ranges &ranges)
{
    LayerRangeList out;
    double         last = 0.;
    for (const auto &[range, settings] : ranges) {
        if (!(range.second > last))
            continue;
        const double low = std::max(0., range.first);
        if (low > last + range_epsilon) {
            out.push_back({ { last, low }, nullptr });
            last = low;
        }
        if (last + range_epsilon < range.second) {
            out.push_back({ { last, range.second }, &settings });
            last = range.second;
        }
    }
    constexpr double top = std::numeric_limits<double>::max();
    if (out.empty())
        out.push_back({ { 0., top }, nullptr });
    else if (out.back().settings == nullptr)
        out.back().range.second = top;
    else
        out.push_back({ { out.back().range.second, top }, nullptr });
    return out;
}

std::vector<unsigned int> painting_extruders(const ModelObject &object, size_t filament_count)
{
    std::vector<unsigned int> out;
    if (filament_count <= 1 || !object.is_mm_painted())
        return out;
    std::vector<bool> used(16, false);
    for (const ModelVolume *volume : object.volumes) {
        const std::vector<bool> &states = volume->color_paint.get_data().used_states;
        for (size_t i = 0; i < std::min<size_t>(states.size(), 16); ++i)
            if (states[i])
                used[i] = true;
    }
    for (unsigned int e = 1; e < 16; ++e)
        if (used[e])
            out.push_back(e);
    return out;
}

SharedObjectRegions *build_object_regions(SharedObjectRegions *old, const LayerRangeList &ranges, ModelVolumePtrs volumes,
                                          const PrintRegionConfig &default_region_config, const Transform3d &trafo,
                                          size_t filament_count, float xy_offset, const std::vector<unsigned int> &painting_extruders)
{
    SharedObjectRegions *set = old != nullptr ? old : new SharedObjectRegions();
    set->regions.clear();
    if (old != nullptr && !old->ranges.empty()) {
        for (size_t i = 0; i < set->ranges.size() && i < ranges.size(); ++i) {
            set->ranges[i].settings = ranges[i].settings;
            set->ranges[i].links.clear();
            set->ranges[i].painted_links.clear();
        }
    } else {
        set->boxes_trafo = trafo;
        set->ranges.clear();
        for (const LayerRangeEntry &entry : ranges) {
            RangeRegions range;
            range.range    = entry.range;
            range.settings = entry.settings;
            set->ranges.push_back(std::move(range));
        }
    }
    const bool  colour_painted = filament_count >= 2 &&
                                std::any_of(volumes.begin(), volumes.end(), [](const ModelVolume *v) { return !v->color_paint.empty(); });
    const float offset = colour_painted ? 0.f : std::max(xy_offset, 0.f);
    update_volume_boxes(set->ranges, set->boxed_volume_ids, volumes, set->boxes_trafo, offset);

    RegionLookup lookup(*set);
    for (const ModelVolume *volume : volumes) {
        if (!(is_part_or_modifier(*volume) || volume->is_negative_volume()))
            continue;
        for (RangeRegions &range : set->ranges)
            if (const VolumeBox *box = range.volume_box(volume->id()))
                add_volume_links(range, *volume, *box, default_region_config, filament_count, lookup);
    }
    for (RangeRegions &range : set->ranges)
        add_painted_links(range, painting_extruders, lookup);
    return set;
}

bool verify_object_regions(ModelVolumePtrs volumes, const PrintRegionConfig &default_region_config, size_t filament_count,
                           SharedObjectRegions &regions, const RegionConfigChangedFn &on_region_changed)
{
    std::sort(volumes.begin(), volumes.end(), [](const ModelVolume *a, const ModelVolume *b) { return a->id() < b->id(); });
    const auto find_volume = [&volumes](ObjectID id) -> const ModelVolume * {
        const auto it = std::lower_bound(volumes.begin(), volumes.end(), id, [](const ModelVolume *v, ObjectID i) { return v->id() < i; });
        return it != volumes.end() && (*it)->id() == id ? *it : nullptr;
    };
    for (const std::unique_ptr<PrintRegion> &region : regions.regions)
        region->use_count = 0;

    for (const RangeRegions &range : regions.ranges) {
        const ModelVolume *last_modifier = nullptr;
        for (size_t i = 0; i < range.links.size(); ++i) {
            const VolumeRegionLink &link = range.links[i];
            if (!is_part_or_modifier(*link.model_volume))
                continue;
            const ModelVolume *volume = find_volume(link.model_volume->id());
            if (volume == nullptr)
                return false;
            if (link.model_volume->is_modifier() && volume != last_modifier) {
                last_modifier = volume;
                if (!modifier_links_still_hold(range, i, *volume, filament_count))
                    return false;
            }
            const PrintRegionConfig expected =
                link.parent < 0 ? PrintObject::region_config_for_volume(default_region_config, range_config(range), *volume, filament_count)
                                : PrintObject::region_config_for_volume(range.links[size_t(link.parent)].region->config(), nullptr, *volume,
                                                                        filament_count);
            if (!check_region(*link.region, expected, on_region_changed))
                return false;
        }
    }
    for (const RangeRegions &range : regions.ranges)
        for (const PaintedRegionLink &painted : range.painted_links)
            if (!check_region(*painted.region, painted_config(range.links[size_t(painted.parent)].region->config(), painted.extruder),
                              on_region_changed))
                return false;

    std::vector<const PrintRegion *> by_hash;
    for (const std::unique_ptr<PrintRegion> &region : regions.regions)
        by_hash.push_back(region.get());
    std::sort(by_hash.begin(), by_hash.end(), [](const PrintRegion *a, const PrintRegion *b) { return a->config_hash() < b->config_hash(); });
    for (size_t i = 0; i < by_hash.size(); ++i)
        for (size_t j = i + 1; j < by_hash.size() && by_hash[j]->config_hash() == by_hash[i]->config_hash(); ++j)
            if (by_hash[i]->config().equals(by_hash[j]->config()))
                return false;
    return true;
}

bool differs_only_by_z_rotation_or_mirror(const Transform3d &a, const Transform3d &b)
{
    constexpr double eps = 0.0001;
    if (std::abs(a.translation().z() - b.translation().z()) > eps)
        return false;
    const Matrix3d m = b.linear().inverse() * a.linear();
    const Vec3d    x = m.col(0), y = m.col(1), z = m.col(2);
    if (std::abs(z.x()) > eps || std::abs(z.y()) > eps || std::abs(z.z() - 1.) > eps)
        return false;
    if (std::abs(x.z()) > eps || std::abs(y.z()) > eps)
        return false;
    if (x.squaredNorm() - 1. > eps * eps || y.squaredNorm() - 1. > eps * eps)
        return false;
    const double d = x.dot(y);
    return d * d < eps * x.squaredNorm() * y.squaredNorm();
}

} // namespace Zintra
