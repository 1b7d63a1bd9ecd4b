#include "config/CliOptionDefs.hpp"
#include "config/PlaceholderDefs.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

size_t occurrences(const std::string &text, const std::string &word)
{
    size_t count = 0;
    for (size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1))
        ++count;
    return count;
}

TEST(PlaceholderDefs, GroupsRowsAndTypes)
{
    const ObjectsInfoDefTable objects;
    EXPECT_EQ(objects.find("scale")->type, coStrings);
    const PresetNamesDefTable presets;
    EXPECT_EQ(presets.find("filament_preset")->type, coStrings);
    EXPECT_EQ(presets.find("print_preset")->type, coString);
    EXPECT_EQ(presets.find("printer_preset")->type, coString);

    const TimestampsDefTable stamps;
    EXPECT_EQ(stamps.options.size(), 7u);
    for (const auto &[key, def] : stamps.options) {
        EXPECT_FALSE(def.label.empty()) << key;
        EXPECT_EQ(def.tooltip.empty(), key != "timestamp") << key;
        EXPECT_EQ(def.default_value, nullptr) << key;
    }

    const GcodeSpecificDefTable &specific = gcode_specific_table();
    EXPECT_EQ(specific.options.size(), 34u);
    EXPECT_EQ(specific.find("fan_speed")->type, coNone);
    EXPECT_EQ(specific.find("fan_speed")->label, "");
    for (const char *key : {"extrusion_role", "last_extrusion_role"}) {
        const std::string &tooltip = specific.find(key)->tooltip;
        EXPECT_EQ(occurrences(tooltip, "Possible Values:\n["), 1u) << key;
        EXPECT_EQ(occurrences(tooltip, "\""), 34u) << key;
    }
    // The start-up table takes its serial numbers after the command-line tables.
    EXPECT_GT(specific.by_ordinal.begin()->first, print_and_cli_table().by_ordinal.rbegin()->first);
    // A dialog's groups take newer numbers still.
    const ReadOnlyStateDefTable dialog;
    EXPECT_GT(dialog.find("zhop")->ordinal, specific.by_ordinal.rbegin()->first);
}

TEST(PlaceholderDefs, TemplatesAndTheirSpecificPlaceholders)
{
    const CustomGcodePlaceholders &map = custom_gcode_placeholders();
    EXPECT_EQ(map.size(), 12u);
    EXPECT_TRUE(map.at("machine_start_gcode").empty());
    EXPECT_EQ(map.count("layer_height"), 0u);
    const std::vector<std::string> &change = map.at("change_filament_gcode");
    ASSERT_EQ(change.size(), 32u);
    EXPECT_EQ(std::vector<std::string>(change.begin(), change.begin() + 3),
              (std::vector<std::string>{"layer_num", "layer_z", "max_layer_z"}));

    // What the editor shows: listed keys with a definition whose type is not None.
    size_t shown = 0;
    for (const std::string &key : change)
        if (const ConfigOptionDef *def = gcode_specific_table().find(key); def != nullptr && def->type != coNone)
            ++shown;
    EXPECT_EQ(shown, 30u); // without fan_speed and toolchange_z
}

} // namespace
