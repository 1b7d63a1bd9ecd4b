#include "preset/VendorProfile.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/fstream.hpp>
#include <nlohmann/json.hpp>

#include <optional>

namespace Zintra {

namespace {

// The parsed document, or none after logging the parser's reason.
std::optional<nlohmann::json> parse_json_file(const std::string &path, const char *log_name)
{
    boost::nowide::ifstream in(path);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error &err) {
        BOOST_LOG_TRIVIAL(error) << log_name << ": parse " << path
                                 << " got a nlohmann::detail::parse_error, reason = " << err.what();
        return std::nullopt;
    }
}

} // namespace

Semver get_version_from_json(const std::string &path)
{
    const std::optional<nlohmann::json> document = parse_json_file(path, "Zintra::get_version_from_json");
    if (!document)
        return {};
    const std::optional<Semver> version = Semver::parse(document->at("version").get<std::string>());
    return version ? *version : Semver();
}

int get_values_from_json(const std::string &path, const std::vector<std::string> &keys,
                         std::map<std::string, std::string> &values)
{
    const std::optional<nlohmann::json> document = parse_json_file(path, "Zintra::get_values_from_json");
    if (!document)
        return 0;
    if (document->is_object())
        for (const std::string &key : keys)
            if (const auto it = document->find(key); it != document->end())
                values.emplace(key, it->get<std::string>());
    return static_cast<int>(values.size());
}

} // namespace Zintra
