#include "format/AmfParserContext.hpp"
#include "format/AmfReader.hpp"

#include "HandMadeZip.hpp"
#include "mesh/MeshTestUtils.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "mesh/IndexedTriangleSet.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace Zintra;
using Zintra::test::LogCapture;
using TempFolder = Zintra::test::TempDir;

namespace {

std::string vertices(const std::vector<Vec3f> &points)
{
    std::ostringstream out;
    out << "<vertices>";
    for (const Vec3f &p : points)
        out << "<vertex><coordinates><x>" << p.x() << "</x><y>" << p.y() << "</y><z>" << p.z() << "</z></coordinates></vertex>";
    out << "</vertices>";
    return out.str();
}

std::string volume(const std::vector<Vec3i> &triangles, const std::string &extra = {})
{
    std::ostringstream out;
    out << "<volume>" << extra;
    for (const Vec3i &t : triangles)
        out << "<triangle><v1>" << t[0] << "</v1><v2>" << t[1] << "</v2><v3>" << t[2] << "</v3></triangle>";
    out << "</volume>";
    return out.str();
}

// A unit tetrahedron wound outwards, its vertices first at the given offset.
const std::vector<Vec3f> tetra_points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<Vec3i> tetra_outward{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};

std::string object(const std::string &id, const std::string &mesh_body, const std::string &metadata = {})
{
    return "<object id=\"" + id + "\">" + metadata + "<mesh>" + mesh_body + "</mesh></object>";
}

std::string tetra_object(const std::string &id, const std::string &metadata = {})
{
    return object(id, vertices(tetra_points) + volume(tetra_outward), metadata);
}

std::string amf(const std::string &body, const std::string &root_attributes = {})
{
    return "<?xml version=\"1.0\"?>\n<amf" + root_attributes + ">" + body + "</amf>\n";
}

struct Loaded
{
    bool  ok = false;
    bool  inches = false;
    Model model;
};

Loaded load(const TempFolder &folder, const std::string &name, const std::string &bytes)
{
    Loaded result;
    result.ok = load_amf(folder.write(name, bytes).c_str(), nullptr, nullptr, &result.model, &result.inches);
    return result;
}

std::string zipped(const std::vector<std::pair<std::string, std::string>> &entries)
{
    std::vector<test::HandMadeEntry> made;
    for (const auto &[name, data] : entries)
        made.push_back({name, 0, {}, data, {}, 0});
    return test::hand_made_zip(made);
}

} // namespace

TEST(AmfReader, ReadsObjectsVolumesMaterialsAndNames)
{
    TempFolder folder;
    const std::string doc = amf(
        "<metadata type=\"name\">ignored</metadata>"
        "<material id=\"2\"><metadata type=\"color\">red</metadata><metadata type=\"name\">PLA</metadata></material>"
        "<object id=\"1\"><metadata type=\"name\">Pyramid</metadata><metadata type=\"cost\">3</metadata><mesh>" +
        vertices(tetra_points) + volume(tetra_outward, "<metadata type=\"name\">Part A</metadata>") + "</mesh></object>");
    for (const bool as_zip : {false, true}) {
        SCOPED_TRACE(as_zip);
        Loaded l = as_zip ? load(folder, "a.zip.AMF", zipped({{"docs/model.amf", doc}})) : load(folder, "a.AMF", doc);
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.model.objects.size(), 1u);
        const ModelObject &obj = *l.model.objects[0];
        EXPECT_EQ(obj.name, "Pyramid");
        ASSERT_EQ(obj.volumes.size(), 1u);
        EXPECT_EQ(obj.volumes[0]->name, "Part A");
        EXPECT_EQ(obj.volumes[0]->source.object_idx, 0);
        EXPECT_EQ(obj.volumes[0]->source.volume_idx, 0);
        EXPECT_FALSE(obj.volumes[0]->source.input_file.empty());
        EXPECT_NEAR(its_volume(obj.volumes[0]->mesh().its), 1. / 6., 1e-6);
        EXPECT_TRUE(obj.instances.empty());
        ASSERT_EQ(l.model.materials.count("2"), 1u);
        const auto &attributes = l.model.materials.at("2")->attributes;
        EXPECT_EQ(attributes.at("color"), "red");
        EXPECT_EQ(attributes.at("name"), "PLA");
        EXPECT_FALSE(l.inches);
    }
}

TEST(AmfReader, ChoosesTheFormBySuffixAndFirstBytes)
{
    TempFolder folder;
    LogCapture log;
    EXPECT_FALSE(load(folder, "a.amf.xml", amf(tetra_object("1"))).ok);
    EXPECT_FALSE(load(folder, "a.xml", amf(tetra_object("1"))).ok);
    EXPECT_TRUE(log.text().empty());
    // "PK" makes an archive even of XML text, which then is no valid archive.
    EXPECT_FALSE(load(folder, "pk.amf", "PK" + amf(tetra_object("1"))).ok);
    EXPECT_TRUE(log.contains("Unable to init zip reader"));
    Loaded one_byte = load(folder, "one.amf", "<");
    EXPECT_FALSE(one_byte.ok);
    EXPECT_TRUE(log.contains("AMF parser: Parse error at line"));
}

TEST(AmfReader, InchFlagOnlyForTheExactUnit)
{
    TempFolder folder;
    const std::pair<const char *, bool> cases[] = {
        {" unit=\"inch\"", true}, {" unit=\"Inch\"", false}, {" unit=\"inches\"", false}, {" unit=\"millimeter\"", false}, {"", false}};
    for (const auto &[attributes, inches] : cases) {
        Loaded l = load(folder, "u.amf", amf(tetra_object("1"), attributes));
        ASSERT_TRUE(l.ok) << attributes;
        EXPECT_EQ(l.inches, inches) << attributes;
        EXPECT_NEAR(its_volume(l.model.objects[0]->volumes[0]->mesh().its), 1. / 6., 1e-6);
    }
}

TEST(AmfReader, BadDocumentsFailWithTheirMessage)
{
    const std::pair<std::string, const char *> cases[] = {
        {"<?xml version=\"1.0\"?><model/>", "Parse AMF file failed"},
        {amf("<object><mesh/></object>"), "Parse AMF file failed"},
        {amf(object("1", vertices(tetra_points) + "<volume></volume>")), "Found an empty triangle mesh"},
        {amf(object("1", vertices(tetra_points) + volume({{0, 1, 4}}))), "Found a malformed triangle mesh"},
        {amf(object("1", vertices(tetra_points) + volume({{0, -1, 2}}))), "Found a malformed triangle mesh"},
        {amf(object("1", volume(tetra_outward) + vertices(tetra_points))), "Found a malformed triangle mesh"},
        {amf(object("1", vertices(tetra_points) + volume(tetra_outward, "<metadata>x</metadata>"))), "Parse AMF file failed"},
        {amf("<constellation><instance/></constellation>"), "Parse AMF file failed"},
        {amf("<whatever><a><b><c><d><x>1</x></d></c></b></a></whatever>"), "Parse AMF file failed"},
        {amf("<!DOCTYPE amf [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"), ""},
    };
    TempFolder folder;
    for (const auto &[doc, message] : cases) {
        SCOPED_TRACE(doc);
        for (const bool as_zip : {false, true}) {
            LogCapture log;
            if (as_zip) {
                EXPECT_FALSE(load(folder, "bad.zip.amf", zipped({{"bad.amf", doc}})).ok);
                EXPECT_TRUE(log.contains("Error reading AMF file: Parsing file bad.amf error at line")) << log.text();
                EXPECT_TRUE(log.contains("Archive does not contain a valid model"));
            } else {
                EXPECT_FALSE(load(folder, "bad.amf", doc).ok);
                EXPECT_TRUE(log.contains("AMF parser: Parse error at line")) << log.text();
            }
            EXPECT_TRUE(log.contains(message)) << log.text();
        }
    }
}

TEST(AmfReader, VolumeKeepsOnlyTheVerticesItUsesWoundOutwards)
{
    TempFolder folder;
    // Ten unused vertices before the tetrahedron; the second volume is wound inwards.
    std::vector<Vec3f> points(10, Vec3f(5, 5, 5));
    points.insert(points.end(), tetra_points.begin(), tetra_points.end());
    std::vector<Vec3i> shifted, inward;
    for (const Vec3i &t : tetra_outward) {
        shifted.push_back(t + Vec3i(10, 10, 10));
        inward.emplace_back(t[0] + 10, t[2] + 10, t[1] + 10);
    }
    Loaded l = load(folder, "v.amf", amf(object("1", vertices(points) + volume(shifted) + volume(inward))));
    ASSERT_TRUE(l.ok);
    const ModelObject &obj = *l.model.objects[0];
    ASSERT_EQ(obj.volumes.size(), 2u);
    for (const ModelVolume *v : obj.volumes) {
        EXPECT_EQ(v->mesh().its.vertices.size(), 4u);
        EXPECT_NEAR(its_volume(v->mesh().its), 1. / 6., 1e-6);
    }
    EXPECT_EQ(obj.volumes[1]->source.volume_idx, 1);

    // Missing coordinates read as 0, a missing v1 as index 0.
    Loaded sparse = load(folder, "s.amf", amf(object("1",
        "<vertices><vertex><coordinates/></vertex><vertex><coordinates><x>1</x></coordinates></vertex>"
        "<vertex><coordinates><y>1</y></coordinates></vertex></vertices>"
        "<volume><triangle><v2>1</v2><v3>2</v3></triangle></volume>")));
    ASSERT_TRUE(sparse.ok);
    EXPECT_EQ(sparse.model.objects[0]->volumes[0]->mesh().its.vertices.size(), 3u);
}

TEST(AmfReader, ConstellationsPlaceCopiesBeforeOrAfterTheObjects)
{
    const std::string constellation =
        "<constellation id=\"c\">"
        "<instance objectid=\"1\"><deltax>10</deltax><rz>1.5</rz><printable>0</printable></instance>"
        "<instance objectid=\"1\"><scale>2</scale><scalez>3</scalez></instance>"
        "<instance objectid=\"1\"><printable>1</printable></instance>"
        "<instance objectid=\"2\"><deltay>-4</deltay><mirrorx>-1</mirrorx></instance>"
        "<instance objectid=\"9\"><deltax>1</deltax></instance>"
        "</constellation>";
    const std::string objects = tetra_object("1") + tetra_object("2");
    TempFolder folder;
    for (const bool constellation_first : {true, false}) {
        SCOPED_TRACE(constellation_first);
        LogCapture log;
        Loaded l = load(folder, "c.amf", amf(constellation_first ? constellation + objects : objects + constellation));
        ASSERT_TRUE(l.ok);
        EXPECT_TRUE(log.contains("Undefined object 9 referenced in constellation"));
        // The two objects, then the copies of object 1 in record order.
        ASSERT_EQ(l.model.objects.size(), 4u);
        const ModelObject &first = *l.model.objects[0];
        ASSERT_EQ(first.instances.size(), 1u);
        EXPECT_NEAR(first.instances[0]->get_offset().x(), 10., 1e-9);
        EXPECT_NEAR(first.instances[0]->get_rotation(2), 1.5, 1e-6);
        EXPECT_FALSE(first.instances[0]->printable);

        const ModelObject &second = *l.model.objects[1];
        ASSERT_EQ(second.instances.size(), 1u);
        EXPECT_NEAR(second.instances[0]->get_offset().y(), -4., 1e-9);
        EXPECT_LT(second.instances[0]->get_matrix().linear().determinant(), 0.);

        const ModelObject &scaled = *l.model.objects[2];
        ASSERT_EQ(scaled.instances.size(), 1u);
        const Vec3d factors = scaled.instances[0]->get_transformation().scaling_factors();
        EXPECT_NEAR(factors.x(), 2., 1e-9);
        EXPECT_NEAR(factors.y(), 2., 1e-9);
        EXPECT_NEAR(factors.z(), 3., 1e-9);
        EXPECT_TRUE(scaled.instances[0]->printable);
        // A record with only "printable" places nothing, but its copy stays.
        EXPECT_TRUE(l.model.objects[3]->instances.empty());
        EXPECT_EQ(l.model.objects[3]->volumes.size(), 1u);
    }
}

TEST(AmfReader, CopiesStopAtTheObjectCap)
{
    std::string records;
    for (std::size_t i = 0; i <= amf_max_objects; ++i)
        records += "<instance objectid=\"1\"><deltax>1</deltax></instance>";
    TempFolder folder;
    LogCapture log;
    Loaded l = load(folder, "many.amf", amf(tetra_object("1") + "<constellation>" + records + "</constellation>"));
    EXPECT_FALSE(l.ok);
    EXPECT_LE(l.model.objects.size(), amf_max_objects);
    EXPECT_TRUE(log.contains("objects would be placed"));
}

TEST(AmfReader, ArchivesReadTheFirstAmfEntryOnly)
{
    TempFolder folder;
    Loaded none = load(folder, "none.amf", zipped({{"readme.txt", "hello"}}));
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.model.objects.empty());

    Loaded first = load(folder, "two.amf", zipped({{"a.txt", "x"}, {"one.AMF", amf(tetra_object("1"))},
                                                   {"two.amf", amf(tetra_object("1") + tetra_object("2"))}}));
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.model.objects.size(), 1u);

    LogCapture log;
    EXPECT_FALSE(load(folder, "empty.amf", zipped({{"e.amf", ""}})).ok);
    EXPECT_TRUE(log.contains("Found invalid size"));
    EXPECT_TRUE(log.contains("Archive does not contain a valid model"));
}

TEST(AmfReader, ModelLoadingReadsBothForms)
{
    TempFolder folder;
    const std::string doc = amf(tetra_object("1") + tetra_object("2"), " unit=\"inch\"");
    bool from_family = false;
    const Model plain = Model::read_from_file(folder.write("m.amf", doc), nullptr, nullptr, load_strategy_add_default_instances,
                                              nullptr, nullptr, &from_family);
    ASSERT_EQ(plain.objects.size(), 2u);
    EXPECT_EQ(plain.objects[0]->instances.size(), 1u);
    EXPECT_FALSE(from_family);

    DynamicPrintConfig config;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
    int file_type = -1;
    std::vector<int> stages;
    const Model zipped_model = Model::read_from_archive(
        folder.write("m.zip.amf", zipped({{"m.amf", doc}})), config, substitutions, file_type, load_strategy_add_default_instances,
        nullptr, nullptr, nullptr, [&stages](int stage, int, int, bool &) { stages.push_back(stage); }, nullptr);
    EXPECT_EQ(file_type, 2);
    EXPECT_EQ(zipped_model.objects.size(), 2u);
    EXPECT_EQ(stages, (std::vector<int>{7, 8, 9}));

    EXPECT_THROW(Model::read_from_file(folder.write("bad.amf", "<amf/>")), RuntimeError);
    EXPECT_THROW(Model::read_from_archive(folder.write("c.zip.amf", zipped({{"m.amf", doc}})), config, substitutions, file_type, 0,
                                          nullptr, nullptr, nullptr, [](int, int, int, bool &cancel) { cancel = true; }, nullptr),
                 RuntimeError);
}
