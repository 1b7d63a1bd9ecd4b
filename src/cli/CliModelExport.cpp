// Model exports of the command line: one OBJ file per model or one binary STL
// file per object, and the names and folders of those files.
#include "cli/CLI.hpp"

#include "cli/CliOptionValues.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/log/trivial.hpp>

#include <iostream>

namespace Zintra {

namespace {

struct FormatNames
{
    const char *extension;
    const char *subfolder;
};

FormatNames names_of(ModelExportFormat format)
{
    switch (format) {
    case ModelExportFormat::AMF: return { ".zip.amf", "amf" };
    case ModelExportFormat::OBJ: return { ".obj", "obj" };
    case ModelExportFormat::STL: return { ".stl", "stl" };
    case ModelExportFormat::TMF: return { ".3mf", "3mf" };
    }
    return { "", "" };
}

// Object names come from model files: a separator or control character would
// let the name leave the export folder or break the file name.
std::string file_name_part(std::string name)
{
    for (char &c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return name;
}

bool report_written(bool written, const std::string &path)
{
    if (!written)
        std::cerr << "Model export to " << path << " failed" << std::endl;
    else
        BOOST_LOG_TRIVIAL(info) << "Model successfully exported to " << path;
    return written;
}

} // namespace

std::string CLI::output_filepath(const Model &model, ModelExportFormat format) const
{
    const std::string proposal   = model.propose_export_path(names_of(format).extension);
    const std::string output_dir = string_option(option_config, "outputdir").value_or("");
    if (output_dir.empty())
        return proposal;
    if (boost::filesystem::is_directory(output_dir))
        return (boost::filesystem::path(output_dir) / boost::filesystem::path(proposal).filename()).string();
    return output_dir + names_of(format).extension;
}

std::string CLI::output_filepath(const ModelObject &object, unsigned int index, ModelExportFormat format,
                                 std::string folder) const
{
    const FormatNames names     = names_of(format);
    std::string       file_name = "obj_" + std::to_string(index) + "_" +
                            file_name_part(object.name.empty() ? object.input_file : object.name);
    if (!boost::algorithm::iends_with(file_name, names.extension))
        file_name += names.extension;
    BOOST_LOG_TRIVIAL(trace) << "Zintra::CLI::output_filepath: dir = " << folder << ", file_name=" << file_name;

    if (folder.empty()) {
        const std::string output_dir = string_option(option_config, "outputdir").value_or("");
        folder = output_dir.empty() ? names.subfolder : output_dir + "/" + names.subfolder;
    }
    if (!boost::filesystem::exists(folder))
        boost::filesystem::create_directory(folder);
    return folder + "/" + file_name;
}

bool CLI::export_models(ModelExportFormat format, std::string folder)
{
    try {
        for (const Model &model : models) {
            if (format == ModelExportFormat::OBJ) {
                const std::string path = output_filepath(model, format);
                if (!report_written(model.mesh().write_obj(path), path))
                    return false;
            } else if (format == ModelExportFormat::STL) {
                unsigned int index = 0;
                for (const ModelObject *object : model.objects) {
                    const std::string path = output_filepath(*object, ++index, format, folder);
                    if (!report_written(object->mesh().write_stl_binary(path), path))
                        return false;
                }
            }
        }
    } catch (const boost::filesystem::filesystem_error &error) {
        // The export folder could not be made.
        std::cerr << "Model export failed: " << error.what() << std::endl;
        return false;
    }
    return true;
}

} // namespace Zintra
