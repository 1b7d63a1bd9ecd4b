#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Zintra {
namespace {

TEST(XmlAttributes, ValuesReadLikeTheFilesExpect)
{
    const char *attributes[] = {"n", "+42x", "neg", "-7", "big", "99999999999", "small", "-99999999999", "none", "abc",
                                "f", "1.5e1", "comma", "1,5", "plus", " 2", "fneg", "-0.25", "b0", "0", "btrue", "true",
                                "n", "13", nullptr};
    EXPECT_EQ(xml_attribute_int(attributes, "n"), 42) << "the first attribute of a name wins";
    EXPECT_EQ(xml_attribute_int(attributes, "neg"), -7);
    EXPECT_EQ(xml_attribute_int(attributes, "big"), 2147483647);
    EXPECT_EQ(xml_attribute_int(attributes, "small"), -2147483647 - 1);
    EXPECT_EQ(xml_attribute_int(attributes, "none"), 0);
    EXPECT_EQ(xml_attribute_int(attributes, "missing"), 0);
    EXPECT_EQ(xml_attribute_float(attributes, "f"), 15.f);
    EXPECT_EQ(xml_attribute_float(attributes, "comma"), 1.f);
    EXPECT_EQ(xml_attribute_float(attributes, "plus"), 0.f);
    EXPECT_EQ(xml_attribute_float(attributes, "fneg"), -0.25f);
    EXPECT_FALSE(xml_attribute_bool(attributes, "b0"));
    EXPECT_FALSE(xml_attribute_bool(attributes, "btrue"));
    EXPECT_TRUE(xml_attribute_bool(attributes, "missing"));
    EXPECT_EQ(xml_attribute_text(attributes, "missing"), std::nullopt);

    const char *odd[] = {"n", "1", "m", nullptr};
    EXPECT_EQ(xml_attribute_string(odd, "n"), "") << "an odd list counts as empty";
    EXPECT_EQ(xml_attribute_int(nullptr, "n"), 0);
}

TEST(XmlAttributes, TransformsOffsetsAndUnits)
{
    Transform3d expected = Transform3d::Identity();
    expected.matrix().block<3, 4>(0, 0) << 1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12;
    EXPECT_TRUE(transform_from_3mf_text("1 2 3 4 5 6 7 8 9 10 11 12").isApprox(expected));
    EXPECT_EQ(transform_to_3mf_text(expected), "1 2 3 4 5 6 7 8 9 10 11 12");
    for (const char *identity : {"", "1 2 3 4 5 6 7 8 9 10 11", "1 2 3 4 5 6 7 8 9 10  11 12", "1 2 3 4 5 6 7 8 9 10 11 inf",
                                 "1 2 3 4 5 6 7 8 9 10 11 nan"})
        EXPECT_TRUE(transform_from_3mf_text(identity).isApprox(Transform3d::Identity())) << identity;
    EXPECT_EQ(offset_from_text("1.5 -2 3e2"), Vec3d(1.5, -2., 300.));
    EXPECT_EQ(offset_from_text("1 2"), Vec3d::Zero());
    const std::pair<const char *, float> units[] = {{"micron", 0.001f}, {"centimeter", 10.f}, {"inch", 25.4f}, {"foot", 304.8f},
                                                    {"meter", 1000.f}, {"millimeter", 1.f}, {"Inch", 1.f}, {"", 1.f}};
    for (const auto &[unit, factor] : units)
        EXPECT_EQ(unit_factor_from_text(unit), factor) << unit;
}

TEST(XmlStreamParser, HandlerExceptionsComeBackFromFeedAfterParsingStops)
{
    XmlStreamParser parser;
    int elements = 0;
    parser.on_start_element([&](const char *name, const char **) {
        ++elements;
        if (std::string(name) == "bad")
            throw std::runtime_error("handler failed");
    });
    const std::string text = "<a><bad/><later/></a>";
    EXPECT_THROW(parser.feed(text.data(), text.size(), true), std::runtime_error);
    EXPECT_EQ(elements, 2);
    EXPECT_FALSE(parser.feed(text.data(), text.size(), true));
}

TEST(XmlStreamParser, KeepsPrefixedNamesAndRefusesOutsideEntities)
{
    std::vector<std::string> names;
    XmlStreamParser parser;
    parser.on_start_element([&](const char *name, const char **) { names.push_back(name); });
    const std::string text = "<m:colorgroup xmlns:m=\"urn:x\"><m:color/></m:colorgroup>";
    ASSERT_TRUE(parser.feed(text.data(), 10, false));
    ASSERT_TRUE(parser.feed(text.data() + 10, text.size() - 10, true));
    EXPECT_EQ(names, (std::vector<std::string>{"m:colorgroup", "m:color"}));

    for (const std::string &document : {std::string("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><a>&x;</a>"),
                                       std::string("<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>")}) {
        XmlStreamParser refusing;
        EXPECT_FALSE(refusing.feed(document.data(), document.size(), true)) << document;
    }
    XmlStreamParser broken;
    const std::string bad = "<a>\n<b></a>";
    EXPECT_FALSE(broken.feed(bad.data(), bad.size(), true));
    EXPECT_EQ(broken.current_line(), 2);
    EXPECT_EQ(broken.error_text(), "mismatched tag");
}

} // namespace
} // namespace Zintra
