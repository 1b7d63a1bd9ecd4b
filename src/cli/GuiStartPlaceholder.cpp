// The window program is not part of this build: a run without an action says
// so and fails instead of starting a window.
#include "cli/GuiStartParams.hpp"

#include <iostream>

namespace Zintra::GUI {

int run_gui(GUI_StartParams & /* params */)
{
    std::cerr << "The window program is not available in this build; give an action such as --help." << std::endl;
    return 1;
}

} // namespace Zintra::GUI
