// The plain build of the clipping engine, compiled once here.
#include "clipping/ClipperLib.hpp"

ZINTRA_CLIPPER_INSTANCES(, Zintra::Point);
