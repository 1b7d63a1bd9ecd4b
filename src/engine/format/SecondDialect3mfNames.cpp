#include "format/SecondDialect3mfNames.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

namespace Zintra {

namespace {

std::string with_forward_slashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

} // namespace

bool is_second_dialect_model_entry(const std::string &entry_name)
{
    const std::string name = with_forward_slashes(entry_name);
    return boost::algorithm::istarts_with(name, second_dialect_model_folder) &&
           boost::algorithm::iends_with(name, second_dialect_model_extension);
}

bool is_second_dialect_model_config_entry(const std::string &entry_name)
{
    return boost::algorithm::iequals(with_forward_slashes(entry_name), second_dialect_model_config_path);
}

} // namespace Zintra
