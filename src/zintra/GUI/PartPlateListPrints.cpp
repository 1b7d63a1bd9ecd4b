// The prints and G-code results the list owns, one pair per print index, and
// the list-wide filament queries over them.
#include "zintra/GUI/PartPlateList.hpp"

#include "gcode/GCodeProcessorResult.hpp"
#include "print/Print.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

namespace Zintra::GUI {

Print *PartPlateList::get_current_print() const
{
    PartPlate *plate = get_curr_plate();
    if (!plate || plate->printer_technology() != ptFFF)
        return nullptr;
    PrintBase *print = nullptr;
    plate->get_print(&print, nullptr, nullptr);
    return dynamic_cast<Print *>(print);
}

GCodeProcessorResult *PartPlateList::get_current_slice_result() const
{
    PartPlate *plate = get_curr_plate();
    PLATE_LOG(info, "PartPlateList") << boost::format(":m_current_plate %1%, current_plate %2%") % m_current_plate % plate;
    return plate ? plate->get_gcode_result() : nullptr;
}

int PartPlateList::destroy_print(int print_index)
{
    if (print_index < 0)
        return 0;
    // Both tables are always visited, so a lone print or result still goes;
    // either one missing makes the answer -1.
    int result = 0;
    if (auto print = m_print_list.find(print_index); print == m_print_list.end()) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":can not find Print for print_index %1%") % print_index;
        result = -1;
    } else {
        PLATE_LOG(debug, "PartPlateList") << boost::format(":delete Print %1% for print_index %2%") % print->second.get()
                                                 % print_index;
        m_print_list.erase(print);
    }
    if (auto gcode = m_gcode_result_list.find(print_index); gcode == m_gcode_result_list.end()) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":can not find GCodeResult for print_index %1%") % print_index;
        result = -1;
    } else {
        PLATE_LOG(debug, "PartPlateList") << boost::format(":delete GCodeResult %1% for print_index %2%") % gcode->second.get()
                                                 % print_index;
        m_gcode_result_list.erase(gcode);
    }
    return result;
}

void PartPlateList::invalid_all_slice_result()
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": plates count %1%") % get_plate_count();
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        plate->update_slice_result_valid_state(false);
}

void PartPlateList::get_sliced_result(std::vector<bool> &sliced_result, std::vector<std::string> &gcode_paths)
{
    sliced_result.resize(m_plate_list.size());
    gcode_paths.resize(m_plate_list.size());
    for (size_t i = 0; i < m_plate_list.size(); ++i) {
        sliced_result[i] = m_plate_list[i]->is_slice_result_valid();
        gcode_paths[i]   = m_plate_list[i]->get_tmp_gcode_path();
    }
}

std::set<int> PartPlateList::get_extruders(bool conside_custom_gcode) const
{
    std::set<int> out;
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list) {
        const std::vector<int> extruders = plate->get_extruders(conside_custom_gcode);
        out.insert(extruders.begin(), extruders.end());
    }
    return out;
}

std::vector<PartPlate *> PartPlateList::get_nonempty_plate_list() const
{
    std::vector<PartPlate *> out;
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        if (!plate->get_extruders().empty())
            out.push_back(plate.get());
    return out;
}

std::vector<const GCodeProcessorResult *> PartPlateList::get_nonempty_plate_results() const
{
    std::vector<const GCodeProcessorResult *> out;
    for (PartPlate *plate : get_nonempty_plate_list())
        out.push_back(plate->get_gcode_result());
    return out;
}

} // namespace Zintra::GUI
