// The enumerations of the print options and their key tables: every value is
// stored as an integer and written as the key text of its enumeration. The
// tables are built on first use and only read afterwards.
#pragma once

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigSubstitution.hpp"
#include "config/PrinterTechnology.hpp"

namespace Zintra {

enum AuthorizationType : int { atKeyPassword = 0, atUserPassword = 1 };

enum BedType : int {
    btDefaultPlate      = 0,
    btCoolPlate         = 1,
    btEngineeringPlate  = 2,
    btHighTempPlate     = 3,
    btTexturedPEIPlate  = 4,
    btTexturedCoolPlate = 5,
};

enum BrimType : int { btAutoBrim = 0, btEar = 1, btOuterOnly = 2, btInnerOnly = 3, btOuterAndInner = 4, btNoBrim = 5 };

enum CounterboreHoleBridgingOption : int { chbNone = 0, chbBridges = 1, chbFilled = 2 };

enum DraftShield : int { dsDisabled = 0, dsEnabled = 1 };

enum EnsureVerticalShellThickness : int { evstNone = 0, evstCriticalOnly = 1, evstModerate = 2, evstAll = 3 };

enum FuzzySkinType : int { fstNone = 0, fstExternal = 1, fstAll = 2, fstAllWalls = 3 };

enum GCodeFlavor : int {
    gcfMarlinLegacy    = 0,
    gcfKlipper         = 1,
    gcfRepRapFirmware  = 2,
    gcfMarlinFirmware  = 3,
    gcfRepRapSprinter  = 4,
    gcfRepetier        = 5,
    gcfTeacup          = 6,
    gcfMakerWare       = 7,
    gcfSailfish        = 8,
    gcfMach3           = 9,
    gcfMachinekit      = 10,
    gcfSmoothie        = 11,
    gcfNoExtrusion     = 12,
};

enum GCodeThumbnailsFormat : int { gtfPNG = 0, gtfJPG = 1, gtfQOI = 2, gtfBTT_TFT = 3, gtfColPic = 4 };

enum GapFillTarget : int { gftEverywhere = 0, gftTopBottom = 1, gftNowhere = 2 };

enum InfillPattern : int {
    ipConcentric         = 0,
    ipRectilinear        = 1, // "zig-zag"
    ipGrid               = 2,
    ipLine               = 3,
    ipCubic              = 4,
    ipTriangles          = 5,
    ipStars              = 6, // "tri-hexagon"
    ipGyroid             = 7,
    ipHoneycomb          = 8,
    ipAdaptiveCubic      = 9,
    ipMonotonic          = 10,
    ipMonotonicLine      = 11,
    ipAlignedRectilinear = 12,
    ip3DHoneycomb        = 13,
    ipHilbertCurve       = 14,
    ipArchimedeanChords  = 15,
    ipOctagramSpiral     = 16,
    ipSupportCubic       = 17,
    ipSupportBase        = 18, // internal, no key text
    ipConcentricInternal = 19, // internal, no key text
    ipLightning          = 20,
    ipCrossHatch         = 21,
};

enum InternalBridgeFilter : int { ibfDisabled = 0, ibfLimitFiltering = 1, ibfNoFiltering = 2 };

enum IroningType : int { itNoIroning = 0, itTopSurfaces = 1, itTopmostOnly = 2, itAllSolid = 3 };

enum LayerSeq : int { flsAuto = 0, flsCustomize = 1 };

// Surfaces on which a retraction lifts the nozzle; the key table of retract_lift_enforce.
enum LiftEnforceSurfaces : int { lesAllSurfaces = 0, lesTopOnly = 1, lesBottomOnly = 2, lesTopAndBottom = 3 };

// How the nozzle lifts on retraction; the key table of z_hop_types.
enum LiftMotionType : int { lmtAutoLift = 0, lmtNormalLift = 1, lmtSlopeLift = 2, lmtSpiralLift = 3 };

enum NozzleType : int { ntUndefine = 0, ntHardenedSteel = 1, ntStainlessSteel = 2, ntBrass = 3 };

// Overhang steps of overhang_fan_threshold.
enum OverhangFanThresholdStep : int { ofts0 = 0, ofts10 = 1, ofts25 = 2, ofts50 = 3, ofts75 = 4, ofts95 = 5 };

enum PerimeterGeneratorType : int { pgtClassic = 0, pgtArachne = 1 };

enum PrintHostType : int {
    htDravoLink    = 0,
    htDravoConnect = 1,
    htOctoPrint    = 2,
    htDuet         = 3,
    htFlashAir     = 4,
    htAstroBox     = 5,
    htRepetier     = 6,
    htMKS          = 7,
    htESP3D        = 8,
    htObico        = 9,
    htFlashforge   = 10,
    htSimplyPrint  = 11,
};

enum PrintOrder : int { poDefault = 0, poAsObjectList = 1 };

enum PrintSequence : int { psByLayer = 0, psByObject = 1 };

enum PrinterStructure : int { pstrUndefine = 0, pstrCoreXY = 1, pstrI3 = 2, pstrHbot = 3, pstrDelta = 4 };

enum SLADisplayOrientation : int { sladoLandscape = 0, sladoPortrait = 1 };

enum SLAMaterialSpeed : int { slamsSlow = 0, slamsFast = 1 };

enum SLAPillarConnectionMode : int { slapcmZigZag = 0, slapcmCross = 1, slapcmDynamic = 2 };

enum SeamPosition : int { spNearest = 0, spAligned = 1, spRear = 2, spRandom = 3 };

enum SeamScarfType : int { sstNone = 0, sstExternal = 1, sstAll = 2 };

enum SkirtType : int { stCombined = 0, stPerObject = 1 };

enum SlicingMode : int { smRegular = 0, smEvenOdd = 1, smCloseHoles = 2 };

enum SupportMaterialInterfacePattern : int {
    smipAuto                  = 0,
    smipRectilinear           = 1,
    smipConcentric            = 2,
    smipRectilinearInterlaced = 3,
    smipGrid                  = 4,
};

enum SupportMaterialPattern : int {
    smpDefault         = 0,
    smpRectilinear     = 1,
    smpRectilinearGrid = 2,
    smpHoneycomb       = 3,
    smpLightning       = 4,
    smpNone            = 5, // "hollow"
};

enum SupportMaterialStyle : int {
    smsDefault     = 0,
    smsGrid        = 1,
    smsSnug        = 2,
    smsTreeSlim    = 3,
    smsTreeStrong  = 4,
    smsTreeHybrid  = 5,
    smsTreeOrganic = 6,
};

enum SupportType : int { stNormalAuto = 0, stTreeAuto = 1, stNormal = 2, stTree = 3 };

enum TimelapseType : int { tlTraditional = 0, tlSmooth = 1 };

enum WallDirection : int { wdAuto = 0, wdCounterClockwise = 1, wdClockwise = 2 };

enum WallInfillOrder : int {
    wioInnerOuterInfill      = 0,
    wioOuterInnerInfill      = 1,
    wioInfillInnerOuter      = 2,
    wioInfillOuterInner      = 3,
    wioInnerOuterInnerInfill = 4,
};

enum WallSequence : int { wsInnerOuter = 0, wsOuterInner = 1, wsInnerOuterInner = 2 };

#define ZINTRA_DECLARE_ENUM_KEYS(T) template<> const t_config_enum_values &ConfigOptionEnum<T>::enum_values_by_key();
ZINTRA_DECLARE_ENUM_KEYS(AuthorizationType)
ZINTRA_DECLARE_ENUM_KEYS(BedType)
ZINTRA_DECLARE_ENUM_KEYS(BrimType)
ZINTRA_DECLARE_ENUM_KEYS(CounterboreHoleBridgingOption)
ZINTRA_DECLARE_ENUM_KEYS(DraftShield)
ZINTRA_DECLARE_ENUM_KEYS(EnsureVerticalShellThickness)
ZINTRA_DECLARE_ENUM_KEYS(FuzzySkinType)
ZINTRA_DECLARE_ENUM_KEYS(GCodeFlavor)
ZINTRA_DECLARE_ENUM_KEYS(GCodeThumbnailsFormat)
ZINTRA_DECLARE_ENUM_KEYS(GapFillTarget)
ZINTRA_DECLARE_ENUM_KEYS(InfillPattern)
ZINTRA_DECLARE_ENUM_KEYS(InternalBridgeFilter)
ZINTRA_DECLARE_ENUM_KEYS(IroningType)
ZINTRA_DECLARE_ENUM_KEYS(LayerSeq)
ZINTRA_DECLARE_ENUM_KEYS(LiftEnforceSurfaces)
ZINTRA_DECLARE_ENUM_KEYS(LiftMotionType)
ZINTRA_DECLARE_ENUM_KEYS(NozzleType)
ZINTRA_DECLARE_ENUM_KEYS(OverhangFanThresholdStep)
ZINTRA_DECLARE_ENUM_KEYS(PerimeterGeneratorType)
ZINTRA_DECLARE_ENUM_KEYS(PrintHostType)
ZINTRA_DECLARE_ENUM_KEYS(PrintOrder)
ZINTRA_DECLARE_ENUM_KEYS(PrintSequence)
ZINTRA_DECLARE_ENUM_KEYS(PrinterStructure)
ZINTRA_DECLARE_ENUM_KEYS(SLADisplayOrientation)
ZINTRA_DECLARE_ENUM_KEYS(SLAMaterialSpeed)
ZINTRA_DECLARE_ENUM_KEYS(SLAPillarConnectionMode)
ZINTRA_DECLARE_ENUM_KEYS(SeamPosition)
ZINTRA_DECLARE_ENUM_KEYS(SeamScarfType)
ZINTRA_DECLARE_ENUM_KEYS(SkirtType)
ZINTRA_DECLARE_ENUM_KEYS(SlicingMode)
ZINTRA_DECLARE_ENUM_KEYS(SubstitutionRule)
ZINTRA_DECLARE_ENUM_KEYS(SupportMaterialInterfacePattern)
ZINTRA_DECLARE_ENUM_KEYS(SupportMaterialPattern)
ZINTRA_DECLARE_ENUM_KEYS(SupportMaterialStyle)
ZINTRA_DECLARE_ENUM_KEYS(SupportType)
ZINTRA_DECLARE_ENUM_KEYS(TimelapseType)
ZINTRA_DECLARE_ENUM_KEYS(WallDirection)
ZINTRA_DECLARE_ENUM_KEYS(WallInfillOrder)
ZINTRA_DECLARE_ENUM_KEYS(WallSequence)
#undef ZINTRA_DECLARE_ENUM_KEYS

} // namespace Zintra
