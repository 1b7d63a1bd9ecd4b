// The macro expander: its own variables, configuration changes, conditions
// and runs on several threads.
#include "MacroTestSupport.hpp"

#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

#include <cstdlib>
#include <regex>

namespace Zintra {
namespace {

TEST(PlaceholderParser, OwnVariables)
{
    ::setenv("ZINTRA_TEST_WORDS", "  first second", 1);
    ::setenv("ZINTRA_TEST_EMPTY", "", 1);
    ::setenv("zintra_test_lower", "x", 1);
    const PlaceholderParser parser;
    EXPECT_EQ(parser.process("{version}|{ZINTRA_TEST_WORDS}|{ZINTRA_TEST_EMPTY}|"), "2.2.7|first||");
    EXPECT_EQ(parser.config().find_option("zintra_test_lower"), nullptr);

    const std::string timestamp = parser.process("{timestamp}");
    ASSERT_TRUE(std::regex_match(timestamp, std::regex("[0-9]{8}-[0-9]{6}"))) << timestamp;
    EXPECT_EQ(parser.process("{year}{zdigits(month, 2)}{zdigits(day, 2)}-{zdigits(hour, 2)}{zdigits(minute, 2)}"
                             "{zdigits(second, 2)}"),
              timestamp);
    ::unsetenv("ZINTRA_TEST_WORDS");
    ::unsetenv("ZINTRA_TEST_EMPTY");
    ::unsetenv("zintra_test_lower");
}

TEST(PlaceholderParser, ReadsItsOwnConfigurationBeforeTheExternalOne)
{
    DynamicConfig external;
    external.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.2));
    external.set_key_value("version", std::make_unique<ConfigOptionString>("external"));
    PlaceholderParser parser(&external);
    EXPECT_EQ(parser.process("{layer_height} {version}"), "0.2 2.2.7");
    DynamicConfig override_config;
    override_config.set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.3));
    EXPECT_EQ(parser.process("{layer_height}", 0, &override_config), "0.3");
    // A copy has its own variables and shares the external configuration.
    PlaceholderParser copy = parser;
    copy.config().set_key_value("layer_height", std::make_unique<ConfigOptionFloat>(0.1));
    EXPECT_EQ(copy.process("{layer_height}"), "0.1");
    EXPECT_EQ(parser.process("{layer_height}"), "0.2");
    EXPECT_EQ(copy.external_config(), &external);
}

TEST(PlaceholderParser, AppliesOnlyChangedOptions)
{
    PlaceholderParser parser;
    DynamicConfig     config;
    config.set_key_value("a", std::make_unique<ConfigOptionInt>(1));
    config.set_key_value("b", std::make_unique<ConfigOptionString>("x"));
    EXPECT_EQ(parser.changed_keys(config), (t_config_option_keys{"a", "b"}));
    EXPECT_TRUE(parser.apply_config_changes(config));
    EXPECT_TRUE(parser.changed_keys(config).empty());
    EXPECT_FALSE(parser.apply_config_changes(config));

    config.set_key_value("b", std::make_unique<ConfigOptionString>("y"));
    // An option of another type is a change too.
    config.set_key_value("version", std::make_unique<ConfigOptionInt>(3));
    EXPECT_EQ(parser.changed_keys(config), (t_config_option_keys{"b", "version"}));
    EXPECT_TRUE(parser.apply_config_changes(config));
    EXPECT_EQ(parser.process("{a}{b}{version}"), "1y3");
    // Keys the configuration lacks stay.
    EXPECT_NE(parser.config().find_option("timestamp"), nullptr);
}

TEST(PlaceholderParser, EvaluatesConditions)
{
    const DynamicConfig config = macro_test_variables();
    EXPECT_TRUE(PlaceholderParser::evaluate_condition("1 == 1", config));
    EXPECT_FALSE(PlaceholderParser::evaluate_condition("1 == 2", config));
    EXPECT_FALSE(PlaceholderParser::evaluate_condition("", config));
    EXPECT_FALSE(PlaceholderParser::evaluate_condition("  ", config));
    // A text that does not start with an expression is false, not an error.
    EXPECT_FALSE(PlaceholderParser::evaluate_condition("{count == 3}", config));
    EXPECT_TRUE(PlaceholderParser::evaluate_condition(
        "material =~ /PL.*/ and nozzle_diameter[0] == 0.4 and count > 2", config));
    EXPECT_TRUE(PlaceholderParser::evaluate_condition("count == 3", config));
    DynamicConfig override_config;
    override_config.set_key_value("count", std::make_unique<ConfigOptionInt>(4));
    EXPECT_FALSE(PlaceholderParser::evaluate_condition("count == 3", config, &override_config));
    const std::pair<const char *, const char *> failures[] = {
        {"1 + 1", "Not a boolean expression"},
        {"1", "Not a boolean expression"},
        {"unknown == 1", "Not a variable name"},
        {"count == 3 )", "Unknown syntax error"},
    };
    for (const auto &[condition, message] : failures) {
        try {
            PlaceholderParser::evaluate_condition(condition, config);
            ADD_FAILURE() << condition;
        } catch (const PlaceholderParserError &e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(PlaceholderParser, ParallelRunsMatchSerialOnes)
{
    DynamicConfig variables = macro_test_variables();
    const PlaceholderParser parser(&variables);
    const std::string templ = "{global n = 0}{local v = repeat(5, 1.5)}{for_layer = 1}"
                              "{if count > 2}{n = n + random(1, 6)}{v[2] = v[2] * count}{v[2]}{endif};"
                              "{digits(random(0.0, 10), 6, 3)}{one_of(material, /P.*/)}";
    auto run = [&](int seed) {
        PlaceholderParser::PersistentState state;
        state.rng.seed(seed);
        state.global_config = std::make_unique<DynamicConfig>();
        DynamicConfig outputs;
        outputs.set_key_value("for_layer", std::make_unique<ConfigOptionInt>(0));
        return parser.process(templ, 0, nullptr, &outputs, &state);
    };
    std::vector<std::string> serial(64), parallel(64);
    for (int i = 0; i < 64; ++i)
        serial[i] = run(i);
    tbb::parallel_for(0, 64, [&](int i) { parallel[i] = run(i); });
    EXPECT_EQ(parallel, serial);
    EXPECT_TRUE(serial[0].starts_with("4.5;")) << serial[0];
}

} // namespace
} // namespace Zintra
