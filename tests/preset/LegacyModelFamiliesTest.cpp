#include "preset/LegacyModelFamilies.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(LegacyModelFamilies, FamilyOfAPrinterModel)
{
    const struct { const char *vendor, *model, *family, *expected; } cases[] = {
        {"UVL", "TV2SMM", "", "TV2"},
        {"UVL", "TV3VCU2", "", "TV3"},
        {"UVL", "TV2.5VCU2", "", "TV2.5"},
        {"Other", "TV2SMM", "", ""},
        {"uvl", "TV2SMM", "", ""},
        {"UVL", "TV2SMM", "Mine", "Mine"},
        {"UVL", "Unknown", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printer_model_family(c.vendor, c.model, c.family), c.expected) << c.vendor << " " << c.model;
    EXPECT_EQ(legacy_model_families.size(), 7u);
}

} // namespace
} // namespace Zintra
