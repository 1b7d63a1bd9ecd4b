// Helpers of the small XML and text side entries of the package.
#pragma once

#include "format/ZipRecord.hpp"

#include <boost/property_tree/ptree.hpp>

#include <functional>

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

// Every child of the top "objects" element with its 1-based object id:
// read(id, element) for a positive id that `seen` does not hold yet; others
// are reported as "Found invalid object id" or with the duplicate message.
template<class Seen, class Read>
void read_entry_objects(const boost::property_tree::ptree &tree, const Seen &seen, const std::string &duplicate_message,
                        const std::function<void(const std::string &)> &report, Read read)
{
    for (const auto &[element, object] : tree.get_child("objects")) {
        if (element.starts_with("<xml"))
            continue;
        const int id = object.template get<int>("<xmlattr>.id", -1);
        if (id <= 0)
            report("Found invalid object id");
        else if (seen.count(id))
            report(duplicate_message);
        else
            read(id, object);
    }
}

// The C library's general notation with the given significant digits.
std::string general_notation(double value, int digits);

} // namespace Zintra
