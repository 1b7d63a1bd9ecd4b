#include "platform/XmlText.hpp"

#include <string_view>

namespace Zintra {

namespace {

// Replaces each character that has an entry by its entity in one pass.
template<typename Entity>
std::string replace_characters(const std::string &text, Entity entity)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (const char *replacement = entity(c))
            out += replacement;
        else
            out += c;
    }
    return out;
}

} // namespace

std::string xml_escape(std::string text, bool is_marked)
{
    return replace_characters(text, [is_marked](char c) -> const char * {
        switch (c) {
        case '"': return "&quot;";
        case '\'': return "&apos;";
        case '&': return "&amp;";
        case '<': return is_marked ? nullptr : "&lt;";
        case '>': return is_marked ? nullptr : "&gt;";
        default: return nullptr;
        }
    });
}

std::string xml_escape_attribute(std::string text)
{
    return replace_characters(text, [](char c) -> const char * {
        switch (c) {
        case '"': return "&quot;";
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '\r': return "&#xD;";
        case '\n': return "&#xA;";
        case '\t': return "&#x9;";
        default: return nullptr;
        }
    });
}

std::string xml_decode_entities(std::string text)
{
    static constexpr struct { std::string_view entity; char character; } entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string out;
    out.reserve(text.size());
    const std::string_view in(text);
    for (std::size_t i = 0; i < in.size();) {
        bool decoded = false;
        if (in[i] == '&')
            for (const auto &e : entities)
                if (in.substr(i).starts_with(e.entity)) {
                    out += e.character;
                    i += e.entity.size();
                    decoded = true;
                    break;
                }
        if (!decoded)
            out += in[i++];
    }
    return out;
}

} // namespace Zintra
