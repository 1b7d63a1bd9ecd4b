// Automatic orientation from outside: a batch of meshes oriented one after
// another or in parallel, and a model object or instance turned in place.
#pragma once

#include "arrange/OrientMesh.hpp"
#include "arrange/OrientParams.hpp"

#include <functional>
#include <string>

namespace Zintra {
class ModelObject;
class ModelInstance;
} // namespace Zintra

namespace Zintra::orientation {

using OrientProgressFn = std::function<void(unsigned, std::string)>;
using OrientStopFn     = std::function<bool()>;

// Orients every selected record in place; the unselected ones are left alone.
void orient(OrientMeshes &selected, const OrientMeshes &unselected, const OrientParams &params);
// Calls progress for every record (it must be set); a started batch is never
// stopped, so stop is not consulted.
void orient_meshes(OrientMeshes &meshes, const OrientParams &params, const OrientProgressFn &progress,
                   const OrientStopFn &stop);

// Turns the object onto its best up direction and puts it back on the bed.
void orient(ModelObject *object);
// Adds the turn found for the instance's object after the instance's own rotation.
void orient(ModelInstance *instance);

} // namespace Zintra::orientation
