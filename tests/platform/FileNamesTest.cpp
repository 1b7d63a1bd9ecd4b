#include "platform/FileNames.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

TEST(FileNames, EndingTests)
{
    const struct { const char *name; bool gcode, json, image; } cases[] = {
        {"PART.GCODE", true, false, false}, {"part.gcode.tmp", false, false, false},
        {"preset.Json", false, true, false}, {"icon.PNG", false, false, true},
        {"logo.svg", false, false, true},   {"svg", false, false, false},
    };
    for (const auto &t : cases) {
        EXPECT_EQ(is_gcode_file_name(t.name), t.gcode) << t.name;
        EXPECT_EQ(is_json_file_name(t.name), t.json) << t.name;
        EXPECT_EQ(is_image_file_name(t.name), t.image) << t.name;
    }
}

TEST(FileNames, DirectoryEntryTests)
{
    test::TempFolder dir;
    dir.write("a.INI", "");
    dir.write(".a.ini", "");
    dir.write("b.idx", "");
    fs::create_directory(dir.path() / "folder.ini");
    const struct { const char *name; bool visible, ini, idx; } cases[] = {
        {"a.INI", true, true, false}, {".a.ini", false, false, false},
        {"b.idx", true, false, true}, {"folder.ini", false, false, false}, {"missing.ini", false, false, false},
    };
    for (const auto &t : cases) {
        const fs::directory_entry entry(dir.path() / t.name);
        EXPECT_EQ(is_regular_visible_file(entry), t.visible) << t.name;
        EXPECT_EQ(is_ini_file(entry), t.ini) << t.name;
        EXPECT_EQ(is_idx_file(entry), t.idx) << t.name;
    }
}

TEST(FileNames, MakeDirIfMissing)
{
    test::TempFolder dir;
    EXPECT_TRUE(make_dir_if_missing(dir.file("new")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "new"));
    EXPECT_TRUE(make_dir_if_missing(dir.file("new")));
    EXPECT_TRUE(make_dir_if_missing(dir.write("file", "")));
    EXPECT_FALSE(make_dir_if_missing(dir.file("no/parent")));
}

TEST(FileNames, PathParts)
{
    const char *path = "/models/Würfel.v2.stl";
    EXPECT_EQ(path_extension(path), ".stl");
    EXPECT_EQ(path_filename(path), "Würfel.v2.stl");
    EXPECT_EQ(path_parent(path), "/models");
    EXPECT_EQ(path_stem(path), "Würfel.v2");
}

} // namespace
} // namespace Zintra
