#include "launcher/LauncherArguments.hpp"

#include "launcher/Utf8ToUtf16.hpp"

#include <cstring>

namespace Zintra {

LauncherArguments::LauncherArguments(int argc, const char *const argv[])
{
    for (int i = 0; i < argc; ++i) {
        m_texts.push_back(utf8_to_utf16_replacing(argv[i]));
        // Only whole arguments written exactly so are switches; they are passed on too.
        if (i == 0)
            continue;
        if (std::strcmp(argv[i], "--sw-renderer") == 0)
            m_force_software_renderer = true;
        else if (std::strcmp(argv[i], "--no-sw-renderer") == 0)
            m_force_software_renderer = false;
    }
    // The texts are complete, so their buffers no longer move.
    for (const std::u16string &text : m_texts)
        m_pointers.push_back(text.c_str());
    m_pointers.push_back(nullptr);
}

} // namespace Zintra
