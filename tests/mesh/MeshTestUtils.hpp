// Helpers shared by the mesh tests: log capture, temporary files, and facet
// lists built from indexed meshes.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/StlMesh.hpp"
#include "mesh/StlOrientation.hpp"

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/smart_ptr/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace Zintra::test {

// Collects log records as "<severity>: <message>" lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        namespace logging = boost::log;
        auto backend = boost::make_shared<logging::sinks::text_ostream_backend>();
        backend->add_stream(m_stream);
        backend->auto_flush(true);
        m_sink = boost::make_shared<Sink>(backend);
        m_sink->set_formatter(logging::expressions::stream << logging::trivial::severity << ": " << logging::expressions::smessage);
        logging::core::get()->add_sink(m_sink);
    }
    ~LogCapture() { boost::log::core::get()->remove_sink(m_sink); }
    std::string text() const { return m_stream->str(); }
    bool contains(const std::string &line) const { return text().find(line) != std::string::npos; }

private:
    using Sink = boost::log::sinks::synchronous_sink<boost::log::sinks::text_ostream_backend>;
    boost::shared_ptr<std::ostringstream> m_stream = boost::make_shared<std::ostringstream>();
    boost::shared_ptr<Sink>               m_sink;
};

// A folder below the system temporary folder, removed with the object.
class TempDir
{
public:
    TempDir()
    {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() / ("zintra_mesh_test_" + std::to_string(std::random_device{}()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    std::string write(const std::string &name, const std::string &content) const
    {
        std::ofstream(file(name), std::ios::binary) << content;
        return file(name);
    }

private:
    std::filesystem::path m_path;
};

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A facet list with one facet per face and computed normals, links empty.
inline stl_mesh stl_from_its(const indexed_triangle_set &its)
{
    stl_mesh mesh;
    mesh.stats.number_of_facets = uint32_t(its.indices.size());
    mesh.stats.source_kind      = in_memory;
    stl_resize_lists(mesh);
    for (size_t i = 0; i < its.indices.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            mesh.facets[i].corners[size_t(k)] = its.vertices[size_t(its.indices[i][k])];
        mesh.facets[i].normal = stl_computed_normal(mesh.facets[i]);
    }
    if (!its.vertices.empty()) {
        mesh.stats.min = mesh.stats.max = its.vertices.front();
        for (const Vec3f &v : its.vertices) {
            mesh.stats.min = mesh.stats.min.cwiseMin(v);
            mesh.stats.max = mesh.stats.max.cwiseMax(v);
        }
        mesh.stats.size            = mesh.stats.max - mesh.stats.min;
        mesh.stats.diagonal_length = mesh.stats.size.norm();
    }
    return mesh;
}

} // namespace Zintra::test
