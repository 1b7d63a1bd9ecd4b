#include "gcode/GCodeProcessorResult.hpp"

#include "platform/Logging.hpp"

#include <cstdio>

namespace Zintra {

void ModeStatistics::reset()
{
    time         = 0.f;
    prepare_time = 0.f;
    std::vector<CustomGCodeTime>().swap(custom_gcode_times);
    std::vector<std::pair<MoveType, float>>().swap(move_times);
    std::vector<std::pair<ExtrusionRole, float>>().swap(role_times);
    std::vector<float>().swap(layer_times);
}

void PrintStatistics::reset()
{
    for (ModeStatistics &mode : modes)
        mode.reset();
    volumes_per_color_change.clear();
    model_volumes_per_filament.clear();
    prime_tower_volumes_per_filament.clear();
    support_volumes_per_filament.clear();
    total_volumes_per_filament.clear();
    flush_volumes_per_filament.clear();
    used_filament_per_role.clear();
    total_filament_changes = 0;
}

void SettingsIds::reset()
{
    print.clear();
    filament.clear();
    printer.clear();
}

GCodeProcessorResult::GCodeProcessorResult(const GCodeProcessorResult &other)
{
    *this = other;
}

GCodeProcessorResult &GCodeProcessorResult::operator=(const GCodeProcessorResult &other)
{
    if (this == &other)
        return *this;
    filename                 = other.filename;
    id                       = other.id;
    moves                    = other.moves;
    line_end_offsets         = other.line_end_offsets;
    printable_area           = other.printable_area;
    bed_exclude_area         = other.bed_exclude_area;
    toolpath_outside         = other.toolpath_outside;
    label_objects_enabled    = other.label_objects_enabled;
    long_retraction_when_cut = other.long_retraction_when_cut;
    timelapse_warning_code   = other.timelapse_warning_code;
    printable_height         = other.printable_height;
    settings_ids             = other.settings_ids;
    extruders_count          = other.extruders_count;
    extruder_colors          = other.extruder_colors;
    filament_diameters       = other.filament_diameters;
    filament_densities       = other.filament_densities;
    filament_costs           = other.filament_costs;
    print_statistics         = other.print_statistics;
    custom_gcode_per_height  = other.custom_gcode_per_height;
    spiral_vase_layers       = other.spiral_vase_layers;
    warnings                 = other.warnings;
    bed_type                 = other.bed_type;
    bed_compatibility        = other.bed_compatibility;
    return *this;
}

void GCodeProcessorResult::reset()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        moves.clear();
        line_end_offsets.clear();
        printable_area.clear();
        bed_exclude_area.clear();
        toolpath_outside         = false;
        label_objects_enabled    = false;
        long_retraction_when_cut = false;
        timelapse_warning_code   = 0;
        printable_height         = 0.f;
        settings_ids.reset();
        extruders_count           = 0;
        preheat_backtrace_enabled = false;
        extruder_colors.clear();
        filament_diameters.assign(min_filament_count, 1.75f);
        required_nozzle_hrc.assign(min_filament_count, 0);
        filament_densities.assign(min_filament_count, 1.245f);
        filament_costs.assign(min_filament_count, 29.99f);
        custom_gcode_per_height.clear();
        spiral_vase_layers.clear();
        bed_compatibility = BedCompatibility();
        warnings.clear();
    }
    char text[128];
    std::snprintf(text, sizeof(text), "Zintra::GCodeProcessorResult::reset %d: this=%p reset finished", __LINE__,
                  static_cast<const void *>(this));
    log_text_at_level(3, text);
}

} // namespace Zintra
