#include "model/FacetsAnnotation.hpp"

namespace Zintra {

FacetsAnnotation &FacetsAnnotation::operator=(const FacetsAnnotation &rhs)
{
    if (this != &rhs && timestamp() != rhs.timestamp()) {
        m_data = rhs.m_data;
        copy_timestamp(rhs);
    }
    return *this;
}

bool FacetsAnnotation::set(const TriangleSelector &selector)
{
    TriangleSelector::SerializedData data = selector.serialize();
    if (data == m_data)
        return false;
    m_data = std::move(data);
    touch();
    return true;
}

void FacetsAnnotation::reset()
{
    m_data.facet_entries.clear();
    m_data.bits.clear();
    touch();
}

} // namespace Zintra
