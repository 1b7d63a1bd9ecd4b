#include "model/ModelBackup.hpp"

#include "model/Model.hpp"
#include "platform/DataPaths.hpp"
#include "platform/ProcessInfo.hpp"

#include <boost/filesystem.hpp>
#include <boost/log/trivial.hpp>

#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace fs = boost::filesystem;

namespace Zintra {

std::string model_backup_base_folder()
{
    const std::string &temp = temporary_path();
    return temp.empty() ? std::string() : temp + "/kivoslicer_model";
}

namespace {

// The path with "." and ".." resolved and symbolic links followed where they exist.
fs::path resolved(const fs::path &p)
{
    boost::system::error_code ec;
    fs::path                  out = fs::weakly_canonical(fs::absolute(p), ec);
    return ec ? fs::absolute(p).lexically_normal() : out;
}

bool strictly_inside(const fs::path &path, const fs::path &base)
{
    auto p = path.begin(), b = base.begin();
    for (; b != base.end(); ++p, ++b) {
        if (*b == "." && std::next(b) == base.end())
            break;
        if (p == path.end() || *p != *b)
            return false;
    }
    for (; p != path.end(); ++p)
        if (!p->empty() && *p != ".")
            return true;
    return false;
}

} // namespace

bool remove_backup_folder(const std::string &path)
{
    const std::string base = model_backup_base_folder();
    if (base.empty() || path.empty() || !strictly_inside(resolved(path), resolved(base))) {
        BOOST_LOG_TRIVIAL(error) << "remove_backup_folder: refused to remove " << path << " outside the model backup folder";
        return false;
    }
    fs::remove_all(path);
    return true;
}

std::string Model::get_backup_path()
{
    if (backup_path.empty()) {
        // Without the program's temporary folder the name would hang off the file-system root.
        if (temporary_path().empty()) {
            BOOST_LOG_TRIVIAL(error) << "Model::get_backup_path: no temporary folder is set, model " << id() << " gets no backup folder";
            return {};
        }
        const std::time_t  now = std::time(nullptr);
        std::tm            local{};
        localtime_r(&now, &local);
        std::ostringstream name;
        name << "/kivoslicer_model/" << std::put_time(&local, "%a_%b_%d/%H_%M_%S#") << current_process_id() << "#" << id();
        backup_path = temporary_path() + name.str();
        BOOST_LOG_TRIVIAL(info) << "model " << this << ", id " << id() << ", backup_path empty, set to " << backup_path;
        if (fs::exists(backup_path)) {
            BOOST_LOG_TRIVIAL(info) << "model " << this << ", id " << id() << ", remove previous " << backup_path;
            remove_backup_folder(backup_path);
        }
    }
    boost::system::error_code ec;
    if (!fs::exists(backup_path, ec)) {
        try {
            fs::create_directories(backup_path + "/3D/Objects");
            BOOST_LOG_TRIVIAL(info) << "create /3D/Objects in \"" << backup_path << "\"";
            fs::create_directories(backup_path + "/Metadata");
            BOOST_LOG_TRIVIAL(info) << "create /Metadata in \"" << backup_path << "\"";
            std::ofstream(backup_path + "/lock.txt") << current_process_id();
            BOOST_LOG_TRIVIAL(info) << "create /lock.txt in \"" << backup_path << "\"";
        } catch (const fs::filesystem_error &e) {
            BOOST_LOG_TRIVIAL(error) << "Failed to create backup path \"" << backup_path << "\": " << e.what();
        }
    }
    return backup_path;
}

std::string Model::get_backup_path(const std::string &sub_path)
{
    const std::string root = get_backup_path();
    if (root.empty())
        return {};
    const std::string path = root + "/" + sub_path;
    boost::system::error_code ec;
    if (!fs::exists(path, ec)) {
        BOOST_LOG_TRIVIAL(info) << "create missing sub_path " << path;
        try {
            fs::create_directories(path);
        } catch (const fs::filesystem_error &e) {
            BOOST_LOG_TRIVIAL(error) << "Failed to create missing sub_path " << path << ": " << e.what();
        }
    }
    return path;
}

void Model::set_backup_path(const std::string &path)
{
    if (path == backup_path)
        return;
    if (path == "detach") {
        backup_path.clear();
        return;
    }
    if (!backup_path.empty()) {
        BOOST_LOG_TRIVIAL(info) << "Model::set_backup_path, model " << this << ", id " << id() << ", remove previous backup " << backup_path;
        remove_backup_folder(backup_path);
    }
    backup_path = path;
    BOOST_LOG_TRIVIAL(info) << "Model::set_backup_path, model " << this << ", id " << id() << ", set backup to " << backup_path;
}

void Model::remove_backup_path_if_exist()
{
    if (backup_path.empty())
        return;
    boost::system::error_code ec;
    if (fs::exists(backup_path, ec)) {
        BOOST_LOG_TRIVIAL(info) << "Model::remove_backup_path_if_exist, model " << this << ", id " << id() << " remove backup_path " << backup_path;
        remove_backup_folder(backup_path);
    }
    backup_path.clear();
}

void Model::load_from(Model &other)
{
    set_backup_path(other.get_backup_path());
    other.backup_path.clear();
    object_backup_ids     = other.object_backup_ids;
    next_object_backup_id = other.next_object_backup_id;
    copy_project_texts(other);
    design_info           = other.design_info;
    model_info            = other.model_info;
    profile_info          = other.profile_info;
    other.design_info.reset();
    other.model_info.reset();
    other.profile_info.reset();
    other.pa_pattern.reset();
}

} // namespace Zintra
