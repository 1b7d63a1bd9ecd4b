#include "platform/InjectedLibraryCheck.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/convert.hpp>

#include <algorithm>
#include <array>
#include <fstream>

namespace Zintra {

namespace {

const std::array<std::wstring, 4> listed_names = {L"NahimicOSD.dll", L"SS2OSD.dll", L"amhook.dll", L"AMHook.dll"};

// The path column of a /proc/self/maps line: everything after the fifth
// field (address, permissions, offset, device, inode); empty for anonymous maps.
std::string mapped_path(const std::string &line)
{
    std::size_t pos = 0;
    for (int field = 0; field < 5; ++field) {
        pos = line.find_first_not_of(' ', pos);
        pos = pos == std::string::npos ? pos : line.find(' ', pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = line.find_first_not_of(' ', pos);
    return pos == std::string::npos || line[pos] != '/' ? std::string() : line.substr(pos);
}

} // namespace

InjectedLibraryCheck &InjectedLibraryCheck::instance()
{
    static InjectedLibraryCheck check;
    return check;
}

bool InjectedLibraryCheck::run()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::string path = mapped_path(line);
        if (path.empty() || !is_listed(path))
            continue;
        const std::wstring wide = boost::nowide::widen(path);
        if (std::find(m_found.begin(), m_found.end(), wide) == m_found.end())
            m_found.push_back(wide);
    }
    return !m_found.empty();
}

bool InjectedLibraryCheck::is_listed(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return std::find(listed_names.begin(), listed_names.end(), name) != listed_names.end();
}

bool InjectedLibraryCheck::is_listed(const std::string &path_utf8)
{
    return is_listed(boost::nowide::widen(path_utf8));
}

std::wstring InjectedLibraryCheck::found_list_text() const
{
    std::wstring text;
    for (const std::wstring &path : m_found)
        text += path + L"\n";
    return text;
}


std::wstring InjectedLibraryCheck::warning_text() const
{
    return L"Following DLLs have been injected into the KivoSlicer process:\n\n" + found_list_text() +
           L"\n\nKivoSlicer is known to not run correctly with these DLLs injected. We suggest stopping or uninstalling "
           L"these services if you experience crashes or unexpected behaviour while using KivoSlicer.\n"
           L"For example, ASUS Sonic Studio injects a Nahimic driver, which makes KivoSlicer to crash on a secondary monitor";
}

void InjectedLibraryCheck::report(const WarningBox &box) const
{
    if (m_found.empty())
        return;
    if (box)
        box(L"Warning", warning_text());
    else
        BOOST_LOG_TRIVIAL(warning) << boost::nowide::narrow(warning_text());
}

} // namespace Zintra
