#include "format/project/SideEntryXml.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdio>
#include <sstream>

namespace Zintra {

namespace pt = boost::property_tree;

bool read_entry_text(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, std::string &text)
{
    text.resize(std::size_t(stat.m_uncomp_size));
    return mz_zip_reader_extract_to_mem(&archive, stat.m_file_index, text.data(), text.size(), 0);
}

std::string side_entry_xml_text(const pt::ptree &tree, const std::vector<std::pair<std::string, std::string>> &replacements)
{
    std::ostringstream out;
    pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
    std::string text = out.str();
    for (const auto &[from, to] : replacements)
        boost::replace_all(text, from, to);
    boost::replace_all(text, "><", ">\n<");
    return text;
}

pt::ptree parse_side_entry_xml(const std::string &text)
{
    std::istringstream in(text);
    pt::ptree          tree;
    pt::read_xml(in, tree);
    return tree;
}

std::string general_notation(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
    return buffer;
}

} // namespace Zintra
