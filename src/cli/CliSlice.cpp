// The "slice" action: every chosen plate is checked (objects inside the
// plate, skipped objects, triangle budget), applied, validated, sliced and
// written as G-code. With all plates and more than one plate, a check pass
// over every plate comes first, so a refusal leaves no G-code of this run.
#include "cli/CliResultCodes.hpp"
#include "cli/CliRun.hpp"
#include "cli/PlateThumbnailNames.hpp"
#include "cli/SlicingReport.hpp"

#include "config/ConfigOptionLists.hpp"
#include "gcode/GCode.hpp"
#include "format/project/ProjectPackageRecords.hpp"
#include "print/BuildVolume.hpp"
#include "print/Print.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <iostream>

namespace Zintra {

int CliRun::slice_action()
{
    CliRunState &s = m_state;
    // The plate number as the input reading settled it: a model file has one
    // plate only, so its number went back to 0 (all plates).
    s.sliced_plate = s.plate_to_slice;
    if (!m_plates) {
        BOOST_LOG_TRIVIAL(error) << "plate 1: Nothing to be sliced, Either the print is empty or no object is fully inside the print volume "
                                    "before apply.";
        return -50;
    }
    const int plate_count = m_plates->get_plate_count();
    bool      pre_check   = s.plate_to_slice == 0;
    BOOST_LOG_TRIVIAL(info) << "Need to slice for plate " << s.plate_to_slice << ", total plate count " << plate_count << " partplates!";

    // Later actions see the models as the slicing found them.
    const bool       last_action = m_cli.actions.back() == "slice";
    std::vector<Model> scratch;
    if (!last_action)
        for (const Model &model : m_cli.models)
            scratch.emplace_back().assign_copy(model);
    for (Model &model : last_action ? m_cli.models : scratch) {
        s.plate_triangle_counts.assign(size_t(plate_count), 0);
        for (bool finished = false; !finished;) {
            for (int i = 0; i < plate_count; ++i) {
                if (s.plate_to_slice != 0 && i != s.plate_to_slice - 1) {
                    BOOST_LOG_TRIVIAL(info) << "Skip plate " << i + 1;
                    continue;
                }
                if (const int code = slice_plate(model, i, pre_check))
                    return code;
            }
            if (pre_check && plate_count > 1)
                pre_check = false;
            else
                finished = true;
        }
    }
    return 0;
}

int CliRun::slice_plate(Model &model, int plate_index, bool pre_check)
{
    CliRunState &s           = m_state;
    const int    plate_count = m_plates->get_plate_count();
    const int    number      = plate_index + 1;
    model.current_plate_index = plate_index;
    BOOST_LOG_TRIVIAL(info) << boost::format("Plate %1%: pre_check %2%, start") % number % pre_check;

    GUI::PartPlate       *plate  = m_plates->get_plate(plate_index);
    PrintBase            *base   = nullptr;
    GCodeProcessorResult *result = nullptr;
    plate->get_print(&base, &result, nullptr);
    Print *print = dynamic_cast<Print *>(base);
    if (!print || !result)
        return -50;

    const DynamicPrintConfig &run_config = m_cli.print_config;
    const double printable_height = run_config.find_option("printable_height") ? run_config.find_option("printable_height")->getFloat() : 0.;
    if (model.update_print_volume_state(BuildVolume(plate->get_shape(), printable_height)) == 0) {
        BOOST_LOG_TRIVIAL(error) << "plate " << number
                                 << ": Nothing to be sliced, Either the print is empty or no object is fully inside the print volume before apply.";
        return -50;
    }
    if (s.plate_to_slice != 0 || pre_check)
        if (const int code = check_plate_objects(model, plate_index))
            return code;

    DynamicPrintConfig config = run_config;
    config.copy_all_options(plate->config(), false);
    config.copy_all_options(m_cli.override_config, true);
    print->apply(model, config);

    BOOST_LOG_TRIVIAL(info) << boost::format("set no_check to %1%:") % s.no_check;
    print->no_check = s.no_check;
    StringObjectException       warning;
    const StringObjectException error = print->validate(&warning, nullptr);
    if (!error.message.empty()) {
        if (error.type == 5 && s.no_check) {
            BOOST_LOG_TRIVIAL(warning) << "got warnings: " << error.message;
        } else {
            BOOST_LOG_TRIVIAL(error) << "got error when validate: " << error.message;
            std::cerr << error.message << std::endl;
            return validation_exit_code(error.type);
        }
    } else if (!warning.message.empty()) {
        BOOST_LOG_TRIVIAL(warning) << "got warnings: " << warning.message;
    }
    if (print->empty()) {
        BOOST_LOG_TRIVIAL(error) << "plate " << number
                                 << ": Nothing to be sliced, Either the print is empty or no object is fully inside the print volume after apply.";
        return -50;
    }
    if (pre_check && plate_count > 1)
        return 0;
    try {
        return process_and_export_plate(*print, *result, config, plate_index);
    } catch (const std::exception &exception) {
        BOOST_LOG_TRIVIAL(error) << "found slicing or export error for partplate " << number;
        std::cerr << exception.what() << std::endl;
        return -100;
    }
}

int CliRun::check_plate_objects(Model &model, int plate_index)
{
    CliRunState &s      = m_state;
    const int    number = plate_index + 1;
    uint64_t     triangles = 0;
    int          skipped   = 0;
    int          printable = 0;
    for (ModelObject *object : model.objects)
        for (ModelInstance *instance : object->instances) {
            instance->label_uses_loaded_id = true;
            const auto skip = s.skip_object_map.find(int(instance->loaded_id));
            if (skip != s.skip_object_map.end()) {
                skip->second        = true;
                instance->printable = false;
                if (instance->print_volume_state == 0) {
                    ++skipped;
                    s.plate_skipped_objects[plate_index].push_back(instance->loaded_id);
                    BOOST_LOG_TRIVIAL(info) << boost::format("Plate %1%: skip object %2%.") % number % instance->loaded_id;
                    if (plate_index < int(s.plate_data_list.size()))
                        clear_loaded_thumbnails(*s.plate_data_list[plate_index], number);
                }
                continue;
            }
            if (instance->print_volume_state == 1) {
                BOOST_LOG_TRIVIAL(error) << "plate " << number << ": Found Object " << object->name << " partly inside, can not be sliced.";
                return -52;
            }
            if (instance->print_volume_state != 0)
                continue;
            for (const ModelVolume *volume : object->volumes) {
                if (!volume->is_model_part())
                    continue;
                triangles += volume->mesh().its.indices.size();
                BOOST_LOG_TRIVIAL(debug) << boost::format("volume triangle count %1%, total %2%") % volume->mesh().its.indices.size() % triangles;
                if (s.max_triangle_count_per_plate != 0 && triangles > uint64_t(s.max_triangle_count_per_plate)) {
                    BOOST_LOG_TRIVIAL(error) << "plate " << number << ": triangle count " << triangles << " exceeds the limit:"
                                             << s.max_triangle_count_per_plate;
                    return -59;
                }
            }
            ++printable;
        }
    if (printable == 0) {
        BOOST_LOG_TRIVIAL(error) << "plate " << number << ": Nothing to be sliced, after skipping " << skipped << " objects.";
        return -60;
    }
    s.plate_triangle_counts[plate_index]  = triangles;
    s.plate_printable_counts[plate_index] = printable;
    return 0;
}

int CliRun::process_and_export_plate(Print &print, GCodeProcessorResult &result, const DynamicPrintConfig &config, int plate_index)
{
    const CliRunState &s      = m_state;
    const int          number = plate_index + 1;
    BOOST_LOG_TRIVIAL(info) << "start Print::process for partplate " << number;
    BOOST_LOG_TRIVIAL(info) << "set print's callback to default_status_callback.";
    print.set_status_callback(default_status_callback);

    const ConfigOption *model_option  = config.find_option("printer_model");
    const std::string   printer_model = model_option ? model_option->serialize() : std::string();
    const auto is_vendor = [](const std::string &name) { return name.compare(0, 9, "Ulvin Lab") == 0; };
    bool vendor = false;
    if (!printer_model.empty()) {
        vendor = is_vendor(printer_model);
        BOOST_LOG_TRIVIAL(info) << boost::format("printer_model_string: %1%, is_uvl_vendor_preset %2%") % printer_model % vendor;
    } else {
        vendor = !s.current_printer_system_name.empty() && is_vendor(s.current_printer_system_name);
        BOOST_LOG_TRIVIAL(info) << boost::format("new_printer_name: %1%, current_printer_system_name %2%, is_uvl_vendor_preset %3%") %
                                       std::string() % s.current_printer_system_name % vendor;
    }
    print.is_uvl_printer = vendor;

    // A plain model brings no filament files: the configuration's filaments
    // fill the per-extruder table then.
    int filament_count = s.current_filament_count;
    if (filament_count == 0)
        if (const auto *diameters = dynamic_cast<const ConfigOptionFloats *>(m_cli.print_config.find_option("filament_diameter")))
            filament_count = int(diameters->values.size());
    Model::set_extruder_params(m_cli.print_config, filament_count);
    Model::set_print_speed_table(m_cli.print_config, print.config());

    long long time_using_cache = 0;
    print.process(&time_using_cache, false);
    BOOST_LOG_TRIVIAL(info) << "print::process: first time_using_cache is " << time_using_cache << " secs.";

    if (s.printer_technology == ptFFF) {
        if (const std::string conflict = gcode_conflict_text(print); !conflict.empty()) {
            BOOST_LOG_TRIVIAL(error) << "plate " << number << ": found slicing result conflict!";
            return -101;
        }
    }
    for (const PrintBase::SlicingStatus &warning : take_slicing_warnings()) {
        if (warning.warning_step == -1 || warning.message_id == 0)
            continue;
        if (warning.warning_level == 0) {
            BOOST_LOG_TRIVIAL(warning) << "plate " << number << ": found NON_CRITICAL slicing warnings: " << warning.text;
            continue;
        }
        BOOST_LOG_TRIVIAL(warning) << boost::format("plate %1%: found slicing warnings: %2%, no_check=%3%") % number % warning.text % s.no_check;
        if (!s.no_check && (warning.message_id == 3 || warning.message_id == 4))
            return -100;
    }

    // The plate's G-code goes into the output folder, else into the plate's temporary path.
    const std::string gcode_path = !s.output_dir.empty()
                                       ? (boost::filesystem::path(s.output_dir) / ("plate_" + std::to_string(number) + ".gcode")).string()
                                       : m_plates->get_plate(plate_index)->get_tmp_gcode_path();
    GCode gcode;
    gcode.do_export(&print, gcode_path, &result);
    BOOST_LOG_TRIVIAL(info) << "plate " << number << ": G-code exported to " << gcode_path;
    return 0;
}

} // namespace Zintra
