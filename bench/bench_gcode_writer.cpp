// The G-code writer's move lines against an snprintf baseline, and the line
// reader over text and over a generated file (with its resident-memory growth).
#include "gcode/GCodeReader.hpp"
#include "gcode/GCodeWriter.hpp"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <algorithm>
#include <unistd.h>

using namespace Zintra;

namespace {

constexpr int64_t lines_per_run = 10'000'000;

GCodeWriter &ready_writer()
{
    static GCodeWriter writer;
    static bool        ready = [] {
        PrintConfig config;
        config.gcode_flavor.value             = gcfMarlinFirmware;
        config.use_relative_e_distances.value = false;
        writer.apply_print_settings(config);
        writer.set_extruders({0});
        writer.change_extruder(0);
        return true;
    }();
    (void)ready;
    return writer;
}

// Moves along a zig-zag with fractional coordinates, as walls and infill have.
Vec2d move_target(int64_t i) { return Vec2d(100.123 + double(i % 1000) * 0.0371, 80.456 + double(i % 777) * 0.0519); }

void BM_ExtrudeXY(benchmark::State &state)
{
    GCodeWriter &writer = ready_writer();
    size_t       bytes  = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < lines_per_run; ++i) {
            const std::string line = writer.extrude_xy(move_target(i), 0.01234);
            bytes += line.size();
            benchmark::DoNotOptimize(line.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * lines_per_run);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExtrudeXY)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SnprintfBaseline(benchmark::State &state)
{
    double e = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < lines_per_run; ++i) {
            const Vec2d p = move_target(i);
            e += 0.01234;
            char buffer[256];
            const int length = std::snprintf(buffer, sizeof(buffer), "G1 X%.3f Y%.3f E%.5f\n", p.x(), p.y(), e);
            const std::string line(buffer, size_t(length));
            benchmark::DoNotOptimize(line.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * lines_per_run);
}
BENCHMARK(BM_SnprintfBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string generated_gcode(size_t target_bytes)
{
    GCodeWriter &writer = ready_writer();
    std::string  text;
    text.reserve(target_bytes + 256);
    for (int64_t i = 0; text.size() < target_bytes; ++i)
        text += i % 10 == 0 ? writer.travel_xy(move_target(i), "travel") : writer.extrude_xy(move_target(i), 0.01234);
    return text;
}

void BM_ParseBuffer(benchmark::State &state)
{
    const std::string text = generated_gcode(64 << 20);
    for (auto _ : state) {
        GCodeReader reader;
        size_t      lines = 0;
        reader.parse_buffer(text, [&](GCodeReader &, const GCodeReader::GCodeLine &) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseBuffer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident memory now, in kB.
long current_rss_kb()
{
    long          pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_ParseFileOneGigabyte(benchmark::State &state)
{
    const std::string path =
        (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("bench-%%%%%%.gcode")).string();
    {
        const std::string block = generated_gcode(16 << 20);
        std::ofstream     out(path, std::ios::binary);
        for (int i = 0; i < 64; ++i)
            out << block;
    }
    const long rss_before = current_rss_kb();
    long       rss_peak   = rss_before;
    for (auto _ : state) {
        GCodeReader reader;
        size_t      lines = 0;
        reader.parse_file(path, [&](GCodeReader &, const GCodeReader::GCodeLine &) {
            if (++lines % 100000 == 0)
                rss_peak = std::max(rss_peak, current_rss_kb());
        });
        benchmark::DoNotOptimize(lines);
    }
    state.counters["rss_growth_MB"] = double(rss_peak - rss_before) / 1024.;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(boost::filesystem::file_size(path)));
    boost::filesystem::remove(path);
}
BENCHMARK(BM_ParseFileOneGigabyte)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
