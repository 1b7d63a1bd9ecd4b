#include "clipping/ClipperLibZ.hpp"

ZINTRA_CLIPPER_INSTANCES(, ClipperLib_Z::ClipPoint);
