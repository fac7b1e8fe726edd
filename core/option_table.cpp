// The option table: all 396 options of the ini file in 24 sections, with their keys, kinds
// and defaults. They are made in this order before the program's main function runs, so the
// option list holds the sections in this order and each section's keys as listed. What an
// option means is up to the code that reads it.
#include "core/core.h"

// One text object per section: the option list groups options by it.
static const char kAnimationSetup[] = "Animation Setup";
static const char kColors[] = "colors";
static const char kConfig[] = "Config";
static const char kPlotrik[] = "Plotrik";
static const char kConversionSetup[] = "Conversion Setup";
static const char kDemo[] = "Demo";
static const char kDxf[] = "Dxf";
static const char kGridSetup[] = "Grid Setup";
static const char kHelp[] = "help";
static const char kObjLibRenames[] = "ObjLibRenames";
static const char kOpengl[] = "Opengl";
static const char kOptions[] = "options";
static const char kPreferences[] = "Preferences";
static const char kRenderingSetup[] = "Rendering Setup";
static const char kShading[] = "shading";
static const char kSnapSetup[] = "Snap Setup";
static const char kStandardLibraries[] = "StandardLibraries";
static const char kStrings[] = "strings";
static const char kTest[] = "test";
static const char kTextures[] = "textures";
static const char kTools[] = "Tools";
static const char kTrace[] = "trace";
static const char kView[] = "view";
static const char kWindow[] = "Window";

// "Animation Setup" (16)
StrOption ViewMode(kAnimationSetup, "ViewMode", "shaded");
StrOption Result(kAnimationSetup, "Result", "no");
IntOption Compression(kAnimationSetup, "Compression", 0);
IntOption AnimationWidth(kAnimationSetup, "Width", 400);
IntOption AnimationHeight(kAnimationSetup, "Height", 300);
PathOption AnimFile(kAnimationSetup, "AnimFile", "Anim\\Movie", false);
IntOption AnimationTime(kAnimationSetup, "Time", 5);
StrOption Rate(kAnimationSetup, "Rate", nullptr);
StrOption TimeScale(kAnimationSetup, "TimeScale", nullptr);
YesNoOption MovingSun(kAnimationSetup, "MovingSun", false);
YesNoOption ConstantSpeed(kAnimationSetup, "ConstantSpeed", true);
IntOption RubberPasses(kAnimationSetup, "RubberPasses", 2);
StrOption AutoBlend(kAnimationSetup, "AutoBlend", "first");
YesNoOption UseOpengl(kAnimationSetup, "UseOpengl", false);
IntOption ArrowSize(kAnimationSetup, "ArrowSize", 6);
YesNoOption UseViewedArrow(kAnimationSetup, "UseViewedArrow", true);

// "colors" (7)
YesNoOption FastUpdate(kColors, "FastUpdate", false);
ColorOption MovingWndColor(kColors, "MovingWndColor", RGBWord(0, 0, 0));
StrOption RubberColors(kColors, "RubberColors", "0,0,0; 0,0,128; 0,128,0; 128,128,0");
StrOption RubberIndexes(kColors, "RubberIndexes", "1, 21, 238, 240, 252, 254");
ColorOption ColorsSkyColor(kColors, "SkyColor", RGBWord(110, 110, 110));
ColorOption SunColor(kColors, "SunColor", RGBWord(145, 145, 145));
ColorOption MarkerColor(kColors, "MarkerColor", RGBWord(192, 0, 192));

// "Config" (26)
YesNoOption OmitStartupScreen(kConfig, "OmitStartupScreen", false);
PathOption AlchemyPath(kConfig, "AlchemyPath", "Render\\Alchlong.exe", false);
StrOption DynamicResize(kConfig, "DynamicResize", "automatic");
StrOption LightGrayText(kConfig, "LightGrayText", "shadowed");
YesNoOption UseMoveCursor(kConfig, "UseMoveCursor", true);
IntOption SavingTime(kConfig, "SavingTime", 0);
StrOption TerrainExtension(kConfig, "TerrainExtension", "txt");
PathOption ModelPath(kConfig, "ModelPath", ".\\Models", true);
StrOption ConversionSTK(kConfig, "ConversionSTK", "New");
PathOption PlotrikPath(kConfig, "PlotrikPath", ".\\Lib", true);
YesNoOption KeepLibReferences(kConfig, "KeepLibReferences", false);
PathOption RenderingPath(kConfig, "RenderingPath", "Render", true);
YesNoOption StructureInfo(kConfig, "StructureInfo", false);
YesNoOption ShiftNTCharCode(kConfig, "ShiftNTCharCode", true);
PathOption ImagePath(kConfig, "ImagePath", ".\\Images", true);
IntOption BakSaving(kConfig, "BakSaving", 1);
IntOption MaxLastFile(kConfig, "MaxLastFile", 4);
OnOffOption OpenSaveTrace(kConfig, "OpenSaveTrace", false);
OnOffOption LoadChecking(kConfig, "LoadChecking", true);
OnOffOption AutoCorrection(kConfig, "AutoCorrection", true);
IntOption AutoPlaneBlockingTime(kConfig, "AutoPlaneBlockingTime", 1000);
YesNoOption TempLibVersionsEnabled(kConfig, "TempLibVersionsEnabled", false);
StrOption DefaultTool(kConfig, "DefaultTool", "");
YesNoOption UseCurrentFolder(kConfig, "UseCurrentFolder", false);
StrOption MessageType(kConfig, "MessageType", "sound");
YesNoOption RestoreLayoutWhenResize(kConfig, "RestoreLayoutWhenResize", true);

// "Plotrik" (16)
StrOption PKSaveColor(kPlotrik, "PKSaveColor", "no");
YesNoOption PKPreferBox(kPlotrik, "PKPreferBox", false);
YesNoOption PKPreferMsgWarning(kPlotrik, "PKPreferMsgWarning", false);
YesNoOption PKDetailedExport(kPlotrik, "PKDetailedExport", false);
YesNoOption PKOverwriteNewLibElem(kPlotrik, "PKOverwriteNewLibElem", true);
YesNoOption PKForceSaveLibElem(kPlotrik, "PKForceSaveLibElem", false);
IntOption PKCoordPrec(kPlotrik, "PKCoordPrec", 0);
IntOption PKThickPrec(kPlotrik, "PKThickPrec", 0);
IntOption PKAnglePrec(kPlotrik, "PKAnglePrec", 0);
IntOption PKLengthPrec(kPlotrik, "PKLengthPrec", 0);
IntOption PKRadiusPrec(kPlotrik, "PKRadiusPrec", 2);
IntOption PKProfilePrec(kPlotrik, "PKProfilePrec", 2);
YesNoOption PKDivideAlongArc(kPlotrik, "PKDivideAlongArc", false);
YesNoOption PKFullCircleEnabled(kPlotrik, "PKFullCircleEnabled", false);
YesNoOption PKSolveSelfIntersection(kPlotrik, "PKSolveSelfIntersection", false);
YesNoOption PKShowProcessingErrors(kPlotrik, "PKShowProcessingErrors", false);

// "Conversion Setup" (3)
LengthOption SlabThickness(kConversionSetup, "SlabThickness", 0.3);
LengthOption WallThickness(kConversionSetup, "WallThickness", 0.3);
LengthOption RoofThickness(kConversionSetup, "RoofThickness", 0.2);

// "Demo" (8)
PathOption DemoPath(kDemo, "DemoPath", "Demo", true);
YesNoOption KeepDemoResult(kDemo, "KeepDemoResult", true);
OnOffOption SoundRecording(kDemo, "SoundRecording", false);
OnOffOption SoundAtStart(kDemo, "SoundAtStart", true);
IntOption SamplingRate(kDemo, "SamplingRate", 22050);
IntOption SamplingSize(kDemo, "SamplingSize", 8);
IntOption Channels(kDemo, "Channels", 1);
StrOption Languages(kDemo, "Languages", "0409,040C");

// "Dxf" (4)
YesNoOption OldDxfConnection(kDxf, "OldDxfConnection", false);
ColorOption DxfLineColor(kDxf, "DxfLineColor", TripleWord(55, 45, 65));
RealOption DxfTolerance(kDxf, "DxfTolerance", 0.0001);
YesNoOption LibStyleOrigin(kDxf, "LibStyleOrigin", false);

// "Grid Setup" (16)
ColorOption DarkNetColor(kGridSetup, "DarkNetColor", RGBWord(128, 0, 0));
ColorOption NetColor(kGridSetup, "NetColor", RGBWord(140, 140, 140));
ColorOption XNetColor(kGridSetup, "XNetColor", RGBWord(140, 140, 140));
ColorOption GridColor(kGridSetup, "GridColor", RGBWord(0, 128, 128));
ColorOption XGridColor(kGridSetup, "XGridColor", RGBWord(0, 128, 128));
ColorOption OrigoColor(kGridSetup, "OrigoColor", RGBWord(192, 0, 0));
YesNoOption SnapToGrid(kGridSetup, "SnapToGrid", false);
YesNoOption GridToOrigo(kGridSetup, "GridToOrigo", false);
IntOption DrawGridType(kGridSetup, "DrawGridType", 1);
IntOption OrigoSize(kGridSetup, "OrigoSize", 24);
IntOption xRasterN(kGridSetup, "xRasterN", 8);
IntOption yRasterN(kGridSetup, "yRasterN", 8);
LengthOption RasterSizeX(kGridSetup, "RasterSizeX", 1);
LengthOption RasterSizeY(kGridSetup, "RasterSizeY", 1);
LengthOption RasterSizeR(kGridSetup, "RasterSizeR", 1);
LengthOption RasterSizeB(kGridSetup, "RasterSizeB", 30);

// "help" (10)
StrOption TopicsFile(kHelp, "TopicsFile", "Kormanex.hlp");
StrOption TipsFile(kHelp, "TipsFile", "Kormanex.hlp");
StrOption AcceleratorsFile(kHelp, "AcceleratorsFile", "Kormanex.hlp");
StrOption ContextFile(kHelp, "ContextFile", "Kormanex.hlp");
IntOption HelpPeriod(kHelp, "HelpPeriod", 100);
IntOption HelpOn(kHelp, "HelpOn", 10);
IntOption HelpOff(kHelp, "HelpOff", 25);
IntOption NextHelpOn(kHelp, "NextHelpOn", 1);
YesNoOption BmpAssignment(kHelp, "BmpAssignment", true);
YesNoOption ClickedHelp(kHelp, "ClickedHelp", true);

// "ObjLibRenames" (1)
PathOption ObjLibRenames(kObjLibRenames, "Lib\\Objren3d.ini", nullptr, false);

// "Opengl" (37)
RectOption glWindowSize(kOpengl, "glWindowSize", 0, 0, 600, 500);
YesNoOption glFullScreen(kOpengl, "glFullScreen", false);
YesNoOption glInfoWndVisible(kOpengl, "glInfoWndVisible", true);
YesNoOption glAutoCameraReturn(kOpengl, "glAutoCameraReturn", true);
StrOption glGammaCorrection(kOpengl, "glGammaCorrection", "yes");
YesNoOption glStandardNavigation(kOpengl, "glStandardNavigation", true);
YesNoOption glUseDefaultPixelFormat(kOpengl, "glUseDefaultPixelFormat", false);
StrOption glForceShortAccumBufUsage(kOpengl, "glForceShortAccumBufUsage", "no");
YesNoOption glModifiedLineColorUsage(kOpengl, "glModifiedLineColorUsage", true);
HexOption glControl(kOpengl, "glControl", 0x0);
YesNoOption glShowTarget(kOpengl, "glShowTarget", false);
YesNoOption glColorStereo(kOpengl, "glColorStereo", true);
LengthOption glIOD(kOpengl, "glIOD", 0.063);
YesNoOption glMipmapping(kOpengl, "glMipmapping", false);
StrOption glCacheSize(kOpengl, "glCacheSize", "10M");
YesNoOption glExactCacheCheck(kOpengl, "glExactCacheCheck", false);
YesNoOption glLinearTexel(kOpengl, "glLinearTexel", true);
YesNoOption glLinearMipmap(kOpengl, "glLinearMipmap", true);
ColorOption glSkyColor(kOpengl, "glSkyColor", TripleWord(55, 20, 85));
ColorOption glGroundColor(kOpengl, "glGroundColor", TripleWord(71, 5, 60));
ColorOption glLineGroundColor(kOpengl, "glLineGroundColor", TripleWord(71, 5, 60));
ColorOption glLineSkyColor(kOpengl, "glLineSkyColor", RGBWord(0, 0, 0));
ColorOption glLineColor(kOpengl, "glLineColor", TripleWord(10, 0, 5));
YesNoOption glOrigLineColor(kOpengl, "glOrigLineColor", true);
TwoColorOption glTargetColor(kOpengl, "glTargetColor", RGBWord(255, 255, 255), RGBWord(0, 0, 0));
YesNoOption glRestoreInfoWndVisibility(kOpengl, "glRestoreInfoWndVisibility", true);
YesNoOption SwapButtonMeaning(kOpengl, "SwapButtonMeaning", false);
YesNoOption SwapTargetMovementX(kOpengl, "SwapTargetMovementX", false);
YesNoOption SwapTargetMovementY(kOpengl, "SwapTargetMovementY", false);
YesNoOption SwapTargetMovementZ(kOpengl, "SwapTargetMovementZ", false);
YesNoOption SwapTargetRotationX(kOpengl, "SwapTargetRotationX", false);
YesNoOption SwapTargetRotationY(kOpengl, "SwapTargetRotationY", false);
YesNoOption SwapViewMovementX(kOpengl, "SwapViewMovementX", false);
YesNoOption SwapViewMovementY(kOpengl, "SwapViewMovementY", false);
YesNoOption SwapViewMovementZ(kOpengl, "SwapViewMovementZ", false);
YesNoOption SwapViewRotationX(kOpengl, "SwapViewRotationX", false);
YesNoOption SwapViewRotationY(kOpengl, "SwapViewRotationY", false);

// "options" (10)
YesNoOption PrintToScreen(kOptions, "PrintToScreen", false);
YesNoOption UseZbuffer(kOptions, "UseZbuffer", true);
YesNoOption GluTriangulation(kOptions, "GluTriangulation", true);
YesNoOption FastPolygonDraw(kOptions, "FastPolygonDraw", false);
YesNoOption CurPlaneByObjectBase(kOptions, "CurPlaneByObjectBase", true);
HexOption PositioningControl(kOptions, "PositioningControl", 0xa1b);
RealOption SmoothEps(kOptions, "SmoothEps", 0.1);
IntOption SmoothN(kOptions, "SmoothN", 12);
YesNoOption PolygonExtension(kOptions, "PolygonExtension", false);
YesNoOption NewPainter(kOptions, "NewPainter", true);

// "Preferences" (51)
YesNoOption ShowSelection(kPreferences, "ShowSelection", true);
PercentOption TextTolerance(kPreferences, "TextTolerance", 1);
IntOption UndoLevels(kPreferences, "UndoLevels", 16);
IntOption AnimTime(kPreferences, "AnimTime", 0);
PercentOption ObjectRubberTolerance(kPreferences, "ObjectRubberTolerance", 3);
TwoColorOption Hi1Color(kPreferences, "Hi1Color", RGBWord(192, 0, 0), RGBWord(255, 255, 255));
TwoColorOption Hi2Color(kPreferences, "Hi2Color", RGBWord(0, 192, 0), RGBWord(255, 255, 255));
TwoColorOption Hi3Color(kPreferences, "Hi3Color", RGBWord(0, 0, 192), RGBWord(255, 255, 255));
TwoColorOption Hi4Color(kPreferences, "Hi4Color", RGBWord(255, 255, 255), RGBWord(0, 0, 0));
TwoColorOption Hi5Color(kPreferences, "Hi5Color", RGBWord(255, 255, 255), RGBWord(0, 0, 0));
TwoColorOption Hi6Color(kPreferences, "Hi6Color", RGBWord(255, 255, 255), RGBWord(0, 0, 0));
TwoColorOption Hi7Color(kPreferences, "Hi7Color", RGBWord(255, 255, 255), RGBWord(0, 0, 0));
ColorOption BgColor(kPreferences, "BgColor", RGBWord(225, 225, 225));
ColorOption DrawColor(kPreferences, "DrawColor", RGBWord(0, 0, 0));
ColorOption InvDrawColor(kPreferences, "InvDrawColor", RGBWord(255, 255, 255));
ColorOption CursorColor(kPreferences, "CursorColor", RGBWord(192, 0, 0));
ColorOption RubberColor(kPreferences, "RubberColor", RGBWord(128, 0, 0));
ColorOption Rubber1Color(kPreferences, "Rubber1Color", RGBWord(0, 128, 128));
ColorOption ConstrColor(kPreferences, "ConstrColor", RGBWord(0, 0, 128));
ColorOption Constr1Color(kPreferences, "Constr1Color", RGBWord(0, 128, 128));
ColorOption TerrainContourColor(kPreferences, "TerrainContourColor", RGBWord(0, 0, 0));
ColorOption HandleColor(kPreferences, "HandleColor", RGBWord(0, 128, 128));
ColorOption LContourColor(kPreferences, "LContourColor", RGBWord(0, 0, 0));
ColorOption DContourColor(kPreferences, "DContourColor", RGBWord(0, 0, 0));
ColorOption LineColor(kPreferences, "LineColor", RGBWord(0, 0, 0));
YesNoOption OrigLineColor(kPreferences, "OrigLineColor", true);
Pnt3dOption SunPos(kPreferences, "SunPos", 1000, 1000, 300);
LengthOption PreferencesSunDistance(kPreferences, "SunDistance", kInfiniteLength);
RealOption Magnify(kPreferences, "Magnify", 1);
Pnt3dOption NorthDirection(kPreferences, "NorthDirection", 0, 1, 0);
StrOption TimeZone(kPreferences, "TimeZone", nullptr);
YesNoOption ExtendedSunGravity(kPreferences, "ExtendedSunGravity", false);
LengthOption BirdHeight(kPreferences, "BirdHeight", 30);
AngleOption PerspAngle(kPreferences, "PerspAngle", 30);
AngleOption RotateAngle(kPreferences, "RotateAngle", 15);
AngleOption SmallRotateAngle(kPreferences, "SmallRotateAngle", 5);
AngleOption LiftAngle(kPreferences, "LiftAngle", 5);
AngleOption SmallLiftAngle(kPreferences, "SmallLiftAngle", 2.5);
AngleOption TargetLiftAngle(kPreferences, "TargetLiftAngle", 2.5);
AngleOption SmallTargetLiftAngle(kPreferences, "SmallTargetLiftAngle", 1);
AngleOption TargetRotateAngle(kPreferences, "TargetRotateAngle", 5);
AngleOption SmallTargetRotateAngle(kPreferences, "SmallTargetRotateAngle", 2.5);
RealOption ZoomFactor(kPreferences, "ZoomFactor", 1.5);
RealOption SmallZoomFactor(kPreferences, "SmallZoomFactor", 1.25);
Pnt3dOption ViewPos(kPreferences, "ViewPos", 30, 20, 10);
YesNoOption Standard(kPreferences, "Standard", true);
YesNoOption AllGroup(kPreferences, "AllGroup", true);
YesNoOption SelectGroupAsSolo(kPreferences, "SelectGroupAsSolo", false);
YesNoOption WithHoles(kPreferences, "WithHoles", true);
IntOption ArrowRasterMax(kPreferences, "ArrowRasterMax", 20);
IntOption ArcRasterMax(kPreferences, "ArcRasterMax", 60);

// "Rendering Setup" (21)
YesNoOption RenderWithWaitDlg(kRenderingSetup, "RenderWithWaitDlg", true);
YesNoOption UseBothRendering(kRenderingSetup, "UseBothRendering", false);
YesNoOption PreviewByRayTracing(kRenderingSetup, "PreviewByRayTracing", true);
YesNoOption Texture(kRenderingSetup, "Texture", true);
YesNoOption Shadow(kRenderingSetup, "Shadow", true);
YesNoOption BlackBackground(kRenderingSetup, "BlackBackground", false);
YesNoOption Smoothing(kRenderingSetup, "Smoothing", true);
AngleOption SmoothAngle(kRenderingSetup, "SmoothAngle", 20);
ColorOption RenderingSkyColor(kRenderingSetup, "SkyColor", TripleWord(54, 85, 70));
ColorOption EarthColor(kRenderingSetup, "EarthColor", TripleWord(70, 25, 65));
IntOption Clouds(kRenderingSetup, "Clouds", 3);
IntOption Antialiasing(kRenderingSetup, "Antialiasing", -3);
StrOption ColorMode(kRenderingSetup, "ColorMode", "24bit");
YesNoOption SunVisible(kRenderingSetup, "SunVisible", true);
StrOption SunType(kRenderingSetup, "SunType", "global");
StrOption Size(kRenderingSetup, "Size", "defined");
IntOption RenderingWidth(kRenderingSetup, "Width", 480);
IntOption RenderingHeight(kRenderingSetup, "Height", 360);
IntOption PreviewWidth(kRenderingSetup, "PreviewWidth", 320);
IntOption PreviewHeight(kRenderingSetup, "PreviewHeight", 240);
YesNoOption InvRaytracing(kRenderingSetup, "InvRaytracing", false);

// "shading" (87)
IntOption shades(kShading, "shades", 0);
IntOption wires(kShading, "wires", 0);
RefShadeOption ParcelColor(kShading, "ParcelColor", 2);
RefShadeOption BuildColor(kShading, "BuildColor", 6);
RefShadeOption SlabColor(kShading, "SlabColor", 4);
RefShadeOption WallColor(kShading, "WallColor", 0);
RefShadeOption RoofColor(kShading, "RoofColor", 1);
RefShadeOption ObjectColor(kShading, "ObjectColor", 3);
RefShadeOption TerrainColor(kShading, "TerrainColor", 2);
RefShadeOption FloorColor(kShading, "FloorColor", 9);
RefShadeOption LibraryColor(kShading, "LibraryColor", 5);
RefShadeOption PaintColor(kShading, "PaintColor", 7);
RefShadeOption LightColor(kShading, "LightColor", 8);
ShadeOption shade1(kShading, "shade1", TripleWord(12, 20, 95), TripleWord(51, 0, 5), "granular");
ShadeOption shade2(kShading, "shade2", TripleWord(25, 35, 60), TripleWord(30, 35, 50),
                   "roof tiles");
ShadeOption shade3(kShading, "shade3", TripleWord(71, 30, 65), TripleWord(70, 40, 85), "grass");
ShadeOption shade4(kShading, "shade4", TripleWord(15, 45, 80), TripleWord(15, 55, 75), "plastic");
ShadeOption shade5(kShading, "shade5", TripleWord(53, 15, 80), TripleWord(51, 60, 40), nullptr);
ShadeOption shade6(kShading, "shade6", TripleWord(15, 45, 80), TripleWord(35, 55, 50), nullptr);
ShadeOption shade7(kShading, "shade7", TripleWord(55, 0, 85), TripleWord(55, 90, 75), nullptr);
ShadeOption shade8(kShading, "shade8", TripleWord(20, 20, 70), TripleWord(15, 55, 75), nullptr);
ShadeOption shade9(kShading, "shade9", TripleWord(55, 0, 100), TripleWord(55, 90, 75), nullptr);
ShadeOption shade10(kShading, "shade10", TripleWord(12, 0, 100), TripleWord(51, 0, 5), "granular");
ColorOption wire1(kShading, "wire1", TripleWord(51, 0, 90));
ColorOption wire2(kShading, "wire2", TripleWord(30, 10, 85));
ColorOption wire3(kShading, "wire3", TripleWord(70, 15, 95));
ColorOption wire4(kShading, "wire4", TripleWord(10, 40, 95));
ColorOption wire5(kShading, "wire5", TripleWord(51, 20, 85));
ColorOption wire6(kShading, "wire6", TripleWord(35, 20, 85));
ColorOption wire7(kShading, "wire7", TripleWord(55, 35, 90));
ColorOption wire8(kShading, "wire8", TripleWord(15, 35, 85));
ColorOption wire9(kShading, "wire9", TripleWord(51, 0, 85));
ColorOption wire10(kShading, "wire10", TripleWord(30, 15, 75));
ColorOption wire11(kShading, "wire11", TripleWord(70, 25, 90));
ColorOption wire12(kShading, "wire12", TripleWord(10, 40, 85));
ColorOption wire13(kShading, "wire13", TripleWord(51, 30, 70));
ColorOption wire14(kShading, "wire14", TripleWord(35, 30, 75));
ColorOption wire15(kShading, "wire15", TripleWord(55, 45, 85));
ColorOption wire16(kShading, "wire16", TripleWord(15, 40, 80));
ColorOption wire17(kShading, "wire17", TripleWord(51, 0, 75));
ColorOption wire18(kShading, "wire18", TripleWord(30, 25, 65));
ColorOption wire19(kShading, "wire19", TripleWord(70, 25, 75));
ColorOption wire20(kShading, "wire20", TripleWord(10, 35, 75));
ColorOption wire21(kShading, "wire21", TripleWord(51, 25, 55));
ColorOption wire22(kShading, "wire22", TripleWord(35, 30, 60));
ColorOption wire23(kShading, "wire23", TripleWord(55, 45, 65));
ColorOption wire24(kShading, "wire24", TripleWord(15, 30, 65));
ColorOption wire25(kShading, "wire25", TripleWord(51, 0, 65));
ColorOption wire26(kShading, "wire26", TripleWord(30, 30, 50));
ColorOption wire27(kShading, "wire27", TripleWord(70, 25, 65));
ColorOption wire28(kShading, "wire28", TripleWord(10, 25, 60));
ColorOption wire29(kShading, "wire29", TripleWord(51, 20, 40));
ColorOption wire30(kShading, "wire30", TripleWord(35, 25, 50));
ColorOption wire31(kShading, "wire31", TripleWord(55, 50, 55));
ColorOption wire32(kShading, "wire32", TripleWord(15, 20, 55));
ColorOption wire33(kShading, "wire33", TripleWord(51, 0, 55));
ColorOption wire34(kShading, "wire34", TripleWord(30, 10, 30));
ColorOption wire35(kShading, "wire35", TripleWord(70, 10, 45));
ColorOption wire36(kShading, "wire36", TripleWord(10, 15, 45));
ColorOption wire37(kShading, "wire37", TripleWord(51, 15, 25));
ColorOption wire38(kShading, "wire38", TripleWord(35, 15, 30));
ColorOption wire39(kShading, "wire39", TripleWord(55, 20, 50));
ColorOption wire40(kShading, "wire40", TripleWord(15, 10, 35));
ColorOption wire41(kShading, "wire41", TripleWord(51, 0, 45));
ColorOption wire42(kShading, "wire42", TripleWord(30, 15, 35));
ColorOption wire43(kShading, "wire43", TripleWord(70, 15, 60));
ColorOption wire44(kShading, "wire44", TripleWord(10, 30, 60));
ColorOption wire45(kShading, "wire45", TripleWord(51, 25, 30));
ColorOption wire46(kShading, "wire46", TripleWord(35, 25, 35));
ColorOption wire47(kShading, "wire47", TripleWord(55, 40, 50));
ColorOption wire48(kShading, "wire48", TripleWord(15, 20, 45));
ColorOption wire49(kShading, "wire49", TripleWord(51, 0, 35));
ColorOption wire50(kShading, "wire50", TripleWord(30, 25, 45));
ColorOption wire51(kShading, "wire51", TripleWord(70, 25, 70));
ColorOption wire52(kShading, "wire52", TripleWord(10, 40, 75));
ColorOption wire53(kShading, "wire53", TripleWord(51, 40, 35));
ColorOption wire54(kShading, "wire54", TripleWord(35, 40, 45));
ColorOption wire55(kShading, "wire55", TripleWord(55, 65, 65));
ColorOption wire56(kShading, "wire56", TripleWord(15, 30, 65));
ColorOption wire57(kShading, "wire57", TripleWord(51, 0, 5));
ColorOption wire58(kShading, "wire58", TripleWord(30, 35, 50));
ColorOption wire59(kShading, "wire59", TripleWord(70, 40, 85));
ColorOption wire60(kShading, "wire60", TripleWord(10, 75, 95));
ColorOption wire61(kShading, "wire61", TripleWord(51, 60, 40));
ColorOption wire62(kShading, "wire62", TripleWord(35, 55, 50));
ColorOption wire63(kShading, "wire63", TripleWord(55, 90, 75));
ColorOption wire64(kShading, "wire64", TripleWord(15, 55, 75));

// "Snap Setup" (6)
LengthOption SnapGridX(kSnapSetup, "SnapGridX", 0.25);
LengthOption SnapGridY(kSnapSetup, "SnapGridY", 0.25);
LengthOption SnapGridZ(kSnapSetup, "SnapGridZ", 0.25);
LengthOption SnapGridR(kSnapSetup, "SnapGridR", 0.25);
LengthOption SnapGridB(kSnapSetup, "SnapGridB", 30);
YesNoOption GridToSnap(kSnapSetup, "GridToSnap", false);

// "StandardLibraries" (1)
YesNoOption CurLibrariesEnumerated(kStandardLibraries, "CurLibrariesEnumerated", false);

// "strings" (3)
StrOption TitleText(kStrings, "TitleText", nullptr);
YesNoOption FileInTitle(kStrings, "FileInTitle", true);
PathOption MenuDict(kStrings, "MenuDict", "Kormanex.mnu", false);

// "test" (14)
OnOffOption MemChecking(kTest, "MemChecking", false);
OnOffOption FreeChecking(kTest, "FreeChecking", false);
OnOffOption ModelChecking(kTest, "ModelChecking", false);
OnOffOption CheckRefPlane(kTest, "CheckRefPlane", false);
OnOffOption STKcenteron(kTest, "STKcenteron", false);
RealOption STKmaxalfa(kTest, "STKmaxalfa", 15);
RealOption STKscale(kTest, "STKscale", 1);
RealOption STKgapratio(kTest, "STKgapratio", 0.1);
OnOffOption ForceAskSave(kTest, "ForceAskSave", false);
OnOffOption ColorSensitive(kTest, "ColorSensitive", false);
OnOffOption Safe(kTest, "Safe", false);
OnOffOption UpdateFloorHeight(kTest, "UpdateFloorHeight", true);
IntOption FloorLength(kTest, "FloorLength", 2);
StrOption Temporary(kTest, "Temporary", "off");

// "textures" (5)
YesNoOption SaveTextures(kTextures, "SaveTextures", true);
StrOption AccessMode(kTextures, "AccessMode", nullptr);
PathOption TexturePath(kTextures, "TexturePath", "Texture", true);
PathOption DefaultImport(kTextures, "DefaultImport", "", false);
YesNoOption NewStyleNames(kTextures, "NewStyleNames", true);

// "Tools" (29)
IntOption DivideNumber(kTools, "DivideNumber", 2);
AngleOption Latitude(kTools, "Latitude", 45.22);
AngleOption Longitude(kTools, "Longitude", 0);
StrOption Date(kTools, "Date", "6/21");
StrOption ToolsTime(kTools, "Time", "12:00");
AngleOption PlaneAngle(kTools, "PlaneAngle", 45);
IntOption PolygonSide(kTools, "PolygonSide", 8);
IntOption CopyNumber(kTools, "CopyNumber", 1);
Pnt3dOption RevCenter(kTools, "RevCenter", 0, 0, 0);
Pnt3dOption RevAxis(kTools, "RevAxis", 0, 0, 1);
AngleOption RevAlfa(kTools, "RevAlfa", 360);
LengthOption RevMovZ(kTools, "RevMovZ", 0);
LengthOption MinTread(kTools, "MinTread", 0.2);
LengthOption StairWidth(kTools, "StairWidth", 1);
LengthOption StairLength(kTools, "StairLength", 6);
LengthOption StairHeight(kTools, "StairHeight", 3);
LengthOption RailHeight(kTools, "RailHeight", 1);
AngleOption GirderRotVal(kTools, "GirderRotVal", 0);
LengthOption WallHeight(kTools, "WallHeight", 3);
LengthOption FitHoriOff(kTools, "FitHoriOff", 0.5);
LengthOption FitVertOff(kTools, "FitVertOff", 0);
LengthOption FitHoriCut(kTools, "FitHoriCut", 1);
AngleOption FitPitch(kTools, "FitPitch", 45);
LengthOption TerrainU(kTools, "TerrainU", 0.25);
LengthOption TerrainV(kTools, "TerrainV", 0.25);
LengthOption SphereRadius(kTools, "SphereRadius", 5);
IntOption TerrainM(kTools, "TerrainM", 20);
IntOption TerrainN(kTools, "TerrainN", 20);
StrOption DefaultLayerName(kTools, "DefaultLayerName", "Layer");

// "trace" (11)
HexOption dqvtrace(kTrace, "dqvtrace", 0x0);
YesNoOption FlushTrace(kTrace, "FlushTrace", false);
YesNoOption DisableTrace(kTrace, "DisableTrace", true);
YesNoOption DisableRubberTrace(kTrace, "DisableRubberTrace", true);
YesNoOption DisableInfoTrace(kTrace, "DisableInfoTrace", true);
YesNoOption DisableSTKTrace(kTrace, "DisableSTKTrace", true);
YesNoOption SupressCloseRubberMsg(kTrace, "SupressCloseRubberMsg", false);
HexOption VTrace(kTrace, "VTrace", 0x0);
HexOption DTrace(kTrace, "DTrace", 0x0);
HexOption VuserTrace(kTrace, "VuserTrace", 0x0);
HexOption DuserTrace(kTrace, "DuserTrace", 0x0);

// "view" (4)
OnOffOption FastGrids(kView, "FastGrids", false);
RealOption Gamma(kView, "Gamma", 1);
YesNoOption SmoothBuffer(kView, "SmoothBuffer", false);
StrOption ViewSunDistance(kView, "SunDistance", "inf");

// "Window" (10)
YesNoOption UseAuxBuf(kWindow, "UseAuxBuf", true);
YesNoOption UseWinAnim(kWindow, "UseWinAnim", false);
IntOption ComputerSpeed(kWindow, "ComputerSpeed", 2);
IntOption UseDib(kWindow, "UseDib", 2);
RectOption Frame(kWindow, "Frame", 0, 0, 800, 600);
YesNoOption FullScreen(kWindow, "FullScreen", true);
YesNoOption DisableCalibration(kWindow, "DisableCalibration", false);
IntOption FlushDelay(kWindow, "FlushDelay", 0);
YesNoOption SetByCalibration(kWindow, "SetByCalibration", true);
RealOption MinStepTime(kWindow, "MinStepTime", 0.08);
