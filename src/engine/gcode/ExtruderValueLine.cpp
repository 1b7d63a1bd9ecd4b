// Per-extruder statistics lines ("; filament used [mm] = 1.00, 0, 2.50").
#include "gcode/GCode.hpp"

#include "gcode/GCodeNumbers.hpp"

namespace Zintra {

void GCode::append_extruder_value(ExtruderValueLine &line, unsigned int extruder_id, double value, int decimals)
{
    for (; line.count < extruder_id; ++line.count)
        line.text += line.count == 0 ? "0" : ", 0";
    if (line.count != 0)
        line.text += ", ";
    line.text += format_fixed(value, decimals);
    ++line.count;
}

} // namespace Zintra
