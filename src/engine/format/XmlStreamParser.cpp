#include "format/XmlStreamParser.hpp"

#include <expat.h>

#include <climits>

namespace Zintra {

XmlStreamParser::XmlStreamParser()
{
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser)
        return;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, start_element, end_element);
    XML_SetCharacterDataHandler(m_parser, characters);
    XML_SetEntityDeclHandler(m_parser, entity_declaration);
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStreamParser::~XmlStreamParser()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

template<class Fn> void XmlStreamParser::guarded(Fn &&fn)
{
    if (m_stopped)
        return;
    try {
        fn();
    } catch (...) {
        m_exception = std::current_exception();
        stop();
    }
}

void XmlStreamParser::start_element(void *self, const char *name, const char **attributes)
{
    auto *parser = static_cast<XmlStreamParser *>(self);
    if (parser->m_start)
        parser->guarded([&] { parser->m_start(name, attributes); });
}

void XmlStreamParser::end_element(void *self, const char *name)
{
    auto *parser = static_cast<XmlStreamParser *>(self);
    if (parser->m_end)
        parser->guarded([&] { parser->m_end(name); });
}

void XmlStreamParser::characters(void *self, const char *text, int length)
{
    auto *parser = static_cast<XmlStreamParser *>(self);
    if (parser->m_characters)
        parser->guarded([&] { parser->m_characters(text, length); });
}

// Entities that reach outside the document, and parameter entities, are refused.
void XmlStreamParser::entity_declaration(void *self, const char *, int is_parameter, const char *, int, const char *,
                                         const char *system_id, const char *public_id, const char *)
{
    if (is_parameter || system_id || public_id)
        static_cast<XmlStreamParser *>(self)->stop();
}

void XmlStreamParser::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    XML_StopParser(m_parser, XML_FALSE);
}

bool XmlStreamParser::feed(const char *data, std::size_t size, bool is_final)
{
    if (!m_parser || m_stopped)
        return false;
    // Expat takes int lengths.
    do {
        const int  piece = int(size > std::size_t(INT_MAX) ? INT_MAX : size);
        const bool last  = is_final && std::size_t(piece) == size;
        const XML_Status status = XML_Parse(m_parser, data, piece, last ? XML_TRUE : XML_FALSE);
        if (m_exception) {
            std::exception_ptr exception = m_exception;
            m_exception = nullptr;
            std::rethrow_exception(exception);
        }
        if (status != XML_STATUS_OK || m_stopped)
            return false;
        data += piece;
        size -= std::size_t(piece);
    } while (size > 0);
    return true;
}

std::string XmlStreamParser::error_text() const
{
    if (!m_parser)
        return "no parser";
    const XML_LChar *text = XML_ErrorString(XML_GetErrorCode(m_parser));
    return text ? text : "";
}

long XmlStreamParser::current_line() const
{
    return m_parser ? long(XML_GetCurrentLineNumber(m_parser)) : 0;
}

} // namespace Zintra
