// Whole-second time stamps and the program's two date-time text formats.
#pragma once

#include <ctime>
#include <iosfwd>
#include <string>

namespace Zintra {

enum class TimeZone { local = 0, utc = 1 };

enum class TimeFormat {
    readable  = 0, // "%Y-%m-%d at %T"
    iso_basic = 1  // "%Y%m%dT%H%M%SZ"
};

// Seconds since 1970-01-01 00:00:00 UTC.
std::time_t seconds_since_epoch();

// The format text completed for the zone: the readable format gains " UTC" in utc.
std::string time_format_text(const std::string &format, TimeZone zone);

std::string time_to_string(std::time_t time, TimeZone zone, TimeFormat format);
// The inverse of time_to_string; -1 when the text does not parse or lies before 1970.
std::time_t string_to_time(const std::string &text, TimeZone zone, TimeFormat format);

// Reads year, month, day, hour, minute and second of a text in one of the
// program's formats into fields; false for an unknown format or fewer fields.
bool parse_time_fields(const std::string &text, const std::string &format, std::tm &fields);

// Calendar fields with a format text: written with strftime, read as one line.
struct TimeText
{
    std::tm           &fields;
    const std::string &format;
};

std::ostream &operator<<(std::ostream &os, const TimeText &time);
// Sets the fail state when the line does not parse.
std::istream &operator>>(std::istream &is, const TimeText &time);

} // namespace Zintra
