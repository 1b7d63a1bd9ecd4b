#include "platform/Logging.hpp"

#include "platform/DataPaths.hpp"
#include "platform/FileContents.hpp"
#include "helpers/TempFolder.hpp"

#include <boost/log/core.hpp>
#include <boost/log/trivial.hpp>
#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

// Every test leaves the logging core, the threshold and the data folder as it
// found them: no file sink, no filter, the same global attributes.
class Logging : public ::testing::Test
{
protected:
    ~Logging() override
    {
        stop_file_logging();
        set_log_verbosity(m_verbosity);
        boost::log::core::get()->reset_filter();
        boost::log::core::get()->set_global_attributes(m_attributes);
        set_data_dir(m_data_dir);
    }

    std::string log_file_contents(const std::string &name)
    {
        flush_log_file();
        std::string text;
        read_file_to_string(m_data.path() / "log" / name, text);
        return text;
    }

    test::TempFolder m_data;

private:
    int                              m_verbosity  = get_log_verbosity();
    boost::log::attribute_set        m_attributes = boost::log::core::get()->get_global_attributes();
    std::string                      m_data_dir   = data_dir();
};

TEST_F(Logging, LevelNames)
{
    const char *names[] = {"fatal", "error", "warning", "info", "debug", "trace"};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(log_level_name(level), names[level]);
        EXPECT_EQ(log_level_from_name(names[level]), level);
    }
    for (int level : {-1, 6, 9})
        EXPECT_EQ(log_level_name(level), "error") << level;
    for (const char *name : {"Info", "", "warn", " info"})
        EXPECT_EQ(log_level_from_name(name), 0) << name;
}

TEST_F(Logging, VerbosityMapsToThreshold)
{
    EXPECT_EQ(get_log_verbosity(), 2);
    for (int verbosity = 0; verbosity <= 5; ++verbosity) {
        set_log_verbosity(verbosity);
        EXPECT_EQ(get_log_verbosity(), verbosity);
    }
    for (int verbosity : {-1, 7, 1000}) {
        set_log_verbosity(verbosity);
        EXPECT_EQ(get_log_verbosity(), 5) << verbosity;
    }
}

TEST_F(Logging, FileRecordsPassTheThresholdInTheirFormat)
{
    set_data_dir(m_data.path().string());
    const std::string name = "debug_Mon_Jan_01_00_00_00_123.log";
    setup_file_logging(name, 2);
    EXPECT_EQ(get_log_verbosity(), 2);
    BOOST_LOG_TRIVIAL(warning) << "kept";
    BOOST_LOG_TRIVIAL(info) << "dropped";
    log_text_at_level(1, "error text");
    log_text_at_level(3, "info text");
    set_log_verbosity(5);
    log_text_at_level(9, "trace text");

    EXPECT_TRUE(fs::is_regular_file(m_data.path() / "log" / (name + ".0")));
    const std::string text = log_file_contents(name + ".0");
    const std::string stamp = R"(\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\[Thread 0x[0-9a-f]+\]:)";
    const std::regex expected("\\[warning\\]" + stamp + "kept\n" +
                              "\\[error\\]" + stamp + "error text\n" +
                              "\\[trace\\]" + stamp + "trace text\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(Logging, UnusableLogFolderRegistersNoSink)
{
    const std::string not_a_folder = m_data.write("data", "");
    set_data_dir(not_a_folder);
    EXPECT_THROW(setup_file_logging("x.log", 3), fs::filesystem_error);
    EXPECT_EQ(get_log_verbosity(), 2);
    flush_log_file();
}

TEST_F(Logging, MemoryTextFollowsTheThreshold)
{
    set_log_verbosity(2);
    EXPECT_EQ(process_memory_info_string(), "");
    const std::regex full(R"( WorkingSet: [\d,]+MB; PrivateBytes: [\d,]+MB; Pagefile\(peak\): [\d,]+MB\([\d,]+MB\))");
    EXPECT_TRUE(std::regex_match(process_memory_info_string(true), full)) << process_memory_info_string(true);
    set_log_verbosity(3);
    EXPECT_TRUE(std::regex_match(process_memory_info_string(), full));
}

TEST(FormatMegabytes, RoundsHalfUpAndGroupsThousands)
{
    const struct { std::uint64_t bytes; const char *text; } cases[] = {
        {0, "0MB"}, {499'999, "0MB"}, {500'000, "1MB"}, {1'499'999, "1MB"}, {1'500'000, "2MB"},
        {999'999'999, "1,000MB"}, {1'234'567'890, "1,235MB"}, {1'000'005'000'000, "1,000,005MB"},
        {1'000'000'000'000, "1,000,000MB"}, {UINT64_MAX, "18,446,744,073,710MB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format_megabytes(c.bytes), c.text) << c.bytes;
}

TEST(DebugOutputPath, PreparesTheFolderOnceAndExpandsTheName)
{
    test::TempFolder dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    testing::internal::CaptureStdout();
    const std::string first  = debug_output_path("layer_%d_%s.svg", 3, "top");
    const std::string second = debug_output_path("%s", std::string(3000, 'x').c_str());
    const std::string printed = testing::internal::GetCapturedStdout();
    fs::current_path(previous);

    EXPECT_EQ(first, "out/layer_3_top.svg");
    EXPECT_EQ(second, "out/" + std::string(2047, 'x'));
    EXPECT_TRUE(fs::is_directory(dir.path() / "out"));
    EXPECT_EQ(printed, "Debugging output files will be written to " + (dir.path() / "out/").string() + "\n");
}

} // namespace
} // namespace Zintra
