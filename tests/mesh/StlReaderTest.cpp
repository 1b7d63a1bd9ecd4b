#include "mesh/MeshPrimitives.hpp"
#include "mesh/StlReader.hpp"
#include "mesh/TriangleMesh.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

using namespace Zintra;
using Zintra::test::LogCapture;
using Zintra::test::TempDir;

namespace {

void put_float(std::string &out, float v)
{
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out.append(bytes, 4);
}

void put_u32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

// A binary STL of the given facets; count_field overrides the stored count.
std::string binary_stl(const std::vector<std::array<Vec3f, 3>> &facets, const std::string &header = "", int64_t count_field = -1)
{
    std::string out = header.substr(0, 80);
    out.resize(80, '\0');
    put_u32(out, count_field < 0 ? uint32_t(facets.size()) : uint32_t(count_field));
    for (const auto &f : facets) {
        for (float c : {0.f, 0.f, -1.f}) // -1 keeps the probe bytes above 127
            put_float(out, c);
        for (const Vec3f &v : f)
            for (int i = 0; i < 3; ++i)
                put_float(out, v[i]);
        out += std::string("\x01\x02", 2);
    }
    return out;
}

std::vector<std::array<Vec3f, 3>> cube_facets()
{
    const indexed_triangle_set cube = its_make_cube(1., 1., 1.);
    std::vector<std::array<Vec3f, 3>> out;
    for (const Vec3i &f : cube.indices)
        out.push_back({cube.vertices[size_t(f[0])], cube.vertices[size_t(f[1])], cube.vertices[size_t(f[2])]});
    return out;
}

std::string ascii_facet(const std::string &normal, const std::array<std::string, 3> &vertices, const std::string &eol = "\n")
{
    std::string out = "facet normal " + normal + eol + "  outer loop" + eol;
    for (const std::string &v : vertices)
        out += "    vertex " + v + eol;
    return out + "  endloop" + eol + "endfacet" + eol;
}

std::string ascii_cube(const std::string &eol = "\n")
{
    std::string out;
    for (const auto &f : cube_facets()) {
        std::array<std::string, 3> corners;
        for (int i = 0; i < 3; ++i)
            corners[size_t(i)] = std::to_string(f[size_t(i)].x()) + " " + std::to_string(f[size_t(i)].y()) + " " + std::to_string(f[size_t(i)].z());
        out += ascii_facet("0 0 0", corners, eol);
    }
    return out;
}

} // namespace

TEST(StlReader, BinaryCountFieldIsCheckedAgainstTheSize)
{
    TempDir dir;
    for (int64_t count_field : {-1, 3}) {
        LogCapture log;
        stl_mesh mesh;
        ASSERT_TRUE(stl_load_file(mesh, dir.write("cube.stl", binary_stl(cube_facets(), "solid looks like text", count_field))));
        EXPECT_EQ(mesh.stats.source_kind, binary_file);
        EXPECT_EQ(mesh.stats.number_of_facets, 12u);
        EXPECT_EQ(mesh.stats.loaded_facets, 12);
        EXPECT_EQ(mesh.facets.size(), 12u);
        EXPECT_EQ(mesh.links.size(), 12u);
        EXPECT_EQ(std::string(mesh.stats.header_text.data()), "solid looks like text");
        EXPECT_EQ(mesh.stats.header_text.size(), 81u);
        EXPECT_EQ(mesh.facets[0].attribute_bytes, (std::array<char, 2>{1, 2}));
        EXPECT_EQ(mesh.stats.max, Vec3f(1, 1, 1));
        EXPECT_FLOAT_EQ(mesh.stats.diagonal_length, std::sqrt(3.f));
        EXPECT_EQ(log.contains("info: stl_open_count_facets: Warning: File size doesn't match number of facets in the header: "),
                  count_field >= 0);
    }
}

TEST(StlReader, RejectsShortAndWrongSizedFiles)
{
    TempDir dir;
    const auto cube = cube_facets();
    const std::string three = binary_stl({cube.begin(), cube.begin() + 3});
    ASSERT_EQ(three.size(), 234u);
    std::string seven = binary_stl({cube.begin(), cube.begin() + 7});
    seven.pop_back();
    struct Case { const char *name; std::string content; std::string message; };
    const Case cases[] = {
        {"one facet", binary_stl({cube_facets()[0]}), "error: stl_open_count_facets: The input is an empty file: "},
        {"small ascii", "solid x\n" + ascii_facet("0 0 1", {"0 0 0", "1 0 0", "0 1 0"}) + "endsolid\n", "The input is an empty file"},
        {"three facets", three, "error: stl_open_count_facets: The file "},
        {"trailing byte short", seven, " has the wrong size."},
        // Surplus bytes are padding only when the count field agrees.
        {"surplus with a larger count", binary_stl(cube, "", 13) + "x", " has the wrong size."},
        {"surplus with a smaller count", binary_stl(cube, "", 11) + "x", " has the wrong size."},
    };
    for (const Case &c : cases) {
        LogCapture log;
        stl_mesh mesh;
        EXPECT_FALSE(stl_load_file(mesh, dir.write("bad.stl", c.content))) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name << ": " << log.text();
    }
    if (std::filesystem::exists("/dev/zero")) {
        // Endless zero bytes would count as text lines forever; it has no size.
        LogCapture log;
        stl_mesh mesh;
        EXPECT_FALSE(stl_load_file(mesh, "/dev/zero"));
        EXPECT_TRUE(log.contains("The input is an empty file: /dev/zero"));
    }
    LogCapture log;
    stl_mesh mesh;
    EXPECT_FALSE(stl_load_file(mesh, dir.file("missing.stl")));
    EXPECT_TRUE(log.contains("error: stl_open_count_facets: Couldn't open " + dir.file("missing.stl") + " for reading"));
}

TEST(StlReader, PaddedBinaryFilesLoad)
{
    TempDir dir;
    for (size_t padding : {size_t(1), size_t(17), size_t(49)}) {
        LogCapture log;
        stl_mesh mesh;
        ASSERT_TRUE(stl_load_file(mesh, dir.write("padded.stl", binary_stl(cube_facets()) + std::string(padding, '\xff'))))
            << padding;
        EXPECT_EQ(mesh.stats.number_of_facets, 12u);
        EXPECT_EQ(mesh.facets.back().corners[2], cube_facets().back()[2]);
        EXPECT_TRUE(log.contains("info: stl_open_count_facets: Ignoring " + std::to_string(padding) + " bytes after the last facet"))
            << log.text();
        EXPECT_FALSE(log.contains("doesn't match"));
    }
}

// A size above 4 GiB must not wrap into a small valid size (2^32 + 284 would
// read as 284 bytes, four facets, in 32 bits).
TEST(StlReader, FileSizesAreSixtyFourBit)
{
    TempDir dir;
    const std::string path = dir.write("huge.stl", binary_stl(cube_facets()));
    std::error_code ec;
    std::filesystem::resize_file(path, (uint64_t(1) << 32) + 284, ec);
    if (ec)
        GTEST_SKIP() << "cannot create a sparse 4 GiB file here: " << ec.message();
    LogCapture log;
    stl_mesh mesh;
    EXPECT_FALSE(stl_load_file(mesh, path));
    EXPECT_TRUE(log.contains("has the wrong size."));
}

TEST(StlReader, AsciiVariantsLoad)
{
    TempDir dir;
    const std::string solid_cube = "solid cube\n" + ascii_cube() + "endsolid cube\n";
    struct Case { const char *name; std::string content; uint32_t facets; };
    const Case cases[] = {
        {"plain", solid_cube, 12},
        {"no solid line", ascii_cube(), 12},
        {"crlf", "solid cube\r\n" + ascii_cube("\r\n") + "endsolid cube\r\n", 12},
        {"two solids", "solid a\n" + ascii_cube() + "endsolid a\nsolid b\n" + ascii_cube() + "endsolid b\n", 24},
        {"indented and trailing text", "  solid x\n" + [] {
             std::string s = ascii_cube();
             for (size_t p = 0; (p = s.find("endloop", p)) != std::string::npos; p += 20)
                 s.replace(p, 7, "endloop   trailing");
             for (size_t p = 0; (p = s.find("endfacet", p)) != std::string::npos; p += 20)
                 s.replace(p, 8, "\t\tendfacet\tmore");
             return s;
         }() + "endsolid", 12},
        {"keywords in any case", "SOLID cube\n" + [] {
             std::string s = ascii_cube();
             for (const char *word : {"facet normal", "outer loop", "vertex", "endloop", "endfacet"})
                 for (size_t p = 0; (p = s.find(word, p)) != std::string::npos; p += 3)
                     for (size_t i = p; i < p + std::strlen(word); i += 2)
                         s[i] = char(std::toupper((unsigned char)s[i]));
             return s;
         }() + "EndSolid cube\n", 12},
    };
    for (const Case &c : cases) {
        stl_mesh mesh;
        ASSERT_TRUE(stl_load_file(mesh, dir.write("a.stl", c.content))) << c.name;
        EXPECT_EQ(mesh.stats.source_kind, ascii_file) << c.name;
        EXPECT_EQ(mesh.stats.number_of_facets, c.facets) << c.name;
        EXPECT_EQ(mesh.facets.back().corners[0], cube_facets().back()[0]) << c.name;
        EXPECT_EQ(mesh.stats.max, Vec3f(1, 1, 1)) << c.name;
    }
    stl_mesh mesh;
    ASSERT_TRUE(stl_load_file(mesh, dir.write("crlf.stl", "solid named\r\n" + ascii_cube("\r\n"))));
    EXPECT_EQ(std::string(mesh.stats.header_text.data()), "solid named");
}

TEST(StlReader, AsciiNormalsAndNonFiniteCorners)
{
    TempDir dir;
    std::string text = "solid n\n";
    text += ascii_facet("nan nan nan", {"0 0 0", "1 0 0", "0 1 0"});
    text += ascii_facet("a b c", {"0 0 0", "1 0 0", "0 1 0"});
    text += ascii_facet("0 0 1", {"nan 0 0", "100 0 0", "0 100 0"});
    text += ascii_facet("0 0 1", {"inf 0 0", "100 0 0", "0 100 0"});
    text += ascii_facet("+0 -0 1e0", {"0 0 0", "2 0 0", "0 +3 0"});
    text += "endsolid n\n";
    stl_mesh mesh;
    ASSERT_TRUE(stl_load_file(mesh, dir.write("n.stl", text)));
    ASSERT_EQ(mesh.stats.number_of_facets, 5u);
    EXPECT_TRUE(std::isnan(mesh.facets[0].normal.x()));
    EXPECT_EQ(mesh.facets[1].normal, Vec3f::Zero());
    // Non-finite corners leave zero facets that the bounds ignore.
    EXPECT_EQ(mesh.facets[2].corners[1], Vec3f::Zero());
    EXPECT_EQ(mesh.facets[3].corners[1], Vec3f::Zero());
    EXPECT_EQ(mesh.facets[4].normal, Vec3f(0, 0, 1));
    EXPECT_EQ(mesh.stats.max, Vec3f(2, 3, 0));
    EXPECT_FLOAT_EQ(mesh.stats.min_edge_extent, 1.f);
}

TEST(StlReader, BrokenAsciiFailsWithTheSyntaxMessage)
{
    TempDir dir;
    const std::string good = ascii_facet("0 0 1", {"0 0 0", "1 0 0", "0 1 0"});
    const std::string long_token(5000, '7');
    const std::string cases[] = {
        "solid x\n" + good + good + "facet normal 0 0 1\n outer loop\n vertex 1 2\n" + std::string(300, ' ') + "\n",
        "solid x\n" + good + good + "facet normal 0 0 1\n outer loop\n vertex 1 2 3\n vertex 1 2 3\n vertex 1 2 3\nendloopX\nendfacet\n",
        "solid x\n" + good + "facet normal " + long_token + " 0 1\n outer loop\n vertex " + long_token + " 2 3\n" + good,
    };
    for (const std::string &text : cases) {
        LogCapture log;
        stl_mesh mesh;
        EXPECT_FALSE(stl_load_file(mesh, dir.write("broken.stl", text)));
        EXPECT_TRUE(log.contains("error: Something is syntactically very wrong with this ASCII STL! ")) << log.text();
    }
}

TEST(StlReader, AsciiLineCounting)
{
    TempDir dir;
    // Long enough to probe, but fewer than six counted pieces: an empty mesh.
    stl_mesh mesh;
    ASSERT_TRUE(stl_load_file(mesh, dir.write("few.stl", "solid " + std::string(300, 'x') + "\nabc\nendsolid\n")));
    EXPECT_EQ(mesh.stats.number_of_facets, 0u);
    // A 300-character first line adds two counted pieces: 1 + 2 + 7*12 lines -> 12 facets.
    ASSERT_TRUE(stl_load_file(mesh, dir.write("long.stl", "solid " + std::string(294, 'x') + "\n" + ascii_cube())));
    EXPECT_EQ(mesh.stats.number_of_facets, 12u);
}

TEST(StlReader, ProgressCallbackMarkerAndCancel)
{
    TempDir dir;
    std::string text = "solid thing KL 1.0 12345 DE trailing\n";
    for (int i = 0; i < 10; ++i)
        text += ascii_facet("0 0 1", {"0 0 0", "1 0 0", "0 1 " + std::to_string(i)});
    std::vector<int> calls;
    std::string id, country;
    auto record = [&](int current, int total, bool &, const std::string &model_id, const std::string &code) {
        calls.push_back(current);
        EXPECT_EQ(total, 10);
        id = model_id;
        country = code;
    };
    stl_mesh mesh;
    ASSERT_TRUE(stl_load_file(mesh, dir.write("m.stl", text), record));
    EXPECT_EQ(calls, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(id, "12345");
    EXPECT_EQ(country, "DE");

    text.replace(text.find("1.0"), 3, "2.0");
    ASSERT_TRUE(stl_load_file(mesh, dir.write("m.stl", text), record));
    EXPECT_EQ(id, "");
    EXPECT_EQ(country, "");

    calls.clear();
    auto cancel_at_3 = [&](int current, int, bool &cancel, const std::string &, const std::string &) {
        calls.push_back(current);
        cancel = current == 3;
    };
    EXPECT_FALSE(stl_load_file(mesh, dir.write("m.stl", text), cancel_at_3));
    EXPECT_EQ(calls, (std::vector<int>{0, 3}));
}

TEST(StlReader, SharedTestFiles)
{
    const std::filesystem::path root = std::filesystem::path(ZINTRA_TESTDATA_DIR) / "stl-cases";
    if (!std::filesystem::exists(root))
        GTEST_SKIP() << "shared STL test files not found at " << root;
    struct Case { const char *file; bool loads; stl_source_kind kind; };
    const Case cases[] = {
        {"stl_ascii/Cube.stl", true, ascii_file},      {"stl_ascii/Moon.stl", true, ascii_file},
        {"stl_ascii/Moon_Chinese.stl", true, ascii_file}, {"stl_ascii/Star.stl", true, ascii_file},
        {"stl_binary/Moon.stl", true, binary_file},
        {"stl_binary/Star.stl", true, binary_file},    {"stl_binary/StarWithEmptyHeader.stl", true, binary_file},
        {"stl_binary/rear_case.stl", true, binary_file}, {"stl_tests/dos.stl", true, ascii_file},
        {"stl_tests/unix.stl", true, ascii_file},
        // One trailing byte after the last record.
        {"stl_binary/HalfDonut.stl", true, binary_file},
        // Its last facets are written in upper case.
        {"stl_ascii/HalfDonut.stl", true, ascii_file},
    };
    for (const Case &c : cases) {
        stl_mesh mesh;
        EXPECT_EQ(stl_load_file(mesh, (root / c.file).string()), c.loads) << c.file;
        if (c.loads) {
            EXPECT_EQ(mesh.stats.source_kind, c.kind) << c.file;
            EXPECT_GT(mesh.stats.number_of_facets, 0u) << c.file;
        }
    }
    stl_mesh ascii, binary;
    ASSERT_TRUE(stl_load_file(ascii, (root / "stl_ascii/Moon.stl").string()));
    ASSERT_TRUE(stl_load_file(binary, (root / "stl_binary/Moon.stl").string()));
    EXPECT_EQ(ascii.stats.number_of_facets, binary.stats.number_of_facets);
    // The two HalfDonut files hold the same model, each with its own oddity.
    TriangleMesh ascii_donut, binary_donut;
    ASSERT_TRUE(ascii_donut.read_stl_file((root / "stl_ascii/HalfDonut.stl").string()));
    ASSERT_TRUE(binary_donut.read_stl_file((root / "stl_binary/HalfDonut.stl").string()));
    EXPECT_EQ(ascii_donut.its.indices.size(), 288u);
    EXPECT_EQ(ascii_donut.its.indices.size(), binary_donut.its.indices.size());
    EXPECT_GT(ascii_donut.volume(), 0.f);
    EXPECT_NEAR(ascii_donut.volume(), binary_donut.volume(), 1e-4 * binary_donut.volume());
    stl_mesh dos, unix_mesh;
    ASSERT_TRUE(stl_load_file(dos, (root / "stl_tests/dos.stl").string()));
    ASSERT_TRUE(stl_load_file(unix_mesh, (root / "stl_tests/unix.stl").string()));
    EXPECT_EQ(dos.stats.number_of_facets, unix_mesh.stats.number_of_facets);
}
