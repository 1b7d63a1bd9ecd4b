// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends. Tests that write files work only inside one.
#pragma once

#include <boost/filesystem.hpp>

#include <fstream>
#include <iterator>
#include <string>

namespace Zintra::test {

class TempFolder
{
public:
    TempFolder()
        : m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zintra-test-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        boost::system::error_code ec;
        boost::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder &)            = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const boost::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }

    // Writes the bytes to the named file (sub-folders created) and returns its path.
    std::string write(const std::string &name, const std::string &bytes) const
    {
        const boost::filesystem::path target = m_path / name;
        boost::filesystem::create_directories(target.parent_path());
        std::ofstream(target.string(), std::ios::binary) << bytes;
        return target.string();
    }

private:
    boost::filesystem::path m_path;
};

// The whole content of a file; empty when it cannot be read.
inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Zintra::test
