// The slice results entry of the package.
#pragma once

#include <string>

namespace Zintra {

// "1.2.3.4" -> "01.02.03.04"; empty unless the version has exactly four parts.
std::string to_four_part_version(const std::string &version);

} // namespace Zintra
