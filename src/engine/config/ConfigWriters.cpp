// Writing whole configurations: INI and JSON files, and the environment of
// post-processing scripts.
#include "config/Config.hpp"
#include "platform/AppVersion.hpp"
#include "platform/FileRename.hpp"
#include "platform/TextEncoding.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/log/trivial.hpp>
#include <boost/nowide/fstream.hpp>
#include <nlohmann/json.hpp>

namespace Zintra {

namespace {

// Writes the text to a temporary file in the target's folder and renames it
// over the target.
void write_file_replacing(const std::string &file, const std::string &text)
{
    namespace fs = boost::filesystem;
    const fs::path target(file);
    const fs::path temp = target.parent_path() / fs::unique_path(target.filename().string() + ".%%%%-%%%%.tmp");
    {
        boost::nowide::ofstream out(temp.string(), std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            boost::system::error_code ignored;
            fs::remove(temp, ignored);
            throw FileIOError("Failed to write config file " + file);
        }
    }
    if (const std::error_code ec = rename_file(temp.string(), file); ec) {
        boost::system::error_code ignored;
        fs::remove(temp, ignored);
        throw FileIOError("Failed to save config file " + file + ": " + ec.message());
    }
}

// Keys whose values are credentials: they never reach a child process.
bool is_secret_option_key(const std::string &key)
{
    for (const char *word : {"password", "apikey", "api_key", "token", "secret"})
        if (key.find(word) != std::string::npos)
            return true;
    return false;
}

// "scheme://user:password@host/path" without "user:password@".
std::string without_url_credentials(const std::string &url)
{
    const size_t scheme    = url.find("://");
    const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end       = std::min(url.find_first_of("/?#", authority), url.size());
    const size_t at        = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < authority || at >= end)
        return url;
    return url.substr(0, authority) + url.substr(at + 1);
}

std::string environment_name(const std::string &key)
{
    std::string name = "ZINTRA_";
    for (char c : key)
        name += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return name;
}

} // namespace

void ConfigBase::save(const std::string &file) const
{
    std::string text = "# " + app_name_and_version() + "\n";
    for (const t_config_option_key &key : option_keys())
        text += key + " = " + find_option(key)->serialize() + "\n";
    write_file_replacing(file, text);
    BOOST_LOG_TRIVIAL(info) << "Zintra::ConfigBase::save" << ":" << __LINE__ << ", saved config to " << file;
}

void ConfigBase::save_to_json(const std::string &file, const std::string &name, const std::string &from,
                              const std::string &version, const std::string &is_custom_defined) const
{
    nlohmann::json document = nlohmann::json::object();
    document["version"]     = version;
    document["name"]        = name;
    document["from"]        = from;
    if (!is_custom_defined.empty())
        document["is_custom_defined"] = is_custom_defined;
    for (const t_config_option_key &key : option_keys()) {
        const ConfigOption *opt = find_option(key);
        if (opt->is_vector())
            document[key] = static_cast<const ConfigOptionVectorBase *>(opt)->values_as_strings();
        else if (opt->type() == coString && key != "bed_custom_texture" && key != "bed_custom_model")
            // Stored raw: the JSON escapes stand in for the text form's escapes.
            document[key] = static_cast<const ConfigOptionString *>(opt)->value;
        else
            document[key] = opt->serialize();
    }
    // Text that is not UTF-8 throws here, before the file is touched.
    write_file_replacing(file, document.dump(4) + "\n");
    BOOST_LOG_TRIVIAL(info) << "Zintra::ConfigBase::save_to_json" << ":" << __LINE__ << ", saved config to " << file;
}

void ConfigBase::export_to_environment(std::map<std::string, std::string> &env) const
{
    for (const t_config_option_key &key : option_keys()) {
        if (is_secret_option_key(key))
            continue;
        std::string value = find_option(key)->serialize();
        if (key == "print_host" || key == "print_host_webui")
            value = without_url_credentials(value);
        // A value that is not valid UTF-8, or holds a NUL, cannot be passed on whole.
        if (utf8_to_local_8bit(value.c_str()) != value)
            continue;
        env[environment_name(key)] = std::move(value);
    }
}

} // namespace Zintra
