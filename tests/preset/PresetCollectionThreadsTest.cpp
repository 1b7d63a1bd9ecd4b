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

TEST(PresetCollectionThreads, AccountSynchronisationBesideWindowLookups)
{
    auto collection = test::make_collection(Preset::Type::Filament);
    constexpr int     count = 120;
    std::atomic<bool> done{false};

    std::thread synchronisation([&] {
        std::vector<PresetSubstitutions> substitutions;
        std::vector<Preset>              to_upload;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Cloud " + std::to_string((i * 7919) % count);
            const std::map<std::string, std::string> record = {
                {"version", "1.0.0"}, {"setting_id", "S" + name}, {"user_id", "u"}, {"base_id", ""},
                {"updated_time", std::to_string(100 + i)}, {"nozzle_temperature", "210"}};
            collection->load_user_preset(name, record, substitutions, SubstitutionRule::Reject);
            if (i % 10 == 0)
                collection->collect_presets_to_upload(to_upload);
            collection->needs_cloud_update(name, "S" + name, 1);
        }
        done = true;
    });
    while (!done) {
        for (int i = 0; i < count; i += 13)
            collection->find_preset("Cloud " + std::to_string(i), false, true);
        collection->get_selected_preset_name();
        collection->first_visible_index();
        collection->select_preset_by_name("Cloud 1", false);
        collection->get_filament_presets_by_id();
    }
    synchronisation.join();
    EXPECT_EQ(collection->size(), size_t(count + 1));
    // Insertions moved the selected index along with its preset.
    EXPECT_EQ(collection->get_selected_preset_name(), collection->get_edited_preset().name);
}

} // namespace
} // namespace Zintra
