// Turning a model or project file into a new model: the reader is chosen by
// the file name's suffix, failures become RuntimeError with fixed messages.
#include "config/ConfigOptionDef.hpp"
#include "format/AmfReader.hpp"
#include "format/OBJ.hpp"
#include "format/STL.hpp"
#include "format/StepImport.hpp"
#include "format/UpstreamPackageReader.hpp"
#include "format/project/ProjectImporter.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"
#include "platform/Translation.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <locale>

namespace Zintra {

namespace {

const char *const msg_load_failed = "Loading of a model file failed.";

// Compared from the end, both sides upper-cased with the global locale.
bool has_suffix(const std::string &path, const std::string &suffix)
{
    if (path.size() < suffix.size())
        return false;
    const std::locale locale;
    return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [&locale](char a, char b) {
        return std::toupper(a, locale) == std::toupper(b, locale);
    });
}

bool has_any_suffix(const std::string &path, std::initializer_list<const char *> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(), [&path](const char *s) { return has_suffix(path, s); });
}

// The formats whose readers this engine does not hold yet load as a failed read.
bool read_with_missing_reader(const char *operation, const char *format, const std::string &path)
{
    BOOST_LOG_TRIVIAL(error) << operation << ": no " << format << " reader is available for " << path;
    return false;
}

// Offers the OBJ's vertex colours, or else its face colours when no texture is
// used, to the colour choice and paints the chosen filaments; true when
// nothing was to be painted.
bool paint_obj_colors(ObjImportInfo &info, const ObjColorFn &obj_color, Model &model)
{
    if (!obj_color)
        return true;
    std::vector<unsigned char> filament_ids;
    unsigned char              first_extruder = 0;
    if (!info.vertex_colors.empty()) {
        obj_color(info.vertex_colors, false, filament_ids, first_extruder);
        return filament_ids.empty() || Model::apply_vertex_colors(filament_ids, first_extruder, model);
    }
    if (!info.face_colors.empty() && !info.has_uv_png) {
        obj_color(info.face_colors, info.is_single_mtl, filament_ids, first_extruder);
        return filament_ids.empty() || Model::apply_face_colors(filament_ids, first_extruder, model);
    }
    return true;
}

[[noreturn]] void throw_translated(const std::string &message) { throw RuntimeError(translate(message)); }

// Lengths stay as written: the inch flag is only reported, and the file
// counts as not of this program's family.
bool load_amf_model(const char *operation, const std::string &path, DynamicPrintConfig *config,
                    ConfigSubstitutionContext *substitutions, Model &model)
{
    bool in_inches = false;
    const bool loaded = load_amf(path.c_str(), config, substitutions, &model, &in_inches);
    if (in_inches)
        BOOST_LOG_TRIVIAL(info) << operation << ": " << path << " declares its lengths in inches";
    return loaded;
}

// The stages an archive load reports once its reader is done; a cancel throws.

const std::string &option_key_of(const ValueSubstitution &s)
{
    static const std::string none;
    return s.definition != nullptr ? s.definition->opt_key : none;
}

// Sorted by option key and old text, repeats of the same option and old text dropped.
void sort_and_unique_substitutions(ValueSubstitutions &substitutions)
{
    std::stable_sort(substitutions.begin(), substitutions.end(), [](const ValueSubstitution &a, const ValueSubstitution &b) {
        const std::string &ka = option_key_of(a);
        const std::string &kb = option_key_of(b);
        return ka < kb || (ka == kb && a.old_text < b.old_text);
    });
    auto last = std::unique(substitutions.begin(), substitutions.end(), [](const ValueSubstitution &a, const ValueSubstitution &b) {
        return a.definition == b.definition && a.old_text == b.old_text;
    });
    substitutions.erase(last, substitutions.end());
}

// A project package read into the model; missing out-parameters are filled
// into records of its own and dropped.
bool read_project(const std::string &path, Model &model, DynamicPrintConfig *config, ConfigSubstitutionContext *substitutions,
                  int load_strategy, PlateDataPtrs *plate_data, ProjectPresets *project_presets, bool *from_family,
                  Semver *file_version, const ImportProgressFn &progress, ProjectInfoRecord *project_info, int plate_id)
{
    DynamicPrintConfig        own_config;
    ConfigSubstitutionContext own_substitutions(SubstitutionRule::Report);
    PlateDataPtrs             own_plates;
    ProjectPresets            own_presets;
    bool                      own_from_family = false;
    Semver                    own_version;
    const bool loaded = load_uvs_3mf(path.c_str(), config ? config : &own_config,
                                     substitutions ? substitutions : &own_substitutions, &model,
                                     plate_data ? plate_data : &own_plates, project_presets ? project_presets : &own_presets,
                                     from_family ? from_family : &own_from_family, file_version ? file_version : &own_version,
                                     progress, std::uint32_t(load_strategy), project_info, plate_id);
    release_plate_data_list(own_plates);
    return loaded;
}

} // namespace

Model Model::read_from_file(const std::string &input_file, DynamicPrintConfig *config,
                            ConfigSubstitutionContext *substitutions, int load_strategy,
                            [[maybe_unused]] PlateDataPtrs *plate_data, [[maybe_unused]] ProjectPresets *project_presets,
                            [[maybe_unused]] bool *from_family, [[maybe_unused]] Semver *file_version,
                            [[maybe_unused]] const ImportProgressFn &project_progress,
                            const stl_progress_callback &stl_progress, const StepProgressFn &step_progress,
                            const StepFileNameCheckFn &step_name_check,
                            [[maybe_unused]] ProjectInfoRecord *project_info, [[maybe_unused]] int plate_id,
                            const ObjColorFn &obj_color)
{
    static const char *const operation = "Zintra::Model::read_from_file";
    Model       model;
    bool        loaded = false;
    std::string reader_message;
    bool        step_cancelled = false;
    if (has_any_suffix(input_file, { ".stp", ".step" }))
        loaded = load_step(input_file.c_str(), &model, step_cancelled, step_progress, step_name_check);
    else if (has_suffix(input_file, ".stl"))
        loaded = load_stl_model(input_file.c_str(), model, nullptr, stl_progress, 80);
    else if (has_suffix(input_file, ".oltp"))
        loaded = load_stl_model(input_file.c_str(), model, nullptr, stl_progress, 256);
    else if (has_suffix(input_file, ".obj")) {
        ObjImportInfo info;
        loaded = load_obj(input_file.c_str(), &model, info, reader_message) && paint_obj_colors(info, obj_color, model);
    }
    else if (has_suffix(input_file, ".svg"))
        loaded = read_with_missing_reader(operation, "SVG", input_file);
    else if (has_suffix(input_file, ".amf"))
        loaded = load_amf_model(operation, input_file, config, substitutions, model);
    else if (has_suffix(input_file, ".3mf")) {
        DynamicPrintConfig        scratch_config;
        ConfigSubstitutionContext scratch_substitutions(SubstitutionRule::Silent);
        if (is_upstream_3mf(input_file))
            loaded = load_upstream_3mf(input_file.c_str(), config ? *config : scratch_config,
                                       substitutions ? *substitutions : scratch_substitutions, &model, true);
        else
            loaded = read_project(input_file, model, config, substitutions, load_strategy, plate_data, project_presets,
                                  from_family, file_version, project_progress, project_info, plate_id);
    } else
        throw_translated("Unknown file format. Input file must have .stl, .obj, .amf(.xml) extension.");

    if (step_cancelled)
        return Model();
    if (!loaded) {
        // The OBJ reader's message is translated already.
        if (!reader_message.empty())
            throw RuntimeError(reader_message);
        throw_translated(msg_load_failed);
    }
    if (model.objects.empty())
        throw_translated("The supplied file couldn't be read because it's empty");

    for (ModelObject *object : model.objects)
        object->input_file = input_file;
    if (load_strategy & load_strategy_add_default_instances)
        model.add_default_instances();
    for (auto &[plate, plan] : model.plate_custom_gcodes)
        plan.settle_mode();
    if (substitutions != nullptr)
        sort_and_unique_substitutions(substitutions->substitutions);
    return model;
}

Model Model::read_from_archive(const std::string &input_file, DynamicPrintConfig &config,
                               ConfigSubstitutionContext &substitutions, int &file_type,
                               int load_strategy, [[maybe_unused]] PlateDataPtrs *plate_data,
                               [[maybe_unused]] ProjectPresets *project_presets, [[maybe_unused]] Semver *file_version,
                               const ImportProgressFn &project_progress, [[maybe_unused]] ProjectInfoRecord *project_info)
{
    static const char *const operation = "Zintra::Model::read_from_archive";
    Model model;
    bool  loaded = false;
    if (has_suffix(input_file, ".3mf")) {
        if (is_upstream_3mf(input_file)) {
            loaded    = load_upstream_3mf(input_file.c_str(), config, substitutions, &model, true);
            file_type = 1;
        } else
            loaded = read_project(input_file, model, &config, &substitutions, load_strategy, plate_data,
                                  project_presets, nullptr, file_version, project_progress, project_info, 0);
    } else if (has_suffix(input_file, ".zip.amf")) {
        loaded    = load_amf_model(operation, input_file, &config, &substitutions, model);
        file_type = 2;
    }
    else
        throw_translated("Unknown file format. Input file must have .3mf or .zip.amf extension.");
    if (!loaded)
        throw_translated(msg_load_failed);

    for (ModelObject *object : model.objects)
        object->input_file = input_file;
    auto report_stage = [&project_progress](ImportStage stage, const char *name) {
        BOOST_LOG_TRIVIAL(info) << operation << ":" << __LINE__ << " import 3mf " << name;
        bool cancel = false;
        if (project_progress)
            project_progress(stage, 0, 1, cancel);
        if (cancel)
            throw_translated("Canceled");
    };
    if (load_strategy & load_strategy_add_default_instances) {
        model.add_default_instances();
        report_stage(IMPORT_STAGE_ADD_INSTANCE, "IMPORT_STAGE_ADD_INSTANCE");
    }
    report_stage(IMPORT_STAGE_UPDATE_GCODE, "IMPORT_STAGE_UPDATE_GCODE");
    for (auto &[plate, plan] : model.plate_custom_gcodes)
        plan.settle_mode();
    report_stage(IMPORT_STAGE_CHECK_MODE_GCODE, "IMPORT_STAGE_CHECK_MODE_GCODE");
    return model;
}

} // namespace Zintra
