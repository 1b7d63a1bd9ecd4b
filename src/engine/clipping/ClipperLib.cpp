#include "clipping/ClipperLib.hpp"

ZINTRA_CLIPPER_INSTANCES(, Zintra::Point);
