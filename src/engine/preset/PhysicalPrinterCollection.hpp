// The user's physical printers, sorted by name, with the selected printer and
// the printer preset chosen with it. Each printer's file lies in the
// collection's folder ("printers" under the data folder unless set), named
// after the printer. Window thread only.
#pragma once

#include "preset/PhysicalPrinter.hpp"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Zintra {

class PhysicalPrinterCollection
{
public:
    // The default configuration holds the default of each key.
    explicit PhysicalPrinterCollection(const std::vector<std::string> &keys);
    PhysicalPrinterCollection(const PhysicalPrinterCollection &other) { *this = other; }
    // A deep copy: printers, default configuration and selection.
    PhysicalPrinterCollection &operator=(const PhysicalPrinterCollection &other);

    const DynamicPrintConfig &default_config() const { return m_default_config; }
    size_t                    size() const { return m_printers.size(); }
    const PhysicalPrinter    &printer(size_t idx) const { return *m_printers[idx]; }
    const std::string        &folder_path() const { return m_folder_path; }
    void                      set_folder_path(const std::string &folder) { m_folder_path = folder; }

    // The first printer whose name is not less than the name, or size().
    size_t find_printer_position(const std::string &name) const;
    std::vector<std::string> printers_with_only_preset(const std::string &preset_name) const;
    std::vector<std::string> printers_with_preset_among_others(const std::string &preset_name) const;

    // A full name without a preset takes the printer's first preset; an
    // unknown printer leaves nothing selected.
    void        select_printer(const std::string &full_name);
    void        select_printer(const PhysicalPrinter &printer);
    void        unselect_printer();
    bool        has_selection() const { return m_idx_selected != -1; }
    std::int64_t get_selected_idx() const { return m_idx_selected; }
    const std::string &get_selected_preset_name() const { return m_selected_preset; }
    std::string get_selected_full_printer_name() const;

    // Drops a deleted printer preset from every printer: a printer left with
    // no preset is deleted with its file, the others are rewritten. Unselects.
    bool delete_preset_from_printers(const std::string &preset_name);

    // The path of a printer's file; empty for a name that cannot name a file
    // in the folder, or when there is no folder.
    std::string file_path_for_name(const std::string &name) const;
    // Stores the edited printer (renamed from old_name when given), writes
    // its file (moved along with a new name) and selects it. Throws
    // RuntimeError, changing nothing, for a name that cannot name a file or
    // that another printer holds.
    void store_printer(PhysicalPrinter &edited, const std::string &old_name = {});

private:
    bool holds_name_at(size_t idx, const std::string &name) const;

    std::deque<std::unique_ptr<PhysicalPrinter>> m_printers;
    DynamicPrintConfig                           m_default_config;
    std::int64_t                                 m_idx_selected = -1;
    std::string                                  m_selected_preset;
    std::string                                  m_folder_path;
};

} // namespace Zintra
