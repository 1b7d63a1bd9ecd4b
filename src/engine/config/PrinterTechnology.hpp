// The printer technology an option or a printer belongs to; stored in one byte.
#pragma once

namespace Zintra {

enum PrinterTechnology : unsigned char {
    ptFFF     = 0, // filament printers
    ptSLA     = 1, // resin printers
    ptUnknown = 2, // not assigned yet
    ptAny     = 3, // both
};

} // namespace Zintra
