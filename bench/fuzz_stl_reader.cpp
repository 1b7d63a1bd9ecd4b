// Randomised mutation test of the STL reader and the repair that follows it.
// Run by hand: fuzz_stl_reader [seconds] [work folder] [seed]. Each round
// mutates a small binary or ASCII STL, loads it with repair into a triangle
// mesh and checks that the result is consistent; the input of the round in
// progress is kept as "current.stl" so that a crash or hang can be replayed.
// Build with -fsanitize=address,undefined for the most telling run.
#include "mesh/MeshPrimitives.hpp"
#include "mesh/StlReader.hpp"
#include "mesh/StlWriter.hpp"
#include "mesh/TriangleMesh.hpp"

#include "FuzzWatchdog.hpp"

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/trivial.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Zintra;

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::vector<std::string> make_seeds(const std::filesystem::path &work)
{
    std::vector<std::string> seeds;
    const indexed_triangle_set shapes[] = {its_make_cube(1., 2., 3.), its_make_sphere(1., 0.8), its_make_cone(1., 2., 1.)};
    for (const indexed_triangle_set &its : shapes) {
        const std::string bin = (work / "seed.bin").string(), text = (work / "seed.txt").string();
        its_write_stl_binary(bin.c_str(), "solid fuzz", its.indices, its.vertices);
        its_write_stl_ascii(text.c_str(), "fuzz KL 1.0 42 DE", its.indices, its.vertices);
        seeds.push_back(read_file(bin));
        seeds.push_back(read_file(text));
    }
    const char *shared[] = {"stl_ascii/Cube.stl", "stl_ascii/Star.stl", "stl_binary/Cube.stl", "stl_binary/Star.stl", "stl_tests/triamid.stl"};
    for (const char *name : shared) {
        const std::filesystem::path p = std::filesystem::path(ZINTRA_TESTDATA_DIR_FOR_FUZZ) / "stl-cases" / name;
        if (std::filesystem::exists(p))
            seeds.push_back(read_file(p.string()));
    }
    return seeds;
}

class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_rng(seed) {}

    // Half of the rounds keep the size, so that binary files pass the size check.
    std::string mutate(std::string data)
    {
        const bool keep_size = pick(2) == 0;
        const int count = 1 + int(pick(8));
        for (int i = 0; i < count; ++i)
            mutate_once(data, keep_size);
        return data;
    }

private:
    size_t pick(size_t n) { return n == 0 ? 0 : size_t(m_rng() % n); }

    void mutate_once(std::string &d, bool keep_size)
    {
        static const char *tokens[] = {"nan", "inf", "-inf", "1e39", "-0", "1e-45", "3.4e38", "solid", "endsolid", "facet normal",
                                       "outer loop", "vertex", "endloop", "endfacet", "\r\n", "\r", "\n", " ", "\t", "KL 1.0 ",
                                       "99999999999999999999", "+", "-", ".", "e", "FACET"};
        static const uint32_t words[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x7f800000, 0xff800000, 0x7fc00000, 0x00000001};
        static const int in_place[] = {0, 1, 5, 8, 9};
        switch (keep_size ? in_place[pick(std::size(in_place))] : int(pick(11))) {
        case 0: if (!d.empty()) d[pick(d.size())] ^= char(1 << pick(8)); break;
        case 1: if (!d.empty()) d[pick(d.size())] = char(m_rng()); break;
        case 2: d.insert(pick(d.size() + 1), tokens[pick(std::size(tokens))]); break;
        case 3: if (!d.empty()) d.erase(pick(d.size()), 1 + pick(64)); break;
        case 4: if (!d.empty()) d.resize(pick(d.size())); break;
        case 5: { // a special 32-bit value (count field, coordinate) at a 4-byte boundary
            if (d.size() >= 4) {
                const uint32_t w = words[pick(std::size(words))];
                std::memcpy(&d[pick(d.size() / 4) * 4], &w, 4);
            }
            break;
        }
        case 6: { // duplicate a chunk
            if (!d.empty()) {
                const size_t at = pick(d.size()), len = 1 + pick(std::min<size_t>(d.size() - at, 400));
                d.insert(pick(d.size() + 1), d.substr(at, len));
            }
            break;
        }
        case 7: d.insert(pick(d.size() + 1), std::string(1 + pick(3000), "x 7\n"[pick(4)])); break;
        case 8: { // copy one 50-byte record over another, keeping the size
            if (d.size() > 184) {
                const size_t n = (d.size() - 84) / 50;
                std::memmove(&d[84 + 50 * pick(n)], &d[84 + 50 * pick(n)], 50);
            }
            break;
        }
        case 9: { // nudge a float a little, to make nearly coincident vertices
            if (d.size() >= 8) {
                float f;
                const size_t at = pick(d.size() / 4) * 4;
                std::memcpy(&f, &d[at], 4);
                f += float(int(pick(3)) - 1) * 1e-5f;
                std::memcpy(&d[at], &f, 4);
            }
            break;
        }
        default: { // replace a decimal number of a text file
            const size_t at = d.find_first_of("0123456789", pick(d.size()));
            if (at != std::string::npos)
                d.replace(at, std::min<size_t>(d.size() - at, 1 + pick(8)), tokens[pick(6)]);
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

// The checks a loaded mesh must pass whatever the input was.
std::string check(const TriangleMesh &mesh)
{
    const auto &its = mesh.its;
    if (mesh.stats().number_of_facets != its.indices.size())
        return "facet count differs from the face list";
    for (const Vec3i &f : its.indices)
        for (int k = 0; k < 3; ++k)
            if (f[k] < 0 || size_t(f[k]) >= its.vertices.size())
                return "face index out of range";
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.;
    const std::filesystem::path work = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "zintra_fuzz_stl";
    const uint32_t seed = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    std::filesystem::create_directories(work / "findings");
    boost::log::core::get()->set_filter(boost::log::trivial::severity >= boost::log::trivial::fatal);

    const std::vector<std::string> seeds = make_seeds(work);
    Mutator mutator(seed);
    const std::string current = (work / "current.stl").string();

    FuzzWatchdog watchdog(current);

    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t rounds = 0, loaded = 0, refused = 0, findings = 0;
    while (std::chrono::steady_clock::now() < stop) {
        const std::string input = mutator.mutate(seeds[size_t(rounds % seeds.size())]);
        write_file(current, input);
        watchdog.round_started();
        std::string problem;
        try {
            TriangleMesh mesh;
            if (mesh.read_stl_file(current, true)) {
                ++loaded;
                problem = check(mesh);
                mesh.split();
                mesh.convex_hull_3d();
            } else
                ++refused;
        } catch (const std::exception &e) {
            problem = std::string("exception: ") + e.what();
        }
        watchdog.round_ended();
        if (!problem.empty()) {
            const std::string kept = (work / "findings" / ("finding_" + std::to_string(findings++) + ".stl")).string();
            write_file(kept, input);
            std::fprintf(stderr, "FINDING: %s (input kept in %s)\n", problem.c_str(), kept.c_str());
        }
        ++rounds;
    }
    std::fprintf(stderr, "seed %u: %llu rounds, %llu loaded, %llu refused, %llu findings\n", seed, (unsigned long long)rounds,
                 (unsigned long long)loaded, (unsigned long long)refused, (unsigned long long)findings);
    return findings == 0 ? 0 : 1;
}
