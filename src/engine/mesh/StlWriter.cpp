#include "mesh/StlWriter.hpp"

#include "mesh/StlMesh.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/cstdio.hpp>

#include <cstring>
#include <memory>

namespace Zintra {

namespace {

struct FileCloser
{
    void operator()(FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

Vec3f facet_normal(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    Vec3f n = (b - a).cross(c - b);
    if (n.dot(n) > 0.f)
        n /= n.norm();
    return n;
}

void put_float(unsigned char *out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i)
        out[i] = (unsigned char)(bits >> (8 * i));
}

} // namespace

bool its_write_stl_ascii(const char *path, const char *label, const std::vector<Vec3i> &indices, const std::vector<Vec3f> &vertices)
{
    FilePtr file(boost::nowide::fopen(path, "w"));
    if (!file) {
        BOOST_LOG_TRIVIAL(error) << "its_write_stl_ascii: Couldn't open " << path << " for writing";
        return false;
    }
    const char *name = label ? label : "";
    std::fprintf(file.get(), "solid  %s\n", name);
    for (const Vec3i &face : indices) {
        const Vec3f &a = vertices[size_t(face[0])], &b = vertices[size_t(face[1])], &c = vertices[size_t(face[2])];
        const Vec3f n = facet_normal(a, b, c);
        std::fprintf(file.get(), "  facet normal % .8E % .8E % .8E\n", double(n.x()), double(n.y()), double(n.z()));
        std::fprintf(file.get(), "    outer loop\n");
        for (const Vec3f *v : {&a, &b, &c})
            std::fprintf(file.get(), "      vertex % .8E % .8E % .8E\n", double(v->x()), double(v->y()), double(v->z()));
        std::fprintf(file.get(), "    endloop\n");
        std::fprintf(file.get(), "  endfacet\n");
    }
    std::fprintf(file.get(), "endsolid  %s\n", name);
    return true;
}

bool its_write_stl_binary(const char *path, const char *label, const std::vector<Vec3i> &indices, const std::vector<Vec3f> &vertices)
{
    FilePtr file(boost::nowide::fopen(path, "wb"));
    if (!file) {
        BOOST_LOG_TRIVIAL(error) << "its_write_stl_binary: Couldn't open " << path << " for writing";
        return false;
    }
    unsigned char header[84] = {};
    if (label)
        std::memcpy(header, label, std::min<size_t>(std::strlen(label), 80));
    const uint32_t count = uint32_t(indices.size());
    for (int i = 0; i < 4; ++i)
        header[80 + i] = (unsigned char)(count >> (8 * i));
    std::fwrite(header, 1, sizeof(header), file.get());

    std::vector<unsigned char> block;
    constexpr size_t facets_per_block = 4096;
    block.reserve(facets_per_block * stl_facet_record_size);
    for (size_t i = 0; i < indices.size(); ++i) {
        const Vec3i &face = indices[i];
        const Vec3f &a = vertices[size_t(face[0])], &b = vertices[size_t(face[1])], &c = vertices[size_t(face[2])];
        const Vec3f n = facet_normal(a, b, c);
        unsigned char record[stl_facet_record_size] = {};
        int offset = 0;
        for (const Vec3f *v : {&n, &a, &b, &c})
            for (int k = 0; k < 3; ++k, offset += 4)
                put_float(record + offset, (*v)[k]);
        block.insert(block.end(), record, record + stl_facet_record_size);
        if (block.size() == block.capacity() || i + 1 == indices.size()) {
            std::fwrite(block.data(), 1, block.size(), file.get());
            block.clear();
        }
    }
    return true;
}

} // namespace Zintra
