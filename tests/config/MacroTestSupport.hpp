// Runs macro-language templates for the tests: the output, or the error
// message the template ended with, and the expected form of such messages.
#pragma once

#include "config/ConfigOptionLists.hpp"
#include "config/PlaceholderParser.hpp"

#include <string>

namespace Zintra {

// The output of a one-off expander over `variables`, or "error: " and the
// message of PlaceholderParserError.
inline std::string expand(const std::string &templ, const DynamicConfig &variables = {},
                          DynamicConfig *outputs = nullptr, PlaceholderParser::PersistentState *state = nullptr,
                          unsigned int extruder = 0)
{
    PlaceholderParser parser(&variables);
    try {
        return parser.process(templ, extruder, nullptr, outputs, state);
    } catch (const PlaceholderParserError &e) {
        return std::string("error: ") + e.what();
    }
}

// Variables of every kind the tests read.
inline DynamicConfig macro_test_variables()
{
    DynamicConfig config;
    config.set_key_value("yes", std::make_unique<ConfigOptionBool>(true));
    config.set_key_value("no", std::make_unique<ConfigOptionBool>(false));
    config.set_key_value("count", std::make_unique<ConfigOptionInt>(3));
    config.set_key_value("height", std::make_unique<ConfigOptionFloat>(0.2));
    config.set_key_value("ratio", std::make_unique<ConfigOptionPercent>(150.));
    config.set_key_value("width", std::make_unique<ConfigOptionFloatOrPercent>(0.45, false));
    config.set_key_value("material", std::make_unique<ConfigOptionString>("PLA"));
    config.set_key_value("origin", std::make_unique<ConfigOptionPoint>(Vec2d(1.5, -2.)));
    config.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{0.4, 0.6}));
    config.set_key_value("temperatures", std::make_unique<ConfigOptionInts>(std::vector<int>{200, 210, 220}));
    config.set_key_value("types", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"PLA", "PETG"}));
    config.set_key_value("flags", std::make_unique<ConfigOptionBools>(std::vector<unsigned char>{1, 0}));
    config.set_key_value("corners", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{{0., 0.}, {250.5, 210.}}));
    config.set_key_value("optional", std::make_unique<ConfigOptionIntsNullable>(std::vector<int>{nil_int, 5}));
    config.set_key_value("nothing", std::make_unique<ConfigOptionFloats>());
    return config;
}

// The three-line report of a failure on a one-line template: the message
// part (": message" or ". Expecting tag ..."), the line, the caret.
inline std::string one_line_error(const std::string &templ, std::size_t column, const std::string &part)
{
    return "error: Parsing error at line 1" + part + "\n" + templ + "\n" + std::string(column, ' ') + "^\n";
}

} // namespace Zintra
