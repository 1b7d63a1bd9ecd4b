// The command-line driver: one object per run of the library's main function.
// run() either hands the arguments to the window program or reads models and
// settings, carries out the actions and returns an exit code of the result
// table (cli/CliResultCodes.hpp).
#pragma once

#include "config/CliOptionDefs.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "model/Model.hpp"

#include <string>
#include <vector>

namespace Zintra {

enum class ModelExportFormat : int {
    AMF = 0,
    OBJ = 1,
    STL = 2,
    TMF = 3,
};

class CLI
{
public:
    // argv holds argc UTF-8 texts (the program path first) and a null entry.
    int run(int argc, const char *const argv[]);

    // Parses the command line into option_config, input_files, actions and
    // transforms, sets the resource folders and the data folder; false after
    // the reason was written to standard error.
    bool setup(int argc, const char *const argv[]);

    // One OBJ file per model or one binary STL file per object; folder empty:
    // the output-folder rules of output_filepath. False after the first file
    // that could not be written (reported on standard error).
    bool export_models(ModelExportFormat format, std::string folder);

    // The export path of a whole model.
    std::string output_filepath(const Model &model, ModelExportFormat format) const;
    // "obj_<index>_<name>" in the folder (or the output folder's, or the
    // working folder's, subfolder of the format), which is created when
    // missing; the file system's error propagates.
    std::string output_filepath(const ModelObject &object, unsigned int index, ModelExportFormat format,
                                std::string folder) const;

    // Members in this order so that destruction runs models first and the
    // configurations last.
    DynamicPrintAndCLIConfig option_config;
    DynamicPrintConfig       print_config;
    DynamicPrintConfig       override_config;
    std::vector<std::string> input_files;
    std::vector<std::string> actions;
    std::vector<std::string> transforms;
    std::vector<Model>       models;
};

} // namespace Zintra
