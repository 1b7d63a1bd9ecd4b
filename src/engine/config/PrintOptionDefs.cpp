#include "config/PrintOptionDefs.hpp"

namespace Zintra {

PrintOptionDefTable::PrintOptionDefTable()
{
    // Each group is marked with its technology right after it is added: the
    // shared options, the filament-printer options with the extruder key
    // lists, then the resin options.
    add_common_options();
    assign_printer_technology(ptAny);
    // filament-printer options continue
    add_machine_options();
    add_support_options();
    add_temperature_options();
    assign_printer_technology(ptFFF);
    add_resin_options();
    assign_printer_technology(ptSLA);
}

void PrintOptionDefTable::assign_printer_technology(PrinterTechnology technology)
{
    for (auto &entry : options)
        if (entry.second.printer_technology == ptUnknown)
            entry.second.printer_technology = technology;
}

} // namespace Zintra
