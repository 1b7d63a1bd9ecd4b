// A printer maker's set of system presets: the vendor, the installed version
// of its profile set and its printer models with their nozzle variants; and
// the two readers that look into a vendor index file before an update.
#pragma once

#include "config/PrinterTechnology.hpp"
#include "config/Semver.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Zintra {

class VendorProfile
{
public:
    struct PrinterVariant
    {
        PrinterVariant() = default;
        explicit PrinterVariant(const std::string &name) : name(name) {}
        std::string name;
    };

    struct PrinterModel
    {
        std::string                 id;
        std::string                 name;
        std::string                 model_id;
        PrinterTechnology           technology = ptFFF;
        std::string                 family;
        std::vector<PrinterVariant> variants;
        std::vector<std::string>    default_materials;
        std::string                 bed_model;
        std::string                 bed_texture;
        std::string                 hotend_model;

        // The first variant of exactly that name, or none.
        const PrinterVariant *find_variant(const std::string &variant_name) const
        {
            for (const PrinterVariant &variant : variants)
                if (variant.name == variant_name)
                    return &variant;
            return nullptr;
        }
    };

    VendorProfile() = default;
    explicit VendorProfile(const std::string &id) : id(id) {}

    std::string               name;
    std::string               id;
    Semver                    config_version;
    std::string               config_update_url;
    std::string               changelog_url;
    std::vector<PrinterModel> models;
    std::set<std::string>     default_filaments;
    std::set<std::string>     default_sla_materials;
};

using PrinterModel   = VendorProfile::PrinterModel;
using PrinterVariant = VendorProfile::PrinterVariant;

// The vendor map of a preset bundle: profiles by vendor id.
using VendorMap = std::map<std::string, VendorProfile>;

// The "version" of a JSON file; 0.0.0 when it is no version or the file does
// not parse (logged). Other faults of the document throw the JSON library's error.
Semver get_version_from_json(const std::string &path);
// Adds the text values of the listed top-level keys, keeping entries the map
// already holds; returns the map's size, or 0 when the file does not parse.
int get_values_from_json(const std::string &path, const std::vector<std::string> &keys,
                         std::map<std::string, std::string> &values);

} // namespace Zintra
