#include "preset/LegacyModelFamilies.hpp"

namespace Zintra {

const std::unordered_map<std::string, std::string> legacy_model_families = {
    {"TV3", "TV3"},     {"TV3VCU2", "TV3"}, {"TV2.5", "TV2.5"}, {"TV2.5VCU2", "TV2.5"},
    {"TV2S", "TV2"},    {"TV2SMM", "TV2"},  {"RZ1", "RZ1"},
};

std::string printer_model_family(const std::string &vendor_id, const std::string &model_id, const std::string &family)
{
    if (!family.empty() || vendor_id != legacy_family_vendor_id)
        return family;
    const auto it = legacy_model_families.find(model_id);
    return it == legacy_model_families.end() ? std::string() : it->second;
}

} // namespace Zintra
