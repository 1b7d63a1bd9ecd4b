// The small routines the driver shares with the rest of the program: version
// text, text options with type checks, and message translation.
#include "config/CliOptionDefs.hpp"
#include "config/Exception.hpp"
#include "config/Semver.hpp"
#include "platform/Translation.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(DriverSupportRoutines, VersionText)
{
    EXPECT_EQ(Semver(1, 9, 107).to_string(), "1.9.1.7");
    EXPECT_EQ(Semver(2, 2, 700).to_string(), "2.2.7.0");
    EXPECT_EQ(Semver(1, 0, 5, "build7", "beta").to_string(), "1.0.0.5-beta+build7");
    EXPECT_EQ(Semver::parse("01.09.05.51")->to_string(), "1.9.5.51");
}

TEST(DriverSupportRoutines, TextOptionChecksKeyAndType)
{
    DynamicPrintAndCLIConfig config;
    config.set("outputdir", std::string("out"), true);
    EXPECT_EQ(config.opt_string("outputdir"), "out");
    EXPECT_THROW(config.set("datadir", std::string("x"), false), UnknownOptionException);
    EXPECT_THROW(config.set("no_such_key", std::string("x"), true), UnknownOptionException);

    config.set("debug", 3, true);
    try {
        config.set("debug", std::string("4"), false);
        FAIL() << "a number option took a text";
    } catch (const BadOptionTypeException &error) {
        EXPECT_STREQ(error.what(), "Conversion to a wrong type");
    }
    EXPECT_EQ(config.opt_int("debug"), 3);
}

TEST(DriverSupportRoutines, UntranslatedMessageComesBackUnchanged)
{
    set_translate_callback({});
    EXPECT_EQ(translate("Objects could not fit on the bed"), "Objects could not fit on the bed");
    EXPECT_EQ(translate("\xE6\x9C\x88"), "\xE6\x9C\x88");
}

} // namespace
} // namespace Zintra
