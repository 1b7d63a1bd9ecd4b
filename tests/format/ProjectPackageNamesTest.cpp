#include "emboss/TextAlignment.hpp"
#include "format/project/ProjectPackageNames.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(ProjectPackageNames, AttributeValuesAreWrittenByName)
{
    EXPECT_EQ(attribute_value_name(horizontal_align_names, HorizontalAlign::center), "center");
    EXPECT_EQ(attribute_value_name(vertical_align_names, VerticalAlign::middle), "middle");
    EXPECT_EQ(attribute_value_name(vertical_align_names, VerticalAlign(7)), "undefined");
    EXPECT_EQ(attribute_value_name(font_descriptor_type_names, 2), "wxFontDescriptor_Linux");
    EXPECT_EQ(attribute_value_name(font_descriptor_type_names, 0), "undefined");
}

TEST(ProjectPackageNames, FontDescriptorTypesReadBack)
{
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(font_descriptor_type_from_name(attribute_value_name(font_descriptor_type_names, type)),
                  type >= 1 && type <= 4 ? type : 0) << type;
    for (const char *name : {"", "File_name", "wxFontDescriptor_windows"})
        EXPECT_EQ(font_descriptor_type_from_name(name), 0) << name;
}

TEST(ProjectPackageNames, EmbeddedPresetPrefixesDiffer)
{
    // Process presets are looked for under both prefixes; the first has no "s".
    EXPECT_EQ(print_settings_prefix, "Metadata/print_setting_");
    EXPECT_EQ(process_settings_prefix, "Metadata/process_settings_");
    for (const std::string *prefix : {&filament_settings_prefix, &machine_settings_prefix, &print_settings_prefix, &process_settings_prefix})
        EXPECT_TRUE(prefix->starts_with(metadata_folder)) << *prefix;
}

} // namespace
} // namespace Zintra
