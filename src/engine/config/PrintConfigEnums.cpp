#include "config/PrintConfigEnums.hpp"

namespace Zintra {

#define ZINTRA_ENUM_KEYS(T, ...)                                            \
    template<> const t_config_enum_values &ConfigOptionEnum<T>::enum_values_by_key() \
    {                                                                       \
        static const t_config_enum_values keys{__VA_ARGS__};                \
        return keys;                                                        \
    }

ZINTRA_ENUM_KEYS(AuthorizationType, {"key", atKeyPassword}, {"user", atUserPassword})
ZINTRA_ENUM_KEYS(BedType, {"Default Plate", btDefaultPlate}, {"Cool Plate", btCoolPlate},
                 {"Engineering Plate", btEngineeringPlate}, {"High Temp Plate", btHighTempPlate},
                 {"Textured PEI Plate", btTexturedPEIPlate}, {"Textured Cool Plate", btTexturedCoolPlate})
ZINTRA_ENUM_KEYS(BrimType, {"auto_brim", btAutoBrim}, {"brim_ears", btEar}, {"outer_only", btOuterOnly},
                 {"inner_only", btInnerOnly}, {"outer_and_inner", btOuterAndInner}, {"no_brim", btNoBrim})
ZINTRA_ENUM_KEYS(CounterboreHoleBridgingOption, {"none", chbNone}, {"partiallybridge", chbBridges},
                 {"sacrificiallayer", chbFilled})
ZINTRA_ENUM_KEYS(DraftShield, {"disabled", dsDisabled}, {"enabled", dsEnabled})
ZINTRA_ENUM_KEYS(EnsureVerticalShellThickness, {"none", evstNone}, {"ensure_critical_only", evstCriticalOnly},
                 {"ensure_moderate", evstModerate}, {"ensure_all", evstAll})
ZINTRA_ENUM_KEYS(FuzzySkinType, {"none", fstNone}, {"external", fstExternal}, {"all", fstAll}, {"allwalls", fstAllWalls})
ZINTRA_ENUM_KEYS(GCodeFlavor, {"marlin", gcfMarlinLegacy}, {"klipper", gcfKlipper}, {"reprapfirmware", gcfRepRapFirmware},
                 {"marlin2", gcfMarlinFirmware}, {"reprap", gcfRepRapSprinter}, {"repetier", gcfRepetier},
                 {"teacup", gcfTeacup}, {"makerware", gcfMakerWare}, {"sailfish", gcfSailfish}, {"mach3", gcfMach3},
                 {"machinekit", gcfMachinekit}, {"smoothie", gcfSmoothie}, {"no-extrusion", gcfNoExtrusion})
ZINTRA_ENUM_KEYS(GCodeThumbnailsFormat, {"PNG", gtfPNG}, {"JPG", gtfJPG}, {"QOI", gtfQOI}, {"BTT_TFT", gtfBTT_TFT},
                 {"COLPIC", gtfColPic})
ZINTRA_ENUM_KEYS(GapFillTarget, {"everywhere", gftEverywhere}, {"topbottom", gftTopBottom}, {"nowhere", gftNowhere})
ZINTRA_ENUM_KEYS(InfillPattern, {"concentric", ipConcentric}, {"zig-zag", ipRectilinear}, {"grid", ipGrid},
                 {"line", ipLine}, {"cubic", ipCubic}, {"triangles", ipTriangles}, {"tri-hexagon", ipStars},
                 {"gyroid", ipGyroid}, {"honeycomb", ipHoneycomb}, {"adaptivecubic", ipAdaptiveCubic},
                 {"monotonic", ipMonotonic}, {"monotonicline", ipMonotonicLine},
                 {"alignedrectilinear", ipAlignedRectilinear}, {"3dhoneycomb", ip3DHoneycomb},
                 {"hilbertcurve", ipHilbertCurve}, {"archimedeanchords", ipArchimedeanChords},
                 {"octagramspiral", ipOctagramSpiral}, {"supportcubic", ipSupportCubic}, {"lightning", ipLightning},
                 {"crosshatch", ipCrossHatch})
ZINTRA_ENUM_KEYS(InternalBridgeFilter, {"disabled", ibfDisabled}, {"limited", ibfLimitFiltering},
                 {"nofilter", ibfNoFiltering})
ZINTRA_ENUM_KEYS(IroningType, {"no ironing", itNoIroning}, {"top", itTopSurfaces}, {"topmost", itTopmostOnly},
                 {"solid", itAllSolid})
ZINTRA_ENUM_KEYS(LayerSeq, {"Auto", flsAuto}, {"Customize", flsCustomize})
ZINTRA_ENUM_KEYS(LiftEnforceSurfaces, {"All Surfaces", lesAllSurfaces}, {"Top Only", lesTopOnly},
                 {"Bottom Only", lesBottomOnly}, {"Top and Bottom", lesTopAndBottom})
ZINTRA_ENUM_KEYS(LiftMotionType, {"Auto Lift", lmtAutoLift}, {"Normal Lift", lmtNormalLift}, {"Slope Lift", lmtSlopeLift},
                 {"Spiral Lift", lmtSpiralLift})
ZINTRA_ENUM_KEYS(NozzleType, {"undefine", ntUndefine}, {"hardened_steel", ntHardenedSteel},
                 {"stainless_steel", ntStainlessSteel}, {"brass", ntBrass})
ZINTRA_ENUM_KEYS(OverhangFanThresholdStep, {"0%", ofts0}, {"10%", ofts10}, {"25%", ofts25}, {"50%", ofts50},
                 {"75%", ofts75}, {"95%", ofts95})
ZINTRA_ENUM_KEYS(PerimeterGeneratorType, {"classic", pgtClassic}, {"arachne", pgtArachne})
ZINTRA_ENUM_KEYS(PrintHostType, {"dravolink", htDravoLink}, {"dravoconnect", htDravoConnect}, {"octoprint", htOctoPrint},
                 {"duet", htDuet}, {"flashair", htFlashAir}, {"astrobox", htAstroBox}, {"repetier", htRepetier},
                 {"mks", htMKS}, {"esp3d", htESP3D}, {"obico", htObico}, {"flashforge", htFlashforge},
                 {"simplyprint", htSimplyPrint})
ZINTRA_ENUM_KEYS(PrintOrder, {"default", poDefault}, {"as_obj_list", poAsObjectList})
ZINTRA_ENUM_KEYS(PrintSequence, {"by layer", psByLayer}, {"by object", psByObject})
ZINTRA_ENUM_KEYS(PrinterStructure, {"undefine", pstrUndefine}, {"corexy", pstrCoreXY}, {"i3", pstrI3}, {"hbot", pstrHbot},
                 {"delta", pstrDelta})
ZINTRA_ENUM_KEYS(SLADisplayOrientation, {"landscape", sladoLandscape}, {"portrait", sladoPortrait})
ZINTRA_ENUM_KEYS(SLAMaterialSpeed, {"slow", slamsSlow}, {"fast", slamsFast})
ZINTRA_ENUM_KEYS(SLAPillarConnectionMode, {"zigzag", slapcmZigZag}, {"cross", slapcmCross}, {"dynamic", slapcmDynamic})
ZINTRA_ENUM_KEYS(SeamPosition, {"nearest", spNearest}, {"aligned", spAligned}, {"back", spRear}, {"random", spRandom})
ZINTRA_ENUM_KEYS(SeamScarfType, {"none", sstNone}, {"external", sstExternal}, {"all", sstAll})
ZINTRA_ENUM_KEYS(SkirtType, {"combined", stCombined}, {"perobject", stPerObject})
ZINTRA_ENUM_KEYS(SlicingMode, {"regular", smRegular}, {"even_odd", smEvenOdd}, {"close_holes", smCloseHoles})
ZINTRA_ENUM_KEYS(SubstitutionRule, {"disable", int(SubstitutionRule::Reject)}, {"enable", int(SubstitutionRule::Report)},
                 {"enable_silent", int(SubstitutionRule::Silent)})
ZINTRA_ENUM_KEYS(SupportMaterialInterfacePattern, {"auto", smipAuto}, {"rectilinear", smipRectilinear},
                 {"concentric", smipConcentric}, {"rectilinear_interlaced", smipRectilinearInterlaced}, {"grid", smipGrid})
ZINTRA_ENUM_KEYS(SupportMaterialPattern, {"default", smpDefault}, {"rectilinear", smpRectilinear},
                 {"rectilinear-grid", smpRectilinearGrid}, {"honeycomb", smpHoneycomb}, {"lightning", smpLightning},
                 {"hollow", smpNone})
ZINTRA_ENUM_KEYS(SupportMaterialStyle, {"default", smsDefault}, {"grid", smsGrid}, {"snug", smsSnug},
                 {"tree_slim", smsTreeSlim}, {"tree_strong", smsTreeStrong}, {"tree_hybrid", smsTreeHybrid},
                 {"organic", smsTreeOrganic})
ZINTRA_ENUM_KEYS(SupportType, {"normal(auto)", stNormalAuto}, {"tree(auto)", stTreeAuto}, {"normal(manual)", stNormal},
                 {"tree(manual)", stTree})
ZINTRA_ENUM_KEYS(TimelapseType, {"0", tlTraditional}, {"1", tlSmooth})
ZINTRA_ENUM_KEYS(WallDirection, {"auto", wdAuto}, {"ccw", wdCounterClockwise}, {"cw", wdClockwise})
ZINTRA_ENUM_KEYS(WallInfillOrder, {"inner wall/outer wall/infill", wioInnerOuterInfill},
                 {"outer wall/inner wall/infill", wioOuterInnerInfill},
                 {"infill/inner wall/outer wall", wioInfillInnerOuter},
                 {"infill/outer wall/inner wall", wioInfillOuterInner},
                 {"inner-outer-inner wall/infill", wioInnerOuterInnerInfill})
ZINTRA_ENUM_KEYS(WallSequence, {"inner wall/outer wall", wsInnerOuter}, {"outer wall/inner wall", wsOuterInner},
                 {"inner-outer-inner wall", wsInnerOuterInner})

#undef ZINTRA_ENUM_KEYS

} // namespace Zintra
