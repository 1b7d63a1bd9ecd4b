#include "platform/XmlText.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(XmlText, Escape)
{
    EXPECT_EQ(xml_escape("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(xml_escape("a<b & 'c'", true), "a<b &amp; &apos;c&apos;");
    EXPECT_EQ(xml_escape("\"x\" > y", false), "&quot;x&quot; &gt; y");
    EXPECT_EQ(xml_escape("<b>\"</b>", true), "<b>&quot;</b>");
    EXPECT_EQ(xml_escape("&amp;"), "&amp;amp;");
    EXPECT_EQ(xml_escape(""), "");
}

TEST(XmlText, EscapeAttribute)
{
    EXPECT_EQ(xml_escape_attribute("line\nnext"), "line&#xA;next");
    EXPECT_EQ(xml_escape_attribute("it's > \"<&\"\r\t"), "it's > &quot;&lt;&amp;&quot;&#xD;&#x9;");
}

TEST(XmlText, DecodeOneLevel)
{
    const struct { const char *in, *out; } cases[] = {
        {"&lt;b&gt; &amp; c", "<b> & c"},
        {"&amp;lt;", "&lt;"},
        {"&quot;&apos;", "&quot;&apos;"},
        {"tail &", "tail &"},
        {"&&lt;", "&<"},
        {"&l", "&l"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xml_decode_entities(c.in), c.out) << c.in;
}

} // namespace
} // namespace Zintra
