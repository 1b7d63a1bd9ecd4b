#include "format/StepImport.hpp"

#include "format/StepShapes.hpp"
#include "format/StepTextEncoding.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"

#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <mutex>
#include <stdexcept>

namespace Zintra {

namespace {

// Closes the document on every way out of the load.
class OpenDocument
{
public:
    OpenDocument(const Handle(XCAFApp_Application) &app, const char *format) : m_app(app)
    {
        m_app->NewDocument(TCollection_ExtendedString(format), m_document);
    }
    ~OpenDocument()
    {
        try {
            if (!m_document.IsNull() && m_document->IsOpened())
                m_app->Close(m_document);
        } catch (const Standard_Failure &) {
            // Nothing more to release.
        }
    }
    OpenDocument(const OpenDocument &)            = delete;
    OpenDocument &operator=(const OpenDocument &) = delete;

    Handle(TDocStd_Document) get() const { return m_document; }

private:
    Handle(XCAFApp_Application) m_app;
    Handle(TDocStd_Document)    m_document;
};

bool report(const StepProgressFn &progress, StepLoadStage stage, int current, int total, bool &cancel)
{
    if (!progress)
        return false;
    bool flag = false;
    progress(int(stage), current, total, flag);
    cancel = flag;
    return cancel;
}

std::string file_name_of(const std::string &path)
{
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool load_locked(const char *path, Model &model, bool &cancel, const StepProgressFn &progress, const StepUtf8Fn &utf8)
{
    if (report(progress, StepLoadStage::ReadingFile, 0, 1, cancel))
        return false;
    if (!step_file_is_utf8(path) && utf8)
        utf8(false);

    OpenDocument document(XCAFApp_Application::GetApplication(), path);
    Handle(TDocStd_Document) doc = document.get();
    STEPCAFControl_Reader reader;
    reader.SetNameMode(true);
    if (reader.ReadFile(path) != IFSelect_RetDone || !reader.Transfer(doc))
        throw std::logic_error(std::string("Could not read '") + path + "'");

    const Handle(XCAFDoc_ShapeTool) shape_tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    TDF_LabelSequence free_shapes;
    shape_tool->GetFreeShapes(free_shapes);
    const int labels = free_shapes.Length();
    const int label_step = (labels + 1) / 5 + 1;
    std::vector<NamedSolid> solids;
    unsigned counter = 1;
    for (int i = 1; i <= labels; ++i) {
        if (i % label_step == 0 && report(progress, StepLoadStage::CollectingSolids, i, labels + 1, cancel))
            return false;
        collect_named_solids(TopLoc_Location(), counter, shape_tool, free_shapes.Value(i), solids);
    }

    // Meshing and repair run on the workers; the model is touched only after.
    std::vector<stl_mesh>     facets(solids.size());
    std::vector<TriangleMesh> meshes(solids.size());
    try {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, solids.size(), 1),
                          [&solids, &facets, &meshes](const tbb::blocked_range<std::size_t> &range) {
                              mesh_named_solids(solids, facets, range.begin(), range.end());
                              for (std::size_t i = range.begin(); i < range.end(); ++i) {
                                  if (facets[i].stats.number_of_facets != 0)
                                      meshes[i].assign_from_stl(facets[i], true);
                                  facets[i] = stl_mesh();
                              }
                          });
    } catch (const RuntimeError &error) {
        throw RuntimeError(std::string("Could not read '") + path + "': " + error.what());
    }

    ModelObject *object = model.add_object();
    object->name        = file_name_of(path);
    object->input_file  = path;
    const int count = int(solids.size());
    const int solid_step = count / 5 + 1;
    for (int i = 0; i < count; ++i) {
        if (i % solid_step == 0 && report(progress, StepLoadStage::BuildingMeshes, i, count, cancel)) {
            model.delete_object(object);
            return false;
        }
        if (meshes[i].its.indices.empty())
            continue;
        ModelVolume *volume       = object->add_volume(std::move(meshes[i]));
        volume->name              = solids[i].name;
        volume->source.input_file = path;
        volume->source.object_idx = int(model.objects.size()) - 1;
        volume->source.volume_idx = int(object->volumes.size()) - 1;
    }
    if (object->volumes.empty()) {
        model.delete_object(object);
        return false;
    }
    return true;
}

} // namespace

bool load_step(const char *path, Model *model, bool &cancel, const StepProgressFn &progress, const StepUtf8Fn &utf8)
{
    // The document application is shared by the whole process.
    static std::mutex one_load_at_a_time;
    std::lock_guard<std::mutex> lock(one_load_at_a_time);
    cancel = false;
    try {
        return load_locked(path, *model, cancel, progress, utf8);
    } catch (const Standard_Failure &failure) {
        throw RuntimeError(std::string("Could not read '") + path + "': " + failure.GetMessageString());
    }
}

} // namespace Zintra
