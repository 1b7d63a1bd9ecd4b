// The bracket forms of older templates, written in literal text: [name],
// [name_N] and [name[index_name]]. They read only read-only variables and
// write the configuration's own text form of the value.
#include "config/ConfigOptionLists.hpp"
#include "config/MacroContext.hpp"

#include <algorithm>
#include <limits>

namespace Zintra::client {

namespace {

// The index after the last underscore of [name_N]: empty reads as 0; a number
// too large for any list stands for "past the end".
std::size_t legacy_index(const SourceRange &digits)
{
    if (!std::all_of(digits.begin, digits.end, [](char c) { return c >= '0' && c <= '9'; }))
        throw_error("Invalid vector index", digits);
    std::size_t index = 0;
    for (Iterator it = digits.begin; it != digits.end; ++it) {
        if (index > (std::numeric_limits<std::size_t>::max() - 9) / 10)
            return std::numeric_limits<std::size_t>::max();
        index = index * 10 + std::size_t(*it - '0');
    }
    return index;
}

// The text of a scalar, or of a list element (the first one past the end).
std::string legacy_text(const ConfigOption &opt, std::size_t index, const SourceRange &name)
{
    if (!opt.is_vector()) {
        if (opt.is_nil())
            throw_error("Trying to reference an undefined (nil) optional variable", name);
        return opt.serialize();
    }
    const auto &list = static_cast<const ConfigOptionVectorBase &>(opt);
    if (list.empty())
        throw_error("Indexing an empty vector variable", name);
    if (index >= list.size())
        index = 0;
    if (list.is_nil(index))
        throw_error("Trying to reference an undefined (nil) element of vector of optional values", name);
    return list.values_as_strings()[index];
}

} // namespace

void MyContext::expand_legacy(const SourceRange &name, std::string &output)
{
    if (skipping())
        return;
    const std::string   key(name.begin, name.end);
    const ConfigOption *opt   = find_readonly(key);
    std::size_t         index = current_extruder_id;
    if (opt == nullptr) {
        const std::size_t underscore = key.rfind('_');
        if (underscore == std::string::npos || (opt = find_readonly(key.substr(0, underscore))) == nullptr)
            throw_error("Variable does not exist", name);
        if (!opt->is_vector())
            throw_error("Trying to index a scalar variable", name);
        index = legacy_index({name.begin + underscore + 1, name.end});
    }
    const std::string text = legacy_text(*opt, index, name);
    charge(text.size(), name);
    output += text;
}

void MyContext::expand_legacy_indexed(const SourceRange &list_name, const SourceRange &index_name, std::string &output)
{
    if (skipping())
        return;
    std::string         key(list_name.begin, list_name.end);
    const ConfigOption *list = find_readonly(key);
    if (list == nullptr && key.ends_with('_')) {
        key.pop_back();
        list = find_readonly(key);
    }
    if (list == nullptr)
        throw_error("Variable does not exist", list_name);
    if (!list->is_vector())
        throw_error("Trying to index a scalar variable", list_name);
    if (static_cast<const ConfigOptionVectorBase &>(*list).empty())
        throw_error("Indexing an empty vector variable", list_name);

    const ConfigOption *index = find_readonly(std::string(index_name.begin, index_name.end));
    if (index == nullptr)
        throw_error("Variable does not exist", index_name);
    if (index->type() != coInt)
        throw_error("Indexing variable has to be integer", index_name);
    if (index->getInt() < 0)
        throw_error("Negative vector index", index_name);
    const std::string text = legacy_text(*list, std::size_t(index->getInt()), list_name);
    charge(text.size(), list_name);
    output += text;
}

} // namespace Zintra::client
