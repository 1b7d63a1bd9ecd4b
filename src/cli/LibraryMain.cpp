// The one exported entry of the slicer library: the launcher calls it with
// the process's arguments in UTF-16 and makes its result the exit code.
#include "cli/CLI.hpp"
#include "cli/ProcessFaultHandlers.hpp"
#include "cli/WideArguments.hpp"

#include <memory>

extern "C" __attribute__((visibility("default"))) int kivoslicer_main(int argc, const char16_t *const argv[])
{
    const Zintra::Utf8Arguments arguments(argc, argv);
    Zintra::install_process_fault_handlers();
    // The driver goes before the argument texts it was given.
    const auto cli = std::make_unique<Zintra::CLI>();
    return cli->run(arguments.count(), arguments.vector());
}
