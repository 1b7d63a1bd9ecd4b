// Printer families of older printer models, for vendor bundles of the
// program's own vendor that leave a model's family out.
#pragma once

#include <string>
#include <unordered_map>

namespace Zintra {

// The vendor id whose bundles fall back on the table.
inline const std::string legacy_family_vendor_id = "UVL";

extern const std::unordered_map<std::string, std::string> legacy_model_families;

// The family of a printer model section: its own "family" value when not
// empty, else the table's entry when the bundle's vendor is exactly
// legacy_family_vendor_id, else empty.
std::string printer_model_family(const std::string &vendor_id, const std::string &model_id, const std::string &family);

} // namespace Zintra
