// Declarations of "local" and "global" variables and assignments to writable
// variables (output, global and local ones) in the macro language.
#include "config/ConfigOptionLists.hpp"
#include "config/MacroContext.hpp"
#include "config/MacroLimits.hpp"

#include <optional>

namespace Zintra::client {

namespace {

double numeric_of(const expr &value)
{
    if (!value.numeric())
        value.throw_error("Right side is not a numeric expression");
    return value.as_d();
}

int int_of(const expr &value)
{
    if (!value.numeric())
        value.throw_error("Right side is not a numeric expression");
    return value.kind() == expr::Kind::integer ? value.i() : checked_truncate(value.d(), value.range);
}

unsigned char bool_of(const expr &value)
{
    if (value.kind() != expr::Kind::boolean)
        value.throw_error("Right side is not a boolean expression");
    return value.b() ? 1 : 0;
}

std::string text_of(const expr &value) { return value.to_string(); }

template<class T, class Convert>
void set_elements(ConfigOption &list, const std::vector<expr> &values, std::optional<std::size_t> copies, Convert convert)
{
    // Every value converts before the list changes.
    std::vector<T> elements;
    if (copies)
        elements.assign(*copies, convert(values.front()));
    else {
        elements.reserve(values.size());
        for (const expr &value : values)
            elements.push_back(convert(value));
    }
    static_cast<ConfigOptionVector<T> &>(list).values = std::move(elements);
}

// Replaces the elements of a float, percent, int, string or bool list by the
// values converted to its element type, or by copies of the one value.
void replace_elements(ConfigOption &list, const SourceRange &variable, const std::vector<expr> &values,
                      std::optional<std::size_t> copies)
{
    switch (list.type()) {
    case coFloats:
    case coPercents: set_elements<double>(list, values, copies, numeric_of); break;
    case coInts: set_elements<int>(list, values, copies, int_of); break;
    case coStrings: set_elements<std::string>(list, values, copies, text_of); break;
    case coBools: set_elements<unsigned char>(list, values, copies, bool_of); break;
    default: throw_error("Unsupported output vector variable type", variable);
    }
}

// An empty list whose element type follows the kind of the value.
std::unique_ptr<ConfigOption> new_list_of_kind(expr::Kind kind)
{
    switch (kind) {
    case expr::Kind::boolean: return std::make_unique<ConfigOptionBools>();
    case expr::Kind::integer: return std::make_unique<ConfigOptionInts>();
    case expr::Kind::real: return std::make_unique<ConfigOptionFloats>();
    default: return std::make_unique<ConfigOptionStrings>();
    }
}

std::size_t list_bytes(const ConfigOptionVectorBase &list)
{
    if (list.type() != coStrings)
        return list.size() * sizeof(double);
    std::size_t bytes = 0;
    for (const std::string &element : static_cast<const ConfigOptionVector<std::string> &>(list).values)
        bytes += sizeof(std::string) + element.size();
    return bytes;
}

} // namespace

MyContext::NewOldVariable MyContext::declare_variable(bool global, const SourceRange &name)
{
    NewOldVariable variable;
    variable.range = name;
    if (skipping())
        return variable;
    variable.name.assign(name.begin, name.end);
    if (find_readonly(variable.name) != nullptr)
        throw_error("Symbol is already defined in read-only system dictionary", name);
    if (config_outputs != nullptr && config_outputs->find_option(variable.name) != nullptr)
        throw_error("Symbol is already defined as system output variable", name);
    DynamicConfig *globals = global_variables();
    if (global) {
        if (globals == nullptr)
            throw_error("Global variables are not available in this context", name);
        if (local_variables.find_option(variable.name) != nullptr)
            throw_error("Variable name already defined in local scope", name);
        variable.opt = globals->option(variable.name);
    } else {
        if (globals != nullptr && globals->find_option(variable.name) != nullptr)
            throw_error("Variable name already defined in global scope", name);
        variable.opt = local_variables.option(variable.name);
    }
    return variable;
}

void MyContext::store_new(bool global, const NewOldVariable &variable, std::unique_ptr<ConfigOption> option)
{
    (global ? *global_variables() : local_variables).set_key_value(variable.name, std::move(option));
}

void MyContext::new_scalar_variable(bool global, NewOldVariable &variable, const expr &value)
{
    if (skipping())
        return;
    if (variable.opt != nullptr) {
        if (variable.opt->is_vector())
            value.throw_error("Cannot assign a scalar value to a vector variable.");
        assign_scalar(*variable.opt, variable.range, value);
        return;
    }
    std::unique_ptr<ConfigOption> option;
    switch (value.kind()) {
    case expr::Kind::boolean: option = std::make_unique<ConfigOptionBool>(value.b()); break;
    case expr::Kind::integer: option = std::make_unique<ConfigOptionInt>(value.i()); break;
    case expr::Kind::real: option = std::make_unique<ConfigOptionFloat>(value.d()); break;
    default: option = std::make_unique<ConfigOptionString>(value.to_string()); break;
    }
    store_new(global, variable, std::move(option));
}

std::size_t MyContext::checked_count(const expr &count, const expr &value)
{
    if (count.kind() != expr::Kind::integer)
        count.throw_error("Expected number of elements to fill a vector with.");
    if (count.i() < 0)
        count.throw_error("Negative number of elements specified.");
    const auto elements = std::size_t(count.i());
    if (elements > max_list_length)
        count.throw_error("Too many elements for a vector variable.");
    const std::size_t element_bytes =
        value.kind() == expr::Kind::string ? sizeof(std::string) + value.s().size() : sizeof(double);
    charge(elements * element_bytes, count.range);
    return elements;
}

void MyContext::fill_vector(ConfigOption &list, const SourceRange &variable, const expr &count, const expr &value)
{
    const std::size_t elements = checked_count(count, value);
    replace_elements(list, variable, {value}, elements);
}

void MyContext::new_vector_variable_repeat(bool global, NewOldVariable &variable, const expr &count, const expr &value)
{
    if (skipping())
        return;
    if (variable.opt != nullptr) {
        if (!variable.opt->is_vector())
            value.throw_error("Cannot assign a vector value to a scalar variable.");
        fill_vector(*variable.opt, variable.range, count, value);
        return;
    }
    const std::size_t elements = checked_count(count, value);
    std::unique_ptr<ConfigOption> list = new_list_of_kind(value.kind());
    replace_elements(*list, variable.range, {value}, elements);
    store_new(global, variable, std::move(list));
}

void MyContext::new_vector_variable_list(bool global, NewOldVariable &variable, const std::vector<expr> &values)
{
    if (skipping())
        return;
    if (variable.opt != nullptr) {
        OptWithPos existing;
        existing.opt = existing.writable_opt = variable.opt;
        existing.range                       = variable.range;
        assign_list(existing, values);
        return;
    }
    if (values.empty())
        throw_error("Cannot create vector variable from an empty initializer list, because its type cannot be deduced.",
                    variable.range);
    bool has_string = false, has_bool = false, has_number = false, has_real = false;
    for (const expr &value : values) {
        has_string |= value.kind() == expr::Kind::string;
        has_bool |= value.kind() == expr::Kind::boolean;
        has_number |= value.numeric();
        has_real |= value.kind() == expr::Kind::real;
    }
    if (!has_string && has_bool && has_number)
        throw_error("Right side is not valid: Mixing numeric and boolean types.",
                    {values.front().range.begin, values.back().range.end});
    std::unique_ptr<ConfigOption> list = new_list_of_kind(has_string ? expr::Kind::string
                                                          : has_bool ? expr::Kind::boolean
                                                          : has_real ? expr::Kind::real
                                                                     : expr::Kind::integer);
    replace_elements(*list, variable.range, values, std::nullopt);
    store_new(global, variable, std::move(list));
}

void MyContext::assign(const OptWithPos &variable, const expr &value)
{
    if (skipping())
        return;
    if (!variable.writable())
        throw_error("Cannot modify a read-only variable", variable.range);
    if (variable.opt->is_vector())
        assign_element(variable, value);
    else
        assign_scalar(*variable.writable_opt, variable.range, value);
}

void MyContext::assign_scalar(ConfigOption &opt, const SourceRange &variable, const expr &value)
{
    switch (opt.type()) {
    case coFloat:
    case coPercent: static_cast<ConfigOptionFloat &>(opt).value = numeric_of(value); break;
    case coInt: static_cast<ConfigOptionInt &>(opt).value = int_of(value); break;
    case coString: static_cast<ConfigOptionString &>(opt).value = value.to_string(); break;
    case coBool: static_cast<ConfigOptionBool &>(opt).value = bool_of(value) != 0; break;
    default: throw_error("Unsupported output scalar variable type", variable);
    }
}

void MyContext::assign_element(const OptWithPos &variable, const expr &value)
{
    if (!variable.has_index())
        throw_error("Referencing an output vector variable when scalar is expected", variable.range);
    auto &list = static_cast<ConfigOptionVectorBase &>(*variable.writable_opt);
    if (list.empty())
        throw_error("Indexing an empty vector variable", variable.range);
    // Writing never grows a list.
    const auto index = std::size_t(variable.index);
    if (index >= list.size())
        throw_error("Index out of range", variable.range);
    switch (list.type()) {
    case coFloats:
    case coPercents: static_cast<ConfigOptionVector<double> &>(list).values[index] = numeric_of(value); break;
    case coInts: static_cast<ConfigOptionVector<int> &>(list).values[index] = int_of(value); break;
    case coStrings: static_cast<ConfigOptionVector<std::string> &>(list).values[index] = value.to_string(); break;
    case coBools: static_cast<ConfigOptionVector<unsigned char> &>(list).values[index] = bool_of(value); break;
    default: throw_error("Unsupported output vector variable type", variable.range);
    }
}

void MyContext::assign_repeat(const OptWithPos &variable, const expr &count, const expr &value)
{
    if (skipping())
        return;
    if (!variable.writable())
        throw_error("Cannot modify a read-only variable", variable.range);
    if (!variable.opt->is_vector())
        value.throw_error("Cannot assign a vector value to a scalar variable.");
    fill_vector(*variable.writable_opt, variable.range, count, value);
}

void MyContext::assign_list(const OptWithPos &variable, const std::vector<expr> &values)
{
    if (skipping())
        return;
    if (!variable.writable())
        throw_error("Cannot modify a read-only variable", variable.range);
    if (variable.opt->is_vector())
        replace_elements(*variable.writable_opt, variable.range, values, std::nullopt);
    else if (values.size() == 1)
        assign(variable, values.front());
    else
        throw_error("Cannot assign a vector value to a scalar variable.", variable.range);
}

void MyContext::copy_vector_variable(const OptWithPos &target, const OptWithPos &source)
{
    if (skipping())
        return;
    if (!target.writable())
        throw_error("Cannot modify a read-only variable", target.range);
    if (!source.opt->is_vector() || source.has_index())
        throw_error("Cannot assign scalar to a vector", target.range);
    const auto &from = static_cast<const ConfigOptionVectorBase &>(*source.opt);
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from.is_nil(i))
            throw_error("Some elements of the right hand side vector variable of optional values are undefined (nil)",
                        source.range);
    if (target.opt->type() != from.type()) {
        switch (target.opt->type()) {
        case coFloats: throw_error("Left hand side is a float vector, while the right hand side is not.", target.range);
        case coInts: throw_error("Left hand side is an int vector, while the right hand side is not.", target.range);
        case coStrings: throw_error("Left hand side is a string vector, while the right hand side is not.", target.range);
        case coBools: throw_error("Left hand side is a bool vector, while the right hand side is not.", target.range);
        default: throw_error("Left hand side / right hand side vectors are not compatible.", target.range);
        }
    }
    charge(list_bytes(from), source.range);
    target.writable_opt->set(source.opt);
}

} // namespace Zintra::client
