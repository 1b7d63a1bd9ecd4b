// Reading a volume's painted facets back as meshes through a triangle selector.
#include "model/FacetsAnnotation.hpp"
#include "model/Model.hpp"

#include <memory>

namespace Zintra {

namespace {

const FacetState highest_paint_state = FacetState(max_facet_state);

std::unique_ptr<TriangleSelector> read_selector(const ModelVolume &volume, const TriangleSelector::SerializedData &data,
                                                FacetState highest)
{
    auto selector = std::make_unique<TriangleSelector>(volume.mesh(), 0.6f);
    selector->deserialize(data, false, highest);
    return selector;
}

} // namespace

indexed_triangle_set FacetsAnnotation::facets_of_state(const ModelVolume &volume, FacetState state) const
{
    return read_selector(volume, m_data, highest_paint_state)->facets_of_state(state);
}

void FacetsAnnotation::facets_per_state(const ModelVolume &volume, std::vector<indexed_triangle_set> &out) const
{
    read_selector(volume, m_data, highest_paint_state)->facets_per_state(out);
}

indexed_triangle_set FacetsAnnotation::facets_of_state_conforming(const ModelVolume &volume, FacetState state) const
{
    return read_selector(volume, m_data, highest_paint_state)->facets_of_state_conforming(state);
}

void FacetsAnnotation::limit_states(const ModelVolume &volume, FacetState highest)
{
    set(*read_selector(volume, m_data, highest));
}

} // namespace Zintra
