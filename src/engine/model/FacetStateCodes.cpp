#include "model/FacetStateCodes.hpp"

namespace Zintra {

const std::array<std::string, 17> facet_state_codes = {
    "", "4", "8", "0C", "1C", "2C", "3C", "4C", "5C", "6C", "7C", "8C", "9C", "AC", "BC", "CC", "DC",
};

const std::string &facet_state_code(std::size_t state)
{
    static const std::string unpainted;
    return state < facet_state_codes.size() ? facet_state_codes[state] : unpainted;
}

} // namespace Zintra
