#include "cli/CliResultCodes.hpp"
#include "cli/CustomGcodeKeys.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(CliResultCodes, MessagesOfCodes)
{
    const struct { int code; const char *message; } cases[] = {
        {0, "Success."},
        {-3, "The input files to the slicer are not found."},
        {-19, "post_process is not supported under CLI."},
        {-24, "Unsupported 3MF version. Please make sure the 3MF file was created with the official version of Ulvin Studio, not a beta version."},
        {-50, "One of the plate is empty or has no object fully inside it. Please check that the 3mf contains no empty plate in Kivo Slicer before uploading."},
        {-65, "Some slicing parameters cannot work with Spiral Vase mode. Please solve the issue in Kivo Slicer before uploading."},
        {-100, "Failed slicing the model. Please verify the slicing of all plates on Kivo Slicer before uploading."},
        {-101, " G-code conflicts detected after slicing. Please make sure the 3mf file can be successfully sliced in the latest Kivo Slicer."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cli_result_message(c.code), c.message) << c.code;
}

TEST(CliResultCodes, CodesOutsideTheTableHaveNoMessageAndAreNotAdded)
{
    EXPECT_EQ(cli_result_messages.size(), 43u);
    for (int code : {1, -25, -49, -66, -99, -102})
        EXPECT_EQ(cli_result_message(code), "") << code;
    EXPECT_EQ(cli_result_messages.size(), 43u);
    // Every failure code is negative, and the two gaps are whole.
    for (const auto &[code, message] : cli_result_messages) {
        EXPECT_LE(code, 0);
        EXPECT_FALSE((code <= -25 && code >= -49) || (code <= -66 && code >= -99)) << code;
        EXPECT_FALSE(message.empty()) << code;
    }
}

TEST(CliResultCodes, ValidationErrorTypesMapToTheirExits)
{
    const std::pair<int, int> cases[] = { { 1, -61 }, { 2, -62 }, { 3, -63 }, { 4, -64 }, { 5, -51 }, { 0, -51 }, { 9, -51 } };
    for (const auto &[type, code] : cases) {
        EXPECT_EQ(validation_exit_code(type), code) << type;
        EXPECT_FALSE(cli_result_message(code).empty()) << code;
    }
}

TEST(CliResultCodes, CustomGcodeKeys)
{
    EXPECT_EQ(custom_gcode_keys.size(), 11u);
    for (const char *key : {"machine_start_gcode", "time_lapse_gcode", "printing_by_object_gcode", "before_layer_change_gcode"})
        EXPECT_TRUE(custom_gcode_keys.count(key)) << key;
    EXPECT_FALSE(custom_gcode_keys.count("change_extrusion_role_gcode"));
}

} // namespace
} // namespace Zintra
