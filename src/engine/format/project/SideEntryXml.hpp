// Helpers of the small XML and text side entries of the package.
#pragma once

#include "format/ZipRecord.hpp"

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Zintra {

// The entry's bytes; false when it cannot be extracted.
bool read_entry_text(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, std::string &text);

// The tree as XML without indentation, each (from, to) replacement applied
// throughout in order, then every remaining "><" broken by a line feed.
std::string side_entry_xml_text(const boost::property_tree::ptree &tree,
                                const std::vector<std::pair<std::string, std::string>> &replacements = {});

// The tree of an XML text, whitespace kept.
boost::property_tree::ptree parse_side_entry_xml(const std::string &text);

// The C library's general notation with the given significant digits.
std::string general_notation(double value, int digits);

} // namespace Zintra
