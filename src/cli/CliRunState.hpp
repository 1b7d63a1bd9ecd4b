// What the phases of one command-line run share: the switches taken from the
// command line, the facts learned from the input files and the action state.
// Local to one call of CLI::run.
#pragma once

#include "config/PrinterTechnology.hpp"
#include "config/Semver.hpp"
#include "geometry/Point.hpp"
#include "model/ModelLoadingTypes.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Zintra {

struct CliRunState
{
    // Start-up.
    std::string       output_dir;
    PrinterTechnology printer_technology = ptUnknown;
    bool              downward_check     = false;
    bool              need_skip          = false;
    std::map<int, bool> skip_object_map;

    // Run options.
    int                      plate_to_slice              = 0; // 0: all plates
    bool                     normative_check             = true;
    bool                     use_first_fila_as_default   = false;
    bool                     uptodate                    = false;
    bool                     min_save                    = false;
    bool                     enable_timelapse            = false;
    bool                     skip_modified_gcodes        = false;
    bool                     skip_useless_pick           = false;
    bool                     allow_newer_file            = false;
    bool                     avoid_extrusion_cali_region = false;
    bool                     allow_rotations             = true;
    bool                     allow_multicolor_oneplate   = true;
    std::vector<int>         loaded_filament_ids;
    std::vector<int>         clone_objects;
    std::vector<std::string> load_filaments;
    std::vector<std::string> metadata_names;
    std::vector<std::string> metadata_values;
    std::string              pipe_name;
    std::string              tinkvar_name;
    std::string              tinkvar_version;
    std::string              custom_gcodes_file;
    std::string              assemble_list_file;
    int                      file_index = 0;

    // Input files.
    bool                     first_file            = true;
    bool                     is_uvl_3mf            = false;
    bool                     need_arrange          = true;
    bool                     translate_old_project = false;
    bool                     regenerate_thumbnails = false;
    Semver                   file_version;
    PlateDataPtrs            plate_data_list;
    ProjectPresets           project_presets;
    std::set<int>            used_filament_ids;
    std::string              current_printer_name;
    std::string              current_process_name;
    std::string              current_printer_system_name;
    std::string              current_process_system_name;
    std::string              current_printer_model;
    std::vector<std::string> current_filament_names;
    std::vector<std::string> current_filament_system_names;
    int                      current_filament_count = 0;
    std::vector<std::string> upward_compatible_printers;
    std::vector<std::string> current_print_compatible_printers;
    std::vector<std::string> different_settings_to_system;
    std::vector<Vec2d>       old_printable_area;
    std::vector<Vec2d>       old_bed_exclude_area;
    int                      old_printable_width  = 0;
    int                      old_printable_depth  = 0;
    int                      old_printable_height = 0;
    float                    old_extruder_clearance_height_to_rod = 0.f;
    float                    old_extruder_clearance_height_to_lid = 0.f;
    float                    old_extruder_clearance_radius        = 0.f;
    std::vector<double>      old_max_layer_height;
    std::vector<double>      old_min_layer_height;

    // Bed and transforms.
    int  duplicate_count      = 0;
    // Plate moves to a new bed size: 0 none, 1 centre on a larger bed, 2 shrink.
    int  new_bed_state        = 0;
    bool oriented_or_arranged = false;
    bool filament_color_changed = false;
    bool smooth_timelapse       = false;

    // Actions.
    bool        export_3mf              = false;
    std::string export_3mf_file;
    bool        load_slicedata          = false;
    std::string load_slicedata_folder;
    bool        export_slicedata        = false;
    std::string export_slicedata_folder;
    std::string export_stls_folder;
    bool        no_check                     = false;
    int         max_triangle_count_per_plate = 0; // 0: no limit
    int         max_slicing_time_per_plate   = 0; // seconds, 0: no limit

    // Slicing: -1 while no slice action ran; one entry per plate each.
    int                                sliced_plate = -1;
    std::vector<uint64_t>              plate_triangle_counts;
    std::vector<int>                   plate_printable_counts;
    std::vector<std::vector<uint64_t>> plate_skipped_objects;
};

} // namespace Zintra
