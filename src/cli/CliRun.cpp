// The frame of a command-line run: start-up, the window decision, the phases
// in order and the failure exit that every refusal goes through.
#include "cli/CliRun.hpp"

#include "cli/CliOptionValues.hpp"
#include "cli/CliResultCodes.hpp"
#include "cli/ConsoleLog.hpp"
#include "cli/GuiStartParams.hpp"
#include "config/PrintOptionDefs.hpp"
#include "format/project/ProjectPackageRecords.hpp"
#include "platform/DataPaths.hpp"
#include "platform/FileNames.hpp"
#include "platform/Logging.hpp"
#include "platform/Thread.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/log/trivial.hpp>
#include <boost/nowide/filesystem.hpp>

#include <iostream>

namespace Zintra {

int CLI::run(int argc, const char *const argv[]) { return CliRun(*this).run(argc, argv); }

int CliRun::run(int argc, const char *const argv[])
{
    log_to_standard_error();
    name_current_thread("kivoslicer_main");
    save_main_thread_id();
    try {
        boost::nowide::nowide_filesystem();
    } catch (const std::runtime_error &error) {
        std::cerr << "boost::nowide::nowide_filesystem Failed!\nKivo Slicer will now terminate.\n\n" << error.what() << std::endl;
        return -1;
    }
    if (!m_cli.setup(argc, argv)) {
        std::cerr << "setup params error" << std::endl;
        return -2;
    }
    BOOST_LOG_TRIVIAL(info) << "finished setup params, argc=" << argc;
    // Without a usable temporary folder the models simply get no backup folder.
    boost::system::error_code no_temporary_folder;
    const boost::filesystem::path temporary = boost::filesystem::temp_directory_path(no_temporary_folder);
    if (!no_temporary_folder)
        set_temporary_path(temporary.string());
    take_startup_options();

    if (m_cli.actions.empty() && !m_state.downward_check)
        return start_gui(argc, argv);

    set_log_verbosity(int_option(m_cli.option_config, "debug").value_or(2));
    BOOST_LOG_TRIVIAL(warning) << "cli mode, Current KivoSlicer Version " << cli_version_text;
    return run_phases();
}

void CliRun::take_startup_options()
{
    DynamicPrintAndCLIConfig &options = m_cli.option_config;
    for (const std::string &key : options.option_keys())
        if (print_option_defs().find(key) != nullptr)
            m_cli.override_config.set_key_value(key, options.option(key)->clone());
    m_cli.override_config.normalize_fff_options();

    if (const ConfigOption *technology = options.option("printer_technology"))
        m_state.printer_technology = PrinterTechnology(technology->getInt());
    m_state.output_dir = options.opt_string("outputdir", true);
    for (const char *key : { "load_settings", "uptodate_settings", "uptodate_filaments", "downward_settings", "load_filaments" })
        options.option(key, true);
    m_state.load_filaments = strings_option(options, "load_filaments").value_or(std::vector<std::string>());
    options.option("skip_objects", true);
    m_state.need_skip      = !ints_option(options, "skip_objects").value_or(std::vector<int>()).empty();
    m_state.downward_check = bool_option(options, "downward_check").value_or(false);
}

int CliRun::start_gui(int argc, const char *const argv[])
{
    static const char *const where = "Zintra::CLI::run";
    BOOST_LOG_TRIVIAL(info) << "no action, start gui directly";
    GUI::GUI_StartParams params;
    params.argc = argc;
    params.argv.assign(argv, argv + argc);
    params.load_settings_files = strings_option(m_cli.option_config, "load_settings").value_or(std::vector<std::string>());
    params.extra_settings      = std::move(m_cli.override_config);

    std::vector<std::string> gcode_files;
    for (const std::string &file : m_cli.input_files)
        if (is_gcode_file_name(file))
            gcode_files.push_back(file);
    if (gcode_files.empty() || gcode_files.size() < m_cli.input_files.size()) {
        params.input_files = m_cli.input_files;
        BOOST_LOG_TRIVIAL(info) << where << ", normal mode, input_files size = " << params.input_files.size();
    } else {
        params.input_gcode = true;
        params.input_files = std::move(gcode_files);
        BOOST_LOG_TRIVIAL(info) << where << ", gcode only, gcode_files size = " << params.input_files.size();
    }
    BOOST_LOG_TRIVIAL(info) << "begin to launch KivoSlicer GUI soon";
    return GUI::run_gui(params);
}

int CliRun::run_phases()
{
    static const Phase phases[] = {
        &CliRun::apply_run_options,           &CliRun::read_inputs,
        &CliRun::read_custom_gcode_file,      &CliRun::load_settings_files,
        &CliRun::refresh_system_presets,      &CliRun::check_printer_compatibility,
        &CliRun::refresh_printer_settings,    &CliRun::refresh_process_and_filaments,
        &CliRun::settle_filament_colours,     &CliRun::merge_models_and_validate,
        &CliRun::change_bed_and_check_downward, &CliRun::apply_transforms,
        &CliRun::arrange_plates,              &CliRun::run_actions,
        &CliRun::render_thumbnails,
        &CliRun::export_project_and_finish,
    };
    for (const Phase phase : phases)
        if (const int code = (this->*phase)(); code != 0)
            return failure_exit(code);
    return 0;
}

int CliRun::failure_exit(int code)
{
    std::cout << "Zintra::CLI::run found error, exit" << std::endl;
    std::cout.flush();
    std::cerr.flush();
    for (Model &model : m_cli.models)
        model.remove_backup_path_if_exist();
    return code;
}

namespace {

int refuse_option(const std::string &key)
{
    BOOST_LOG_TRIVIAL(error) << "Zintra::CLI::run: the option " << key << " is not supported by this build";
    return -2;
}

} // namespace

int CliRun::refuse_options(std::initializer_list<const char *> keys) const
{
    for (const char *key : keys)
        if (option_is_set(m_cli.option_config, key))
            return refuse_option(key);
    return 0;
}

int CliRun::read_custom_gcode_file() { return refuse_options({ "load_custom_gcodes" }); }

int CliRun::load_settings_files() { return refuse_options({ "load_settings", "load_filaments", "load_defaultfila" }); }

int CliRun::refresh_system_presets() { return refuse_options({ "uptodate_settings", "uptodate_filaments" }); }

// The project export comes with its own action; the run end releases what the
// run holds, the backup folders (and the G-code left in them) included.
int CliRun::export_project_and_finish()
{
    release_plate_data_list(m_state.plate_data_list);
    for (Model &model : m_cli.models)
        model.remove_backup_path_if_exist();
    BOOST_LOG_TRIVIAL(info) << "Zintra::CLI::run" << ", Finished";
    std::cout.flush();
    std::cerr.flush();
    return 0;
}

// Phases whose work comes with the presets and the thumbnails; each keeps its
// place in the order.
int CliRun::check_printer_compatibility() { return 0; }
int CliRun::refresh_printer_settings() { return 0; }
int CliRun::refresh_process_and_filaments() { return 0; }
int CliRun::settle_filament_colours() { return 0; }
int CliRun::render_thumbnails() { return 0; }

} // namespace Zintra
