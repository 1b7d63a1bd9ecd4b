#include "ProjectPackageFixture.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/PrintConfigEnums.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/SliceInfoEntry.hpp"
#include "platform/AppVersion.hpp"

namespace Zintra {
namespace {

using test::ProjectPackage;
using test::test_substitutions;

TEST(SliceInfoEntry, FourPartVersions)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1.2.3.4", "01.02.03.04"}, {"1..2.3.4", "01.02.03.04"}, {"2.2.7", ""}, {"10.20.300.4", "10.20.300.04"}, {"", ""}};
    for (const auto &[version, expected] : cases)
        EXPECT_EQ(to_four_part_version(version), expected) << version;
}

TEST_F(ProjectPackage, SlicedPlatesKeepTheirResultsAcrossSaveAndLoad)
{
    Model saved;
    add_cube(saved, "Cube \"A\"", 2., Vec3d::Zero());
    PlateData sliced, unsliced;
    sliced.plate_index          = 0;
    sliced.sliced_valid         = true;
    sliced.objects_and_instances = {{0, 0}, {7, 0}};
    sliced.printer_model_id     = "M1";
    sliced.nozzle_diameters     = "0.4";
    sliced.prediction           = "3600";
    sliced.weight               = "12.5";
    sliced.support_used         = true;
    sliced.slice_filaments      = {{0, "PLA", "#FF0000", "GFA00", 1.5f, 4.567f}};
    sliced.warnings             = {{1, "not_generate_timelapse", "E1", {}}, {2, "thin <wall>", "", {}}};
    sliced.skipped_objects      = {std::uint64_t(std::uint32_t(saved.objects[0]->instances[0]->id()))};
    unsliced.plate_index        = 1;
    DynamicPrintConfig config;
    config.set_key_value("timelapse_type", std::make_unique<ConfigOptionEnum<TimelapseType>>(TimelapseType(1)));
    const std::string path = m_temp.file("sliced.3mf");
    StoreParams params;
    params.path            = path.c_str();
    params.model           = &saved;
    params.config          = &config;
    params.plate_data_list = {&sliced, &unsliced};
    ASSERT_TRUE(store_uvs_3mf(params));

    const std::string identify = std::to_string(std::int32_t(std::uint32_t(saved.objects[0]->instances[0]->id())));
    EXPECT_EQ(entries(path).at(slice_info_path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <header>\n"
              "    <header_item key=\"X-UVL-Client-Type\" value=\"slicer\"/>\n"
              "    <header_item key=\"X-UVL-Client-Version\" value=\"" + to_four_part_version(app_version) + "\"/>\n"
              "  </header>\n  <plate>\n"
              "    <metadata key=\"index\" value=\"1\"/>\n"
              "    <metadata key=\"printer_model_id\" value=\"M1\"/>\n"
              "    <metadata key=\"nozzle_diameters\" value=\"0.4\"/>\n"
              "    <metadata key=\"timelapse_type\" value=\"-1\"/>\n"
              "    <metadata key=\"prediction\" value=\"3600\"/>\n"
              "    <metadata key=\"weight\" value=\"12.5\"/>\n"
              "    <metadata key=\"outside\" value=\"false\"/>\n"
              "    <metadata key=\"support_used\" value=\"true\"/>\n"
              "    <metadata key=\"label_object_enabled\" value=\"false\"/>\n"
              "    <object identify_id=\"" + identify + "\" name=\"Cube &quot;A&quot;\" skipped=\"true\" />\n"
              "    <filament id=\"1\" tray_info_idx=\"GFA00\" type=\"PLA\" color=\"#FF0000\" used_m=\"1.50\" used_g=\"4.57\" />\n"
              "    <warning msg=\"not_generate_timelapse\" level=\"1\" error_code =\"E1\"  />\n"
              "    <warning msg=\"thin &lt;wall&gt;\" level=\"2\" error_code =\"\"  />\n"
              "  </plate>\n</config>\n");

    Model loaded;
    DynamicPrintConfig loaded_config;
    PlateDataPtrs plates;
    ProjectPresets presets;
    bool from_family = false;
    Semver version;
    ASSERT_TRUE(load_uvs_3mf(path.c_str(), &loaded_config, &test_substitutions(), &loaded, &plates, &presets, &from_family, &version, {},
                             LoadStrategy::LoadModel | LoadStrategy::LoadConfig));
    ASSERT_EQ(plates.size(), 2u);
    const PlateData &plate = *plates[0];
    EXPECT_EQ(plate.printer_model_id, "") << "read, but not handed over with the plate";
    EXPECT_EQ(plate.nozzle_diameters, "");
    EXPECT_EQ(plate.prediction, "3600");
    EXPECT_EQ(plate.weight, "12.5");
    EXPECT_TRUE(plate.support_used);
    EXPECT_FALSE(plate.outside);
    ASSERT_EQ(plate.slice_filaments.size(), 1u);
    EXPECT_EQ(plate.slice_filaments[0].id, 0);
    EXPECT_EQ(plate.slice_filaments[0].filament_id, "GFA00");
    EXPECT_FLOAT_EQ(plate.slice_filaments[0].used_g, 4.57f);
    ASSERT_EQ(plate.warnings.size(), 2u);
    EXPECT_EQ(plate.warnings[1].msg, "thin <wall>");
    EXPECT_EQ(plate.warnings[1].level, 2);
    EXPECT_EQ(plate.warnings[0].error_code, "") << "error codes are not read back";
    EXPECT_TRUE(plates[1]->slice_filaments.empty());
    release_plate_data_list(plates);
}

} // namespace
} // namespace Zintra
