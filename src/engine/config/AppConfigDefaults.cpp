// The default application settings every run starts from and every loaded
// settings file is completed with.
#include "config/AppConfig.hpp"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Zintra {

namespace {

enum class Applies { both, editor, gcode_viewer };

enum class Rule {
    // The default fills an empty key.
    when_empty,
    // A new random identifier fills an empty key.
    new_identifier,
    // Also forced on when the stored program version is older than the switch.
    when_empty_or_old_version,
};

struct DefaultRow
{
    const char *key;
    const char *value;
    Applies     applies = Applies::both;
    Rule        rule    = Rule::when_empty;
};

const DefaultRow app_defaults[] = {
    {"associate_gcode", "false", Applies::gcode_viewer},
    {"drop_project_action", "true", Applies::editor},
    {"associate_3mf", "false", Applies::editor},
    {"associate_stl", "false", Applies::editor},
    {"associate_step", "false", Applies::editor},
    {"single_instance", "false", Applies::editor},
    {"toolkit_size", "100", Applies::editor},
    {"use_inches", "0", Applies::editor},
    {"default_page", "0", Applies::editor},
    {"use_perspective_camera", "true"},
    {"use_free_camera", "false"},
    {"camera_navigation_style", "0"},
    {"reverse_mouse_wheel_zoom", "false"},
    {"zoom_to_mouse", "false"},
    {"show_hints", "true"},
    {"enable_multi_machine", "false"},
    {"show_gcode_window", "true"},
    {"show_3d_navigator", "true"},
    {"show_outline", "false"},
    {"use_legacy_3DConnexion", "true"},
    {"dark_color_mode", "0"},
    {"sys_menu_enabled", "1"},
    {"developer_mode", "false"},
    {"enable_ssl_for_mqtt", "true"},
    {"enable_ssl_for_ftp", "true"},
    {"log_severity_level", "warning"},
    {"internal_developer_mode", "false"},
    {"preset_folder", ""},
    {"slicer_uuid", "", Applies::both, Rule::new_identifier},
    {"stealth_mode", "false"},
    {"check_stable_update_only", "false"},
    {"show_splash_screen", "true"},
    {"auto_arrange", "true"},
    {"show_model_mesh", "false"},
    {"show_model_shadow", "true"},
    {"show_build_edges", "false"},
    {"show_daily_tips", "true"},
    {"auto_calculate", "true"},
    {"remember_printer_config", "true"},
    {"auto_calculate_when_filament_change", "true"},
    {"show_home_page", "true"},
    {"show_printable_box", "true"},
    {"units", "0"},
    {"sync_user_preset", "false"},
    {"keyboard_supported", "none/alt/control/shift"},
    {"mouse_supported", "mouse left/mouse middle/mouse right"},
    {"privacy_version", "00.00.00.00"},
    {"rotate_view", "none/mouse left"},
    {"move_view", "none/mouse left"},
    {"zoom_view", "none/mouse left"},
    {"precise_control", "none/mouse left"},
    {"download_path", ""},
    {"mouse_wheel", "0"},
    {"max_recent_count", "18"},
    {"sync_system_preset", "true"},
    {"backup_switch", "true", Applies::both, Rule::when_empty_or_old_version},
    {"backup_interval", "10"},
    {"curr_bed_type", "1"},
    {"sending_interval", "5"},
    {"max_send", "3"},
    {"iot_environment", "3"},
    {"allow_ip_resolve", "true"},
};

struct SectionDefault
{
    const char *section;
    const char *key;
    const char *value;
};

const SectionDefault other_defaults[] = {
    {"presets", "filament_colors", "#F2754E"},
    {"print", "bed_leveling", "1"},
    {"print", "flow_cali", "1"},
    {"print", "timelapse", "1"},
};

// Keys older releases wrote that no longer mean anything.
const char *obsolete_app_keys[] = {"main_frame_maximized", "main_frame_pos", "main_frame_size", "object_settings_maximized",
                                   "object_settings_pos", "object_settings_size", "severity_level"};

// Versions are stored as "NN.NN.NN.NN", so text order is version order.
constexpr const char *backup_switch_version = "01.06.00.00";

std::string new_identifier() { return boost::uuids::to_string(boost::uuids::random_generator()()); }

} // namespace

void AppConfig::apply_defaults()
{
    const Applies own_mode = m_mode == Mode::editor ? Applies::editor : Applies::gcode_viewer;
    for (const DefaultRow &row : app_defaults) {
        if (row.applies != Applies::both && row.applies != own_mode)
            continue;
        const bool empty = get(row.key).empty();
        switch (row.rule) {
        case Rule::when_empty:
            if (empty)
                set(row.key, row.value);
            break;
        case Rule::new_identifier:
            if (empty)
                set(row.key, new_identifier());
            break;
        case Rule::when_empty_or_old_version:
            if (empty || get("version") < backup_switch_version)
                set(row.key, row.value);
            break;
        }
    }
    if (m_mode == Mode::editor && !get("use_legacy_opengl").empty())
        erase_key("app", "use_legacy_opengl");

    for (const SectionDefault &row : other_defaults)
        if (get_value(row.section, row.key).empty())
            set(row.section, row.key, row.value);

    for (const char *key : obsolete_app_keys)
        erase_key("app", key);
}

void AppConfig::reset_to_defaults()
{
    m_storage.clear();
    apply_defaults();
}

} // namespace Zintra
