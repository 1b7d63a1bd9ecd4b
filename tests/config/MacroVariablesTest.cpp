// Variables of templates: lookup order, legacy bracket forms, declarations,
// assignments to output variables, global variables, widths and random draws.
#include "MacroTestSupport.hpp"
#include "config/MacroExtrusionWidth.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace Zintra {
namespace {

std::string error_message(const std::string &templ, const DynamicConfig &variables = macro_test_variables(),
                          DynamicConfig *outputs = nullptr, PlaceholderParser::PersistentState *state = nullptr)
{
    const std::string result = expand(templ, variables, outputs, state);
    if (!result.starts_with("error: "))
        return "<no error: " + result + ">";
    const std::size_t colon = result.find(": ", 7), end = result.find('\n');
    return result.substr(colon + 2, end - colon - 2);
}

TEST(MacroVariables, LegacyForms)
{
    const DynamicConfig variables = macro_test_variables();
    EXPECT_EQ(expand("[nozzle_diameter] [nozzle_diameter_0] [nozzle_diameter_5] [nozzle_diameter_]", variables, nullptr,
                     nullptr, 1),
              "0.6 0.4 0.4 0.4");
    EXPECT_EQ(expand("[count][material][ types [ count ] ][temperatures_1]", variables), "3PLAPLA210");
    EXPECT_EQ(expand("[temperatures_99999999999999999999999]", variables), "200");
    EXPECT_EQ(expand("[nozzle_diameter_x]", variables),
              one_line_error("[nozzle_diameter_x]", 17, ": Invalid vector index"));
    const std::pair<const char *, const char *> failures[] = {
        {"[unknown]", "Variable does not exist"},
        {"[count_1]", "Trying to index a scalar variable"},
        {"[nothing_0]", "Indexing an empty vector variable"},
        {"[optional_0]", "Trying to reference an undefined (nil) element of vector of optional values"},
        {"[types[material]]", "Indexing variable has to be integer"},
        {"[types[unknown]]", "Variable does not exist"},
        {"[count[count]]", "Trying to index a scalar variable"},
        {"{local i = 1}[types[i]]", "Variable does not exist"},
    };
    for (const auto &[templ, message] : failures)
        EXPECT_EQ(error_message(templ), message) << templ;
    DynamicConfig negative = macro_test_variables();
    negative.set_key_value("minus", std::make_unique<ConfigOptionInt>(-1));
    EXPECT_EQ(error_message("[types[minus]]", negative), "Negative vector index");
}

TEST(MacroVariables, ReadingValues)
{
    const std::pair<const char *, const char *> failures[] = {
        {"{nozzle_diameter}", "Referencing a vector variable when scalar is expected"},
        {"{nothing[0]}", "Indexing an empty vector variable"},
        {"{optional[0]}", "Trying to reference an undefined (nil) element of vector of optional values"},
        {"{count[0]}", "Cannot index a scalar variable"},
        {"{temperatures[-1]}", "Referencing a vector variable with a negative index"},
        {"{unknown}", "Not a variable name"},
        {"{local c = temperatures}", "Referencing a vector variable when scalar is expected"},
    };
    for (const auto &[templ, message] : failures)
        EXPECT_EQ(error_message(templ), message) << templ;
    EXPECT_EQ(expand("{optional[1]}", macro_test_variables()), "5");
}

TEST(MacroVariables, PercentOfRatioOver)
{
    DynamicConfig variables;
    variables.set_key_value("sparse_infill_acceleration", std::make_unique<ConfigOptionFloatOrPercent>(50., true));
    EXPECT_EQ(error_message("{sparse_infill_acceleration}", variables),
              "FloatOrPercent variable failed to resolve the \"ratio_over\" dependencies");
    variables.set_key_value("default_acceleration", std::make_unique<ConfigOptionFloat>(1000.));
    EXPECT_EQ(expand("{sparse_infill_acceleration}", variables), "500");
    // No definition to resolve a percentage through.
    variables.set_key_value("my_share", std::make_unique<ConfigOptionFloatOrPercent>(50., true));
    EXPECT_EQ(error_message("{my_share}", variables),
              "FloatOrPercent variable failed to resolve the \"ratio_over\" dependencies");
}

double fake_width(const std::string &key, const ConfigOptionFloatOrPercent *option, const ConfigOptionResolver &resolver,
                  unsigned int extruder)
{
    if (key == "failing_extrusion_width")
        throw RuntimeError("Failed to calculate line width of " + key);
    const auto *nozzles = static_cast<const ConfigOptionFloats *>(resolver.find_option("nozzle_diameter"));
    return (option == nullptr ? 1000. : 0.) + nozzles->get_at(extruder) * 2.;
}

TEST(MacroVariables, ExtrusionWidthsComeFromTheFlowModel)
{
    // Only variables a caller sets end in "extrusion_width"; no print option does.
    DynamicConfig variables = macro_test_variables();
    variables.set_key_value("brim_extrusion_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    variables.set_key_value("failing_extrusion_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    EXPECT_THROW(expand("{brim_extrusion_width}", variables), RuntimeError);

    set_macro_extrusion_width_function(fake_width);
    EXPECT_EQ(expand("{brim_extrusion_width}", variables, nullptr, nullptr, 1), "1001.2");
    // The flow model's error is not a template error.
    EXPECT_THROW(
        try { expand("{failing_extrusion_width}", variables); } catch (const PlaceholderParserError &) {},
        RuntimeError);
    set_macro_extrusion_width_function(nullptr);
}

TEST(MacroVariables, Declarations)
{
    PlaceholderParser::PersistentState state;
    state.global_config = std::make_unique<DynamicConfig>();
    const DynamicConfig variables = macro_test_variables();
    DynamicConfig outputs;
    outputs.set_key_value("position", std::make_unique<ConfigOptionFloats>(std::vector<double>{1., 2., 3.}));
    const std::pair<const char *, const char *> failures[] = {
        {"{local count = 1}", "Symbol is already defined in read-only system dictionary"},
        {"{local position = 1}", "Symbol is already defined as system output variable"},
        {"{local x = 1}{global x = 2}", "Variable name already defined in local scope"},
        {"{global g = 1}{local g = 2}", "Variable name already defined in global scope"},
        {"{local v = (1, true)}", "Right side is not valid: Mixing numeric and boolean types."},
        {"{local v = ()}", "Cannot create vector variable from an empty initializer list, because its type cannot be deduced."},
        {"{local v = repeat(-1, 0)}", "Negative number of elements specified."},
        {"{local v = repeat(2.0, 0)}", "Expected number of elements to fill a vector with."},
        {"{local v = (1)}{local v = 2}", "Cannot assign a scalar value to a vector variable."},
        {"{local s = 1}{local s = repeat(2, 1)}", "Cannot assign a vector value to a scalar variable."},
        {"{local b = true}{b = 1}", "Right side is not a boolean expression"},
        {"{local f = 1.5}{f = \"x\"}", "Right side is not a numeric expression"},
        {"{count = 1}", "Cannot modify a read-only variable"},
        {"{temperatures = repeat(2, 1)}", "Cannot modify a read-only variable"},
    };
    for (const auto &[templ, message] : failures) {
        state.global_config->erase("g");
        EXPECT_EQ(error_message(templ, variables, &outputs, &state), message) << templ;
    }
    EXPECT_EQ(error_message("{global g = 1}", variables), "Global variables are not available in this context");
    EXPECT_EQ(expand("{global h = 1; global h = 2; h}", variables, nullptr, &state), "2");
}

TEST(MacroVariables, OutputVariables)
{
    const DynamicConfig variables = macro_test_variables();
    DynamicConfig outputs;
    auto *position = new ConfigOptionFloats(std::vector<double>{1., 2., 3.});
    outputs.set_key_value("position", std::unique_ptr<ConfigOption>(position));
    outputs.set_key_value("tool", std::make_unique<ConfigOptionInt>(0));
    outputs.set_key_value("names", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"a"}));
    outputs.set_key_value("marks", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{{0., 0.}}));

    EXPECT_EQ(expand("{position[2] = position[2] + 0.5}{tool = 2.9}{names = (1, \"b\", true)}", variables, &outputs), "");
    EXPECT_EQ(position->values, (std::vector<double>{1., 2., 3.5}));
    EXPECT_EQ(outputs.option("tool")->getInt(), 2);
    EXPECT_EQ(expand("{names[0]}{names[1]}{names[2]}", variables, &outputs), "1btrue");

    const std::pair<const char *, const char *> failures[] = {
        {"{position[3] = 1}", "Index out of range"},
        {"{position = 5}", "Referencing an output vector variable when scalar is expected"},
        {"{position = (1, \"a\")}", "Right side is not a numeric expression"},
        {"{position = types}", "Left hand side is a float vector, while the right hand side is not."},
        {"{position = nozzle_diameter[0]}", "Cannot assign scalar to a vector"},
        {"{position = optional}", "Some elements of the right hand side vector variable of optional values are undefined (nil)"},
        {"{tool = (1, 2)}", "Cannot assign a vector value to a scalar variable."},
        {"{tool = 1e300}", "Number is out of the range of 32-bit integers."},
        {"{marks = repeat(1, 1)}", "Unsupported output vector variable type"},
        {"{marks[0] = 1}", "Unsupported output vector variable type"},
    };
    for (const auto &[templ, message] : failures)
        EXPECT_EQ(error_message(templ, variables, &outputs), message) << templ;
    // A failing assignment leaves the list as it was.
    EXPECT_EQ(position->values, (std::vector<double>{1., 2., 3.5}));
    EXPECT_EQ(expand("{position = nozzle_diameter}{size(position)}", variables, &outputs), "2");
}

TEST(MacroVariables, GlobalsPersistAcrossRunsSharingAState)
{
    const DynamicConfig variables;
    PlaceholderParser::PersistentState state;
    state.global_config = std::make_unique<DynamicConfig>();
    EXPECT_EQ(expand("{global layers = 0}{global names = (\"a\")}", variables, nullptr, &state), "");
    EXPECT_EQ(expand("{layers = layers + 1}{names = (\"a\", \"b\")}{layers}", variables, nullptr, &state), "1");
    EXPECT_EQ(expand("{layers}{size(names)}", variables, nullptr, &state), "12");
    EXPECT_EQ(error_message("{layers}", variables), "Not a variable name");
    PlaceholderParser::PersistentState without_store;
    EXPECT_EQ(error_message("{global g = 1}", variables, nullptr, &without_store),
              "Global variables are not available in this context");
}

TEST(MacroVariables, RandomDrawsFromTheStateGenerator)
{
    const DynamicConfig variables;
    PlaceholderParser::PersistentState state;
    EXPECT_EQ(expand("{random(1, 1)}", variables, nullptr, &state), "1");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string value = expand("{random(0, 1)}", variables, nullptr, &state);
        seen.insert(value);
        const double real = std::stod(expand("{random(0.0, 1)}", variables, nullptr, &state));
        EXPECT_TRUE(real >= 0. && real < 1.) << real;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1"}));
    // The whole 32-bit range and the same seed giving the same draws.
    PlaceholderParser::PersistentState a, b;
    const std::string templ = "{random(-2147483647 - 1, 2147483647)} {random(-5, 5)} {random(2.5, 3.5)}";
    EXPECT_EQ(expand(templ, variables, nullptr, &a), expand(templ, variables, nullptr, &b));
    EXPECT_EQ(error_message("{random(2, 1)}", variables, nullptr, &a), "random(): the lower bound is above the upper bound");
}

TEST(MacroVariables, RandomIntegersFollowTheMultiplyAndRejectDraw)
{
    std::mt19937 generator;
    const std::uint64_t first = std::uint32_t(generator());
    // The first draw of the default seed in [10, 19]: the high word of r * 10.
    const std::string expected = std::to_string(10 + ((first * 10) >> 32));
    PlaceholderParser::PersistentState state;
    EXPECT_EQ(expand("{random(10, 19)}", {}, nullptr, &state), expected);
}

} // namespace
} // namespace Zintra
