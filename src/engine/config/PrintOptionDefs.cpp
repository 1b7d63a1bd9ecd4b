#include "config/PrintOptionDefs.hpp"

namespace Zintra {

PrintOptionDefTable::PrintOptionDefTable()
{
    add_common_options();
    assign_printer_technology(ptAny);
    // The filament-printer options and the extruder key lists follow here, then "FFF".
    assign_printer_technology(ptFFF);
    // The resin options follow here, then "SLA".
    assign_printer_technology(ptSLA);
}

void PrintOptionDefTable::assign_printer_technology(PrinterTechnology technology)
{
    for (auto &entry : options)
        if (entry.second.printer_technology == ptUnknown)
            entry.second.printer_technology = technology;
}

} // namespace Zintra
