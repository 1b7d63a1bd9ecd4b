// The run-wide switches taken from the command line before any file is read,
// and the combinations of them that cannot work.
#include "cli/CliRun.hpp"

#include "cli/CliOptionValues.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

// A per-input-file list must have one entry per input and needs "load_filaments".
int check_per_file_list(const std::vector<int> &list, const char *name, size_t input_count, bool have_filaments)
{
    if (list.empty())
        return 0;
    if (list.size() != input_count) {
        BOOST_LOG_TRIVIAL(error) << boost::format("%1% size %2% should be the same with input files size %3%") % name %
                                        list.size() % input_count;
        return -2;
    }
    if (!have_filaments) {
        BOOST_LOG_TRIVIAL(error) << name << " should be used with load_filaments together";
        return -2;
    }
    return 0;
}

} // namespace

int CliRun::apply_run_options()
{
    DynamicPrintAndCLIConfig &options = m_cli.option_config;
    CliRunState              &s       = m_state;

    options.option("metadata_name", true);
    options.option("metadata_value", true);
    s.metadata_names  = strings_option(options, "metadata_name").value_or(s.metadata_names);
    s.metadata_values = strings_option(options, "metadata_value").value_or(s.metadata_values);
    if (s.metadata_names.size() != s.metadata_values.size()) {
        BOOST_LOG_TRIVIAL(error) << "metadata_name should be the same size with metadata_value";
        return -2;
    }
    BOOST_LOG_TRIVIAL(info) << "Will start to read model file now, file count :" << m_cli.input_files.size() << "\n";

    s.plate_to_slice              = int_option(options, "slice").value_or(s.plate_to_slice);
    s.normative_check             = bool_option(options, "normative_check").value_or(s.normative_check);
    s.uptodate                    = bool_option(options, "uptodate").value_or(s.uptodate);
    s.use_first_fila_as_default   = bool_option(options, "load_defaultfila").value_or(s.use_first_fila_as_default);
    s.min_save                    = bool_option(options, "min_save").value_or(s.min_save);
    s.enable_timelapse            = bool_option(options, "enable_timelapse").value_or(s.enable_timelapse);
    s.allow_rotations             = bool_option(options, "allow_rotations").value_or(s.allow_rotations);
    s.skip_modified_gcodes        = bool_option(options, "skip_modified_gcodes").value_or(s.skip_modified_gcodes);
    s.skip_useless_pick           = bool_option(options, "skip_useless_pick").value_or(s.skip_useless_pick);
    s.allow_newer_file            = bool_option(options, "allow_newer_file").value_or(s.allow_newer_file);
    s.avoid_extrusion_cali_region = bool_option(options, "avoid_extrusion_cali_region").value_or(s.avoid_extrusion_cali_region);
    s.pipe_name                   = string_option(options, "pipe").value_or(s.pipe_name);
    s.tinkvar_name                = string_option(options, "tinkvar_name").value_or(s.tinkvar_name);
    s.tinkvar_version             = string_option(options, "tinkvar_version").value_or(s.tinkvar_version);
    if (!s.pipe_name.empty())
        BOOST_LOG_TRIVIAL(info) << boost::format("Will use pipe %1%") % s.pipe_name;

    if (s.need_skip) {
        const std::vector<int> skip_objects = ints_option(options, "skip_objects").value_or(std::vector<int>());
        BOOST_LOG_TRIVIAL(info) << boost::format("need to skip objects, size %1%:") % skip_objects.size();
        for (size_t i = 0; i < skip_objects.size(); ++i) {
            s.skip_object_map.emplace(skip_objects[i], false);
            BOOST_LOG_TRIVIAL(info) << boost::format("object %1%, id %2%") % i % skip_objects[i];
        }
    }

    s.custom_gcodes_file = string_option(options, "load_custom_gcodes").value_or(s.custom_gcodes_file);
    s.assemble_list_file = string_option(options, "load_assemble_list").value_or(s.assemble_list_file);
    options.option("allow_multicolor_oneplate", true);
    options.option("load_filament_ids", true);
    options.option("clone_objects", true);
    s.allow_multicolor_oneplate = bool_option(options, "allow_multicolor_oneplate").value_or(s.allow_multicolor_oneplate);
    s.loaded_filament_ids       = ints_option(options, "load_filament_ids").value_or(s.loaded_filament_ids);
    s.clone_objects             = ints_option(options, "clone_objects").value_or(s.clone_objects);
    BOOST_LOG_TRIVIAL(info) << boost::format("allow_multicolor_oneplate %1%, allow_rotations %2% skip_modified_gcodes %3% "
                                             "avoid_extrusion_cali_region %4% loaded_filament_ids size %5%, clone_objects "
                                             "size %6%, skip_useless_pick %7%, allow_newer_file %8%") %
                                   s.allow_multicolor_oneplate % s.allow_rotations % s.skip_modified_gcodes %
                                   s.avoid_extrusion_cali_region % s.loaded_filament_ids.size() % s.clone_objects.size() %
                                   s.skip_useless_pick % s.allow_newer_file;

    const size_t input_count    = m_cli.input_files.size();
    const bool   have_filaments = !s.load_filaments.empty();
    if (const int code = check_per_file_list(s.clone_objects, "clone_objects", input_count, have_filaments))
        return code;
    if (const int code = check_per_file_list(s.loaded_filament_ids, "loaded_filament_ids", input_count, have_filaments))
        return code;

    BOOST_LOG_TRIVIAL(info) << boost::format("plate_to_slice=%1%, normative_check=%2%, use_first_fila_as_default=%3%") %
                                   s.plate_to_slice % s.normative_check % s.use_first_fila_as_default;
    s.file_index = 0;
    if (!s.assemble_list_file.empty() && (input_count > 0 || !m_cli.transforms.empty())) {
        BOOST_LOG_TRIVIAL(error) << "load_assemble_list should not be used with input model files to load and should "
                                    "not be sued with transforms";
        return -2;
    }
    return 0;
}

} // namespace Zintra
