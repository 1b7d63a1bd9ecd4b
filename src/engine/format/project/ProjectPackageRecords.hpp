// The records that the project file's writer, its reader and their callers
// share: save requests and their strategy bits, plate records, load strategy
// bits and the progress callbacks of both directions.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "mesh/ThumbnailData.hpp"
#include "model/ModelLoadingTypes.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class GCodeProcessorResult;
class Model;

// The published-model record the editing window keeps for the open project;
// the package reads and writes only its model id and region.
struct ProjectInfoRecord
{
    std::string              project_id;
    std::string              design_id;
    std::string              model_id;
    std::string              profile_id;
    std::string              designer;
    std::string              cover;
    std::string              author;
    std::string              project_name = "Untitled";
    std::string              profile_name;
    std::wstring             local_path;
    std::string              origin;
    std::string              region;
    std::vector<std::string> tags;
};

// (stage, current, total, cancel out).
using SaveProgressFn = std::function<void(int, int, int, bool &)>;

// The bits of a save request.
struct SaveStrategy
{
    enum : std::uint32_t {
        KeepSourcePaths     = 0x1,
        Zip64               = 0x2,
        ProductionExtension = 0x4,
        SaveGcode           = 0x10,
        NoOriginRecord      = 0x20,
        SkipStatic          = 0x40,
        NoModelData         = 0x80,
        NoAuxiliaries       = 0x200,
        UseLoadedId         = 0x400,
        DedupMeshes         = 0x800,
        SplitModel          = 0x1000,
        BackupMark          = 0x10000,
        // The whole set a model backup is saved with.
        Backup              = 0x11074,
    };
};

// The bits of a load request.
struct LoadStrategy
{
    enum : std::uint32_t {
        AddDefaultInstances = 0x1,
        CheckVersion        = 0x2,
        LoadModel           = 0x4,
        LoadConfig          = 0x8,
        LoadAuxiliary       = 0x10,
        Silence             = 0x20,
        Restore             = 0x1003c,
    };
};

// Stages the project reader reports itself; 7 to 9 are the model loader's.
enum ProjectImportStage : int {
    IMPORT_STAGE_RESTORE         = 0,
    IMPORT_STAGE_OPEN            = 1,
    IMPORT_STAGE_READ_FILES      = 2,
    IMPORT_STAGE_EXTRACT         = 3,
    IMPORT_STAGE_LOADING_OBJECTS = 4,
    IMPORT_STAGE_LOADING_PLATES  = 5,
    IMPORT_STAGE_FINISH          = 6,
};

// One filament of a plate's slice result.
struct FilamentInfo
{
    int         id = 0;
    std::string type;
    std::string color;
    std::string filament_id;
    float       used_m = 0.f;
    float       used_g = 0.f;
};

// One warning of a plate's slice result.
struct SliceWarning
{
    int                      level = 0;
    std::string              msg;
    std::string              error_code;
    std::vector<std::string> params;
};

// One plate of a project.
struct PlateData
{
    int                              plate_index = -1;
    std::vector<std::pair<int, int>> objects_and_instances;
    // object id -> (instance id, identify id)
    std::map<int, std::pair<int, int>> instance_identities;
    std::string                      printer_model_id;
    std::string                      nozzle_diameters;
    std::string                      gcode_file;
    std::string                      gcode_file_md5;
    std::string                      thumbnail_file;
    std::string                      thumbnail_no_light_file;
    ThumbnailData                    plate_thumbnail;
    std::string                      top_file;
    std::string                      pick_file;
    std::string                      pattern_bbox_file;
    std::string                      prediction;
    std::string                      weight;
    std::string                      plate_name;
    std::vector<FilamentInfo>        slice_filaments;
    std::vector<std::uint64_t>       skipped_objects;
    DynamicPrintConfig               plate_config;
    bool                             support_used         = false;
    bool                             sliced_valid         = false;
    bool                             outside              = false;
    bool                             label_object_enabled = false;
    std::vector<SliceWarning>        warnings;
    bool                             locked = false;
    // Set by the plates from the slice result; not stored in the package.
    int                              timelapse_warning_code = 0;

    // Appends one entry per filament the result used: its index, length in
    // metres and weight in grams. Nothing for a null result.
    void parse_filament_info(const GCodeProcessorResult *result);
};

// The first-layer box of one object of a sliced plate (min x, min y, max x,
// max y, relative to the plate); the wipe tower is one too.
struct BBoxData
{
    int                 id = 0;
    std::vector<double> bbox;
    float               area         = 0.f;
    float               layer_height = 0.f;
    std::string         name;

    void to_json(nlohmann::json &j) const;
    // Every key is required; a missing one or a wrong type throws.
    void from_json(const nlohmann::json &j);
};

// The first-layer summary of a sliced plate.
struct PlateBBoxData
{
    std::vector<double>      bbox_all;
    std::vector<BBoxData>    bbox_objects;
    std::vector<int>         filament_ids;
    std::vector<std::string> filament_colors;
    bool                     is_seq_print    = false;
    int                      first_extruder  = 0;
    float                    nozzle_diameter = 0.4f;
    std::string              bed_type;
    int                      version         = 2;

    bool is_valid() const { return !bbox_objects.empty(); }
    void to_json(nlohmann::json &j) const;
    // Every key is required; a missing one or a wrong type throws.
    void from_json(const nlohmann::json &j);
};

// Deletes every record and empties the list.
void release_plate_data_list(PlateDataPtrs &plate_data_list);

// One save request; the caller owns everything it points to.
struct StoreParams
{
    const char                    *path  = nullptr;
    Model                         *model = nullptr;
    PlateDataPtrs                  plate_data_list;
    // 0-based plate of a single-plate export; -1 saves all plates.
    int                            export_plate_idx = -1;
    ProjectPresets                 project_presets;
    DynamicPrintConfig            *config = nullptr;
    std::vector<ThumbnailData *>   thumbnail_data;
    std::vector<ThumbnailData *>   no_light_thumbnail_data;
    std::vector<ThumbnailData *>   top_thumbnail_data;
    std::vector<ThumbnailData *>   pick_thumbnail_data;
    std::vector<ThumbnailData *>   calibration_thumbnail_data;
    std::uint32_t                  strategy = SaveStrategy::Zip64;
    SaveProgressFn                 progress_fn;
    std::vector<PlateBBoxData *>   plate_bboxes;
    const ProjectInfoRecord       *online_model = nullptr;
};

// The cover pictures found among the auxiliary files of a save.
struct AuxiliaryThumbnailPaths
{
    std::string project_thumbnail;
    std::string cover_middle;
    std::string cover_small;
};

} // namespace Zintra
