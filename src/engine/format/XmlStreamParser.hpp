// A streaming XML parser over Expat for the documents inside model archives:
// no namespace processing (prefixed names arrive whole, "m:color"), and no
// external or parameter entities. Handlers may throw: the exception stops the
// parser and is thrown again from feed(), never through Expat's C frames.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>

struct XML_ParserStruct;

namespace Zintra {

class XmlStreamParser
{
public:
    // Attributes arrive as Expat lists them: name, value, name, value, ..., null.
    using StartElementFn = std::function<void(const char *name, const char **attributes)>;
    using EndElementFn   = std::function<void(const char *name)>;
    using CharactersFn   = std::function<void(const char *text, int length)>;

    XmlStreamParser();
    ~XmlStreamParser();
    XmlStreamParser(const XmlStreamParser &)            = delete;
    XmlStreamParser &operator=(const XmlStreamParser &) = delete;

    // False when Expat could not make a parser.
    bool is_valid() const { return m_parser != nullptr; }

    void on_start_element(StartElementFn fn) { m_start = std::move(fn); }
    void on_end_element(EndElementFn fn) { m_end = std::move(fn); }
    void on_characters(CharactersFn fn) { m_characters = std::move(fn); }

    // Parses the next piece; false on a syntax error, a refused entity or after
    // stop(). An exception of a handler is thrown again from here.
    bool feed(const char *data, std::size_t size, bool is_final);
    // Called from a handler: no further callbacks; feed() then returns false.
    void stop();

    bool        stopped() const { return m_stopped; }
    // Expat's text for the current error code.
    std::string error_text() const;
    long        current_line() const;

private:
    static void start_element(void *self, const char *name, const char **attributes);
    static void end_element(void *self, const char *name);
    static void characters(void *self, const char *text, int length);
    static void entity_declaration(void *self, const char *name, int is_parameter, const char *value, int value_length,
                                   const char *base, const char *system_id, const char *public_id, const char *notation);
    // Runs a handler; an exception is kept and the parser stopped.
    template<class Fn> void guarded(Fn &&fn);

    ::XML_ParserStruct *m_parser = nullptr;
    StartElementFn           m_start;
    EndElementFn             m_end;
    CharactersFn             m_characters;
    std::exception_ptr       m_exception;
    bool                     m_stopped = false;
};

} // namespace Zintra
