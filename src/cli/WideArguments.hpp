// The library's own UTF-8 copy of the UTF-16 arguments it is called with.
#pragma once

#include <string>
#include <vector>

namespace Zintra {

// UTF-16 to UTF-8 skipping ill-formed input: a lone low surrogate, a high
// surrogate at the end, and a high surrogate together with the unit after it
// when that is no low surrogate, leave nothing behind.
std::string utf16_to_utf8_skipping(const char16_t *text);

class Utf8Arguments
{
public:
    Utf8Arguments(int argc, const char16_t *const argv[]);
    Utf8Arguments(const Utf8Arguments &)            = delete;
    Utf8Arguments &operator=(const Utf8Arguments &) = delete;

    int                count() const { return int(m_texts.size()); }
    // count() + 1 entries, the last one null; valid while this object lives.
    const char *const *vector() const { return m_pointers.data(); }

private:
    std::vector<std::string>  m_texts;
    std::vector<const char *> m_pointers;
};

} // namespace Zintra
