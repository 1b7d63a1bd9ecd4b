#include "platform/Time.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace Zintra {
namespace {

TEST(Time, FormatsInUtc)
{
    EXPECT_EQ(time_to_string(0, TimeZone::utc, TimeFormat::readable), "1970-01-01 at 00:00:00 UTC");
    EXPECT_EQ(time_to_string(0, TimeZone::utc, TimeFormat::iso_basic), "19700101T000000Z");
    EXPECT_EQ(time_to_string(1700000000, TimeZone::utc, TimeFormat::readable), "2023-11-14 at 22:13:20 UTC");
    EXPECT_EQ(time_to_string(0, TimeZone::utc, TimeFormat(7)), "");
    EXPECT_EQ(time_to_string(0, TimeZone(5), TimeFormat::readable), "");
}

TEST(Time, ParsesWhatItFormats)
{
    const struct { std::string text; TimeZone zone; TimeFormat format; std::time_t expected; } cases[] = {
        {"19700101T000000Z", TimeZone::utc, TimeFormat::iso_basic, 0},
        {"19700101T000000Z", TimeZone::utc, TimeFormat::readable, -1},
        {"2023-11-14 at 22:13:20 UTC\nsecond line", TimeZone::utc, TimeFormat::readable, 1700000000},
        {"1969-12-31 at 23:59:59 UTC", TimeZone::utc, TimeFormat::readable, -1},
        {"2023-11-14 at 22:13", TimeZone::utc, TimeFormat::readable, -1},
        {"", TimeZone::utc, TimeFormat::iso_basic, -1},
        {"19700101T000000Z", TimeZone(3), TimeFormat::iso_basic, -1},
    };
    for (const auto &t : cases)
        EXPECT_EQ(string_to_time(t.text, t.zone, t.format), t.expected) << t.text;

    const std::time_t now = seconds_since_epoch();
    EXPECT_GT(now, 1700000000);
    for (TimeFormat format : {TimeFormat::readable, TimeFormat::iso_basic})
        for (TimeZone zone : {TimeZone::local, TimeZone::utc})
            EXPECT_EQ(string_to_time(time_to_string(now, zone, format), zone, format), now);
}

TEST(Time, FormatTextAndStreamOperators)
{
    EXPECT_EQ(time_format_text("%Y-%m-%d at %T", TimeZone::utc), "%Y-%m-%d at %T UTC");
    EXPECT_EQ(time_format_text("%Y-%m-%d at %T", TimeZone::local), "%Y-%m-%d at %T");
    EXPECT_EQ(time_format_text("%Y%m%dT%H%M%SZ", TimeZone::utc), "%Y%m%dT%H%M%SZ");

    std::tm fields{};
    EXPECT_FALSE(parse_time_fields("2023-11-14", "%Y-%m-%d", fields));
    const std::string format = "%Y%m%dT%H%M%SZ";
    std::istringstream in("20240229T235958Z\n");
    ASSERT_TRUE((in >> TimeText{fields, format}));
    EXPECT_EQ(fields.tm_year, 124);
    EXPECT_EQ(fields.tm_mon, 1);
    EXPECT_EQ(fields.tm_mday, 29);
    std::ostringstream out;
    out << TimeText{fields, format};
    EXPECT_EQ(out.str(), "20240229T235958Z");
    std::istringstream bad("garbage");
    EXPECT_FALSE((bad >> TimeText{fields, format}));
}

} // namespace
} // namespace Zintra
