// Randomised mutation test of the macro language: templates and conditions
// as presets and projects may carry them. Run by hand:
// fuzz_placeholder_parser [seconds] [work folder] [seed]. Each round mutates
// a seed template and expands it (and evaluates it as a condition); a run may
// end only with a template error or, for widths, the flow model's error. The
// input of the round in progress is kept as "current.txt" so that a crash or
// hang can be replayed. Build with -fsanitize=address,undefined for the most
// telling run.
#include "config/ConfigOptionLists.hpp"
#include "config/MacroExtrusionWidth.hpp"
#include "config/PlaceholderParser.hpp"

#include "FuzzWatchdog.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Zintra;

namespace {

void write_file(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

DynamicConfig fuzz_variables()
{
    DynamicConfig config;
    config.set_key_value("yes", std::make_unique<ConfigOptionBool>(true));
    config.set_key_value("count", std::make_unique<ConfigOptionInt>(3));
    config.set_key_value("big", std::make_unique<ConfigOptionInt>(2147483647));
    config.set_key_value("height", std::make_unique<ConfigOptionFloat>(0.2));
    config.set_key_value("ratio", std::make_unique<ConfigOptionPercent>(150.));
    config.set_key_value("width", std::make_unique<ConfigOptionFloatOrPercent>(50., true));
    config.set_key_value("material", std::make_unique<ConfigOptionString>("PLA"));
    config.set_key_value("origin", std::make_unique<ConfigOptionPoint>(Vec2d(1.5, -2.)));
    config.set_key_value("nozzle_diameter", std::make_unique<ConfigOptionFloats>(std::vector<double>{0.4, 0.6}));
    config.set_key_value("temperatures", std::make_unique<ConfigOptionInts>(std::vector<int>{200, 210, 220}));
    config.set_key_value("types", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"PLA", "PETG"}));
    config.set_key_value("flags", std::make_unique<ConfigOptionBools>(std::vector<unsigned char>{1, 0}));
    config.set_key_value("corners", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{{0., 0.}, {250., 210.}}));
    config.set_key_value("optional", std::make_unique<ConfigOptionIntsNullable>(std::vector<int>{nil_int, 5}));
    config.set_key_value("nothing", std::make_unique<ConfigOptionFloats>());
    config.set_key_value("line_extrusion_width", std::make_unique<ConfigOptionFloatOrPercent>(0., false));
    return config;
}

DynamicConfig fuzz_outputs()
{
    DynamicConfig outputs;
    outputs.set_key_value("position", std::make_unique<ConfigOptionFloats>(std::vector<double>{1., 2., 3.}));
    outputs.set_key_value("e_retracted", std::make_unique<ConfigOptionFloats>(std::vector<double>{0.}));
    outputs.set_key_value("tool", std::make_unique<ConfigOptionInt>(0));
    outputs.set_key_value("names", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{"a"}));
    outputs.set_key_value("marks", std::make_unique<ConfigOptionPoints>(std::vector<Vec2d>{{0., 0.}}));
    return outputs;
}

const std::vector<std::string> seeds = {
    "G1 Z{height + 0.4} F600\n{if count > 2}M104 S{temperatures[1]}{elsif yes}M105{else}M106{endif}\n",
    "{local v = (1, 2.5, 3)}{v[1] = v[1] * 2}{size(v)} {digits(v[1], 8, 3)} {zdigits(-count, 5)}",
    "{global g = repeat(3, \"ab\")}{g[0] = g[0] + g[1]}{g = names}{one_of(material, \"PETG\", ~\"P.*\", /PL./)}",
    "[nozzle_diameter] [nozzle_diameter_1] [types[count]] [temperatures_99999999999999999999]",
    "{interpolate_table(height, (0, 10), (0.5, 20), (1, 40))} {min(1, 2.5)} {max(count, big)} {round(-2.5)}",
    "{random(1, 6)} {random(0.0, 1)} {int(1e9 * 3)} {big + 1} {-big - 2} {65536 * 65536} {big % -1}",
    "{if yes then local x = 1; x else}T{endif}{yes ? (1 + 2) * 3 : 1 / 0}{not yes or !yes and yes}",
    "{position[2] = position[2] + 0.5}{tool = 2.9}{names = (1, \"b\", true)}{e_retracted = repeat(1, 0.5)}",
    "{\"PLA\" =~ /(a|b)*c/}{material !~ /PL\\/A/}{\"esc\\\"\\\\\\n\\r\"}{is_nil(optional[0])}{empty(nothing)}",
    "{width}{ratio}{origin}{corners[1]}{line_extrusion_width}",
    "material =~ /PL.*/ and nozzle_diameter[0] == 0.4 and count > 2 or not yes",
};

const char *const tokens[] = {"{", "}", "[", "]", "(", ")", ",", ";", "?", ":", "\"", "/", "\\", "~",
                              "if ", "elsif ", "else", "endif", " then ", "local ", "global ", "repeat(", "=", "==",
                              "=~", "!~", "<>", "<=", ">=", "&&", "||", " and ", " or ", "not ", "-", "+", "*",
                              "%", "min(", "max(", "random(", "digits(", "zdigits(", "int(", "round(", "is_nil(",
                              "empty(", "size(", "one_of(", "interpolate_table(", "2147483647", "-2147483648",
                              "1e308", "1e-320", "0", "-0.0", ".5", "5.", "99999999999", "true", "false",
                              "count", "big", "height", "material", "position", "names", "temperatures", "g",
                              "\xC3\xA9", "\x80", "\xF8", "\xFF\xFF", "\r\n", "\t", "\f"};

class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_rng(seed) {}

    std::string mutate(std::string text)
    {
        const int count = 1 + int(pick(6));
        for (int i = 0; i < count; ++i)
            mutate_once(text);
        return text;
    }

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::size_t(m_rng() % n); }

    void mutate_once(std::string &t)
    {
        switch (pick(8)) {
        case 0: if (!t.empty()) t[pick(t.size())] ^= char(1 << pick(8)); break;
        case 1: if (!t.empty()) t[pick(t.size())] = char(m_rng()); break;
        case 2:
        case 3: t.insert(pick(t.size() + 1), tokens[pick(std::size(tokens))]); break;
        case 4: if (!t.empty()) t.erase(pick(t.size()), 1 + pick(16)); break;
        case 5: { // repeat a chunk, building long or deeply nested text
            if (!t.empty()) {
                const std::size_t at = pick(t.size()), length = 1 + pick(std::min<std::size_t>(t.size() - at, 40));
                const std::string chunk = t.substr(at, length);
                const std::size_t times = 1 + pick(pick(2) ? 4 : 2000);
                std::string repeated;
                for (std::size_t i = 0; i < times; ++i)
                    repeated += chunk;
                t.insert(pick(t.size() + 1), repeated);
            }
            break;
        }
        case 6: t += seeds[pick(seeds.size())]; break;
        default: { // a self-doubling string
            t += "{local s" + std::to_string(pick(3)) + " = \"xy\"}";
            for (std::size_t i = 0, n = pick(30); i < n; ++i)
                t += "{s0 = s0 + s0}";
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

double fuzz_width(const std::string &key, const ConfigOptionFloatOrPercent *, const ConfigOptionResolver &, unsigned int)
{
    throw RuntimeError("Failed to calculate line width of " + key);
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.;
    const std::filesystem::path work =
        argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "zintra_fuzz_macro";
    const uint32_t seed = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    std::filesystem::create_directories(work / "findings");
    set_macro_extrusion_width_function(fuzz_width);

    const DynamicConfig     variables = fuzz_variables();
    const PlaceholderParser parser(&variables);
    Mutator                 mutator(seed);
    const std::string       current = (work / "current.txt").string();

    FuzzWatchdog watchdog(current);

    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t   rounds = 0, expanded = 0, template_errors = 0, findings = 0;
    PlaceholderParser::PersistentState state;
    state.global_config = std::make_unique<DynamicConfig>();
    while (std::chrono::steady_clock::now() < stop) {
        const std::string input = mutator.mutate(seeds[std::size_t(rounds % seeds.size())]);
        write_file(current, input);
        watchdog.round_started();
        std::string problem;
        DynamicConfig outputs = fuzz_outputs();
        // Globals of earlier rounds stay, as they do across the templates of an export.
        if (rounds % 64 == 0)
            *state.global_config = DynamicConfig();
        for (const bool condition : {false, true}) {
            try {
                if (condition)
                    PlaceholderParser::evaluate_condition(input, variables);
                else
                    parser.process(input, unsigned(rounds % 3), nullptr, &outputs, rounds % 2 ? &state : nullptr);
                ++expanded;
            } catch (const PlaceholderParserError &) {
                ++template_errors;
            } catch (const RuntimeError &e) {
                if (std::string(e.what()).find("Failed to calculate line width") != 0)
                    problem = std::string("runtime error: ") + e.what();
            } catch (const std::exception &e) {
                problem = std::string("exception: ") + e.what();
            }
        }
        watchdog.round_ended();
        if (!problem.empty()) {
            ++findings;
            const std::string name = (work / "findings" / ("finding" + std::to_string(findings) + ".txt")).string();
            write_file(name, input);
            std::fprintf(stderr, "FINDING %s: %s\n", name.c_str(), problem.c_str());
        }
        ++rounds;
    }
    std::printf("seed %u: %llu rounds, %llu runs expanded, %llu template errors, %llu findings\n", seed,
                (unsigned long long) rounds, (unsigned long long) expanded, (unsigned long long) template_errors,
                (unsigned long long) findings);
    return findings == 0 ? 0 : 1;
}
