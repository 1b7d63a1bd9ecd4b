// Concurrent insertion (as the account synchronisation does) and lookups on
// the window thread; meant to run clean under ThreadSanitizer too.
#include "preset/PresetCollection.hpp"

#include "preset/PresetFixtures.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Zintra {
namespace {

TEST(PresetCollectionThreads, InsertionAndLookupRunSideBySide)
{
    auto collection = test::make_collection(Preset::Type::Filament);
    const DynamicPrintConfig base = collection->preset(0).config;
    constexpr int           count = 300;
    std::atomic<bool>        done{false};

    std::thread writer([&] {
        for (int i = 0; i < count; ++i) {
            const std::string name = "Preset " + std::to_string((i * 7919) % count);
            collection->load_preset("", name, base, false);
            if (i % 50 == 0)
                collection->rebuild_alias_table();
        }
        done = true;
    });
    size_t found = 0;
    while (!done) {
        for (int i = 0; i < count; i += 17)
            if (const Preset *preset = collection->find_preset("Preset " + std::to_string(i), false, true))
                found += preset->name.size() > 0;
        collection->preset(collection->first_visible_index());
        collection->get_selected_preset_name();
        collection->get_preset_name_by_alias("");
        collection->select_preset_by_name("Preset 1", false);
    }
    writer.join();
    EXPECT_EQ(collection->size(), size_t(count + 1));
    std::string previous;
    for (size_t i = 1; i < collection->size(); ++i) {
        EXPECT_LT(previous, collection->preset(i).name);
        previous = collection->preset(i).name;
    }
    (void)found;
}

} // namespace
} // namespace Zintra
