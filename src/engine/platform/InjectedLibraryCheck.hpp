// Finds libraries that other software injects into the process and that the
// program is known not to run with.
#pragma once

#include <functional>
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

    // The warning about the found libraries, naming each of them.
    std::wstring warning_text() const;

    // Shows box(title, text) for a window program; without one (an empty box)
    // the warning goes to the log, so a command-line run never waits on it.
    // Nothing happens when nothing has been found.
    using WarningBox = std::function<void(const std::wstring &title, const std::wstring &text)>;
    void report(const WarningBox &box) const;

private:
    InjectedLibraryCheck() = default;

    std::vector<std::wstring> m_found;
};

} // namespace Zintra
