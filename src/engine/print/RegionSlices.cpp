#include "print/RegionSlices.hpp"

#include "clipping/ClipperUtils.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace Zintra {

namespace {

bool spans(const VolumeRegionLink &link, float z) { return link.box != nullptr && link.box->min.z() <= z && z <= link.box->max.z(); }

bool overlap_in_xy(const VolumeRegionLink &a, const VolumeRegionLink &b)
{
    if (a.box == nullptr || b.box == nullptr)
        return false;
    return !(a.box->max.x() < b.box->min.x() || b.box->max.x() < a.box->min.x() || a.box->max.y() < b.box->min.y() ||
             b.box->max.y() < a.box->min.y());
}

int region_id(const VolumeRegionLink &link) { return link.region != nullptr ? link.region->print_object_region_id() : -1; }

// The volume's outlines at height index i, taken out of the cuts.
ExPolygons take_cut(VolumeCuts *cuts, size_t i)
{
    if (cuts == nullptr || i >= cuts->slices.size())
        return {};
    ExPolygons out = std::move(cuts->slices[i]);
    cuts->slices[i].clear();
    return out;
}

void add_to(ExPolygons &target, ExPolygons &&source)
{
    if (target.empty())
        target = std::move(source);
    else
        target.insert(target.end(), std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
}

struct RegionSlice
{
    ExPolygons expolygons;
    int        region_id = -1;
    ObjectID   volume_id = 0;
};

// Heights where nothing overlaps: outlines go straight to their regions.
// Returns the heights that need clipping.
std::vector<size_t> assign_simple_heights(const SharedObjectRegions &regions, const std::vector<float> &heights,
                                          std::vector<VolumeCuts> &cuts, std::vector<std::vector<ExPolygons>> &out,
                                          const ThrowOnCancel &throw_if_canceled)
{
    std::vector<size_t> complex;
    const auto cuts_of = [&cuts](const VolumeRegionLink &link) { return find_volume_cuts(cuts, link.model_volume->id()); };
    const auto move_to_region = [&](const VolumeRegionLink &link, size_t i) {
        if (link.region != nullptr)
            add_to(out[size_t(region_id(link))][i], take_cut(cuts_of(link), i));
    };
    size_t i = 0;
    for (const RangeRegions &range : regions.ranges) {
        while (i < heights.size() && heights[i] < range.range.first)
            ++i;
        const std::vector<VolumeRegionLink> &links = range.links;
        if (links.size() == 1) {
            for (; i < heights.size() && heights[i] < range.range.second; ++i)
                if (links.front().model_volume->is_model_part())
                    move_to_region(links.front(), i);
        } else if (links.size() > 1) {
            for (; i < heights.size() && heights[i] < range.range.second; ++i) {
                const float z = heights[i];
                int  first_printable = -1;
                bool is_complex      = false;
                for (int j = 0; j < int(links.size()) && !is_complex; ++j) {
                    if (!spans(links[size_t(j)], z))
                        continue;
                    if (first_printable < 0) {
                        if (links[size_t(j)].model_volume->is_model_part())
                            first_printable = j;
                        continue;
                    }
                    for (int k = first_printable; k < j && !is_complex; ++k)
                        is_complex = spans(links[size_t(k)], z) && overlap_in_xy(links[size_t(k)], links[size_t(j)]);
                }
                if (is_complex) {
                    complex.push_back(i);
                } else if (first_printable >= 0) {
                    // Parts beside the first one overlap nothing here and keep their own outlines.
                    for (size_t j = size_t(first_printable); j < links.size(); ++j)
                        if (links[j].model_volume->is_model_part() && spans(links[j], z))
                            move_to_region(links[j], i);
                }
            }
        }
        throw_if_canceled();
    }
    return complex;
}

// The region slices of one range at one height, overlaps resolved.
void resolve_overlaps(const std::vector<VolumeRegionLink> &links, std::vector<RegionSlice> &slices, bool clipping)
{
    for (size_t j = 0; j < links.size(); ++j) {
        if (slices[j].expolygons.empty())
            continue;
        const ModelVolume &volume = *links[j].model_volume;
        if (volume.is_modifier()) {
            ExPolygons source = std::move(slices[j].expolygons);
            slices[j].expolygons.clear();
            if (links[j].parent >= 0 && !slices[size_t(links[j].parent)].expolygons.empty()) {
                ExPolygons &parent  = slices[size_t(links[j].parent)].expolygons;
                slices[j].expolygons = intersection_to_expolygons(parent, source);
                parent               = difference_to_expolygons(parent, source);
            }
            // One modifier over several parents: the next link carries the same area.
            if (j + 1 < links.size() && links[j + 1].model_volume == links[j].model_volume)
                slices[j + 1].expolygons = std::move(source);
        } else if ((volume.is_model_part() && clipping) || volume.is_negative_volume()) {
            for (size_t k = 0; k < j; ++k)
                if (!slices[k].expolygons.empty() && !links[k].model_volume->is_negative_volume() && overlap_in_xy(links[k], links[j]))
                    slices[k].expolygons = difference_to_expolygons(slices[k].expolygons, slices[j].expolygons);
        }
    }
}

void merge_into_regions(std::vector<RegionSlice> &slices, bool clipping, size_t i, std::vector<std::vector<ExPolygons>> &out)
{
    std::stable_sort(slices.begin(), slices.end(), [](const RegionSlice &a, const RegionSlice &b) {
        const bool a_used = a.region_id >= 0 && !a.expolygons.empty(), b_used = b.region_id >= 0 && !b.expolygons.empty();
        return a_used != b_used ? a_used : a_used && a.region_id < b.region_id;
    });
    const float closing = float(scaled(0.0001));
    for (size_t first = 0; first < slices.size() && slices[first].region_id >= 0 && !slices[first].expolygons.empty();) {
        size_t end      = first + 1;
        bool   appended = false;
        for (; end < slices.size() && slices[end].region_id == slices[first].region_id && !slices[end].expolygons.empty(); ++end) {
            add_to(slices[first].expolygons, std::move(slices[end].expolygons));
            appended = true;
        }
        ExPolygons &merged = slices[first].expolygons;
        if (appended && clipping)
            merged = offset_twice_to_expolygons(merged, closing, -closing);
        out[size_t(slices[first].region_id)][i] = std::move(merged);
        first = end;
    }
}

} // namespace

std::vector<std::vector<ExPolygons>> distribute_cuts_to_regions(const SharedObjectRegions &regions,
                                                                const std::vector<float> &heights, std::vector<VolumeCuts> &cuts,
                                                                bool clipping, const ThrowOnCancel &throw_if_canceled)
{
    std::vector<std::vector<ExPolygons>> out(regions.regions.size(), std::vector<ExPolygons>(heights.size()));
    const std::vector<size_t> complex = assign_simple_heights(regions, heights, cuts, out, throw_if_canceled);
    if (complex.empty())
        return out;

    std::vector<std::vector<VolumeCuts *>> range_cuts;
    range_cuts.reserve(regions.ranges.size());
    for (const RangeRegions &range : regions.ranges) {
        std::vector<VolumeCuts *> of_links;
        for (const VolumeRegionLink &link : range.links)
            of_links.push_back(find_volume_cuts(cuts, link.model_volume->id()));
        range_cuts.push_back(std::move(of_links));
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, complex.size(), 1), [&](const tbb::blocked_range<size_t> &tasks) {
        auto range = find_layer_range(regions.ranges, double(heights[complex[tasks.begin()]]));
        for (size_t t = tasks.begin(); t != tasks.end(); ++t) {
            const size_t i = complex[t];
            const double z = double(heights[i]);
            while (std::next(range) != regions.ranges.end() && !(z + 0.0001 < range->range.second))
                ++range;
            const std::vector<VolumeRegionLink> &links = range->links;
            const std::vector<VolumeCuts *> &of_links = range_cuts[size_t(range - regions.ranges.begin())];
            std::vector<RegionSlice> slices;
            slices.reserve(links.size());
            for (size_t j = 0; j < links.size(); ++j)
                slices.push_back({ take_cut(of_links[j], i), region_id(links[j]), links[j].model_volume->id() });
            resolve_overlaps(links, slices, clipping);
            merge_into_regions(slices, clipping, i, out);
            throw_if_canceled();
        }
    });
    return out;
}

} // namespace Zintra
