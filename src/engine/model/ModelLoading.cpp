// Turning a model or project file into a new model: the reader is chosen by
// the file name's suffix, failures become RuntimeError with fixed messages.
#include "config/ConfigOptionDef.hpp"
#include "platform/Exception.hpp"
#include "format/AmfReader.hpp"
#include "format/STL.hpp"
#include "format/StepImport.hpp"
#include "model/Model.hpp"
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
Model finish_archive_model(Model &&model, const std::string &path, int load_strategy, const ImportProgressFn &progress)
{
    auto report = [&progress](ImportStage stage, const char *name) {
        BOOST_LOG_TRIVIAL(info) << "Zintra::Model::read_from_archive: import 3mf " << name;
        bool cancel = false;
        if (progress)
            progress(stage, 0, 1, cancel);
        if (cancel)
            throw_translated("Canceled");
    };
    for (ModelObject *object : model.objects)
        object->input_file = path;
    if (load_strategy & load_strategy_add_default_instances) {
        model.add_default_instances();
        report(IMPORT_STAGE_ADD_INSTANCE, "IMPORT_STAGE_ADD_INSTANCE");
    }
    report(IMPORT_STAGE_UPDATE_GCODE, "IMPORT_STAGE_UPDATE_GCODE");
    for (auto &[plate, plan] : model.plate_custom_gcodes)
        plan.settle_mode();
    report(IMPORT_STAGE_CHECK_MODE_GCODE, "IMPORT_STAGE_CHECK_MODE_GCODE");
    return std::move(model);
}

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

} // namespace

Model Model::read_from_file(const std::string &input_file, DynamicPrintConfig *config,
                            ConfigSubstitutionContext *substitutions, int load_strategy,
                            [[maybe_unused]] PlateDataPtrs *plate_data, [[maybe_unused]] ProjectPresets *project_presets,
                            [[maybe_unused]] bool *from_family, [[maybe_unused]] Semver *file_version,
                            [[maybe_unused]] const ImportProgressFn &project_progress,
                            const stl_progress_callback &stl_progress, const StepProgressFn &step_progress,
                            const StepFileNameCheckFn &step_name_check,
                            [[maybe_unused]] ProjectInfoRecord *project_info, [[maybe_unused]] int plate_id,
                            [[maybe_unused]] const ObjColorFn &obj_color)
{
    static const char *const operation = "Zintra::Model::read_from_file";
    Model model;
    bool  loaded = false;
    bool  step_cancelled = false;
    if (has_any_suffix(input_file, { ".stp", ".step" }))
        loaded = load_step(input_file.c_str(), &model, step_cancelled, step_progress, step_name_check);
    else if (has_suffix(input_file, ".stl"))
        loaded = load_stl_model(input_file.c_str(), model, nullptr, stl_progress, 80);
    else if (has_suffix(input_file, ".oltp"))
        loaded = load_stl_model(input_file.c_str(), model, nullptr, stl_progress, 256);
    else if (has_suffix(input_file, ".obj"))
        loaded = read_with_missing_reader(operation, "OBJ", input_file);
    else if (has_suffix(input_file, ".svg"))
        loaded = read_with_missing_reader(operation, "SVG", input_file);
    else if (has_suffix(input_file, ".amf"))
        loaded = load_amf_model(operation, input_file, config, substitutions, model);
    else if (has_suffix(input_file, ".3mf"))
        loaded = read_with_missing_reader(operation, "3MF project", input_file);
    else
        throw_translated("Unknown file format. Input file must have .stl, .obj, .amf(.xml) extension.");

    if (step_cancelled)
        return Model();
    if (!loaded)
        throw_translated(msg_load_failed);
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
                               ConfigSubstitutionContext &substitutions, int &file_type, int load_strategy, [[maybe_unused]] PlateDataPtrs *plate_data,
                               [[maybe_unused]] ProjectPresets *project_presets, [[maybe_unused]] Semver *file_version,
                               const ImportProgressFn &project_progress, [[maybe_unused]] ProjectInfoRecord *project_info)
{
    static const char *const operation = "Zintra::Model::read_from_archive";
    if (has_suffix(input_file, ".3mf"))
        read_with_missing_reader(operation, "3MF project", input_file);
    else if (has_suffix(input_file, ".zip.amf")) {
        Model model;
        if (!load_amf_model(operation, input_file, &config, &substitutions, model))
            throw_translated(msg_load_failed);
        file_type = 2;
        return finish_archive_model(std::move(model), input_file, load_strategy, project_progress);
    }
    else
        throw_translated("Unknown file format. Input file must have .3mf or .zip.amf extension.");
    throw_translated(msg_load_failed);
}

} // namespace Zintra
