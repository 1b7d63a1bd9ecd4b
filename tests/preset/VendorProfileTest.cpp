#include "preset/VendorProfile.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Zintra {
namespace {

TEST(VendorProfile, VersionOfAnIndexFile)
{
    test::TempFolder folder;
    EXPECT_EQ(get_version_from_json(folder.write("a.json", R"({"version": "01.09.05.51"})")), *Semver::parse("01.09.05.51"));
    EXPECT_EQ(get_version_from_json(folder.write("b.json", R"({"version": "abc"})")), Semver());
    EXPECT_EQ(get_version_from_json(folder.write("c.json", "not json")), Semver());
    EXPECT_EQ(get_version_from_json(folder.file("missing.json")), Semver());
    EXPECT_THROW(get_version_from_json(folder.write("d.json", R"({"version": 3})")), nlohmann::json::type_error);
}

TEST(VendorProfile, ValuesKeepEntriesAlreadyPresent)
{
    test::TempFolder folder;
    const std::string path = folder.write("v.json", R"({"version": "2.0.0", "description": "d"})");
    std::map<std::string, std::string> values;
    EXPECT_EQ(get_values_from_json(path, {"version", "force_update"}, values), 1);
    EXPECT_EQ(get_values_from_json(path, {"version", "force_update"}, values), 1);

    std::map<std::string, std::string> held{{"version", "old"}};
    EXPECT_EQ(get_values_from_json(path, {"version", "description"}, held), 2);
    EXPECT_EQ(held["version"], "old");
    EXPECT_EQ(held["description"], "d");

    std::map<std::string, std::string> none;
    EXPECT_EQ(get_values_from_json(folder.write("bad.json", "{"), {"version"}, none), 0);
    EXPECT_EQ(get_values_from_json(folder.write("list.json", "[1]"), {"version"}, none), 0);
}

TEST(VendorProfile, RecordsCopyWithTheirModels)
{
    VendorProfile vendor("Acme");
    vendor.config_version = Semver(1, 2, 3);
    PrinterModel model;
    model.id = "X1";
    model.variants.emplace_back("0.4");
    vendor.models.push_back(model);
    vendor.default_filaments.insert("PLA");
    const VendorProfile copy = vendor;
    EXPECT_EQ(copy.id, "Acme");
    EXPECT_EQ(copy.config_version, Semver(1, 2, 3));
    ASSERT_EQ(copy.models.size(), 1u);
    EXPECT_EQ(copy.models.front().variants.front().name, "0.4");
    EXPECT_EQ(copy.default_filaments.count("PLA"), 1u);
}

} // namespace
} // namespace Zintra
