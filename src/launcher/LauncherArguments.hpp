// The argument vector the launcher hands to the slicer library: every argument
// (the program path first, the launcher's own switches included) in UTF-16,
// each in its own buffer, followed by a null pointer; and the renderer choice
// those switches make.
#pragma once

#include <string>
#include <vector>

namespace Zintra {

class LauncherArguments
{
public:
    LauncherArguments(int argc, const char *const argv[]);
    LauncherArguments(const LauncherArguments &)            = delete;
    LauncherArguments &operator=(const LauncherArguments &) = delete;

    int                    count() const { return int(m_texts.size()); }
    // count() + 1 entries, the last one null; valid while this object lives.
    const char16_t *const *vector() const { return m_pointers.data(); }

    // Set by "--sw-renderer", cleared by "--no-sw-renderer"; the last one wins.
    bool force_software_renderer() const { return m_force_software_renderer; }

private:
    std::vector<std::u16string>  m_texts;
    std::vector<const char16_t *> m_pointers;
    bool                          m_force_software_renderer = false;
};

} // namespace Zintra
