#include "cli/CliUsage.hpp"

#include "cli/CliResultCodes.hpp"
#include "config/CliOptionDefs.hpp"

#include <iostream>

namespace Zintra {

void print_usage()
{
    std::ostream &out = std::cout;
    out << "TOLVAR-Slicer-" << cli_version_text << ":" << std::endl;
    out << "Usage: kivo-slicer [ OPTIONS ] [ file.3mf/file.stl ... ]" << std::endl;
    out << std::endl;
    out << "OPTIONS:" << std::endl;
    const auto every_option = [](const ConfigOptionDef &) { return true; };
    cli_misc_table().write_cli_help(out, false, every_option);
    cli_transform_table().write_cli_help(out, false, every_option);
    cli_action_table().write_cli_help(out, false, every_option);
    out << std::endl;
    out << "Print settings priorites:" << std::endl;
    out << "\t1) setting values from the command line (highest priority)" << std::endl;
    out << "\t2) setting values loaded with --load_settings and --load_filaments" << std::endl;
    out << "\t3) setting values loaded from 3mf(lowest priority)" << std::endl;
}

} // namespace Zintra
