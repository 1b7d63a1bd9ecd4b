// One run of the command-line road: the start-up, the window hand-off, the
// phases in their order and the single failure exit. Each phase returns 0 to
// go on or the exit code that ends the run; the phases live in files named
// after them.
#pragma once

#include "cli/CLI.hpp"
#include "cli/CliRunState.hpp"
#include "arrange/ArrangeParams.hpp"
#include "zintra/GUI/PartPlateList.hpp"

#include <initializer_list>
#include <memory>
#include <string>

namespace Zintra {

class Print;
struct GCodeProcessorResult;

// The lists of one arrangement pass.
struct CliArrangeLists
{
    arrangement::ArrangePolygons selected;    // printable instances to place
    arrangement::ArrangePolygons unselected;  // fixed: wipe-tower placeholders, excluded regions
    arrangement::ArrangePolygons unprintable; // instances whose printable flag is off
    arrangement::ArrangePolygons locked;      // instances that stay where they are
    arrangement::ArrangeParams   params;
    bool                         is_seq_print = false;

    void clear() { *this = CliArrangeLists(); }
};

class CliRun
{
public:
    explicit CliRun(CLI &cli) : m_cli(cli) {}

    int run(int argc, const char *const argv[]);

private:
    using Phase = int (CliRun::*)();

    // Start-up steps after the set-up; reads the options the window decision needs.
    void take_startup_options();
    int  start_gui(int argc, const char *const argv[]);
    int  run_phases();
    // "... found error, exit" on standard output, the models' backups removed.
    int  failure_exit(int code);

    int apply_run_options();
    int read_inputs();
    int read_custom_gcode_file();
    int load_settings_files();
    int refresh_system_presets();
    int check_printer_compatibility();
    int refresh_printer_settings();
    int refresh_process_and_filaments();
    int settle_filament_colours();
    int merge_models_and_validate();
    int change_bed_and_check_downward();
    int apply_transforms();
    int arrange_plates();
    int run_actions();
    int render_thumbnails();
    int export_project_and_finish();

    // Input files.
    int  read_input_file(const std::string &path);
    int  take_project_settings(const std::string &path, DynamicPrintConfig &config);
    int  prepare_model_file(Model &model);

    // Options whose handling this build does not have yet: -2 when any is set.
    int refuse_options(std::initializer_list<const char *> keys) const;

    // Arrangement of the first model, one plate or all plates.
    int  arrange_first_model();
    void collect_plate_items(int plate_index);
    void collect_all_plates_items();
    void add_plate_wipe_tower_placeholder(int plate_index);
    void add_all_plates_wipe_tower_placeholders();
    int  apply_arrangement(bool one_plate);

    // The "slice" action; slicing of one plate; 0 or the exit code.
    int slice_action();
    int slice_plate(Model &model, int plate_index, bool pre_check);
    int check_plate_objects(Model &model, int plate_index);
    int process_and_export_plate(Print &print, GCodeProcessorResult &result, const DynamicPrintConfig &config,
                                 int plate_index);

    CLI        &m_cli;
    CliRunState m_state;
    std::unique_ptr<GUI::PartPlateList> m_plates;
    CliArrangeLists m_arrange;
};

} // namespace Zintra
