// What the command-line driver hands to the window program when no action is
// given, and the window program's entry.
#pragma once

#include "config/ConfigSubstitution.hpp"
#include "config/DynamicPrintConfig.hpp"

#include <string>
#include <vector>

namespace Zintra::GUI {

struct GUI_StartParams
{
    int                      argc = 0;
    std::vector<std::string> argv;
    // Filled by the window program with what its preset loading substituted.
    ValueSubstitutions       config_substitutions;
    std::vector<std::string> load_settings_files;
    DynamicPrintConfig       extra_settings;
    std::vector<std::string> input_files;
    // Every input is G-code; input_files holds just those files.
    bool                     input_gcode = false;
};

// Starts the window program and returns its exit code; params outlives the call.
int run_gui(GUI_StartParams &params);

} // namespace Zintra::GUI
