#include "format/project/ModelSettingsNames.hpp"

#include <algorithm>
#include <array>

namespace Zintra {

namespace {

const std::array<std::string, 6> bed_type_names = {"Default Plate",      "Cool Plate",         "Engineering Plate",
                                                   "High Temp Plate",    "Textured PEI Plate", "Textured Cool Plate"};
const std::array<std::string, 2> print_sequence_names = {"by layer", "by object"};

template<std::size_t N> const std::string *name_at(const std::array<std::string, N> &names, int value)
{
    return value >= 0 && std::size_t(value) < N ? &names[std::size_t(value)] : nullptr;
}

template<std::size_t N> int value_of(const std::array<std::string, N> &names, const std::string &name, int fallback)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? fallback : int(it - names.begin());
}

} // namespace

const std::string *bed_type_name(int value) { return name_at(bed_type_names, value); }
const std::string *print_sequence_name(int value) { return name_at(print_sequence_names, value); }
int bed_type_from_name(const std::string &name, int fallback) { return value_of(bed_type_names, name, fallback); }
int print_sequence_from_name(const std::string &name, int fallback) { return value_of(print_sequence_names, name, fallback); }

} // namespace Zintra
