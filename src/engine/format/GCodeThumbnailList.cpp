#include "format/GCodeThumbnailList.hpp"

#include "config/Config.hpp"
#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionSingle.hpp"

#include <boost/algorithm/string/case_conv.hpp>

#include <locale>
#include <sstream>

namespace Zintra {

namespace {

// Read as a stream reads a double: leading blanks skipped, reading stops at the
// first character that cannot continue the number, no number reads as 0.
double read_size(const std::string &text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.;
    in >> value;
    return value;
}

bool size_in_range(double v) { return v > 0. && v < 1000.; }

} // namespace

std::pair<ThumbnailDefinitionsList, unsigned> make_and_check_thumbnail_list(const std::string &text,
                                                                          const std::string &default_ext)
{
    ThumbnailDefinitionsList list;
    unsigned                 errors = 0;
    if (text.empty())
        return {list, errors};

    const t_config_enum_values &formats = ConfigOptionEnum<GCodeThumbnailsFormat>::enum_values_by_key();
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        start                   = end + 1;

        const size_t x = entry.find('x');
        if (x == 0 || x == std::string::npos) {
            errors |= thumbnail_invalid_value;
            continue;
        }
        const size_t      slash       = entry.find('/', x + 1);
        const std::string height_text = entry.substr(x + 1, slash == std::string::npos ? std::string::npos : slash - x - 1);
        if (height_text.empty()) {
            errors |= thumbnail_invalid_value;
            continue;
        }
        const double width = read_size(entry.substr(0, x)), height = read_size(height_text);
        if (!size_in_range(width) || !size_in_range(height)) {
            errors |= thumbnail_out_of_range;
            continue;
        }
        std::string ext;
        if (slash != std::string::npos) {
            const size_t next = entry.find('/', slash + 1);
            ext = entry.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        }
        if (ext.empty())
            ext = default_ext.empty() ? "PNG" : default_ext;
        boost::algorithm::to_upper(ext);

        ThumbnailDefinition definition;
        definition.size = Vec2d(width, height);
        if (auto it = formats.find(ext); it != formats.end())
            definition.format = GCodeThumbnailsFormat(it->second);
        else
            errors |= thumbnail_invalid_ext;
        list.push_back(definition);
    }
    return {list, errors};
}

std::pair<ThumbnailDefinitionsList, unsigned> make_and_check_thumbnail_list(const ConfigBase &config)
{
    const ConfigOption *option = config.find_option("thumbnails");
    if (option == nullptr || option->type() != coString)
        return {};
    return make_and_check_thumbnail_list(static_cast<const ConfigOptionString *>(option)->value, "PNG");
}

std::string thumbnails_error_string(unsigned errors)
{
    std::string text;
    if (errors & thumbnail_invalid_value)
        text += "\n - Invalid input format. Expected vector of dimensions in the following format: \"XxY/EXT, XxY/EXT, ...\"";
    if (errors & thumbnail_out_of_range)
        text += "\n - Input value is out of range";
    if (errors & thumbnail_invalid_ext)
        text += "\n - Some extension in the input is invalid";
    return text;
}

} // namespace Zintra
