// Throughput of the G-code analysis on typical sliced output: walls, infill,
// travels, retractions, wipes, arcs, acceleration and fan commands and the
// comment tags, over a generated file of at least 500 MB. Reports MB/s of
// G-code and the peak resident memory of the process.
#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeProcessor.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Zintra;

namespace {

constexpr size_t target_file_size = size_t(520) << 20;

void add_line(std::string &out, const char *format, auto... values)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof(buffer), format, values...);
    out.append(buffer, size_t(n));
}

// One layer as the generator writes it, about 170 kB.
void append_layer(std::string &out, int layer)
{
    const double z = 0.2 * (layer + 1);
    out += "; CHANGE_LAYER\n";
    add_line(out, "; Z_HEIGHT: %.2f\n", z);
    out += "; LAYER_HEIGHT: 0.2\n";
    add_line(out, "G1 Z%.3f F720\n", z);
    add_line(out, "M106 S%d\n", 100 + layer % 155);
    for (int island = 0; island < 4; ++island) {
        const double cx = 60. + 40. * (island % 2), cy = 60. + 40. * (island / 2);
        out += "M204 S5000\n; FEATURE: Outer wall\n; LINE_WIDTH: 0.42\n";
        add_line(out, "G1 X%.3f Y%.3f F12000\n", cx + 15., cy);
        out += "G1 E.8 F2100\nG1 F3000\n";
        for (int i = 1; i <= 180; ++i) {
            const double a = 2. * M_PI * i / 180.;
            add_line(out, "G1 X%.3f Y%.3f E%.5f\n", cx + 15. * std::cos(a), cy + 15. * std::sin(a), 0.01746);
        }
        out += "; WIPE_START\n";
        add_line(out, "G1 X%.3f Y%.3f E-.3 F6000\n", cx + 15., cy + 1.);
        out += "; WIPE_END\nG1 E-.5 F2100\n";
        out += "M204 S8000\n; FEATURE: Sparse infill\n; LINE_WIDTH: 0.45\n";
        add_line(out, "G1 X%.3f Y%.3f F12000\nG1 E.8 F2100\nG1 F9000\n", cx - 12., cy - 12.);
        for (int i = 0; i < 400; ++i) {
            const double y = cy - 12. + 0.06 * i;
            add_line(out, "G1 X%.3f Y%.3f E%.5f\n", (i % 2 == 0) ? cx + 12. : cx - 12., y, 0.8);
            if (i % 25 == 24)
                add_line(out, "G3 X%.3f Y%.3f I0 J1 E.05\n", (i % 2 == 0) ? cx + 12. : cx - 12., y + 2.);
        }
        out += "G1 E-.8 F2100\n";
    }
}

// The generated file, removed when the program ends.
struct GeneratedFile
{
    std::string path;

    GeneratedFile()
        : path((std::filesystem::temp_directory_path() / ("zintra_bench_gcode_" + std::to_string(::getpid()) + ".gcode"))
                   .string())
    {
        std::ofstream out(path, std::ios::binary);
        out << "; generated elsewhere\nM83\nG28\nG90\n";
        std::string layer;
        size_t      written = 0;
        for (int i = 0; written < target_file_size; ++i) {
            layer.clear();
            append_layer(layer, i);
            out << layer;
            written += layer.size();
        }
    }
    ~GeneratedFile() { std::filesystem::remove(path); }
};

const std::string &generated_file()
{
    static const GeneratedFile file;
    return file.path;
}

double peak_memory_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.;
}

void BM_ProcessFile(benchmark::State &state)
{
    own_tag_style = true;
    const std::string path = generated_file();
    const size_t      size = std::filesystem::file_size(path);
    size_t            moves = 0;
    for (auto _ : state) {
        GCodeProcessor processor;
        processor.process_file(path);
        moves = processor.result().moves.size();
        benchmark::DoNotOptimize(processor.result().print_statistics.modes[0].time);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * size));
    state.counters["file_MB"]      = double(size) / 1e6;
    state.counters["moves"]        = double(moves);
    state.counters["peak_rss_MB"]  = peak_memory_mb();
}
BENCHMARK(BM_ProcessFile)->Unit(benchmark::kSecond)->Iterations(1);

// The export road: layer texts handed over as they are written.
void BM_AnalyseTextInLayerChunks(benchmark::State &state)
{
    own_tag_style = true;
    std::string layer;
    size_t      bytes = 0;
    for (auto _ : state) {
        GCodeProcessor processor;
        processor.initialize("bench.gcode");
        double seconds = 0.;
        size_t fed     = 0;
        for (int i = 0; fed < target_file_size; ++i) {
            layer.clear();
            append_layer(layer, i);
            const auto start = std::chrono::steady_clock::now();
            processor.analyse_text(layer);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fed += layer.size();
        }
        bytes += fed;
        const auto start = std::chrono::steady_clock::now();
        processor.finalize(false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["peak_rss_MB"] = peak_memory_mb();
}
BENCHMARK(BM_AnalyseTextInLayerChunks)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace
