#include "format/UpstreamPackageReader.hpp"

#include "../helpers/TempFolder.hpp"
#include "UpstreamPackageFixture.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "format/UpstreamPackageTexts.hpp"
#include "format/UpstreamPackageWriter.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <gtest/gtest.h>

namespace Zintra {
namespace {

using test::item;
using test::model_part;
using test::tetrahedron_object;
using test::version_metadata;

const std::string model_entry  = "3D/3dmodel.model";
const std::string config_entry = "Metadata/Zintra_PE_model.config";

struct ReadResult
{
    bool                     ok = false;
    Model                    model;
    std::vector<std::string> errors;
};

ReadResult read(const std::string &path, bool check_version = true)
{
    ReadResult                result;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Silent);
    UpstreamPackageReader     reader;
    result.ok     = reader.read_package(path, result.model, check_version, substitutions);
    result.errors = reader.errors();
    return result;
}

ReadResult read_entries(const test::TempFolder &folder, const test::PackageEntries &entries, bool check_version = true,
                        const std::string &name = "box.3mf")
{
    const std::string path = folder.file(name);
    test::write_package(path, entries);
    return read(path, check_version);
}

std::string config_text(const std::string &objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n" + objects + "</config>\n";
}

std::string volume_element(int first, int last, const std::string &metadata = "")
{
    return "  <volume firstid=\"" + std::to_string(first) + "\" lastid=\"" + std::to_string(last) + "\">\n" + metadata + "  </volume>\n";
}

std::string volume_metadata(const std::string &key, const std::string &value)
{
    return "   <metadata type=\"volume\" key=\"" + key + "\" value=\"" + value + "\"/>\n";
}

TEST(UpstreamPackageReader, RoundTripKeepsVolumesSettingsPaintAndInstances)
{
    test::TempFolder folder;
    Model            model;
    ModelObject     *object = model.add_object();
    object->name            = "Cube";
    const ModelVolumeType types[] = { ModelVolumeType::NORMAL_PART, ModelVolumeType::NEGATIVE_PART, ModelVolumeType::MODIFIER_PART,
                                      ModelVolumeType::SUPPORT_BLOCKER, ModelVolumeType::SUPPORT_ENFORCER };
    for (int i = 0; i < 5; ++i) {
        ModelVolume *volume = object->add_volume(TriangleMesh(its_make_cube(1. + i, 1., 1.)));
        volume->set_type(types[i]);
        volume->translate(Vec3d(3. * i, 0., 0.));
        if (i == 1)
            volume->name = "negative";
    }
    object->volumes[0]->config.set("extruder", 2);
    object->config.set("extruder", 3);
    object->volumes[0]->color_paint.set_triangle_from_hex_string(2, "8");
    object->volumes[0]->support_paint.set_triangle_from_hex_string(0, "4");
    object->add_instance()->set_offset(Vec3d(10., 20., 0.));
    object->add_instance()->printable = false;
    const std::string path = folder.file("round.3mf");
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, nullptr, false));

    const ReadResult result = read(path);
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    ASSERT_EQ(result.model.objects.size(), 2u);
    const ModelObject &first = *result.model.objects[0];
    EXPECT_EQ(first.name, "Cube");
    EXPECT_EQ(first.config.option("extruder")->getInt(), 3);
    ASSERT_EQ(first.volumes.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first.volumes[i]->type(), types[i]);
        EXPECT_EQ(first.volumes[i]->mesh().its.indices.size(), 12u);
        EXPECT_NEAR(first.volumes[i]->mesh().bounding_box().size().x(), 1. + i, 1e-5);
        EXPECT_NEAR(first.volumes[i]->get_offset().x(), object->volumes[i]->get_offset().x(), 1e-5);
    }
    EXPECT_EQ(first.volumes[0]->name, "Cube");
    EXPECT_EQ(first.volumes[1]->name, "negative");
    EXPECT_EQ(first.volumes[2]->name, "Cube_2");
    EXPECT_EQ(first.volumes[0]->config.option("extruder")->getInt(), 2);
    EXPECT_EQ(first.volumes[0]->color_paint.triangle_as_hex_string(2), "8");
    EXPECT_EQ(first.volumes[0]->support_paint.triangle_as_hex_string(0), "4");
    EXPECT_TRUE(first.volumes[0]->seam_paint.empty());
    EXPECT_EQ(first.volumes[0]->source.input_file, path);
    EXPECT_EQ(first.volumes[0]->source.object_idx, 0);
    ASSERT_EQ(first.instances.size(), 1u);
    EXPECT_EQ(first.instances[0]->get_offset(), Vec3d(10., 20., 0.));
    const ModelObject &copy = *result.model.objects[1];
    ASSERT_EQ(copy.instances.size(), 1u);
    EXPECT_FALSE(copy.instances[0]->printable);
    EXPECT_EQ(copy.volumes.size(), 5u);
}

TEST(UpstreamPackageReader, UnitsNamesAndUnversionedPlacement)
{
    test::TempFolder folder;
    // Inch coordinates scale vertices only; unnamed objects are named after the package.
    ReadResult inch = read_entries(folder, { { model_entry, model_part(version_metadata(1),
                                                                       " <resources>\n" + tetrahedron_object(1, "", "1") +
                                                                           tetrahedron_object(2) + " </resources>\n <build>\n" +
                                                                           item(1, " transform=\"1 0 0 0 1 0 0 0 1 1 0 0\"") +
                                                                           item(2) + " </build>\n",
                                                                       "inch") } });
    ASSERT_TRUE(inch.ok);
    ASSERT_EQ(inch.model.objects.size(), 2u);
    EXPECT_EQ(inch.model.objects[0]->name, "box_1");
    EXPECT_EQ(inch.model.objects[1]->name, "box_2");
    EXPECT_NEAR(inch.model.objects[0]->volumes[0]->mesh().bounding_box().size().x(), 25.4, 1e-4);
    EXPECT_EQ(inch.model.objects[0]->instances[0]->get_offset(), Vec3d(1., 0., 0.));

    // Without a version the single instance's placement moves into the geometry.
    for (bool versioned : { false, true }) {
        ReadResult placed = read_entries(folder, { { model_entry, model_part(versioned ? version_metadata(1) : "",
                                                                             " <resources>\n" + tetrahedron_object(1) +
                                                                                 " </resources>\n <build>\n" +
                                                                                 item(1, " transform=\"1 0 0 0 1 0 0 0 1 5 0 0\"") +
                                                                                 " </build>\n") } });
        ASSERT_TRUE(placed.ok);
        const ModelObject &object = *placed.model.objects.at(0);
        const double placed_min_x = object.instance_bounding_box(0).min.x();
        EXPECT_NEAR(placed_min_x, 5., 1e-5);
        EXPECT_EQ(object.instances[0]->get_offset().isZero(), !versioned);
        if (!versioned) {
            EXPECT_EQ(object.name, "box");
        }
    }
}

TEST(UpstreamPackageReader, UnversionedPlacementMovesEveryVolume)
{
    test::TempFolder folder;
    const ReadResult result = read_entries(
        folder, { { model_entry, model_part("", " <resources>\n" + tetrahedron_object(1) + " </resources>\n <build>\n" +
                                                    item(1, " transform=\"1 0 0 0 1 0 0 0 1 5 0 0\"") + " </build>\n") },
                  { config_entry, config_text(" <object id=\"1\">\n" + volume_element(0, 1) + volume_element(2, 3) + " </object>\n") } });
    ASSERT_TRUE(result.ok) << result.errors.front();
    const ModelObject &object = *result.model.objects.at(0);
    ASSERT_EQ(object.volumes.size(), 2u);
    for (const ModelVolume *volume : object.volumes)
        EXPECT_NEAR(volume->mesh().transformed_bounding_box(volume->get_matrix()).min.x(), 5., 1e-5);
    EXPECT_TRUE(object.instances.at(0)->get_offset().isZero());
}

TEST(UpstreamPackageReader, ComponentsInstancesAndPrintableFlags)
{
    test::TempFolder folder;
    const std::string assembly =
        "  <object id=\"3\" type=\"model\">\n   <components>\n    <component objectid=\"1\"/>\n"
        "    <component objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 0 5 0\"/>\n   </components>\n  </object>\n";
    ReadResult result = read_entries(
        folder, { { model_entry, model_part(version_metadata(1), " <resources>\n" + tetrahedron_object(1) + tetrahedron_object(2) +
                                                                     assembly + "  <object id=\"4\" type=\"support\"/>\n" +
                                                                     " </resources>\n <build>\n" +
                                                                     item(3, " transform=\"1 0 0 0 1 0 0 0 1 10 0 0\" printable=\"true\"") +
                                                                     item(1, " printable=\"0\" transform=\" 1 0 0 0 1 0 0 0 1 7 0 0\"") +
                                                                     " </build>\n") } });
    ASSERT_TRUE(result.ok);
    // Object 1 has two instances and is split into two objects; object 2 has one.
    ASSERT_EQ(result.model.objects.size(), 3u);
    EXPECT_EQ(result.model.objects[0]->instances[0]->get_offset(), Vec3d(10., 0., 0.));
    EXPECT_FALSE(result.model.objects[0]->instances[0]->printable);
    EXPECT_EQ(result.model.objects[1]->instances[0]->get_offset(), Vec3d(10., 5., 0.));
    // A leading blank makes the transform the identity.
    EXPECT_TRUE(result.model.objects[2]->instances[0]->get_offset().isZero());
    EXPECT_FALSE(result.model.objects[2]->instances[0]->printable);

    const ReadResult support = read_entries(
        folder, { { model_entry, model_part(version_metadata(1), " <resources>\n  <object id=\"4\" type=\"support\"/>\n </resources>\n"
                                                                 " <build>\n" + item(4) + " </build>\n") } });
    EXPECT_FALSE(support.ok);
    EXPECT_EQ(support.errors.front(), "Found item with invalid object id");
    EXPECT_EQ(support.errors.back(), "Archive does not contain a valid model");
}

TEST(UpstreamPackageReader, ReferenceDepthAndInstanceCap)
{
    test::TempFolder folder;
    // Object k + 1 holds `fan` components naming object k.
    auto chain = [](int levels, int fan) {
        std::string text = tetrahedron_object(1);
        for (int k = 1; k <= levels; ++k) {
            text += "  <object id=\"" + std::to_string(k + 1) + "\" type=\"model\">\n   <components>\n";
            for (int c = 0; c < fan; ++c)
                text += "    <component objectid=\"" + std::to_string(k) + "\"/>\n";
            text += "   </components>\n  </object>\n";
        }
        return model_part(version_metadata(1), " <resources>\n" + text + " </resources>\n <build>\n" + item(levels + 1) + " </build>\n");
    };
    EXPECT_TRUE(read_entries(folder, { { model_entry, chain(9, 1) } }).ok);
    const ReadResult deep = read_entries(folder, { { model_entry, chain(10, 1) } });
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.errors.front(), "Too many recursions");
    // 20^4 = 160,000 instances from a few hundred bytes.
    const ReadResult fan = read_entries(folder, { { model_entry, chain(4, 20) } });
    EXPECT_FALSE(fan.ok);
    EXPECT_EQ(fan.errors.front(), "The file holds more than 100000 object instances");
}

TEST(UpstreamPackageReader, UninstancedObjectsAreDroppedWithoutShiftingOthers)
{
    test::TempFolder folder;
    const ReadResult result = read_entries(
        folder, { { model_entry, model_part(version_metadata(1), " <resources>\n" + tetrahedron_object(1, " name=\"unused\"", "20") +
                                                                     tetrahedron_object(2, " name=\"used\"", "3") +
                                                                     " </resources>\n <build>\n" + item(2) + " </build>\n") },
                  { config_entry, config_text(" <object id=\"2\" instances_count=\"1\">\n" + volume_element(0, 3) + " </object>\n") } });
    ASSERT_TRUE(result.ok) << result.errors.front();
    ASSERT_EQ(result.model.objects.size(), 1u);
    EXPECT_EQ(result.model.objects[0]->name, "used");
    EXPECT_NEAR(result.model.objects[0]->volumes.at(0)->mesh().bounding_box().size().x(), 3., 1e-5);
}

TEST(UpstreamPackageReader, VolumeRangesTypesAndMatrices)
{
    test::TempFolder folder;
    const std::string part = model_part(version_metadata(1), " <resources>\n" + tetrahedron_object(1, " name=\"Cube\"") +
                                                                 " </resources>\n <build>\n" + item(1) + " </build>\n");
    const std::string identity_matrix = "1 0 0 0 0 1 0 0 0 0 1 0.000000000001 0 0 0 1";
    const ReadResult  result          = read_entries(
        folder, { { config_entry, config_text(" <object id=\"1\" instances_count=\"1\">\n"
                                                        "  <metadata type=\"object\" key=\"layer_height\" value=\"0.3\"/>\n" +
                                                        volume_element(0, 1, volume_metadata("volume_type", "SupportBlocker") +
                                                                                 volume_metadata("matrix", identity_matrix)) +
                                                        volume_element(2, 2, volume_metadata("modifier", "1") +
                                                                                 volume_metadata("volume_type", "ModelPart") +
                                                                                 volume_metadata("matrix", "1 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1")) +
                                                        volume_element(3, 3, volume_metadata("volume_type", "normal_part")) +
                                                        " </object>\n") },
                  { model_entry, part } });
    ASSERT_TRUE(result.ok) << result.errors.front();
    const ModelObject &object = *result.model.objects.at(0);
    ASSERT_EQ(object.volumes.size(), 3u);
    EXPECT_EQ(object.volumes[0]->type(), ModelVolumeType::SUPPORT_BLOCKER);
    EXPECT_TRUE(object.volumes[0]->source.transform.isApprox(Transform3d::Identity()));
    EXPECT_EQ(object.volumes[1]->type(), ModelVolumeType::NORMAL_PART);
    EXPECT_EQ(object.volumes[1]->source.transform.translation(), Vec3d(1., 0., 0.));
    EXPECT_EQ(object.volumes[2]->type(), ModelVolumeType::NORMAL_PART);
    EXPECT_EQ(object.volumes[1]->name, "Cube_2");
    EXPECT_EQ(object.config.option("layer_height"), nullptr);

    struct Case { std::string volumes; const char *error; };
    const Case faults[] = {
        { volume_element(2, 1), "Found invalid triangle id" },
        { volume_element(0, 4), "Found invalid triangle id" },
        { volume_element(-1, 2), "Found invalid triangle id" },
    };
    for (const Case &c : faults) {
        const ReadResult bad = read_entries(
            folder, { { model_entry, part }, { config_entry, config_text(" <object id=\"1\">\n" + c.volumes + " </object>\n") } });
        EXPECT_FALSE(bad.ok);
        EXPECT_EQ(bad.errors, std::vector<std::string>{ c.error });
    }
}

TEST(UpstreamPackageReader, ModelConfigurationMessages)
{
    test::TempFolder folder;
    const std::string part = model_part(version_metadata(1), " <resources>\n" + tetrahedron_object(1) + " </resources>\n <build>\n" +
                                                                 item(1) + " </build>\n");
    struct Case { std::string config; std::vector<std::string> errors; };
    const std::string aborted = "Error (parsing aborted) while parsing xml file at line 4";
    const Case cases[] = {
        { config_text(" <object id=\"1\"/>\n <object id=\"1\"/>\n"),
          { "Found duplicated object id", aborted, "Archive does not contain a valid model config" } },
        { config_text(" <volume firstid=\"0\" lastid=\"1\"/>\n"),
          { "Cannot assign volume to a valid object", "Error (parsing aborted) while parsing xml file at line 3",
            "Archive does not contain a valid model config" } },
        { config_text(" <object id=\"1\">\n  <metadata type=\"other\" key=\"name\" value=\"x\"/>\n </object>\n"),
          { "Found invalid metadata type", aborted, "Archive does not contain a valid model config" } },
        { "<config><object", { "Error (unclosed token) while parsing xml file at line 1", "Archive does not contain a valid model config" } },
    };
    for (const Case &c : cases) {
        const ReadResult result = read_entries(folder, { { model_entry, part }, { config_entry, c.config } });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errors, c.errors) << c.config;
    }
    const ReadResult huge = read_entries(folder, { { model_entry, part }, { config_entry, std::string(65u << 20, ' ') } });
    EXPECT_EQ(huge.errors, (std::vector<std::string>{ "The model configuration is larger than 64 MiB",
                                                      "Archive does not contain a valid model config" }));
    // The configuration entry is found whatever the letter case of its stored name; backslashes work too.
    const ReadResult lower = read_entries(folder, { { "3D\\3dmodel.model", part },
                                                    { "metadata/zintra_pe_model.config",
                                                      config_text(" <object id=\"1\">\n  <metadata type=\"object\" key=\"name\" value=\"lower\"/>\n </object>\n") } });
    ASSERT_TRUE(lower.ok);
    EXPECT_EQ(lower.model.objects.at(0)->name, "lower");
    EXPECT_TRUE(lower.model.objects.at(0)->volumes.empty());
}

TEST(UpstreamPackageReader, VersionChecksAndBadGeometry)
{
    test::TempFolder folder;
    const std::string body = " <resources>\n" + tetrahedron_object(1) + " </resources>\n <build>\n" + item(1) + " </build>\n";
    const std::string newer = model_part(version_metadata(3), body);
    EXPECT_THROW(read_entries(folder, { { model_entry, newer } }, true), FileIOError);
    EXPECT_TRUE(read_entries(folder, { { model_entry, newer } }, false).ok);
    const std::string painted = model_part(" <metadata name=\"zozodava:SeamPaintingVersion\">2</metadata>\n", body);
    try {
        read_entries(folder, { { model_entry, painted } }, false);
        ADD_FAILURE() << "a newer painting version must fail";
    } catch (const FileIOError &error) {
        EXPECT_TRUE(boost::contains(error.what(), "seam painted object")) << error.what();
    }

    const ReadResult infinite = read_entries(folder, { { model_entry, model_part(version_metadata(1),
                                                                                 " <resources>\n" + tetrahedron_object(1, "", "1e39") +
                                                                                     " </resources>\n") } });
    EXPECT_FALSE(infinite.ok);
    EXPECT_EQ(infinite.errors.front(), "Found invalid vertex coordinate");
    const ReadResult duplicate = read_entries(folder, { { model_entry, model_part(version_metadata(1), " <resources>\n" +
                                                                                      tetrahedron_object(1) + tetrahedron_object(1) +
                                                                                      " </resources>\n") } });
    EXPECT_EQ(duplicate.errors.front(), "Found object with duplicate id");
    const ReadResult malformed = read_entries(folder, { { model_entry, "<model><resources>" } });
    EXPECT_FALSE(malformed.ok);
    EXPECT_TRUE(boost::starts_with(malformed.errors.front(), "Error (")) << malformed.errors.front();
    // No external entity is ever fetched.
    const ReadResult entity = read_entries(
        folder, { { model_entry, "<?xml version=\"1.0\"?>\n<!DOCTYPE model [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<model>&x;</model>" } });
    EXPECT_FALSE(entity.ok);
    EXPECT_FALSE(read(folder.file("missing.3mf")).ok);
}

TEST(UpstreamPackageProbe, OnlyTheUpstreamApplicationPasses)
{
    test::TempFolder folder;
    const std::string body = " <resources>\n" + tetrahedron_object(1) + " </resources>\n <build>\n" + item(1) + " </build>\n";
    const std::string upstream = model_part(" <metadata name=\"Application\">DravoSlicer-2.4.0-alpha2</metadata>\n", body);
    const std::string path     = folder.file("upstream.3mf");
    test::write_package(path, { { model_entry, upstream } });
    EXPECT_TRUE(is_upstream_3mf(path));
    test::write_package(path, { { model_entry, upstream }, { "3D/_rels/3dmodel.model.rels", "x" } });
    EXPECT_FALSE(is_upstream_3mf(path));
    Model model;
    model.add_object()->add_volume(TriangleMesh(its_make_cube(1., 1., 1.)));
    model.objects[0]->add_instance();
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, nullptr, false));
    EXPECT_FALSE(is_upstream_3mf(path));
    EXPECT_FALSE(is_upstream_3mf(folder.write("not-a-zip.3mf", "plain text")));
}

TEST(UpstreamPackageEntryPoint, LegacyBrimGapAndNullArguments)
{
    DynamicPrintConfig        config;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Silent);
    Model                     model;
    EXPECT_FALSE(load_upstream_3mf(nullptr, config, substitutions, &model, true));
    EXPECT_FALSE(load_upstream_3mf("x.3mf", config, substitutions, nullptr, true));
    config.set_key_value("elefant_foot_compensation", std::make_unique<ConfigOptionFloat>(0.2));
    convert_legacy_brim_gap(config);
    ASSERT_NE(config.option("brim_object_gap"), nullptr);
    EXPECT_DOUBLE_EQ(config.option("brim_object_gap")->getFloat(), 0.2);
    config.set_key_value("elefant_foot_compensation", std::make_unique<ConfigOptionFloat>(0.5));
    convert_legacy_brim_gap(config);
    EXPECT_DOUBLE_EQ(config.option("brim_object_gap")->getFloat(), 0.2);
}

TEST(UpstreamPackageTexts, ItemTransformsAndVolumeTypeNames)
{
    EXPECT_EQ(transform_from_item_text("1 0 0 0 1 0 0 0 1  5 6 7").translation(), Vec3d(5., 6., 7.));
    for (const char *text : { "1 0 0 0 1 0 0 0 1 5 6", "1 0 0 0 1 0 0 0 1 5 6 7 8", " 1 0 0 0 1 0 0 0 1 5 6 7", "" })
        EXPECT_TRUE(transform_from_item_text(text).isApprox(Transform3d::Identity())) << text;
    EXPECT_EQ(volume_type_from_name("SupportEnforcer"), 4);
    EXPECT_EQ(volume_type_from_name("1"), 2);
    EXPECT_EQ(volume_type_from_name("normal_part"), 0);
}

TEST(UpstreamPackageReader, ConsortiumSamplesLoadOrFailCleanly)
{
    const boost::filesystem::path samples = boost::filesystem::path(ZINTRA_TESTDATA_DIR) / "3mf-samples";
    if (!boost::filesystem::exists(samples))
        GTEST_SKIP() << "sample files not found at " << samples;
    int read_count = 0;
    for (const auto &file : boost::filesystem::recursive_directory_iterator(samples)) {
        if (file.path().extension() != ".3mf")
            continue;
        EXPECT_FALSE(is_upstream_3mf(file.path().string())) << file.path();
        const ReadResult result = read(file.path().string(), false);
        if (result.ok) {
            ++read_count;
            for (const ModelObject *object : result.model.objects)
                EXPECT_FALSE(object->volumes.empty()) << file.path();
        } else
            EXPECT_EQ(result.errors.back(), "Archive does not contain a valid model") << file.path();
    }
    EXPECT_GT(read_count, 0);
}

} // namespace
} // namespace Zintra
