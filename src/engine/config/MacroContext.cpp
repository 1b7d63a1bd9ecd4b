// Variable lookup and reading, branches, the random generator and the
// error report of one run of the macro language.
#include "config/MacroContext.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigText.hpp"
#include "config/MacroExtrusionWidth.hpp"
#include "config/MacroLimits.hpp"
#include "config/MacroParseError.hpp"
#include "config/PrintOptionDefs.hpp"

namespace Zintra::client {

namespace {

std::string text_of(const SourceRange &range) { return std::string(range.begin, range.end); }

bool ends_with_extrusion_width(const std::string &key) { return key.ends_with("extrusion_width"); }

// Chains of "ratio_over" references are short; a longer one is a cycle.
constexpr int max_ratio_over_steps = 32;

} // namespace

const ConfigOption *MyContext::find_readonly(const std::string &key) const
{
    if (config_override != nullptr)
        if (const ConfigOption *opt = config_override->find_option(key))
            return opt;
    if (const ConfigOption *opt = config->find_option(key))
        return opt;
    return external_config == nullptr ? nullptr : external_config->find_option(key);
}

DynamicConfig *MyContext::global_variables() const
{
    return persistent_state == nullptr ? nullptr : persistent_state->global_config.get();
}

OptWithPos MyContext::find_variable(const SourceRange &name)
{
    if (skipping()) {
        OptWithPos variable;
        variable.range = name;
        return variable;
    }
    const std::string_view text(name.begin, std::size_t(name.end - name.begin));
    for (const ResolvedName &resolved : m_resolved)
        if (resolved.name.size() == text.size() && resolved.name.back() == text.back() && resolved.name == text) {
            OptWithPos variable;
            variable.opt          = resolved.opt;
            variable.writable_opt = resolved.writable_opt;
            variable.range        = name;
            return variable;
        }
    OptWithPos variable = resolve(name);
    m_resolved.push_back({text, variable.opt, variable.writable_opt});
    return variable;
}

OptWithPos MyContext::resolve(const SourceRange &name)
{
    OptWithPos variable;
    variable.range        = name;
    const std::string key = text_of(name);
    if ((variable.opt = find_readonly(key)) != nullptr)
        return variable;
    DynamicConfig *writable_scopes[] = {config_outputs, global_variables(), &local_variables};
    for (DynamicConfig *scope : writable_scopes)
        if (scope != nullptr && (variable.writable_opt = scope->option(key)) != nullptr) {
            variable.opt = variable.writable_opt;
            return variable;
        }
    throw_error("Not a variable name", name);
}

void MyContext::check_index_kind(const expr &index)
{
    if (!index.empty() && index.kind() != expr::Kind::integer)
        index.throw_error("Non-integer index is not allowed to address a vector variable.");
}

void MyContext::set_index(OptWithPos &variable, const expr &index) const
{
    if (skipping() || index.empty())
        return;
    check_index_kind(index);
    if (!variable.opt->is_vector())
        throw_error("Cannot index a scalar variable", variable.range);
    if (index.i() < 0)
        throw_error("Referencing a vector variable with a negative index", variable.range);
    variable.index = index.i();
}

expr MyContext::read_variable(const OptWithPos &variable)
{
    if (skipping())
        return expr(variable.range);
    expr value = variable.opt->is_vector() ? element_value(variable) : scalar_value(variable);
    value.range = variable.range;
    if (value.kind() == expr::Kind::string)
        charge(value.s().size(), variable.range);
    return value;
}

expr MyContext::scalar_value(const OptWithPos &variable) const
{
    const ConfigOption &opt = *variable.opt;
    if (opt.is_nil())
        throw_error("Trying to reference an undefined (nil) optional variable", variable.range);
    switch (opt.type()) {
    case coFloat:
    case coPercent: return expr(static_cast<const ConfigOptionFloat &>(opt).value, variable.range);
    case coInt: return expr(std::int32_t(opt.getInt()), variable.range);
    case coString: return expr(static_cast<const ConfigOptionString &>(opt).value, variable.range);
    case coBool: return expr(opt.getBool(), variable.range);
    case coPoint:
    case coEnum: return expr(opt.serialize(), variable.range);
    case coFloatOrPercent: return expr(float_or_percent_value(variable), variable.range);
    default: throw_error("Unsupported scalar variable type", variable.range);
    }
}

double MyContext::extrusion_width(const std::string &key, const ConfigOption *option) const
{
    const auto *width = option != nullptr && option->type() == coFloatOrPercent
                            ? static_cast<const ConfigOptionFloatOrPercent *>(option)
                            : nullptr;
    return macro_extrusion_width(key, width, *this, unsigned(current_extruder_id));
}

double MyContext::float_or_percent_value(const OptWithPos &variable) const
{
    const std::string key = text_of(variable.range);
    if (ends_with_extrusion_width(key))
        return extrusion_width(key, nullptr);
    const auto &opt = static_cast<const ConfigOptionFloatOrPercent &>(*variable.opt);
    if (!opt.percent)
        return opt.value;

    // A percentage of the option its definition names, resolved down the chain.
    double                 value      = opt.value * 0.01;
    const ConfigOptionDef *definition = print_option_defs().find(key);
    for (int step = 0; step < max_ratio_over_steps; ++step) {
        const ConfigOption *base = definition == nullptr || definition->ratio_over.empty()
                                       ? nullptr
                                       : find_readonly(definition->ratio_over);
        if (base == nullptr)
            break;
        if (ends_with_extrusion_width(definition->ratio_over))
            return value * extrusion_width(definition->ratio_over, base);
        if (base->type() == coFloat)
            return value * base->getFloat();
        if (base->type() == coFloatOrPercent) {
            const auto &ratio = static_cast<const ConfigOptionFloatOrPercent &>(*base);
            value *= ratio.value;
            if (!ratio.percent)
                return value;
            value *= 0.01;
        }
        definition = print_option_defs().find(definition->ratio_over);
    }
    throw_error("FloatOrPercent variable failed to resolve the \"ratio_over\" dependencies", variable.range);
}

expr MyContext::element_value(const OptWithPos &variable)
{
    if (!variable.has_index())
        throw_error("Referencing a vector variable when scalar is expected", variable.range);
    const auto &list = static_cast<const ConfigOptionVectorBase &>(*variable.opt);
    if (list.empty())
        throw_error("Indexing an empty vector variable", variable.range);
    // Past the end reads the first element, as per-extruder lookups do.
    const std::size_t index = std::size_t(variable.index) < list.size() ? std::size_t(variable.index) : 0;
    if (list.is_nil(index))
        throw_error("Trying to reference an undefined (nil) element of vector of optional values", variable.range);
    switch (list.type()) {
    case coFloats:
    case coPercents: return expr(static_cast<const ConfigOptionVector<double> &>(list).values[index], variable.range);
    case coInts:
    case coEnums:
        return expr(std::int32_t(static_cast<const ConfigOptionVector<int> &>(list).values[index]), variable.range);
    case coStrings: return expr(static_cast<const ConfigOptionVector<std::string> &>(list).values[index], variable.range);
    case coBools:
        return expr(static_cast<const ConfigOptionVector<unsigned char> &>(list).values[index] != 0, variable.range);
    case coPoints: {
        const Vec2d &point = static_cast<const ConfigOptionVector<Vec2d> &>(list).values[index];
        return expr("[" + float_to_string_decimal_point(point.x()) + ", " + float_to_string_decimal_point(point.y()) + "]",
                    variable.range);
    }
    default: throw_error("Unsupported vector variable type", variable.range);
    }
}

bool MyContext::is_vector_reference(const OptWithPos &variable)
{
    return variable.opt != nullptr && !variable.has_index() && variable.opt->is_vector();
}

void MyContext::enter_branch(bool condition)
{
    if (skipping() || !condition)
        ++skip_depth;
}

void MyContext::leave_text_branch(bool condition, bool &not_yet_taken, std::string &text, std::string &output)
{
    if (skipping())
        --skip_depth;
    else if (condition && not_yet_taken) {
        output        = std::move(text);
        not_yet_taken = false;
    }
}

void MyContext::leave_value_branch(bool condition, expr &value, expr &result)
{
    if (skipping())
        --skip_depth;
    else if (condition)
        result = std::move(value);
}

std::mt19937 &MyContext::random_generator(const SourceRange &arguments) const
{
    if (persistent_state == nullptr)
        throw_error("Random number generator not available in this context.", arguments);
    return persistent_state->rng;
}

void MyContext::charge(std::size_t bytes, const SourceRange &range)
{
    m_bytes_charged += bytes;
    if (m_bytes_charged > max_bytes_per_run)
        throw_error("The template exceeds the memory limit of one run", range);
}

void MyContext::report_parse_error(const std::string &tag, Iterator first, Iterator last, Iterator position)
{
    const bool inside = position != nullptr && position >= first && position <= last;
    report_macro_parse_error(std::string_view(first, std::size_t(last - first)),
                             std::size_t((inside ? position : last) - first), tag, error_message);
}

} // namespace Zintra::client
