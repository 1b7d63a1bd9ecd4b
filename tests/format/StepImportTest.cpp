#include "format/StepImport.hpp"
#include "format/StepShapes.hpp"
#include "format/StepTextEncoding.hpp"

#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/MeshTestUtils.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Zintra;
using Zintra::test::TempDir;

namespace {

using FillFn = std::function<void(const Handle(XCAFDoc_ShapeTool) &)>;

std::string write_step(const TempDir &dir, const std::string &name, const FillFn &fill)
{
    const Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    tool->SetAutoNaming(false);
    fill(tool);
    STEPCAFControl_Writer writer;
    writer.SetNameMode(true);
    writer.Transfer(doc, STEPControl_AsIs);
    const std::string path = dir.file(name);
    writer.Write(path.c_str());
    app->Close(doc);
    return path;
}

TDF_Label add_box(const Handle(XCAFDoc_ShapeTool) &tool, double x, double y, double z, const char *name)
{
    const TDF_Label label = tool->AddShape(BRepPrimAPI_MakeBox(x, y, z).Shape(), false);
    if (name != nullptr)
        TDataStd_Name::Set(label, name);
    return label;
}

TopLoc_Location moved(double dx)
{
    gp_Trsf t;
    t.SetTranslation(gp_Vec(dx, 0, 0));
    return TopLoc_Location(t);
}

struct Load
{
    bool                   ok     = false;
    bool                   cancel = false;
    Model                  model;
    std::vector<std::array<int, 3>> reports;
    std::vector<bool>      utf8_calls;
};

// Cancels at the report of that stage when given.
Load load(const std::string &path, int cancel_stage = -1)
{
    Load l;
    l.ok = load_step(path.c_str(), &l.model, l.cancel,
                     [&l, cancel_stage](int stage, int current, int total, bool &cancel) {
                         l.reports.push_back({stage, current, total});
                         cancel = stage == cancel_stage;
                     },
                     [&l](bool utf8) { l.utf8_calls.push_back(utf8); });
    return l;
}

} // namespace

TEST(StepImport, NamedBoxBecomesOneVolumeOfAnObjectNamedAfterTheFile)
{
    TempDir dir;
    const std::string path = write_step(dir, "box.step", [](const auto &tool) { add_box(tool, 10, 20, 30, "Box"); });
    Load l = load(path);
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.model.objects.size(), 1u);
    const ModelObject &object = *l.model.objects[0];
    EXPECT_EQ(object.name, path); // no backslash: the whole path
    EXPECT_EQ(object.input_file, path);
    EXPECT_TRUE(object.instances.empty());
    ASSERT_EQ(object.volumes.size(), 1u);
    EXPECT_EQ(object.volumes[0]->name, "Box");
    EXPECT_EQ(object.volumes[0]->source.input_file, path);
    EXPECT_EQ(object.volumes[0]->source.volume_idx, 0);
    EXPECT_NEAR(its_volume(object.volumes[0]->mesh().its), 6000., 1.);
    EXPECT_TRUE(l.utf8_calls.empty());
    const std::vector<std::array<int, 3>> expected{{0, 0, 1}, {1, 1, 2}, {2, 0, 1}};
    EXPECT_EQ(l.reports, expected);
}

TEST(StepImport, AssemblyPlacesASharedPartTwiceAndNumbersUnnamedLabels)
{
    TempDir dir;
    const std::string named = write_step(dir, "asm.stp", [](const auto &tool) {
        const TDF_Label peg = add_box(tool, 1, 1, 1, "Peg");
        const TDF_Label assembly = tool->NewShape();
        TDataStd_Name::Set(assembly, "Frame");
        tool->AddComponent(assembly, peg, moved(0));
        tool->AddComponent(assembly, peg, moved(100));
        tool->UpdateAssemblies();
    });
    Load l = load(named);
    ASSERT_TRUE(l.ok);
    const ModelObject &object = *l.model.objects[0];
    ASSERT_EQ(object.volumes.size(), 2u);
    EXPECT_EQ(object.volumes[0]->name, "Peg");
    EXPECT_EQ(object.volumes[1]->name, "Peg");
    EXPECT_NEAR(object.volumes[1]->get_offset().x() - object.volumes[0]->get_offset().x(), 100., 1e-3);

    const std::string unnamed = write_step(dir, "unnamed.stp", [](const auto &tool) {
        const TDF_Label assembly = tool->NewShape();
        tool->AddComponent(assembly, add_box(tool, 1, 1, 1, nullptr), moved(0));
        tool->AddComponent(assembly, add_box(tool, 2, 2, 2, nullptr), moved(10));
        tool->UpdateAssemblies();
    });
    Load numbered = load(unnamed);
    ASSERT_TRUE(numbered.ok);
    std::vector<std::string> names;
    for (const ModelVolume *v : numbered.model.objects[0]->volumes)
        names.push_back(v->name);
    EXPECT_EQ(names.size(), 2u);
    for (const std::string &name : names)
        EXPECT_FALSE(name.empty());
}

TEST(StepImport, CollectingNumbersUnnamedLabelsAndSkipsLoneFaces)
{
    const Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    tool->SetAutoNaming(false);
    const TDF_Label assembly = tool->NewShape();
    tool->AddComponent(assembly, add_box(tool, 1, 1, 1, nullptr), moved(0));
    tool->AddComponent(assembly, add_box(tool, 2, 2, 2, nullptr), moved(10));
    tool->UpdateAssemblies();
    const TDF_Label face = tool->AddShape(BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Shape(), false);

    std::vector<NamedSolid> solids;
    unsigned counter = 1;
    collect_named_solids(TopLoc_Location(), counter, tool, assembly, solids);
    collect_named_solids(TopLoc_Location(), counter, tool, face, solids);
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0].name, "2");
    EXPECT_EQ(solids[1].name, "3");
    // The second part is placed, not merely located.
    EXPECT_TRUE(solids[1].shape.Location().IsIdentity());
    stl_mesh placed;
    mesh_shape(solids[1].shape, 0.003, 0.5, placed);
    ASSERT_GT(placed.stats.number_of_facets, 0u);
    for (const stl_triangle &f : placed.facets)
        for (const stl_vertex &v : f.corners)
            EXPECT_GE(v.x(), 10.f - 1e-4f);
    app->Close(doc);
}

TEST(StepImport, CancelAtEveryStageLeavesTheModelAsItWas)
{
    TempDir dir;
    const std::string path = write_step(dir, "two.step", [](const auto &tool) {
        add_box(tool, 1, 1, 1, "A");
        add_box(tool, 2, 2, 2, "B");
    });
    for (int stage : {0, 1, 2}) {
        SCOPED_TRACE(stage);
        Load l = load(path, stage);
        EXPECT_FALSE(l.ok);
        EXPECT_TRUE(l.cancel);
        EXPECT_TRUE(l.model.objects.empty());
        EXPECT_EQ(l.reports.back()[0], stage);
    }
    // Cancelled before the file is looked at.
    Load missing = load(dir.file("missing.step"), 0);
    EXPECT_TRUE(missing.cancel);
    EXPECT_FALSE(missing.ok);

    Model cancelled = Model::read_from_file(path, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, {}, {},
                                            [](int, int, int, bool &cancel) { cancel = true; });
    EXPECT_TRUE(cancelled.objects.empty());
}

TEST(StepImport, MissingAndCorruptFilesFailWithAMessage)
{
    TempDir dir;
    bool cancel = false;
    Model model;
    try {
        load_step(dir.file("missing.step").c_str(), &model, cancel);
        FAIL() << "no exception";
    } catch (const RuntimeError &e) {
        EXPECT_STREQ(e.what(), "Load step file failed.\nCannot open file for reading.\n");
    }
    const std::string corrupt = dir.write("corrupt.step", "ISO-10303-21;\nHEADER;\nthis is no step file\n");
    try {
        load_step(corrupt.c_str(), &model, cancel);
        FAIL() << "no exception";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("Could not read '" + corrupt + "'"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(model.objects.empty());
    EXPECT_THROW(Model::read_from_file(dir.file("missing.stp")), RuntimeError);
}

TEST(StepImport, NonUtf8TextIsReportedOnce)
{
    TempDir dir;
    const std::string path = write_step(dir, "latin.step", [](const auto &tool) { add_box(tool, 1, 1, 1, "Box"); });
    std::string text = test::read_file(path);
    text.insert(text.find('\n') + 1, "/* caf\xE9 */\n");
    const std::string latin = dir.write("latin1.step", text);
    Load l = load(latin);
    EXPECT_EQ(l.utf8_calls, std::vector<bool>{false});
}

TEST(StepTextEncoding, Utf8LinesAndLeadingBits)
{
    const std::pair<unsigned char, int> bits[] = {{0x00, 0}, {0x7F, 0}, {0x80, 1}, {0xBF, 1}, {0xC3, 2}, {0xE9, 3}, {0xF0, 4}, {0xFF, 8}};
    for (const auto &[byte, count] : bits)
        EXPECT_EQ(leading_one_bits(byte), count) << int(byte);
    const std::pair<const char *, bool> lines[] = {
        {"plain", true}, {"caf\xC3\xA9", true}, {"\xE2\x82\xAC euro", true}, {"caf\xE9 au lait", false},
        {"\x80", false}, {"cut \xC3", false}, {"\xF0\x9F\x98", false}, {"", true}};
    for (const auto &[line, utf8] : lines)
        EXPECT_EQ(is_utf8_text(line), utf8) << line;
}
