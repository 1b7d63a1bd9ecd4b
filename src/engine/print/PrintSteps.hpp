// The steps of a print and of each of its objects, in the order the print runs them.
#pragma once

namespace Zintra {

enum PrintStep : int {
    psTowerPlan    = 0,
    psSkirtAndBrim = 1,
    // Invalidating any other print step also invalidates this one.
    psGCodeExport = 2,
    psSpare       = 3,
    psCount       = 4,
};

enum PrintObjectStep : int {
    posSlice               = 0,
    posWalls               = 1,
    posCurlEstimate        = 2,
    posInfillRegions       = 3,
    posInfillPaths         = 4,
    posIroningPaths        = 5,
    posSupportMaterial     = 6,
    posWallPathSimplify    = 7,
    posSupportPathSimplify = 8,
    posLiftOverhangs       = 9,
    posSpare               = 10,
    posFillPathSimplify    = 11,
    posCount               = 12,
};

} // namespace Zintra
