// The pattern factory by number and by name, and the bridge-flow answers of
// the patterns.
#include "fill/FillBase.hpp"
#include "fill/FillConcentric.hpp"
#include "fill/FillCrossHatch.hpp"
#include "fill/FillRectilinear.hpp"

#include "config/ConfigOptionEnum.hpp"

#include <array>
#include <string>

namespace Zintra {

namespace {

constexpr int pattern_count = 22;

// Null for a pattern whose class this build does not have.
std::unique_ptr<Fill> make_available(InfillPattern pattern)
{
    switch (pattern) {
    case ipConcentric: return std::make_unique<FillConcentric>();
    case ipConcentricInternal: return std::make_unique<FillConcentricInternal>();
    case ipRectilinear: return std::make_unique<FillRectilinear>();
    case ipAlignedRectilinear: return std::make_unique<FillAlignedRectilinear>();
    case ipMonotonic: return std::make_unique<FillMonotonic>();
    case ipMonotonicLine: return std::make_unique<FillMonotonicLines>();
    case ipGrid: return std::make_unique<FillGrid>();
    case ipTriangles: return std::make_unique<FillTriangles>();
    case ipStars: return std::make_unique<FillStars>();
    case ipCubic: return std::make_unique<FillCubic>();
    case ipCrossHatch: return std::make_unique<FillCrossHatch>();
    default: return nullptr;
    }
}

std::string pattern_label(InfillPattern pattern)
{
    const std::string name = ConfigOptionEnum<InfillPattern>(pattern).serialize();
    return (name.empty() ? std::string() : "\"" + name + "\" ") + "(" + std::to_string(int(pattern)) + ")";
}

} // namespace

std::unique_ptr<Fill> Fill::new_from_type(InfillPattern pattern)
{
    if (int(pattern) < 0 || int(pattern) >= pattern_count)
        throw InvalidArgument("unknown type");
    std::unique_ptr<Fill> fill = make_available(pattern);
    if (!fill)
        throw RuntimeError("Infill pattern " + pattern_label(pattern) + " is not available yet");
    return fill;
}

std::unique_ptr<Fill> Fill::new_from_type(const std::string &name)
{
    const t_config_enum_values &keys = ConfigOptionEnum<InfillPattern>::enum_values_by_key();
    const auto                  it   = keys.find(name);
    return it == keys.end() ? nullptr : new_from_type(InfillPattern(it->second));
}

bool Fill::pattern_uses_bridge_flow(InfillPattern pattern)
{
    // Built once, even when several layers ask at the same time.
    static const std::array<bool, pattern_count> answers = [] {
        std::array<bool, pattern_count> out{};
        for (int i = 0; i < pattern_count; ++i)
            if (std::unique_ptr<Fill> fill = make_available(InfillPattern(i)))
                out[size_t(i)] = fill->use_bridge_flow();
        return out;
    }();
    return int(pattern) >= 0 && int(pattern) < pattern_count && answers[size_t(pattern)];
}

} // namespace Zintra
