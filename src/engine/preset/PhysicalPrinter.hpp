// A real printer the user set up: its print-host connection settings and the
// printer presets that describe it. Its file holds credentials, so it is
// written owner-only and replaced in one step.
#pragma once

#include "config/DynamicPrintConfig.hpp"

#include <set>
#include <string>

namespace Zintra {

class PhysicalPrinter
{
public:
    PhysicalPrinter() = default;
    PhysicalPrinter(const std::string &name, const DynamicPrintConfig &config) : name(name), config(config) {}

    std::string           name;
    std::string           file;
    DynamicPrintConfig    config;
    std::set<std::string> preset_names;
    bool                  loaded = false;

    // " * ": joins a printer's name and one of its presets in the selectors.
    static const std::string &separator();
    static std::string full_name(const std::string &printer_name, const std::string &preset_name);
    // The text before the first separator when it occurs after the start,
    // else the whole text.
    static std::string printer_name_part(const std::string &full_name);
    // The text after the first separator, without a leading modified marker;
    // the whole text when there is no separator.
    static std::string preset_name_part(const std::string &full_name);

    // Mirrors the preset names into "preset_names" and "preset_name"
    // (joined by ";"); nothing for an empty set.
    void write_preset_names_to_config();
    // Both return whether the set changed.
    bool add_preset(const std::string &preset_name) { return preset_names.insert(preset_name).second; }
    bool delete_preset(const std::string &preset_name) { return preset_names.erase(preset_name) > 0; }

    // Writes the configuration to the file; throws the file system's error.
    void save();
    // Renames the old file to the new path (a failing rename leaves it), then
    // writes there.
    void move_file_and_save(const std::string &old_path, const std::string &new_path);
};

// Stores the names, each followed by ";" but the last, as "preset_name".
void set_joined_preset_name_option(const std::set<std::string> &names, DynamicPrintConfig &config);

} // namespace Zintra
