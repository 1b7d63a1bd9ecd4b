// The totals of the exported G-code of a print, offered as placeholders for
// its output file name.
#pragma once

#include "config/Config.hpp"

#include <string>

namespace Zintra {

struct PrintOutputStatistics
{
    std::string estimated_normal_print_time;
    std::string estimated_silent_print_time;
    // Millimetres of filament.
    double total_used_filament       = 0.;
    double total_extruded_volume     = 0.;
    double total_cost                = 0.;
    int    total_toolchanges         = 0;
    double total_weight              = 0.;
    double total_wipe_tower_cost     = 0.;
    double total_wipe_tower_filament = 0.;
    int    initial_tool              = 0;

    // The eleven statistics placeholders; times shortened, filament in metres.
    DynamicConfig config() const;
    // The path with its file name's stem expanded against the statistics;
    // the input unchanged (and the error logged) when that fails.
    std::string finalize_output_path(const std::string &path) const;
};

} // namespace Zintra
