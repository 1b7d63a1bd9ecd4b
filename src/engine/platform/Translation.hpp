// The translation of user-facing messages through an installed callback.
#pragma once

#include <functional>
#include <string>

namespace Zintra {

using TranslateFn = std::function<std::string(const std::string &)>;

// An empty callback leaves texts untranslated.
void        set_translate_callback(TranslateFn callback);
std::string translate(const std::string &text);

} // namespace Zintra
