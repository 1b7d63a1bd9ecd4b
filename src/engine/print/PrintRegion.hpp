// One distinct set of region settings used by the print: walls, infill and
// their extruders for the volumes and layer ranges that carry these settings.
#pragma once

#include "config/PrintConfig.hpp"

#include <cstdint>

namespace Zintra {

class PrintRegion
{
public:
    PrintRegion() = default;
    explicit PrintRegion(const PrintRegionConfig &config) : m_config(config), m_config_hash(m_config.options_hash()) {}
    explicit PrintRegion(PrintRegionConfig &&config) : m_config(std::move(config)), m_config_hash(m_config.options_hash()) {}

    const PrintRegionConfig &config() const { return m_config; }
    uint64_t config_hash() const { return m_config_hash; }
    // Position within the print object's regions; -1 until assigned.
    int print_object_region_id() const { return m_print_object_region_id; }

private:
    PrintRegionConfig m_config;
    uint64_t          m_config_hash            = 0;
    int               m_print_object_region_id = -1;
};

using PrintRegionPtrs = std::vector<PrintRegion *>;

} // namespace Zintra
