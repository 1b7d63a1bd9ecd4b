// Escaping text for XML and decoding the entities the program writes.
#pragma once

#include <string>

namespace Zintra {

// Replaces the double quote, apostrophe, ampersand, "<" and ">" by their
// entities; marked-up text keeps its "<" and ">".
std::string xml_escape(std::string text, bool is_marked = false);

// For a value between double quotes: the double quote, ampersand, "<",
// carriage return, line feed and tab become entities; "'" and ">" stay.
std::string xml_escape_attribute(std::string text);

// One pass decoding "&lt;", "&gt;" and "&amp;"; every other "&" stays as it is.
std::string xml_decode_entities(std::string text);

} // namespace Zintra
