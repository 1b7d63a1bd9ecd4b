// The application's own settings (interface preferences, folders, selected
// presets, enabled printer models, values per printer, calibration records),
// kept as text by section and key and persisted as one JSON settings file in
// the data folder, followed by an MD5 checksum line, with a ".bak" copy to
// recover from. Used on the window thread only; saving elsewhere is refused.
#pragma once

#include "config/Semver.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Zintra {

struct CalibrationPresetEntry
{
    int         tray_id         = 0;
    float       nozzle_diameter = 0.f;
    std::string filament_id;
    std::string setting_id;
    std::string name;
};

// One record per printer device.
struct PrinterCalibrationRecord
{
    std::string                         dev_id;
    bool                                cali_finished = true;
    std::optional<float>                flow_ratio;
    std::vector<CalibrationPresetEntry> presets;
    int                                 cache_flow_rate_calibration_type = 0;
};

class AppConfig
{
public:
    enum class Mode : std::uint8_t { editor = 0, gcode_viewer = 1 };

    using Section = std::map<std::string, std::string>;
    // vendor -> model -> enabled nozzle variants such as "0.4"
    using VendorMap = std::map<std::string, std::map<std::string, std::set<std::string>>>;

    explicit AppConfig(Mode mode = Mode::editor) : m_mode(mode) {}

    Mode mode() const { return m_mode; }

    // Generic access; "app" is the general section.
    std::string get_value(const std::string &section, const std::string &key) const;
    bool        find_value(const std::string &section, const std::string &key, std::string &out) const;
    std::string get(const std::string &key) const { return get_value("app", key); }
    // "true" under section and key, or "1" under the same key of "app".
    bool        get_bool(const std::string &section, const std::string &key) const;
    bool        get_bool(const std::string &key) const { return get_bool("app", key); }
    // The setters mark the store dirty only when the stored text changes.
    void        set(const std::string &key, const std::string &value) { set("app", key, value); }
    void        set(const std::string &section, const std::string &key, const std::string &value);
    void        set_bool(const std::string &key, bool value) { set(key, value ? "true" : "false"); }
    void        erase_key(const std::string &section, const std::string &key);
    void        set_section(const std::string &section, const Section &values);
    bool        has_section(const std::string &section) const { return m_storage.count(section) != 0; }
    // The keys and values of a section; an empty section when it is missing.
    const Section &get_section(const std::string &section) const;
    // Whether the section holds the key with a non-empty text.
    bool           has(const std::string &section, const std::string &key) const;

    bool dirty() const { return m_dirty; }
    // The version read from app key "version" of the last loaded file; none
    // until a file with a parsable version was loaded.
    const std::optional<Semver> &loaded_version() const { return m_loaded_version; }

    // When set, load reads this file instead of the settings file; save never writes it.
    void               set_load_path_override(const std::string &path) { m_load_path_override = path; }
    const std::string &load_path_override() const { return m_load_path_override; }

    const std::vector<std::string> &filament_presets() const { return m_filament_presets; }
    void set_filament_presets(const std::vector<std::string> &presets) { m_filament_presets = presets; }
    const std::vector<std::string> &filament_colors() const { return m_filament_colors; }
    void set_filament_colors(const std::vector<std::string> &colors) { m_filament_colors = colors; }

    // Settings file.
    std::string settings_file_path() const;
    std::string load_source_path() const;
    bool        file_exists() const;
    // Empty on success, else the text of the error that stopped reading.
    std::string load();
    // Writes the whole store, through a temporary file beside it, readable by
    // the owner only; throws CriticalException off the main thread.
    void        save();

    // Defaults.
    void apply_defaults();
    void reset_to_defaults();

    // Folders.
    std::string last_folder() const;
    std::string last_output_folder(const std::string &fallback_folder) const;
    std::string last_backup_folder() const { return get("last_backup_path"); }
    void        set_settings_folder(const std::string &folder) { set("recent", "settings_folder", folder); }
    void        set_last_output_folder(const std::string &folder) { set("last_export_path", folder); }
    void        set_last_opened_folder(const std::string &folder);
    // Saves at once.
    void        set_last_backup_folder(const std::string &folder);

    std::vector<std::string> recent_projects() const { return section_values("recent_projects"); }
    void                     set_recent_projects(const std::vector<std::string> &projects);

    std::vector<std::string> get_custom_color_list() const { return section_values("custom_color_list"); }
    void                     set_custom_color_list(const std::vector<std::string> &colors);

    // 3-D mouse devices.
    std::vector<std::string> mouse_device_names() const;
    void set_mouse_device(const std::string &name, double translation_speed, double translation_deadzone, float rotation_speed,
                          float rotation_deadzone, double zoom_speed, bool swap_yz, bool invert_x, bool invert_y, bool invert_z,
                          bool invert_yaw, bool invert_pitch, bool invert_roll);

    // Enabled printer models.
    const VendorMap &vendors() const { return m_vendors; }
    bool             has_variant(const std::string &vendor, const std::string &model, const std::string &variant) const;
    void             set_variant(const std::string &vendor, const std::string &model, const std::string &variant, bool enable);
    void             set_vendors(const AppConfig &from);

    // Calibration records, one per device id.
    const std::vector<PrinterCalibrationRecord> &calibration_records() const { return m_calibration_records; }
    void store_calibration_record(const PrinterCalibrationRecord &record, bool update_finished_flag);

    void clear_preset_selections();

    // Values remembered per printer; writing one does not mark the store dirty.
    bool        has_json_entry(const std::string &printer, const std::string &key) const;
    std::string get_json_entry(const std::string &printer, const std::string &key) const;
    void        set_json_entry(const std::string &printer, const std::string &key, const std::string &value);
    // Removes a printer's whole record and marks the store dirty.
    void        erase_json_entries(const std::string &printer);

    std::string region() const { return get("region"); }
    std::string region_code() const;
    std::string web_language_code() const;
    bool        stealth_mode_active() const;
    bool        environment_below_default() const;

    // Service addresses; empty unless the build or the settings name one.
    std::string error_catalogue_host() const;
    std::string update_check_address(bool stable_only) const;
    std::string profile_update_address() const;

private:
    std::vector<std::string> section_values(const std::string &section) const;
    nlohmann::json           to_json() const;
    // Stores the members of a parsed settings document; throws on a member of the wrong kind.
    void                     read_json(const nlohmann::json &document);
    // Reads the backup after the settings file failed to parse; the backup's
    // document, or nothing when it cannot be used.
    std::optional<nlohmann::json> recover_from_backup(const std::string &path, const std::string &parse_error) const;
    void                     finish_load();

    Mode                                   m_mode;
    std::map<std::string, Section>         m_storage;
    VendorMap                              m_vendors;
    std::map<std::string, nlohmann::json>  m_printer_settings;
    bool                                   m_dirty = false;
    std::optional<Semver>                  m_loaded_version;
    std::string                            m_load_path_override;
    std::vector<std::string>               m_filament_presets;
    std::vector<std::string>               m_filament_colors;
    std::vector<PrinterCalibrationRecord>  m_calibration_records;
};

} // namespace Zintra
