// A uniquely named temporary file inside a folder, removed when dropped.
// Without a folder there is no file: the path stays empty rather than
// landing in the working folder.
#pragma once

#include <boost/filesystem.hpp>

#include <string>

namespace Zintra {

class StagingFile
{
public:
    explicit StagingFile(const std::string &folder)
    {
        if (folder.empty())
            return;
        boost::system::error_code ec;
        boost::filesystem::create_directories(folder, ec);
        m_path = (boost::filesystem::path(folder) / boost::filesystem::unique_path("_temp_%%%%-%%%%-%%%%.config")).string();
    }
    ~StagingFile()
    {
        if (m_path.empty())
            return;
        boost::system::error_code ec;
        boost::filesystem::remove(m_path, ec);
    }
    StagingFile(const StagingFile &)            = delete;
    StagingFile &operator=(const StagingFile &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace Zintra
