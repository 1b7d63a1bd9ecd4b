// Thumbnail encoders on a 300 x 300 picture, a plain AMF of a million
// triangles, and a 100-solid STEP assembly on all cores and on one.
#include "format/AmfReader.hpp"
#include "format/GCodeThumbnails.hpp"
#include "format/StepImport.hpp"
#include "model/Model.hpp"

#include <BRepPrimAPI_MakeSphere.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <tbb/global_control.h>

#include <cstdio>
#include <fstream>
#include <map>

using namespace Zintra;

namespace {

ThumbnailData gradient(unsigned size)
{
    ThumbnailData data;
    data.set(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            unsigned char *p = &data.pixels[(std::size_t(y) * size + x) * 4];
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = (unsigned char)((x * y) >> 8);
            p[3] = (x / 30 + y / 30) % 2 ? 255 : 0;
        }
    return data;
}

void BM_EncodeThumbnail(benchmark::State &state)
{
    const ThumbnailData data = gradient(300);
    for (auto _ : state)
        benchmark::DoNotOptimize(GCodeThumbnails::encode_thumbnail(data, GCodeThumbnailsFormat(state.range(0))));
}
BENCHMARK(BM_EncodeThumbnail)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The generated inputs, removed when the program ends.
struct GeneratedFiles
{
    std::map<std::string, std::string> paths;
    ~GeneratedFiles()
    {
        for (const auto &[name, path] : paths)
            std::remove(path.c_str());
    }
};

const std::string &temp_file(const std::string &name)
{
    static GeneratedFiles files;
    auto &path = files.paths[name];
    if (path.empty())
        path = (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zintra-bench-%%%%-" + name)).string();
    return path;
}

// A grid of 500 x 1000 squares, two triangles each.
const std::string &million_triangle_amf()
{
    const std::string &path = temp_file("grid.amf");
    if (boost::filesystem::exists(path))
        return path;
    std::ofstream out(path);
    const int nx = 500, ny = 1000;
    out << "<?xml version=\"1.0\"?>\n<amf unit=\"millimeter\"><object id=\"1\"><mesh><vertices>\n";
    for (int y = 0; y <= ny; ++y)
        for (int x = 0; x <= nx; ++x)
            out << "<vertex><coordinates><x>" << x * 0.1 << "</x><y>" << y * 0.1 << "</y><z>" << ((x + y) % 7) * 0.01
                << "</z></coordinates></vertex>\n";
    out << "</vertices><volume>\n";
    auto v = [nx](int x, int y) { return y * (nx + 1) + x; };
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            out << "<triangle><v1>" << v(x, y) << "</v1><v2>" << v(x + 1, y) << "</v2><v3>" << v(x + 1, y + 1) << "</v3></triangle>\n";
            out << "<triangle><v1>" << v(x, y) << "</v1><v2>" << v(x + 1, y + 1) << "</v2><v3>" << v(x, y + 1) << "</v3></triangle>\n";
        }
    out << "</volume></mesh></object></amf>\n";
    return path;
}

void BM_ReadPlainAmf(benchmark::State &state)
{
    const std::string &path = million_triangle_amf();
    tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
    for (auto _ : state) {
        Model model;
        bool  inches = false;
        if (!load_amf(path.c_str(), nullptr, nullptr, &model, &inches))
            state.SkipWithError("AMF read failed");
    }
}
BENCHMARK(BM_ReadPlainAmf)->Unit(benchmark::kMillisecond)->Iterations(2);

const std::string &hundred_solid_step()
{
    const std::string &path = temp_file("assembly.step");
    if (boost::filesystem::exists(path))
        return path;
    const Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    const TDF_Label assembly = tool->NewShape();
    TDataStd_Name::Set(assembly, "Assembly");
    for (int i = 0; i < 100; ++i) {
        const TDF_Label part = tool->AddShape(BRepPrimAPI_MakeSphere(gp_Pnt(i * 10., 0, 0), 1. + i % 3).Shape(), false);
        gp_Trsf t;
        t.SetTranslation(gp_Vec(0, i % 10 * 10., 0));
        tool->AddComponent(assembly, part, TopLoc_Location(t));
    }
    tool->UpdateAssemblies();
    STEPCAFControl_Writer writer;
    writer.Transfer(doc, STEPControl_AsIs);
    writer.Write(path.c_str());
    app->Close(doc);
    return path;
}

// Argument: the number of oneTBB threads, 0 for all cores.
void BM_LoadStepAssembly(benchmark::State &state)
{
    const std::string &path = hundred_solid_step();
    std::unique_ptr<tbb::global_control> limit;
    if (state.range(0) > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, state.range(0));
    for (auto _ : state) {
        Model model;
        bool  cancel = false;
        if (!load_step(path.c_str(), &model, cancel))
            state.SkipWithError("STEP load failed");
    }
}
BENCHMARK(BM_LoadStepAssembly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// Arguments: the stage that cancels (1 collecting: before any meshing, 2
// building: after meshing, before the meshes are repaired into volumes) and
// the number of oneTBB threads, 0 for all cores.
void BM_CancelStepLoad(benchmark::State &state)
{
    const std::string &path = hundred_solid_step();
    const int cancel_stage = int(state.range(0));
    std::unique_ptr<tbb::global_control> limit;
    if (state.range(1) > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, state.range(1));
    for (auto _ : state) {
        Model model;
        bool  cancel = false;
        load_step(path.c_str(), &model, cancel, [cancel_stage](int stage, int, int, bool &c) { c = stage == cancel_stage; });
    }
}
BENCHMARK(BM_CancelStepLoad)->Args({1, 0})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
