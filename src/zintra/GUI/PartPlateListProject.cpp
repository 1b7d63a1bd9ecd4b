// Plates to project records and back: what a project file keeps of each
// plate, and the plates rebuilt from a project's records.
#include "zintra/GUI/PartPlateList.hpp"

#include "gcode/GCodeProcessorResult.hpp"
#include "model/Model.hpp"
#include "print/BuildVolume.hpp"
#include "print/Print.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

#include <boost/filesystem/operations.hpp>

#include <charconv>

namespace Zintra::GUI {

namespace {

bool file_exists(const std::string &path)
{
    boost::system::error_code error;
    return !path.empty() && boost::filesystem::exists(path, error);
}

// The whole seconds of a prediction text; 0 for a text that holds none.
float whole_seconds(const std::string &text)
{
    long long  seconds = 0;
    const auto parsed  = std::from_chars(text.data(), text.data() + text.size(), seconds);
    return parsed.ec == std::errc() ? float(seconds) : 0.f;
}

std::vector<ResultWarning> result_warnings(const std::vector<SliceWarning> &warnings)
{
    std::vector<ResultWarning> out;
    for (const SliceWarning &warning : warnings)
        out.push_back({ warning.level, warning.msg, warning.error_code, warning.params });
    return out;
}

std::vector<SliceWarning> record_warnings(const std::vector<ResultWarning> &warnings)
{
    std::vector<SliceWarning> out;
    for (const ResultWarning &warning : warnings)
        out.push_back({ warning.level, warning.message, warning.error_code, warning.params });
    return out;
}

} // namespace

int PartPlateList::store_to_3mf_structure(PlateDataPtrs &plate_data_list, bool with_slice_info, int plate_index)
{
    // The records belong to the list's holder, who frees them after writing.
    release_plate_data_list(plate_data_list);
    plate_data_list.reserve(m_plate_list.size());
    for (int i = 0; i < get_plate_count(); ++i) {
        PartPlate &plate  = *m_plate_list[i];
        auto      *record = new PlateData();
        record->plate_index = plate.get_index();
        record->locked      = plate.is_locked();
        record->plate_name  = plate.get_plate_name();

        const ThumbnailData &thumbnail = plate.thumbnail_data();
        PLATE_LOG(info, "PartPlateList") << boost::format(": plate %1% before load, width %2%, height %3%, size %4%!") % (i + 1)
                                                % thumbnail.width % thumbnail.height % thumbnail.pixels.size();
        record->plate_thumbnail = thumbnail;
        PLATE_LOG(info, "PartPlateList") << boost::format(": plate %1% after load, width %2%, height %3%, size %4%!") % (i + 1)
                                                % record->plate_thumbnail.width % record->plate_thumbnail.height
                                                % record->plate_thumbnail.pixels.size();
        record->plate_config.copy_all_options(plate.config());
        if (plate.no_light_thumbnail_data().is_valid())
            record->thumbnail_no_light_file = "valid_no_light";
        if (plate.top_thumbnail_data().is_valid())
            record->top_file = "valid_top";
        if (plate.pick_thumbnail_data().is_valid())
            record->pick_file = "valid_pick";
        record->objects_and_instances.assign(plate.get_obj_and_inst_set().begin(), plate.get_obj_and_inst_set().end());

        GCodeProcessorResult *result = plate.get_gcode_result();
        PLATE_LOG(info, "PartPlateList") << boost::format(": plate %1%, gcode_filename=%2%, with_slice_info=%3%, slice_valid %4%, object item count %5%.")
                                                % i % (result ? result->filename : std::string()) % with_slice_info
                                                % plate.is_slice_result_valid() % record->objects_and_instances.size();
        if (with_slice_info && result && plate.is_slice_result_valid()) {
            if (plate_index == i || plate_index == -1 || plate_index == -2) {
                if (!plate.get_bbox_data().bbox_objects.empty())
                    record->pattern_bbox_file = "valid_pattern_bbox";
                record->gcode_file   = result->filename;
                record->sliced_valid = true;
                record->prediction   = std::to_string(int(result->print_statistics.modes[size_t(TimeMode::Normal)].time));
                record->outside                = result->toolpath_outside;
                record->timelapse_warning_code = result->timelapse_warning_code;
                plate.set_gcode_warning_code(result->timelapse_warning_code);
                record->label_object_enabled = result->label_objects_enabled;
                record->warnings             = record_warnings(result->warnings);
                PrintBase *print = nullptr;
                plate.get_print(&print, nullptr, nullptr);
                if (!print)
                    BOOST_LOG_TRIVIAL(error) << "print is null!";
                record->parse_filament_info(result);
            } else {
                PLATE_LOG(info, "PartPlateList") << "slice result = " << result << ", result valid = " << plate.is_slice_result_valid();
            }
        }
        plate_data_list.push_back(record);
    }
    PLATE_LOG(info, "PartPlateList") << boost::format(":stored %1% plates!") % get_plate_count();
    return 0;
}

int PartPlateList::load_from_3mf_structure(const PlateDataPtrs &plate_data_list)
{
    if (plate_data_list.empty()) {
        PLATE_LOG(error, "PartPlateList") << ":no plates, should not happen!";
        return -1;
    }
    clear(true, true, false, -1);
    for (size_t i = 0; i < plate_data_list.size(); ++i) {
        const PlateData &record = *plate_data_list[i];
        const int        index  = create_plate(false);
        if (index < 0) {
            PLATE_LOG(error, "PartPlateList") << boost::format(":the project holds %1% plates, more than %2%; the rest are skipped")
                                                     % plate_data_list.size() % max_plate_count;
            break;
        }
        PartPlate &plate = *m_plate_list[index];
        plate.lock(record.locked);
        plate.config().copy_all_options(record.plate_config);
        plate.set_plate_name(record.plate_name);
        if (index != record.plate_index)
            PLATE_LOG(warning, "PartPlateList") << boost::format(":plate index %1% seems invalid, skip it") % record.plate_index;
        PLATE_LOG(info, "PartPlateList") << boost::format(
                                                ": plate %1%, gcode_file %2%, is_sliced_valid %3%, toolpath_outside %4%, is_support_used %5% "
                                                "is_label_object_enabled %6%")
                                                % i % record.gcode_file % record.sliced_valid % record.outside % record.support_used
                                                % record.label_object_enabled;
        if (!record.gcode_file.empty())
            plate.set_project_gcode_file(record.gcode_file);

        if (GCodeProcessorResult *result = plate.get_gcode_result()) {
            result->print_statistics.modes[size_t(TimeMode::Normal)].time = whole_seconds(record.prediction);
            result->toolpath_outside                                    = record.outside;
            result->label_objects_enabled                               = record.label_object_enabled;
            result->timelapse_warning_code                              = record.timelapse_warning_code;
            result->warnings                                            = result_warnings(record.warnings);
        }
        plate.set_gcode_warning_code(record.timelapse_warning_code);
        plate.set_slice_filaments_info(record.slice_filaments);

        if (m_host) {
            m_host->load_plate_images(plate, record);
            if (file_exists(record.pattern_bbox_file))
                plate.read_box_data_file(record.pattern_bbox_file);
        }
    }
    print();
    const int result = reload_all_objects(false, -1);
    print();
    return result;
}

int PartPlateList::get_gcode_files()
{
    if (!m_host)
        return 0;
    int loaded = 0;
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list) {
        const std::string &path = plate->get_project_gcode_file();
        if (path.empty())
            continue;
        if (m_model && plate->get_shape().size() >= 3) {
            const BuildVolume volume(plate->get_shape(), double(m_plate_height));
            m_model->update_print_volume_state(volume);
        }
        if (m_host->load_plate_gcode(*plate, path) == 0)
            ++loaded;
    }
    BOOST_LOG_TRIVIAL(trace) << "totally got " << loaded << " gcode files";
    return loaded;
}

} // namespace Zintra::GUI
