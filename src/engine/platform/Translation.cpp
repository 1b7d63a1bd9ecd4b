#include "platform/Translation.hpp"

#include <utility>

namespace Zintra {

namespace {
TranslateFn &translate_callback()
{
    static TranslateFn callback;
    return callback;
}
} // namespace

void set_translate_callback(TranslateFn callback) { translate_callback() = std::move(callback); }

std::string translate(const std::string &text)
{
    const TranslateFn &callback = translate_callback();
    return callback ? callback(text) : text;
}

} // namespace Zintra
