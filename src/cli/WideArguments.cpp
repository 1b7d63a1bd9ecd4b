#include "cli/WideArguments.hpp"

#include <boost/locale/encoding_utf.hpp>

namespace Zintra {

std::string utf16_to_utf8_skipping(const char16_t *text)
{
    return boost::locale::conv::utf_to_utf<char>(std::u16string(text), boost::locale::conv::skip);
}

Utf8Arguments::Utf8Arguments(int argc, const char16_t *const argv[])
{
    for (int i = 0; i < argc; ++i)
        m_texts.push_back(utf16_to_utf8_skipping(argv[i]));
    // The texts are complete, so their buffers no longer move.
    for (const std::string &text : m_texts)
        m_pointers.push_back(text.c_str());
    m_pointers.push_back(nullptr);
}

} // namespace Zintra
