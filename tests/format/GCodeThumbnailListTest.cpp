#include "format/GCodeThumbnailList.hpp"

#include "config/Config.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(GCodeThumbnailList, ParsesEntriesAndFlagsErrors)
{
    struct Case
    {
        const char *text;
        const char *default_ext;
        size_t      entries;
        unsigned    errors;
    };
    const Case cases[] = {
        {"", "", 0, 0},
        {"300x300", "", 1, 0},
        {"300x300/jpg, 96x96/QOI", "", 2, 0},
        {"0x300", "", 0, thumbnail_out_of_range},
        {"300x1000", "", 0, thumbnail_out_of_range},
        {"999.5x0.5", "", 1, 0},
        {"300", "", 0, thumbnail_invalid_value},
        {"x300", "", 0, thumbnail_invalid_value},
        {"300x/PNG", "", 0, thumbnail_invalid_value},
        {"300x300/GIF", "", 1, thumbnail_invalid_ext},
        {"300x300/JPG ", "", 1, thumbnail_invalid_ext},
        {"300x300,", "", 1, thumbnail_invalid_value},
        {"abcx300,10x10/BMP", "", 1, thumbnail_out_of_range | thumbnail_invalid_ext},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto [list, errors] = make_and_check_thumbnail_list(c.text, c.default_ext);
        EXPECT_EQ(list.size(), c.entries);
        EXPECT_EQ(errors, c.errors);
    }
    const auto [list, errors] = make_and_check_thumbnail_list("300x200/jpg, 96x96, 10x10/GIF", "qoi");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].format, gtfJPG);
    EXPECT_EQ(list[0].size, Vec2d(300., 200.));
    EXPECT_EQ(list[1].format, gtfQOI);
    EXPECT_EQ(list[2].format, gtfPNG);
    EXPECT_EQ(errors, unsigned(thumbnail_invalid_ext));
}

TEST(GCodeThumbnailList, ErrorTexts)
{
    EXPECT_EQ(thumbnails_error_string(0), "");
    EXPECT_EQ(thumbnails_error_string(thumbnail_out_of_range | thumbnail_invalid_ext),
              "\n - Input value is out of range\n - Some extension in the input is invalid");
    EXPECT_EQ(thumbnails_error_string(thumbnail_invalid_value),
              "\n - Invalid input format. Expected vector of dimensions in the following format: \"XxY/EXT, XxY/EXT, ...\"");
}

TEST(GCodeThumbnailList, ReadsTheThumbnailsOptionOfAConfiguration)
{
    DynamicConfig config;
    EXPECT_TRUE(make_and_check_thumbnail_list(config).first.empty());

    config.set_key_value("thumbnails", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"300x300/JPG"}));
    const auto [none, no_errors] = make_and_check_thumbnail_list(config);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(no_errors, 0u);

    config.set_key_value("thumbnails", std::make_unique<ConfigOptionString>("300x300/JPG, 96x96, 5x5/GIF"));
    const auto [list, errors] = make_and_check_thumbnail_list(config);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].format, gtfJPG);
    EXPECT_EQ(list[1].format, gtfPNG);
    EXPECT_EQ(errors, unsigned(thumbnail_invalid_ext));
}
