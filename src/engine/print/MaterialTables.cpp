// Temperature classes of filament types and hardness of nozzle types, read
// once from the tables in the resources' "info" folder.
#include "print/Print.hpp"

#include "config/NozzleTypeNames.hpp"
#include "platform/DataPaths.hpp"

#include <boost/log/trivial.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Zintra {

namespace {

using TypeSets = std::unordered_map<std::string, std::unordered_set<std::string>>;

constexpr const char *high_temp_key  = "high_temp_filament";
constexpr const char *low_temp_key   = "low_temp_filament";
constexpr const char *compatible_key = "high_low_compatible_filament";

std::string info_file(const char *name) { return (std::filesystem::path(resources_path()) / "info" / name).string(); }

// Parses the file; a missing, unreadable or malformed file raises the parser's error.
nlohmann::json read_json(const std::string &path)
{
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

void log_parse_error(const char *who, const std::string &path, const nlohmann::json::parse_error &e)
{
    BOOST_LOG_TRIVIAL(error) << who << ": parse " << path << " got a nlohmann::detail::parse_error, reason = " << e.what();
}

void load_filament_types(TypeSets &sets)
{
    const std::string path = info_file("filament_info.json");
    try {
        const nlohmann::json doc = read_json(path);
        for (const char *key : { high_temp_key, low_temp_key, compatible_key }) {
            const std::vector<std::string> types = doc[key].get<std::vector<std::string>>();
            sets[key] = std::unordered_set<std::string>(types.begin(), types.end());
        }
    } catch (const nlohmann::json::parse_error &e) {
        log_parse_error("Zintra::Print::get_filament_temp_type", path, e);
        sets[high_temp_key]  = { "ABS", "ASA", "PC", "PA", "PA-CF", "PA-GF", "PA6-CF", "PET-CF", "PPS", "PPS-CF", "PPA-GF", "PPA-CF", "ABS-Aero", "ABS-GF" };
        sets[low_temp_key]   = { "PLA", "TPU", "PLA-CF", "PLA-AERO", "PVA", "BVOH", "SBS" };
        sets[compatible_key] = { "HIPS", "PETG", "PCTG", "PE", "PP", "EVA", "PE-CF", "PP-CF", "PP-GF", "PHA" };
    }
}

int hardness_value(const nlohmann::json &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (!value.is_number())
        throw nlohmann::json::type_error::create(302, "type must be number, but is " + std::string(value.type_name()), &value);
    return value.is_number_float() ? int(value.get<double>()) : value.get<int>();
}

void load_hardness(std::map<std::string, int> &table)
{
    const std::string path = info_file("nozzle_info.json");
    try {
        const nlohmann::json doc = read_json(path);
        const auto it = doc.find("nozzle_hrc");
        if (it == doc.end())
            return;
        if (it->is_object()) {
            for (const auto &[name, value] : it->items())
                table[name] = hardness_value(value);
        } else if (it->is_array()) {
            for (size_t i = 0; i < it->size(); ++i)
                table[std::to_string(i)] = hardness_value((*it)[i]);
        } else {
            table[""] = hardness_value(*it);
        }
    } catch (const nlohmann::json::parse_error &e) {
        log_parse_error("Zintra::Print::get_hrc_by_nozzle_type", path, e);
        table = { { "hardened_steel", 55 }, { "stainless_steel", 20 }, { "brass", 2 }, { "undefine", 0 } };
    }
}

} // namespace

FilamentTempClass Print::get_filament_temp_type(const std::string &filament_type)
{
    static std::mutex guard;
    static TypeSets   sets;
    std::lock_guard<std::mutex> lock(guard);
    if (sets.empty())
        load_filament_types(sets);
    const auto listed = [&](const char *key) { return sets[key].count(filament_type) > 0; };
    if (listed(compatible_key))
        return HighLowCompatible;
    if (listed(high_temp_key))
        return HighTemp;
    if (listed(low_temp_key))
        return LowTemp;
    return Unclassified;
}

int Print::get_compatible_filament_type(const std::set<int> &filament_temp_types)
{
    const bool high = filament_temp_types.count(HighTemp) > 0;
    const bool low  = filament_temp_types.count(LowTemp) > 0;
    return high && !low ? HighTemp : (low && !high ? LowTemp : HighLowCompatible);
}

int Print::get_hrc_by_nozzle_type(NozzleType type)
{
    static std::mutex                 guard;
    static std::map<std::string, int> table;
    std::lock_guard<std::mutex> lock(guard);
    if (table.empty())
        load_hardness(table);
    const auto name  = nozzle_type_names.find(type);
    const auto found = table.find(name == nozzle_type_names.end() ? std::string() : name->second);
    return found == table.end() ? 0 : found->second;
}

} // namespace Zintra
