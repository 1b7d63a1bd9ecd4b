#include "format/UpstreamPackageWriter.hpp"

#include "../helpers/TempFolder.hpp"
#include "UpstreamPackageFixture.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "format/ZipRecordState.hpp"
#include "mesh/ThumbnailData.hpp"
#include "platform/Time.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <gtest/gtest.h>

#include <clocale>

namespace Zintra {
namespace {

using test::entry_text;
using test::read_package;

// One object of one instance holding one volume: a 1 x 1 x 1 cube at the origin.
ModelObject *add_cube(Model &model, const std::string &name, double size = 1.)
{
    ModelObject *object = model.add_object();
    object->name        = name;
    object->add_volume(TriangleMesh(its_make_cube(size, size, size)));
    object->add_instance();
    return object;
}

std::vector<std::string> entry_names(const test::PackageEntries &entries)
{
    std::vector<std::string> names;
    for (const auto &[name, text] : entries)
        names.push_back(name);
    return names;
}

TEST(UpstreamPackageWriter, EntriesEqualTheirFixedTexts)
{
    test::TempFolder folder;
    Model            model;
    add_cube(model, "Cube & \"Co\"");
    const std::string path = folder.file("part.name.3mf");
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, nullptr, false));
    const test::PackageEntries entries = read_package(path);
    EXPECT_EQ(entry_names(entries), (std::vector<std::string>{ "[Content_Types].xml", "_rels/.rels", "3D/3dmodel.model",
                                                               "Metadata/Zintra_PE_model.config" }));
    EXPECT_EQ(entry_text(entries, "[Content_Types].xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
              " <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
              " <Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
              " <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
              "</Types>");
    EXPECT_EQ(entry_text(entries, "_rels/.rels"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
              " <Relationship Target=\"/3D/3dmodel.model\" Id=\"rel-1\" "
              "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>\n"
              " <Relationship Target=\"/Metadata/thumbnail.png\" Id=\"rel-2\" "
              "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\"/>\n"
              "</Relationships>");

    const std::string date = time_to_string(seconds_since_epoch(), TimeZone::utc, TimeFormat::readable).substr(0, 10);
    const std::vector<Vec3f> &v = model.objects[0]->volumes[0]->mesh().its.vertices;
    const std::vector<Vec3i> &f = model.objects[0]->volumes[0]->mesh().its.indices;
    std::string expected_model =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<model unit=\"millimeter\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
        "xmlns:zozodava=\"http://schemas.dravoslicer.org/3mf/2017/06\">\n"
        " <metadata name=\"zozodava:Version3mf\">1</metadata>\n"
        " <metadata name=\"Title\">part.name</metadata>\n"
        " <metadata name=\"Designer\"></metadata>\n"
        " <metadata name=\"Description\">part.name</metadata>\n"
        " <metadata name=\"Copyright\"></metadata>\n"
        " <metadata name=\"LicenseTerms\"></metadata>\n"
        " <metadata name=\"Rating\"></metadata>\n"
        " <metadata name=\"CreationDate\">" + date + "</metadata>\n"
        " <metadata name=\"ModificationDate\">" + date + "</metadata>\n"
        " <metadata name=\"Application\">TOLVAR-Slicer-01.09.05.51</metadata>\n"
        " <resources>\n  <object id=\"1\" type=\"model\">\n   <mesh>\n    <vertices>\n";
    // The centred cube lies at 0 to 1 once its volume's offset is applied.
    for (const Vec3f &p : v)
        expected_model += "     <vertex x=\"" + std::to_string(std::lround(p.x() + 0.5)) + "\" y=\"" +
                          std::to_string(std::lround(p.y() + 0.5)) + "\" z=\"" + std::to_string(std::lround(p.z() + 0.5)) + "\"/>\n";
    expected_model += "    </vertices>\n    <triangles>\n";
    for (const Vec3i &t : f)
        expected_model += "     <triangle v1=\"" + std::to_string(t[0]) + "\" v2=\"" + std::to_string(t[1]) + "\" v3=\"" +
                          std::to_string(t[2]) + "\"/>\n";
    expected_model += "    </triangles>\n   </mesh>\n  </object>\n </resources>\n <build>\n"
                      "  <item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" printable=\"1\"/>\n </build>\n</model>\n";
    EXPECT_EQ(entry_text(entries, "3D/3dmodel.model"), expected_model);

    EXPECT_EQ(entry_text(entries, "Metadata/Zintra_PE_model.config"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
              " <object id=\"1\" instances_count=\"1\">\n"
              "  <metadata type=\"object\" key=\"name\" value=\"Cube &amp; &quot;Co&quot;\"/>\n"
              "  <volume firstid=\"0\" lastid=\"11\">\n"
              "   <metadata type=\"volume\" key=\"volume_type\" value=\"ModelPart\"/>\n"
              "   <metadata type=\"volume\" key=\"matrix\" value=\"1 0 0 0.5 0 1 0 0.5 0 0 1 0.5 0 0 0 1\"/>\n"
              "   <mesh edges_fixed=\"0\" degenerate_facets=\"0\" facets_removed=\"0\" facets_reversed=\"0\" backwards_edges=\"0\"/>\n"
              "  </volume>\n </object>\n</config>\n");
}

TEST(UpstreamPackageWriter, InstancesVolumesMirroringAndSideEntries)
{
    test::TempFolder folder;
    Model            model;
    ModelObject     *first = add_cube(model, "first");
    first->add_instance()->set_offset(Vec3d(20., 0., 0.));
    first->add_instance()->printable = false;
    ModelVolume *mirrored = first->add_volume(TriangleMesh(its_make_cube(1., 1., 1.)));
    mirrored->set_transformation(Transformation(Transform3d(Eigen::Scaling(-1., 1., 1.))));
    first->add_volume(TriangleMesh(its_make_cube(2., 2., 2.)))->source.input_file = "/some/folder/source.stl";
    first->layer_height_profile.set({ 0., 0.2, 10., 0.3 });
    first->sla_drain_holes.push_back({ Vec3f(0.f, 0.f, 5.f), Vec3f(0.f, 0.f, 2.f), 1.f, 3.f });
    ModelObject *uninstanced = add_cube(model, "uninstanced");
    uninstanced->clear_instances();
    add_cube(model, "last")->layer_height_profile.set({ 0., 0.2, 1. });
    DynamicPrintConfig config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("layer_height", "0.25", context);
    config.set_from_text("compatible_printers", "printer", context);
    const std::string path = folder.file("several.3mf");
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, &config, false));
    const test::PackageEntries entries = read_package(path);
    const std::string          part    = entry_text(entries, "3D/3dmodel.model");

    // The first object takes ids 1 to 3, the uninstanced one id 4 without a build item, the last id 5.
    for (const char *object : { "<object id=\"1\"", "<object id=\"2\"", "<object id=\"3\"", "<object id=\"4\"", "<object id=\"5\"" })
        EXPECT_NE(part.find(object), std::string::npos) << object;
    EXPECT_NE(part.find("  <object id=\"2\" type=\"model\">\n   <components>\n    <component objectid=\"1\"/>\n   </components>\n"),
              std::string::npos);
    EXPECT_NE(part.find("<item objectid=\"2\" transform=\"1 0 0 0 1 0 0 0 1 20 0 0\" printable=\"1\"/>"), std::string::npos);
    EXPECT_NE(part.find("<item objectid=\"3\" transform=\"1 0 0 0 1 0 0 0 1 0 0 0\" printable=\"0\"/>"), std::string::npos);
    EXPECT_EQ(part.find("<item objectid=\"4\""), std::string::npos);
    EXPECT_NE(part.find("<item objectid=\"5\""), std::string::npos);

    // The mirrored volume's first triangle has v1 and v3 exchanged against its local order.
    const Vec3i local = mirrored->mesh().its.indices.front();
    const std::string swapped = "<triangle v1=\"" + std::to_string(local[2] + 8) + "\" v2=\"" + std::to_string(local[1] + 8) +
                                "\" v3=\"" + std::to_string(local[0] + 8) + "\"/>";
    EXPECT_NE(part.find(swapped), std::string::npos);

    const std::string config_text = entry_text(entries, "Metadata/Zintra_PE_model.config");
    for (const char *range : { "firstid=\"0\" lastid=\"11\"", "firstid=\"12\" lastid=\"23\"", "firstid=\"24\" lastid=\"35\"" })
        EXPECT_NE(config_text.find(range), std::string::npos) << range;
    EXPECT_NE(config_text.find("key=\"source_file\" value=\"source.stl\""), std::string::npos);
    EXPECT_NE(config_text.find("<object id=\"4\" instances_count=\"0\">"), std::string::npos);

    EXPECT_EQ(entry_text(entries, "Metadata/Zintra_PE_layer_heights_profile.txt"),
              "object_id=1|0.000000;0.200000;10.000000;0.300000\n");
    EXPECT_EQ(entry_text(entries, "Metadata/Zintra_PE_sla_drain_holes.txt"),
              "drain_holes_format_version=1\nobject_id=1|0.000000 0.000000 4.000000 0.000000 0.000000 2.000000 1.000000 4.000000\n");
    EXPECT_FLOAT_EQ(first->sla_drain_holes[0].height, 3.f);
    const std::string print_config = entry_text(entries, "Metadata/Zintra_PE.config");
    EXPECT_TRUE(boost::starts_with(print_config, "; TOLVAR-Slicer "));
    EXPECT_NE(print_config.find("; layer_height = 0.25\n"), std::string::npos);
    EXPECT_EQ(print_config.find("compatible_printers"), std::string::npos);
    EXPECT_TRUE(entry_text(entries, "Metadata/Dravo_Slicer_layer_config_ranges.xml").empty());
}

TEST(UpstreamPackageWriter, ThumbnailLayerRangesAndNoZip64Field)
{
    test::TempFolder folder;
    Model            model;
    ModelObject     *object = add_cube(model, "cube");
    object->layer_config_ranges[{ 0.5, 1.5 }].set("extruder", 2);
    object->layer_config_ranges[{ 2., 3. }];
    ThumbnailData thumbnail;
    thumbnail.set(4, 2);
    const std::string path = folder.file("thumb.3mf");
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, nullptr, false, &thumbnail, false));
    const test::PackageEntries entries = read_package(path);
    EXPECT_EQ(entries.at(1).first, "Metadata/thumbnail.png");
    EXPECT_EQ(entry_text(entries, "Metadata/Dravo_Slicer_layer_config_ranges.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<objects>\n <object id=\"1\">\n"
              "  <range min_z=\"0.5\" max_z=\"1.5\">\n   <option opt_key=\"extruder\">2</option>\n  </range>\n"
              "  <range min_z=\"2\" max_z=\"3\"/>\n </object>\n</objects>");

    ZipArchive zip;
    ASSERT_TRUE(open_zip_reader(&zip.arch, path));
    for (std::uint32_t i = 0; i < mz_zip_reader_get_num_files(&zip.arch); ++i) {
        mz_zip_archive_file_stat stat;
        ASSERT_TRUE(mz_zip_reader_file_stat(&zip.arch, i, &stat));
        EXPECT_EQ(stat.m_method, 8) << stat.m_filename;
        // The Zip64 extended information field has header id 1.
        const std::string &extra = stat.m_central_extra;
        for (std::size_t at = 0; at + 4 <= extra.size(); at += 4 + std::size_t(std::uint8_t(extra[at + 2]) | std::uint8_t(extra[at + 3]) << 8))
            EXPECT_FALSE(extra[at] == 1 && extra[at + 1] == 0) << stat.m_filename;
    }
    close_zip_reader(&zip.arch);

    ThumbnailData invalid;
    invalid.width = 3;
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, nullptr, false, &invalid, false));
    EXPECT_EQ(read_package(path).at(1).first, "_rels/.rels");
}

TEST(UpstreamPackageWriter, FailuresLeaveNoFileAndKeepAnExistingOne)
{
    test::TempFolder folder;
    Model            model;
    EXPECT_FALSE(store_upstream_3mf(nullptr, &model, nullptr, false));
    EXPECT_FALSE(store_upstream_3mf(folder.file("x.3mf").c_str(), nullptr, nullptr, false));
    EXPECT_FALSE(boost::filesystem::exists(folder.file("x.3mf")));

    UpstreamPackageWriter writer;
    EXPECT_FALSE(writer.save(folder.file("missing/x.3mf"), model, nullptr, false, nullptr, false));
    EXPECT_EQ(writer.errors(), std::vector<std::string>{ "Unable to open the file" });

    const std::string existing = folder.write("existing.3mf", "old bytes");
    add_cube(model, "cube")->add_volume(TriangleMesh());
    EXPECT_FALSE(writer.save(existing, model, nullptr, false, nullptr, false));
    EXPECT_EQ(writer.errors(),
              (std::vector<std::string>{ "Found invalid mesh", "Unable to add mesh to archive", "Unable to add object to archive" }));
    std::ifstream in(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old bytes");
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder.path()), boost::filesystem::directory_iterator()), 1);
}

TEST(UpstreamPackageWriter, EmptyModelAndDecimalPointUnderCommaLocale)
{
    test::TempFolder folder;
    Model            empty;
    const std::string path = folder.file("empty.3mf");
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &empty, nullptr, false));
    const test::PackageEntries entries = read_package(path);
    EXPECT_EQ(entry_text(entries, "Metadata/Zintra_PE_model.config"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n</config>\n");
    EXPECT_NE(entry_text(entries, "3D/3dmodel.model").find(" <resources>\n </resources>\n</model>\n"), std::string::npos);

    const char *comma_locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (comma_locale == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    Model model;
    add_cube(model, "cube", 0.1);
    ASSERT_TRUE(store_upstream_3mf(path.c_str(), &model, nullptr, false));
    EXPECT_NE(entry_text(read_package(path), "3D/3dmodel.model").find("x=\"0.100000001\""), std::string::npos);
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%.1f", 0.5);
    EXPECT_STREQ(buffer, "0,5");
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
} // namespace Zintra
