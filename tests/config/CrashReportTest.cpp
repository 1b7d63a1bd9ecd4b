#include "config/CrashReport.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zintra;
namespace fs = std::filesystem;

namespace {

// A temporary folder that receives the reports of a forked child.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zintra_crash_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs body in a forked child without core dumps; returns the wait status.
    int in_child(const std::function<void()> &body)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::vector<fs::path> logs() const
    {
        std::vector<fs::path> out;
        if (fs::exists(folder / "log"))
            for (const auto &entry : fs::directory_iterator(folder / "log"))
                out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::string read(const fs::path &path)
    {
        std::ifstream     in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path folder;
};

TEST_F(CrashReportTest, ReportLayout)
{
    const std::string dir = folder.string();
    in_child([&] {
        CBaseException::set_log_folder(dir);
        CrashRecord record;
        record.code    = 0xC0000005;
        record.address = 0x123456789AULL;
        crash_report_filter(record);
        record.code        = 0xC0000094;
        record.param_count = 2;
        record.params[0]   = 1;
        record.params[1]   = 0xFFFFFFFF12ULL;
        crash_report_filter(record);
    });
    const auto files = logs();
    ASSERT_EQ(files.size(), 2u);
    const std::string first = files[0].filename().string();
    EXPECT_EQ(first.rfind("crash_", 0), 0u);
    EXPECT_TRUE(first.ends_with("_0.log")) << first;
    EXPECT_TRUE(files[1].filename().string().ends_with("_1.log"));

    const std::string report = read(files[0]);
    EXPECT_EQ(report.rfind("Exceptions:\r\nException Code :c0000005 ACCESS_VIOLATION\r\n"
                           "Exception Flag :0x0 NumberParameters :0 \nContext :(nil) \n"
                           "ContextFlag : 0x0, EFlags: 0x0 \nFault address:  0x123456789A Unknown\r\n\r\nShow CallStack:\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("\nLogical Address:\n"), std::string::npos);
    EXPECT_NE(report.find("[Unknown file][-1]\n"), std::string::npos);
    EXPECT_EQ(report.find("Param 0"), std::string::npos);

    const std::string second = read(files[1]);
    EXPECT_NE(second.find("Exception Code :c0000094 INT_DIVIDE_BY_ZERO\r\n"), std::string::npos);
    EXPECT_NE(second.find("Param 0 :0x1 \nParam 1 :0xffffffff12 \n"), std::string::npos);
}

TEST_F(CrashReportTest, InformationalCodesAndMissingFolderWriteNothing)
{
    const std::string dir = folder.string();
    in_child([&] {
        CBaseException::set_log_folder(dir);
        CrashRecord record;
        record.code = 0x40010006;
        crash_report_filter(record);
        record.code = 0xE0434352;
        crash_report_filter(record);
        CBaseException::set_log_folder("");
        record.code = 0xC0000005;
        crash_report_filter(record);
    });
    EXPECT_FALSE(fs::exists(folder / "log"));
}

TEST_F(CrashReportTest, RealFaultIsReportedAndStillEndsTheProcess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer takes over the fault signal itself";
#endif
    const std::string dir    = folder.string();
    const int         status = in_child([&] {
        install_crash_handler();
        CBaseException::set_log_folder(dir);
        volatile int *null = nullptr;
        *null = 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto files = logs();
    ASSERT_EQ(files.size(), 1u);
    const std::string report = read(files[0]);
    EXPECT_NE(report.find("Exception Code :c0000005 ACCESS_VIOLATION\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("NumberParameters :2 \nParam 0 :0x1 \nParam 1 :0x0 \n"), std::string::npos) << report;
    EXPECT_NE(report.find("test_config\r\n"), std::string::npos) << report;
}

TEST_F(CrashReportTest, UnhandledExceptionIsReported)
{
    const std::string dir    = folder.string();
    const int         status = in_child([&] {
        install_crash_handler();
        CBaseException::set_log_folder(dir);
        close(STDERR_FILENO);
        std::thread worker([] { throw std::runtime_error("nobody catches this"); });
        worker.join();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const auto files = logs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(read(files[0]).find("Exception Code :e06d7363 \r\nException Flag :0x1 "), std::string::npos);
}

} // namespace
