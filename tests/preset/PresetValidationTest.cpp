#include "preset/PresetCollection.hpp"

#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(PresetValidation, KnownAsSystemOrDefaultDirectlyByOldNameOrThroughTheParent)
{
    auto collection = test::make_collection(Preset::Type::Print);
    Preset &system  = collection->load_preset("", "Sys New", collection->preset(0).config, false);
    system.is_system    = true;
    system.renamed_from = {"Sys Old"};
    collection->load_preset("", "User", collection->preset(0).config, false);
    collection->rebuild_rename_table();

    struct Case
    {
        const char *preset;
        const char *parent;
        bool        expected;
    };
    const Case cases[] = {
        {"Sys New", "", true},
        {"Default Setting", "", true},
        {"Sys Old", "", true},
        {"User", "", false},
        {"User", "Sys New", true},
        {"Missing", "Sys Old", false},
        {"Missing", "User", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(collection->validate_preset(c.preset, c.parent), c.expected) << c.preset << " / " << c.parent;
}

} // namespace
} // namespace Zintra
