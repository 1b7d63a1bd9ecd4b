// Names that the model settings entry gives to plate setting values.
#pragma once

#include <string>

namespace Zintra {

// Null for a value outside the table.
const std::string *bed_type_name(int value);
const std::string *print_sequence_name(int value);

// The value of a name; unknown names give the fallback.
int bed_type_from_name(const std::string &name, int fallback);
int print_sequence_from_name(const std::string &name, int fallback);

} // namespace Zintra
