// One distinct set of region settings used by the print: walls, infill and
// their extruders for the volumes and layer ranges that carry these settings.
#pragma once

#include "config/PrintConfig.hpp"
#include "print/Flow.hpp"

#include <cstdint>

namespace Zintra {

class Print;
class PrintObject;

class PrintRegion
{
public:
    PrintRegion() = default;
    explicit PrintRegion(const PrintRegionConfig &config) : m_config(config), m_config_hash(m_config.options_hash()) {}
    explicit PrintRegion(PrintRegionConfig &&config) : m_config(std::move(config)), m_config_hash(m_config.options_hash()) {}
    // A region of an object's region set, at that position in the set.
    PrintRegion(const PrintRegionConfig &config, uint64_t config_hash, int print_object_region_id)
        : m_config(config), m_config_hash(config_hash), m_print_object_region_id(print_object_region_id)
    {}

    const PrintRegionConfig &config() const { return m_config; }
    uint64_t config_hash() const { return m_config_hash; }
    // The one-based extruder of a wall or infill role; throws InvalidArgument for other roles.
    unsigned int extruder(FlowRole role) const;
    // The region's line for the role at a layer height; on the first layer a
    // set first-layer width wins.
    Flow flow(const PrintObject &object, FlowRole role, double layer_height, bool first_layer = false) const;
    // Appends the zero-based extruders the region prints with in this print.
    void collect_region_extruders(const Print &print, std::vector<unsigned int> &extruders) const;
    // Appends the zero-based extruders of walls (also for a brim), sparse and
    // solid infill; a number out of the filament range becomes 0.
    static void collect_region_extruders(const PrintConfig &print_config, const PrintRegionConfig &region_config, bool has_brim,
                                         std::vector<unsigned int> &extruders);
    // Position within the print object's regions; -1 until assigned.
    int print_object_region_id() const { return m_print_object_region_id; }
    // Position in the print's region list; -1 until the list is built.
    int print_region_id() const { return m_print_region_id; }
    void set_print_region_id(int id) { m_print_region_id = id; }
    // Takes these keys from the other settings and hashes again; the region
    // keeps its place in its set.
    void update_config(const PrintRegionConfig &from, const t_config_option_keys &keys);

    // The links using the region, counted while a region set is checked.
    int use_count = 0;

private:
    PrintRegionConfig m_config;
    uint64_t          m_config_hash            = 0;
    int               m_print_object_region_id = -1;
    int               m_print_region_id        = -1;
};

using PrintRegionPtrs = std::vector<PrintRegion *>;

} // namespace Zintra
