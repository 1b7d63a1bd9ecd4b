#include "platform/Time.hpp"

#include <chrono>
#include <cstdio>
#include <istream>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>

namespace Zintra {

namespace {

const std::string readable_format  = "%Y-%m-%d at %T";
const std::string iso_basic_format = "%Y%m%dT%H%M%SZ";
const std::string utc_suffix       = " UTC";

// Each pattern reads year, month, day, hour, minute and second.
const std::map<std::string, std::string> time_parse_patterns = {
    {readable_format, "%04d-%02d-%02d at %02d:%02d:%02d"},
    {readable_format + utc_suffix, "%04d-%02d-%02d at %02d:%02d:%02d UTC"},
    {iso_basic_format, "%04d%02d%02dT%02d%02d%02dZ"},
};

std::string format_text(TimeFormat format)
{
    switch (format) {
    case TimeFormat::readable:  return readable_format;
    case TimeFormat::iso_basic: return iso_basic_format;
    }
    return {};
}

} // namespace

std::time_t seconds_since_epoch()
{
    using namespace std::chrono;
    return std::time_t(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::string time_format_text(const std::string &format, TimeZone zone)
{
    return zone == TimeZone::utc && format == readable_format ? format + utc_suffix : format;
}

bool parse_time_fields(const std::string &text, const std::string &format, std::tm &fields)
{
    const auto pattern = time_parse_patterns.find(format);
    if (pattern == time_parse_patterns.end())
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), pattern->second.c_str(), &year, &month, &day, &hour, &minute, &second) != 6)
        return false;
    fields.tm_year = year - 1900;
    fields.tm_mon  = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min  = minute;
    fields.tm_sec  = second;
    return true;
}

std::ostream &operator<<(std::ostream &os, const TimeText &time)
{
    char buffer[200];
    const std::size_t length = time.format.empty() ? 0 : std::strftime(buffer, sizeof(buffer), time.format.c_str(), &time.fields);
    return os.write(buffer, std::streamsize(length));
}

std::istream &operator>>(std::istream &is, const TimeText &time)
{
    std::string line;
    std::getline(is, line);
    if (!parse_time_fields(line, time.format, time.fields))
        is.setstate(std::ios::failbit);
    return is;
}

std::string time_to_string(std::time_t time, TimeZone zone, TimeFormat format)
{
    std::tm fields{};
    if (zone == TimeZone::local)
        localtime_r(&time, &fields);
    else if (zone == TimeZone::utc)
        gmtime_r(&time, &fields);
    else
        return {};
    const std::string text_format = time_format_text(format_text(format), zone);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << TimeText{fields, text_format};
    return out.str();
}

std::time_t string_to_time(const std::string &text, TimeZone zone, TimeFormat format)
{
    const std::string text_format = time_format_text(format_text(format), zone);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::tm fields{};
    fields.tm_isdst = -1;
    if (!(in >> TimeText{fields, text_format}))
        return -1;
    std::time_t time = -1;
    if (zone == TimeZone::local)
        time = std::mktime(&fields);
    else if (zone == TimeZone::utc)
        time = timegm(&fields);
    return time < 0 ? -1 : time;
}

} // namespace Zintra
