#include "preset/PhysicalPrinterCollection.hpp"

#include "platform/Exception.hpp"
#include "config/PrintOptionDefs.hpp"
#include "platform/DataPaths.hpp"
#include "preset/PresetFileNames.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace Zintra {

namespace fs = boost::filesystem;

PhysicalPrinterCollection::PhysicalPrinterCollection(const std::vector<std::string> &keys)
{
    for (const std::string &key : keys)
        if (const ConfigOptionDef *definition = print_option_defs().find(key))
            m_default_config.set_key_value(key, definition->create_default_option());
    if (!data_dir().empty())
        m_folder_path = (fs::path(data_dir()) / "printers").make_preferred().string();
}

PhysicalPrinterCollection &PhysicalPrinterCollection::operator=(const PhysicalPrinterCollection &other)
{
    if (this == &other)
        return *this;
    std::deque<std::unique_ptr<PhysicalPrinter>> copies;
    for (const std::unique_ptr<PhysicalPrinter> &printer : other.m_printers)
        copies.push_back(std::make_unique<PhysicalPrinter>(*printer));
    m_printers        = std::move(copies);
    m_default_config  = other.m_default_config;
    m_idx_selected    = other.m_idx_selected;
    m_selected_preset = other.m_selected_preset;
    m_folder_path     = other.m_folder_path;
    return *this;
}

bool PhysicalPrinterCollection::holds_name_at(size_t idx, const std::string &name) const
{
    return idx < m_printers.size() && m_printers[idx]->name == name;
}

size_t PhysicalPrinterCollection::find_printer_position(const std::string &name) const
{
    const auto it = std::lower_bound(m_printers.begin(), m_printers.end(), name,
                                     [](const std::unique_ptr<PhysicalPrinter> &printer, const std::string &key) {
                                         return printer->name < key;
                                     });
    return size_t(it - m_printers.begin());
}

std::vector<std::string> PhysicalPrinterCollection::printers_with_only_preset(const std::string &preset_name) const
{
    std::vector<std::string> names;
    for (const std::unique_ptr<PhysicalPrinter> &printer : m_printers)
        if (printer->preset_names.size() == 1 && printer->preset_names.count(preset_name))
            names.push_back(printer->name);
    return names;
}

std::vector<std::string> PhysicalPrinterCollection::printers_with_preset_among_others(const std::string &preset_name) const
{
    std::vector<std::string> names;
    for (const std::unique_ptr<PhysicalPrinter> &printer : m_printers)
        if (printer->preset_names.size() > 1 && printer->preset_names.count(preset_name))
            names.push_back(printer->name);
    return names;
}

void PhysicalPrinterCollection::select_printer(const std::string &full_name)
{
    const std::string printer_name = PhysicalPrinter::printer_name_part(full_name);
    const size_t      idx          = find_printer_position(printer_name);
    if (!holds_name_at(idx, printer_name)) {
        unselect_printer();
        return;
    }
    m_idx_selected = std::int64_t(idx);
    const std::set<std::string> &presets = m_printers[idx]->preset_names;
    if (full_name == printer_name)
        m_selected_preset = presets.empty() ? std::string() : *presets.begin();
    else
        m_selected_preset = PhysicalPrinter::preset_name_part(full_name);
}

void PhysicalPrinterCollection::select_printer(const PhysicalPrinter &printer) { select_printer(printer.name); }

void PhysicalPrinterCollection::unselect_printer()
{
    m_idx_selected = -1;
    m_selected_preset.clear();
}

std::string PhysicalPrinterCollection::get_selected_full_printer_name() const
{
    return has_selection() ? PhysicalPrinter::full_name(m_printers[size_t(m_idx_selected)]->name, m_selected_preset)
                           : std::string();
}

bool PhysicalPrinterCollection::delete_preset_from_printers(const std::string &preset_name)
{
    std::vector<std::string> emptied;
    for (size_t idx = 0; idx < m_printers.size(); ++idx) {
        PhysicalPrinter &printer = *m_printers[idx];
        if (printer.preset_names.size() == 1 && printer.preset_names.count(preset_name))
            emptied.push_back(printer.name);
        else if (printer.delete_preset(preset_name))
            store_printer(printer);
    }
    for (const std::string &name : emptied) {
        const size_t idx = find_printer_position(name);
        if (!holds_name_at(idx, name))
            continue;
        boost::system::error_code ignored;
        fs::remove(m_printers[idx]->file, ignored);
        m_printers.erase(m_printers.begin() + idx);
    }
    unselect_printer();
    return true;
}

std::string PhysicalPrinterCollection::file_path_for_name(const std::string &name) const
{
    if (m_folder_path.empty() || name.empty() || name_leaves_folder(name))
        return {};
    const std::string file_name = boost::iends_with(name, ".json") ? name : name + ".json";
    return (fs::path(m_folder_path) / file_name).make_preferred().string();
}

void PhysicalPrinterCollection::store_printer(PhysicalPrinter &edited, const std::string &old_name)
{
    const std::string name = edited.name;
    const std::string path = file_path_for_name(name);
    if (path.empty())
        throw RuntimeError("The physical printer \"" + name + "\" cannot be stored: its name cannot name a file in \"" +
                           m_folder_path + "\"");
    const std::string looked_for = old_name.empty() ? name : old_name;
    if (looked_for != name && holds_name_at(find_printer_position(name), name))
        throw RuntimeError("The physical printer \"" + old_name + "\" cannot be renamed: a printer named \"" + name +
                           "\" exists already");
    edited.write_preset_names_to_config();

    size_t idx = find_printer_position(looked_for);
    if (holds_name_at(idx, looked_for)) {
        PhysicalPrinter &stored = *m_printers[idx];
        if (&stored != &edited) {
            stored.config = std::move(edited.config);
            edited.config = DynamicPrintConfig();
            stored.name         = name;
            stored.preset_names = edited.preset_names;
        }
        std::sort(m_printers.begin(), m_printers.end(),
                  [](const std::unique_ptr<PhysicalPrinter> &a, const std::unique_ptr<PhysicalPrinter> &b) { return a->name < b->name; });
        idx = find_printer_position(name);
    } else
        m_printers.insert(m_printers.begin() + idx, std::make_unique<PhysicalPrinter>(edited));

    PhysicalPrinter &stored = *m_printers[idx];
    if (stored.file.empty())
        stored.file = path;
    if (stored.file == path)
        stored.save();
    else
        stored.move_file_and_save(stored.file, path);
    m_idx_selected = std::int64_t(idx);
}

} // namespace Zintra
