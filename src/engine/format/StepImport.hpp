// Loading a STEP file as one model object with a part volume per solid of its
// assembly, the solids meshed in parallel.
#pragma once

#include "model/ModelLoadingTypes.hpp"

namespace Zintra {

class Model;

enum class StepLoadStage : int { ReadingFile = 0, CollectingSolids = 1, BuildingMeshes = 2 };

// Told false when the file's text is not UTF-8.
using StepUtf8Fn = StepFileNameCheckFn;

// True when an object with at least one volume was added; false when nothing
// was meshed or the progress callback cancelled (cancel then holds true, the
// model is as before). A file that cannot be opened or read raises
// RuntimeError, and so does a geometry failure, naming the file. Loads run one
// at a time: the geometry kernel's document application is process-wide.
bool load_step(const char *path, Model *model, bool &cancel, const StepProgressFn &progress = {},
               const StepUtf8Fn &utf8 = {});

} // namespace Zintra
