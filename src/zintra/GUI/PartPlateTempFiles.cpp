// A plate's temporary G-code and configuration files in the model's backup
// folder. The slicing thread and the window thread may both ask first.
#include "zintra/GUI/PartPlate.hpp"

#include "gcode/GCodeProcessorResult.hpp"
#include "model/Model.hpp"
#include "platform/ProcessInfo.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <atomic>

namespace Zintra::GUI {

namespace {

// One counter for both kinds of name, for the whole run.
std::atomic<int> temp_file_counter{ 0 };

} // namespace

std::string PartPlate::make_tmp_path(std::string &cached, const char *format)
{
    std::lock_guard<std::mutex> lock(m_tmp_path_mutex);
    if (!cached.empty())
        return cached;
    const std::string folder = m_model ? m_model->get_backup_path("Metadata") : std::string();
    // Without a backup folder the name would land in whatever folder the program runs in.
    if (folder.empty()) {
        PLATE_LOG(error, "PartPlate") << boost::format(": plate %1% has no backup folder for its temporary files") % m_plate_index;
        return {};
    }
    const std::string name   = (boost::format(format) % current_process_id() % temp_file_counter.fetch_add(1)).str();
    cached                   = (boost::filesystem::path(folder) / name).string();
    return cached;
}

std::string PartPlate::get_tmp_gcode_path() { return make_tmp_path(m_tmp_gcode_path, ".%1%.%2%.gcode"); }

std::string PartPlate::get_plate_config_file_name() { return make_tmp_path(m_temp_config_3mf_path, ".%1%.%2%_config.3mf"); }

void PartPlate::set_tmp_gcode_path(const std::string &path)
{
    std::lock_guard<std::mutex> lock(m_tmp_path_mutex);
    m_tmp_gcode_path = path;
}

bool PartPlate::is_valid_gcode_file() const
{
    const std::string path = m_slice_result_valid && m_gcode_result ? m_gcode_result->filename : std::string();
    if (path.empty())
        return false;
    boost::system::error_code error;
    if (!boost::filesystem::exists(path, error) || error) {
        BOOST_LOG_TRIVIAL(info) << "invalid gcode file, file is missing, file = " << path;
        return false;
    }
    return true;
}

} // namespace Zintra::GUI
