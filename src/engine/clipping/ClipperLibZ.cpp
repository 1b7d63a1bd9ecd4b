// The z-carrying build of the clipping engine, compiled once here.
#include "clipping/ClipperLibZ.hpp"

ZINTRA_CLIPPER_INSTANCES(, ClipperLib_Z::ClipPoint);
