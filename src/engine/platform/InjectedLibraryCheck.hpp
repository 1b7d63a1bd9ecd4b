// Finds libraries that other software injects into the process and that the
// program is known not to run with.
#pragma once

#include <string>
#include <vector>

namespace Zintra {

class InjectedLibraryCheck
{
public:
    static InjectedLibraryCheck &instance();

    // Examines the files mapped into the process; true when any listed
    // library has been found, in this run or an earlier one.
    bool run();

    // Whether the path's file name is one of the listed names, exactly.
    static bool is_listed(const std::wstring &path);
    static bool is_listed(const std::string &path_utf8);

    // Each found path followed by a line break.
    std::wstring found_list_text() const;

private:
    InjectedLibraryCheck() = default;

    std::vector<std::wstring> m_found;
};

} // namespace Zintra
