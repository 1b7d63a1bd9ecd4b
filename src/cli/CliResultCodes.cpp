#include "cli/CliResultCodes.hpp"

namespace Zintra {

const std::map<int, std::string> cli_result_messages = {
    {0, "Success."},
    {-1, "Failed setting up server environment."},
    {-2, "Invalid parameters to the slicer."},
    {-3, "The input files to the slicer are not found."},
    {-4, "File list order to the slicer is invalid. Please make sure the 3mf in the first place."},
    {-5, "The input preset file is invalid and can not be parsed."},
    {-6, "The input model file to the slicer can not be parsed."},
    {-7, "Unsupported printer technology (not FDM)."},
    {-8, "Unsupported CLI instruction."},
    {-9, "Failed copying objects."},
    {-10, "Failed scaling an object to fit the plate."},
    {-11, "Failed exporting STL files."},
    {-12, "Failed exporting OBJ files."},
    {-13, "Failed exporting 3mf files."},
    {-14, "Out of memory during slicing. Please upload a model with lower geometry resolution and try again."},
    {-15, "The selected printer is not supported."},
    {-16, "The selected printer is not compatible with the 3mf."},
    {-17, "The selected printer is not compatible with the process preset in the 3mf."},
    {-18, "Invalid parameter value(s) included in the 3mf file."},
    {-19, "post_process is not supported under CLI."},
    {-20, "The selected printer's bed size is smaller than the bed size used in the print profile."},
    {-21, "An error occurred when auto-arranging object(s)."},
    {-22, "An error occurred when auto-orienting object(s)."},
    {-23, "Found modified parameter in printer preset in the 3mf file, which should not be changed."},
    {-24, "Unsupported 3MF version. Please make sure the 3MF file was created with the official version of Ulvin Studio, not a beta version."},
    {-50, "One of the plate is empty or has no object fully inside it. Please check that the 3mf contains no empty plate in Kivo Slicer before uploading."},
    {-51, "There are some incorrect slicing parameters in the 3mf. Please verify the slicing of all plates in Kivo Slicer before uploading."},
    {-52, "Some objects are located over the boundary of the heated bed."},
    {-53, "Failed creating directory when exporting cache data."},
    {-54, "Failed exporting cache data."},
    {-55, "Cache data not found."},
    {-56, "Cache data can not be parsed."},
    {-57, "Failed importing cache data."},
    {-58, "Slicing time of a certain plate exceeds the limit. Please simplify the model or use a larger slicing layer height."},
    {-59, "Triangle count of single plate exceeds the limit. Please simplify the model and try to upload again."},
    {-60, "No printable objects to slice after skipping."},
    {-61, "Filaments are not compatible with the plate type. Please verify the slicing of all plates in Kivo Slicer before uploading."},
    {-62, "The temperature difference of the filaments used is too large. Please verify the slicing of all plates in Kivo Slicer before uploading."},
    {-63, "Object conflicts were detected when using print-by-object mode. Please verify the slicing of all plates in Kivo Slicer before uploading."},
    {-64, "Object conflicts were detected. Please verify the slicing of all plates in Kivo Slicer before uploading."},
    {-65, "Some slicing parameters cannot work with Spiral Vase mode. Please solve the issue in Kivo Slicer before uploading."},
    {-100, "Failed slicing the model. Please verify the slicing of all plates on Kivo Slicer before uploading."},
    {-101, " G-code conflicts detected after slicing. Please make sure the 3mf file can be successfully sliced in the latest Kivo Slicer."},
};

const std::string &cli_result_message(int code)
{
    static const std::string no_message;
    const auto it = cli_result_messages.find(code);
    return it == cli_result_messages.end() ? no_message : it->second;
}

int validation_exit_code(int error_type)
{
    switch (error_type) {
    case 1: return -61; // filaments and plate type
    case 2: return -62; // filament temperatures
    case 3: return -63; // by-object conflicts
    case 4: return -64; // object conflicts
    default: return -51;
    }
}

} // namespace Zintra
