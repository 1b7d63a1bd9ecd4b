#include "ProjectPackageFixture.hpp"

#include <nlohmann/json.hpp>

namespace Zintra {
namespace {

using test::ProjectPackage;

PlateBBoxData plate_with_tower(int plate_index)
{
    PlateBBoxData plate;
    plate.bbox_all = {1., 2., 30., 40.5};
    plate.bbox_objects.push_back({7, {1., 2., 3., 4.}, 2.5f, 0.2f, "Würfel"});
    plate.bbox_objects.push_back({plate_index + 1000, {10., 20., 30., 40.5}, 100.f, 0.2f, "wipe_tower"});
    return plate;
}

TEST_F(ProjectPackage, PlateBoxesAreWrittenCompactlyUnderTheirPlateNumber)
{
    Model model;
    add_cube(model, "A", 1., Vec3d::Zero());
    PlateBBoxData empty, third = plate_with_tower(2);
    const std::string path = m_temp.file("boxes.3mf");
    StoreParams params;
    params.path         = path.c_str();
    params.model        = &model;
    params.plate_bboxes = {&empty, nullptr, &third};
    ASSERT_TRUE(store_uvs_3mf(params));
    const auto files = entries(path);
    EXPECT_FALSE(files.count("Metadata/plate_1.json"));
    ASSERT_TRUE(files.count("Metadata/plate_3.json"));
    EXPECT_EQ(files.at("Metadata/plate_3.json"),
              "{\"bbox_all\":[1.0,2.0,30.0,40.5],\"bbox_objects\":[{\"area\":2.5,\"bbox\":[1.0,2.0,3.0,4.0],\"id\":7,"
              "\"layer_height\":0.20000000298023224,\"name\":\"Würfel\"},{\"area\":100.0,\"bbox\":[10.0,20.0,30.0,40.5],"
              "\"id\":1002,\"layer_height\":0.20000000298023224,\"name\":\"wipe_tower\"}],\"bed_type\":\"\","
              "\"filament_colors\":[],\"filament_ids\":[],\"first_extruder\":0,\"is_seq_print\":false,"
              "\"nozzle_diameter\":0.4000000059604645,\"version\":2}");
}

TEST(PlateBBoxJson, ReadsBackWhatItWritesAndRequiresEveryKey)
{
    PlateBBoxData written = plate_with_tower(0);
    written.filament_ids    = {1, 3};
    written.filament_colors = {"#FF0000", "#00FF00"};
    written.bed_type        = "textured_plate";
    nlohmann::json j;
    written.to_json(j);
    PlateBBoxData read;
    read.from_json(nlohmann::json::parse(j.dump()));
    EXPECT_EQ(read.bbox_all, written.bbox_all);
    EXPECT_EQ(read.filament_ids, written.filament_ids);
    EXPECT_EQ(read.filament_colors, written.filament_colors);
    EXPECT_EQ(read.bed_type, written.bed_type);
    ASSERT_EQ(read.bbox_objects.size(), 2u);
    EXPECT_EQ(read.bbox_objects[1].id, 1000);
    EXPECT_EQ(read.bbox_objects[0].name, "Würfel");
    EXPECT_EQ(read.bbox_objects[0].bbox, written.bbox_objects[0].bbox);

    for (const char *key : {"version", "bbox_objects", "bed_type", "nozzle_diameter"}) {
        nlohmann::json missing = j;
        missing.erase(key);
        PlateBBoxData target;
        EXPECT_THROW(target.from_json(missing), nlohmann::json::exception) << key;
    }
    nlohmann::json scalar_ids = j;
    scalar_ids["filament_ids"] = 1;
    EXPECT_THROW(read.from_json(scalar_ids), nlohmann::json::exception);
    nlohmann::json nameless = j;
    nameless["bbox_objects"][0].erase("name");
    EXPECT_THROW(read.from_json(nameless), nlohmann::json::exception);
}

} // namespace
} // namespace Zintra
