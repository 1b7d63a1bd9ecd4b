#include "platform/DataPaths.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

namespace fs = boost::filesystem;

// Puts the process-wide folders back as they were when the test ends.
class DataPaths : public ::testing::Test
{
protected:
    ~DataPaths() override
    {
        set_data_dir(m_data_dir);
        set_images_path(m_images_path);
        set_system_shapes_path(m_system_shapes_path);
    }

private:
    std::string m_data_dir           = data_dir();
    std::string m_images_path        = images_path();
    std::string m_system_shapes_path = system_shapes_path();
};

TEST_F(DataPaths, SettersStoreAndOnlyTheDataFolderIsCreated)
{
    test::TempFolder dir;
    const std::string data = (dir.path() / "a/b/data").string();
    set_data_dir(data);
    EXPECT_EQ(data_dir(), data);
    EXPECT_TRUE(fs::is_directory(data));

    set_data_dir("");
    EXPECT_EQ(data_dir(), "");

    const std::string images = (dir.path() / "images").string();
    set_images_path(images);
    EXPECT_EQ(images_path(), images);
    EXPECT_FALSE(fs::exists(images));
    set_images_path(images_path());
    EXPECT_EQ(images_path(), images);
}

TEST_F(DataPaths, DataFolderThatCannotBeCreatedThrowsButStaysStored)
{
    test::TempFolder dir;
    const std::string blocked = dir.write("file", "x") + "/data";
    EXPECT_THROW(set_data_dir(blocked), fs::filesystem_error);
    EXPECT_EQ(data_dir(), blocked);
}

TEST_F(DataPaths, ShapesFoldersCompareByteForByte)
{
    test::TempFolder dir;
    set_data_dir(dir.path().string());
    set_system_shapes_path("/opt/res/shapes");
    EXPECT_EQ(user_shapes_dir(), dir.file("shapes"));
    EXPECT_TRUE(is_shapes_folder("/opt/res/shapes"));
    EXPECT_TRUE(is_shapes_folder(dir.file("shapes")));
    EXPECT_FALSE(is_shapes_folder("/opt/res/shapes/"));
    EXPECT_FALSE(is_shapes_folder("/opt/res//shapes"));
    EXPECT_FALSE(is_shapes_folder(dir.path().string()));
}

TEST_F(DataPaths, ImagePathsFallBackToTheImagesFolder)
{
    test::TempFolder dir;
    const std::string existing = dir.write("icon.svg", "<svg/>");
    set_images_path("/opt/res/images");
    EXPECT_EQ(resolve_image_path(existing), existing);
    EXPECT_EQ(resolve_image_path("tab_print.svg"), "/opt/res/images/tab_print.svg");
    EXPECT_EQ(resolve_image_path("sub/dark.png"), "/opt/res/images/sub/dark.png");
}

} // namespace
} // namespace Zintra
