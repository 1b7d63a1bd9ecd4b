// The records and callbacks that model loading hands through to the format
// readers: project plates, presets and information, progress and colour choice.
#pragma once

#include "config/Semver.hpp"
#include "mesh/StlReader.hpp"

#include <array>
#include <functional>
#include <vector>

namespace Zintra {

struct PlateData;
class Preset;
struct ProjectInfoRecord;

using PlateDataPtrs  = std::vector<PlateData *>;
using ProjectPresets = std::vector<Preset *>;

// Bit 0 of the load strategy: give objects without instances a default one.
constexpr int load_strategy_add_default_instances = 1;

// (stage, current, total, cancel): the project reader's and the STEP reader's progress.
using ImportProgressFn    = std::function<void(int, int, int, bool &)>;
using StepProgressFn      = std::function<void(int, int, int, bool &)>;
// Called with false when the path is not valid UTF-8.
using StepFileNameCheckFn = std::function<void(bool)>;

// RGBA, each channel 0 to 1.
using ObjColor = std::array<float, 4>;
// (colours, single colour, filament ids out, first extruder id out).
using ObjColorFn = std::function<void(std::vector<ObjColor> &, bool, std::vector<unsigned char> &, unsigned char &)>;

// Stages that the archive load reports after the project reader's own.
enum ImportStage : int {
    IMPORT_STAGE_ADD_INSTANCE     = 7,
    IMPORT_STAGE_UPDATE_GCODE     = 8,
    IMPORT_STAGE_CHECK_MODE_GCODE = 9,
};

} // namespace Zintra
