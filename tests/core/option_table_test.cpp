// The option table with an empty ini file: every option exists in its section and order with
// its kind and default text, reads its default and is not found; a sample of defaults through
// the typed accessors.
#include <gtest/gtest.h>

#include "core/core.h"
#include "tests/support/test_support.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

struct Expected {
  const char* section;
  const char* key;
  const char* kind;
  const char* text;  // the default's text form
};

// Every option in list order.
const Expected kTable[] = {
    {"Animation Setup", "ViewMode", "Str", "shaded"},
    {"Animation Setup", "Result", "Str", "no"},
    {"Animation Setup", "Compression", "Int", "0"},
    {"Animation Setup", "Width", "Int", "400"},
    {"Animation Setup", "Height", "Int", "300"},
    {"Animation Setup", "AnimFile", "Path", "Anim\\Movie"},
    {"Animation Setup", "Time", "Int", "5"},
    {"Animation Setup", "Rate", "Str", ""},
    {"Animation Setup", "TimeScale", "Str", ""},
    {"Animation Setup", "MovingSun", "YesNo", "no"},
    {"Animation Setup", "ConstantSpeed", "YesNo", "yes"},
    {"Animation Setup", "RubberPasses", "Int", "2"},
    {"Animation Setup", "AutoBlend", "Str", "first"},
    {"Animation Setup", "UseOpengl", "YesNo", "no"},
    {"Animation Setup", "ArrowSize", "Int", "6"},
    {"Animation Setup", "UseViewedArrow", "YesNo", "yes"},
    {"colors", "FastUpdate", "YesNo", "no"},
    {"colors", "MovingWndColor", "Color", "0, 0, 0"},
    {"colors", "RubberColors", "Str", "0,0,0; 0,0,128; 0,128,0; 128,128,0"},
    {"colors", "RubberIndexes", "Str", "1, 21, 238, 240, 252, 254"},
    {"colors", "SkyColor", "Color", "110, 110, 110"},
    {"colors", "SunColor", "Color", "145, 145, 145"},
    {"colors", "MarkerColor", "Color", "192, 0, 192"},
    {"Config", "OmitStartupScreen", "YesNo", "no"},
    {"Config", "AlchemyPath", "Path", "Render\\Alchlong.exe"},
    {"Config", "DynamicResize", "Str", "automatic"},
    {"Config", "LightGrayText", "Str", "shadowed"},
    {"Config", "UseMoveCursor", "YesNo", "yes"},
    {"Config", "SavingTime", "Int", "0"},
    {"Config", "TerrainExtension", "Str", "txt"},
    {"Config", "ModelPath", "Path", ".\\Models"},
    {"Config", "ConversionSTK", "Str", "New"},
    {"Config", "PlotrikPath", "Path", ".\\Lib"},
    {"Config", "KeepLibReferences", "YesNo", "no"},
    {"Config", "RenderingPath", "Path", "Render"},
    {"Config", "StructureInfo", "YesNo", "no"},
    {"Config", "ShiftNTCharCode", "YesNo", "yes"},
    {"Config", "ImagePath", "Path", ".\\Images"},
    {"Config", "BakSaving", "Int", "1"},
    {"Config", "MaxLastFile", "Int", "4"},
    {"Config", "OpenSaveTrace", "OnOff", "off"},
    {"Config", "LoadChecking", "OnOff", "on"},
    {"Config", "AutoCorrection", "OnOff", "on"},
    {"Config", "AutoPlaneBlockingTime", "Int", "1000"},
    {"Config", "TempLibVersionsEnabled", "YesNo", "no"},
    {"Config", "DefaultTool", "Str", ""},
    {"Config", "UseCurrentFolder", "YesNo", "no"},
    {"Config", "MessageType", "Str", "sound"},
    {"Config", "RestoreLayoutWhenResize", "YesNo", "yes"},
    {"Plotrik", "PKSaveColor", "Str", "no"},
    {"Plotrik", "PKPreferBox", "YesNo", "no"},
    {"Plotrik", "PKPreferMsgWarning", "YesNo", "no"},
    {"Plotrik", "PKDetailedExport", "YesNo", "no"},
    {"Plotrik", "PKOverwriteNewLibElem", "YesNo", "yes"},
    {"Plotrik", "PKForceSaveLibElem", "YesNo", "no"},
    {"Plotrik", "PKCoordPrec", "Int", "0"},
    {"Plotrik", "PKThickPrec", "Int", "0"},
    {"Plotrik", "PKAnglePrec", "Int", "0"},
    {"Plotrik", "PKLengthPrec", "Int", "0"},
    {"Plotrik", "PKRadiusPrec", "Int", "2"},
    {"Plotrik", "PKProfilePrec", "Int", "2"},
    {"Plotrik", "PKDivideAlongArc", "YesNo", "no"},
    {"Plotrik", "PKFullCircleEnabled", "YesNo", "no"},
    {"Plotrik", "PKSolveSelfIntersection", "YesNo", "no"},
    {"Plotrik", "PKShowProcessingErrors", "YesNo", "no"},
    {"Conversion Setup", "SlabThickness", "Length", "0.300000"},
    {"Conversion Setup", "WallThickness", "Length", "0.300000"},
    {"Conversion Setup", "RoofThickness", "Length", "0.200000"},
    {"Demo", "DemoPath", "Path", "Demo"},
    {"Demo", "KeepDemoResult", "YesNo", "yes"},
    {"Demo", "SoundRecording", "OnOff", "off"},
    {"Demo", "SoundAtStart", "OnOff", "on"},
    {"Demo", "SamplingRate", "Int", "22050"},
    {"Demo", "SamplingSize", "Int", "8"},
    {"Demo", "Channels", "Int", "1"},
    {"Demo", "Languages", "Str", "0409,040C"},
    {"Dxf", "OldDxfConnection", "YesNo", "no"},
    {"Dxf", "DxfLineColor", "Color", "(55, 45, 65)"},
    {"Dxf", "DxfTolerance", "Real", "0.000100"},
    {"Dxf", "LibStyleOrigin", "YesNo", "no"},
    {"Grid Setup", "DarkNetColor", "Color", "128, 0, 0"},
    {"Grid Setup", "NetColor", "Color", "140, 140, 140"},
    {"Grid Setup", "XNetColor", "Color", "140, 140, 140"},
    {"Grid Setup", "GridColor", "Color", "0, 128, 128"},
    {"Grid Setup", "XGridColor", "Color", "0, 128, 128"},
    {"Grid Setup", "OrigoColor", "Color", "192, 0, 0"},
    {"Grid Setup", "SnapToGrid", "YesNo", "no"},
    {"Grid Setup", "GridToOrigo", "YesNo", "no"},
    {"Grid Setup", "DrawGridType", "Int", "1"},
    {"Grid Setup", "OrigoSize", "Int", "24"},
    {"Grid Setup", "xRasterN", "Int", "8"},
    {"Grid Setup", "yRasterN", "Int", "8"},
    {"Grid Setup", "RasterSizeX", "Length", "1.000000"},
    {"Grid Setup", "RasterSizeY", "Length", "1.000000"},
    {"Grid Setup", "RasterSizeR", "Length", "1.000000"},
    {"Grid Setup", "RasterSizeB", "Length", "30.000000"},
    {"help", "TopicsFile", "Str", "Kormanex.hlp"},
    {"help", "TipsFile", "Str", "Kormanex.hlp"},
    {"help", "AcceleratorsFile", "Str", "Kormanex.hlp"},
    {"help", "ContextFile", "Str", "Kormanex.hlp"},
    {"help", "HelpPeriod", "Int", "100"},
    {"help", "HelpOn", "Int", "10"},
    {"help", "HelpOff", "Int", "25"},
    {"help", "NextHelpOn", "Int", "1"},
    {"help", "BmpAssignment", "YesNo", "yes"},
    {"help", "ClickedHelp", "YesNo", "yes"},
    {"ObjLibRenames", "Lib\\Objren3d.ini", "Path", ""},
    {"Opengl", "glWindowSize", "Rect", "0, 0, 600, 500"},
    {"Opengl", "glFullScreen", "YesNo", "no"},
    {"Opengl", "glInfoWndVisible", "YesNo", "yes"},
    {"Opengl", "glAutoCameraReturn", "YesNo", "yes"},
    {"Opengl", "glGammaCorrection", "Str", "yes"},
    {"Opengl", "glStandardNavigation", "YesNo", "yes"},
    {"Opengl", "glUseDefaultPixelFormat", "YesNo", "no"},
    {"Opengl", "glForceShortAccumBufUsage", "Str", "no"},
    {"Opengl", "glModifiedLineColorUsage", "YesNo", "yes"},
    {"Opengl", "glControl", "Hex", "0"},
    {"Opengl", "glShowTarget", "YesNo", "no"},
    {"Opengl", "glColorStereo", "YesNo", "yes"},
    {"Opengl", "glIOD", "Length", "0.063000"},
    {"Opengl", "glMipmapping", "YesNo", "no"},
    {"Opengl", "glCacheSize", "Str", "10M"},
    {"Opengl", "glExactCacheCheck", "YesNo", "no"},
    {"Opengl", "glLinearTexel", "YesNo", "yes"},
    {"Opengl", "glLinearMipmap", "YesNo", "yes"},
    {"Opengl", "glSkyColor", "Color", "(55, 20, 85)"},
    {"Opengl", "glGroundColor", "Color", "(71, 5, 60)"},
    {"Opengl", "glLineGroundColor", "Color", "(71, 5, 60)"},
    {"Opengl", "glLineSkyColor", "Color", "0, 0, 0"},
    {"Opengl", "glLineColor", "Color", "(10, 0, 5)"},
    {"Opengl", "glOrigLineColor", "YesNo", "yes"},
    {"Opengl", "glTargetColor", "TwoColor", "255, 255, 255  0, 0, 0"},
    {"Opengl", "glRestoreInfoWndVisibility", "YesNo", "yes"},
    {"Opengl", "SwapButtonMeaning", "YesNo", "no"},
    {"Opengl", "SwapTargetMovementX", "YesNo", "no"},
    {"Opengl", "SwapTargetMovementY", "YesNo", "no"},
    {"Opengl", "SwapTargetMovementZ", "YesNo", "no"},
    {"Opengl", "SwapTargetRotationX", "YesNo", "no"},
    {"Opengl", "SwapTargetRotationY", "YesNo", "no"},
    {"Opengl", "SwapViewMovementX", "YesNo", "no"},
    {"Opengl", "SwapViewMovementY", "YesNo", "no"},
    {"Opengl", "SwapViewMovementZ", "YesNo", "no"},
    {"Opengl", "SwapViewRotationX", "YesNo", "no"},
    {"Opengl", "SwapViewRotationY", "YesNo", "no"},
    {"options", "PrintToScreen", "YesNo", "no"},
    {"options", "UseZbuffer", "YesNo", "yes"},
    {"options", "GluTriangulation", "YesNo", "yes"},
    {"options", "FastPolygonDraw", "YesNo", "no"},
    {"options", "CurPlaneByObjectBase", "YesNo", "yes"},
    {"options", "PositioningControl", "Hex", "a1b"},
    {"options", "SmoothEps", "Real", "0.100000"},
    {"options", "SmoothN", "Int", "12"},
    {"options", "PolygonExtension", "YesNo", "no"},
    {"options", "NewPainter", "YesNo", "yes"},
    {"Preferences", "ShowSelection", "YesNo", "yes"},
    {"Preferences", "TextTolerance", "Percent", "1.0%"},
    {"Preferences", "UndoLevels", "Int", "16"},
    {"Preferences", "AnimTime", "Int", "0"},
    {"Preferences", "ObjectRubberTolerance", "Percent", "3.0%"},
    {"Preferences", "Hi1Color", "TwoColor", "192, 0, 0  255, 255, 255"},
    {"Preferences", "Hi2Color", "TwoColor", "0, 192, 0  255, 255, 255"},
    {"Preferences", "Hi3Color", "TwoColor", "0, 0, 192  255, 255, 255"},
    {"Preferences", "Hi4Color", "TwoColor", "255, 255, 255  0, 0, 0"},
    {"Preferences", "Hi5Color", "TwoColor", "255, 255, 255  0, 0, 0"},
    {"Preferences", "Hi6Color", "TwoColor", "255, 255, 255  0, 0, 0"},
    {"Preferences", "Hi7Color", "TwoColor", "255, 255, 255  0, 0, 0"},
    {"Preferences", "BgColor", "Color", "225, 225, 225"},
    {"Preferences", "DrawColor", "Color", "0, 0, 0"},
    {"Preferences", "InvDrawColor", "Color", "255, 255, 255"},
    {"Preferences", "CursorColor", "Color", "192, 0, 0"},
    {"Preferences", "RubberColor", "Color", "128, 0, 0"},
    {"Preferences", "Rubber1Color", "Color", "0, 128, 128"},
    {"Preferences", "ConstrColor", "Color", "0, 0, 128"},
    {"Preferences", "Constr1Color", "Color", "0, 128, 128"},
    {"Preferences", "TerrainContourColor", "Color", "0, 0, 0"},
    {"Preferences", "HandleColor", "Color", "0, 128, 128"},
    {"Preferences", "LContourColor", "Color", "0, 0, 0"},
    {"Preferences", "DContourColor", "Color", "0, 0, 0"},
    {"Preferences", "LineColor", "Color", "0, 0, 0"},
    {"Preferences", "OrigLineColor", "YesNo", "yes"},
    {"Preferences", "SunPos", "Pnt3d", "1000.000000,1000.000000,300.000000"},
    {"Preferences", "SunDistance", "Length", "inf"},
    {"Preferences", "Magnify", "Real", "1.000000"},
    {"Preferences", "NorthDirection", "Pnt3d", "0.000000,1.000000,0.000000"},
    {"Preferences", "TimeZone", "Str", ""},
    {"Preferences", "ExtendedSunGravity", "YesNo", "no"},
    {"Preferences", "BirdHeight", "Length", "30.000000"},
    {"Preferences", "PerspAngle", "Angle", "30.000000"},
    {"Preferences", "RotateAngle", "Angle", "15.000000"},
    {"Preferences", "SmallRotateAngle", "Angle", "5.000000"},
    {"Preferences", "LiftAngle", "Angle", "5.000000"},
    {"Preferences", "SmallLiftAngle", "Angle", "2.500000"},
    {"Preferences", "TargetLiftAngle", "Angle", "2.500000"},
    {"Preferences", "SmallTargetLiftAngle", "Angle", "1.000000"},
    {"Preferences", "TargetRotateAngle", "Angle", "5.000000"},
    {"Preferences", "SmallTargetRotateAngle", "Angle", "2.500000"},
    {"Preferences", "ZoomFactor", "Real", "1.500000"},
    {"Preferences", "SmallZoomFactor", "Real", "1.250000"},
    {"Preferences", "ViewPos", "Pnt3d", "30.000000,20.000000,10.000000"},
    {"Preferences", "Standard", "YesNo", "yes"},
    {"Preferences", "AllGroup", "YesNo", "yes"},
    {"Preferences", "SelectGroupAsSolo", "YesNo", "no"},
    {"Preferences", "WithHoles", "YesNo", "yes"},
    {"Preferences", "ArrowRasterMax", "Int", "20"},
    {"Preferences", "ArcRasterMax", "Int", "60"},
    {"Rendering Setup", "RenderWithWaitDlg", "YesNo", "yes"},
    {"Rendering Setup", "UseBothRendering", "YesNo", "no"},
    {"Rendering Setup", "PreviewByRayTracing", "YesNo", "yes"},
    {"Rendering Setup", "Texture", "YesNo", "yes"},
    {"Rendering Setup", "Shadow", "YesNo", "yes"},
    {"Rendering Setup", "BlackBackground", "YesNo", "no"},
    {"Rendering Setup", "Smoothing", "YesNo", "yes"},
    {"Rendering Setup", "SmoothAngle", "Angle", "20.000000"},
    {"Rendering Setup", "SkyColor", "Color", "(54, 85, 70)"},
    {"Rendering Setup", "EarthColor", "Color", "(70, 25, 65)"},
    {"Rendering Setup", "Clouds", "Int", "3"},
    {"Rendering Setup", "Antialiasing", "Int", "-3"},
    {"Rendering Setup", "ColorMode", "Str", "24bit"},
    {"Rendering Setup", "SunVisible", "YesNo", "yes"},
    {"Rendering Setup", "SunType", "Str", "global"},
    {"Rendering Setup", "Size", "Str", "defined"},
    {"Rendering Setup", "Width", "Int", "480"},
    {"Rendering Setup", "Height", "Int", "360"},
    {"Rendering Setup", "PreviewWidth", "Int", "320"},
    {"Rendering Setup", "PreviewHeight", "Int", "240"},
    {"Rendering Setup", "InvRaytracing", "YesNo", "no"},
    {"shading", "shades", "Int", "0"},
    {"shading", "wires", "Int", "0"},
    {"shading", "ParcelColor", "RefShade", "shade3"},
    {"shading", "BuildColor", "RefShade", "shade7"},
    {"shading", "SlabColor", "RefShade", "shade5"},
    {"shading", "WallColor", "RefShade", "shade1"},
    {"shading", "RoofColor", "RefShade", "shade2"},
    {"shading", "ObjectColor", "RefShade", "shade4"},
    {"shading", "TerrainColor", "RefShade", "shade3"},
    {"shading", "FloorColor", "RefShade", "shade10"},
    {"shading", "LibraryColor", "RefShade", "shade6"},
    {"shading", "PaintColor", "RefShade", "shade8"},
    {"shading", "LightColor", "RefShade", "shade9"},
    {"shading", "shade1", "Shade", "(12, 20, 95), (51, 0, 5)  granular"},
    {"shading", "shade2", "Shade", "(25, 35, 60), (30, 35, 50)  roof tiles"},
    {"shading", "shade3", "Shade", "(71, 30, 65), (70, 40, 85)  grass"},
    {"shading", "shade4", "Shade", "(15, 45, 80), (15, 55, 75)  plastic"},
    {"shading", "shade5", "Shade", "(53, 15, 80), (51, 60, 40)  def_surface"},
    {"shading", "shade6", "Shade", "(15, 45, 80), (35, 55, 50)  def_surface"},
    {"shading", "shade7", "Shade", "(55, 0, 85), (55, 90, 75)  def_surface"},
    {"shading", "shade8", "Shade", "(20, 20, 70), (15, 55, 75)  def_surface"},
    {"shading", "shade9", "Shade", "(55, 0, 100), (55, 90, 75)  def_surface"},
    {"shading", "shade10", "Shade", "(12, 0, 100), (51, 0, 5)  granular"},
    {"shading", "wire1", "Color", "(51, 0, 90)"},
    {"shading", "wire2", "Color", "(30, 10, 85)"},
    {"shading", "wire3", "Color", "(70, 15, 95)"},
    {"shading", "wire4", "Color", "(10, 40, 95)"},
    {"shading", "wire5", "Color", "(51, 20, 85)"},
    {"shading", "wire6", "Color", "(35, 20, 85)"},
    {"shading", "wire7", "Color", "(55, 35, 90)"},
    {"shading", "wire8", "Color", "(15, 35, 85)"},
    {"shading", "wire9", "Color", "(51, 0, 85)"},
    {"shading", "wire10", "Color", "(30, 15, 75)"},
    {"shading", "wire11", "Color", "(70, 25, 90)"},
    {"shading", "wire12", "Color", "(10, 40, 85)"},
    {"shading", "wire13", "Color", "(51, 30, 70)"},
    {"shading", "wire14", "Color", "(35, 30, 75)"},
    {"shading", "wire15", "Color", "(55, 45, 85)"},
    {"shading", "wire16", "Color", "(15, 40, 80)"},
    {"shading", "wire17", "Color", "(51, 0, 75)"},
    {"shading", "wire18", "Color", "(30, 25, 65)"},
    {"shading", "wire19", "Color", "(70, 25, 75)"},
    {"shading", "wire20", "Color", "(10, 35, 75)"},
    {"shading", "wire21", "Color", "(51, 25, 55)"},
    {"shading", "wire22", "Color", "(35, 30, 60)"},
    {"shading", "wire23", "Color", "(55, 45, 65)"},
    {"shading", "wire24", "Color", "(15, 30, 65)"},
    {"shading", "wire25", "Color", "(51, 0, 65)"},
    {"shading", "wire26", "Color", "(30, 30, 50)"},
    {"shading", "wire27", "Color", "(70, 25, 65)"},
    {"shading", "wire28", "Color", "(10, 25, 60)"},
    {"shading", "wire29", "Color", "(51, 20, 40)"},
    {"shading", "wire30", "Color", "(35, 25, 50)"},
    {"shading", "wire31", "Color", "(55, 50, 55)"},
    {"shading", "wire32", "Color", "(15, 20, 55)"},
    {"shading", "wire33", "Color", "(51, 0, 55)"},
    {"shading", "wire34", "Color", "(30, 10, 30)"},
    {"shading", "wire35", "Color", "(70, 10, 45)"},
    {"shading", "wire36", "Color", "(10, 15, 45)"},
    {"shading", "wire37", "Color", "(51, 15, 25)"},
    {"shading", "wire38", "Color", "(35, 15, 30)"},
    {"shading", "wire39", "Color", "(55, 20, 50)"},
    {"shading", "wire40", "Color", "(15, 10, 35)"},
    {"shading", "wire41", "Color", "(51, 0, 45)"},
    {"shading", "wire42", "Color", "(30, 15, 35)"},
    {"shading", "wire43", "Color", "(70, 15, 60)"},
    {"shading", "wire44", "Color", "(10, 30, 60)"},
    {"shading", "wire45", "Color", "(51, 25, 30)"},
    {"shading", "wire46", "Color", "(35, 25, 35)"},
    {"shading", "wire47", "Color", "(55, 40, 50)"},
    {"shading", "wire48", "Color", "(15, 20, 45)"},
    {"shading", "wire49", "Color", "(51, 0, 35)"},
    {"shading", "wire50", "Color", "(30, 25, 45)"},
    {"shading", "wire51", "Color", "(70, 25, 70)"},
    {"shading", "wire52", "Color", "(10, 40, 75)"},
    {"shading", "wire53", "Color", "(51, 40, 35)"},
    {"shading", "wire54", "Color", "(35, 40, 45)"},
    {"shading", "wire55", "Color", "(55, 65, 65)"},
    {"shading", "wire56", "Color", "(15, 30, 65)"},
    {"shading", "wire57", "Color", "(51, 0, 5)"},
    {"shading", "wire58", "Color", "(30, 35, 50)"},
    {"shading", "wire59", "Color", "(70, 40, 85)"},
    {"shading", "wire60", "Color", "(10, 75, 95)"},
    {"shading", "wire61", "Color", "(51, 60, 40)"},
    {"shading", "wire62", "Color", "(35, 55, 50)"},
    {"shading", "wire63", "Color", "(55, 90, 75)"},
    {"shading", "wire64", "Color", "(15, 55, 75)"},
    {"Snap Setup", "SnapGridX", "Length", "0.250000"},
    {"Snap Setup", "SnapGridY", "Length", "0.250000"},
    {"Snap Setup", "SnapGridZ", "Length", "0.250000"},
    {"Snap Setup", "SnapGridR", "Length", "0.250000"},
    {"Snap Setup", "SnapGridB", "Length", "30.000000"},
    {"Snap Setup", "GridToSnap", "YesNo", "no"},
    {"StandardLibraries", "CurLibrariesEnumerated", "YesNo", "no"},
    {"strings", "TitleText", "Str", ""},
    {"strings", "FileInTitle", "YesNo", "yes"},
    {"strings", "MenuDict", "Path", "Kormanex.mnu"},
    {"test", "MemChecking", "OnOff", "off"},
    {"test", "FreeChecking", "OnOff", "off"},
    {"test", "ModelChecking", "OnOff", "off"},
    {"test", "CheckRefPlane", "OnOff", "off"},
    {"test", "STKcenteron", "OnOff", "off"},
    {"test", "STKmaxalfa", "Real", "15.000000"},
    {"test", "STKscale", "Real", "1.000000"},
    {"test", "STKgapratio", "Real", "0.100000"},
    {"test", "ForceAskSave", "OnOff", "off"},
    {"test", "ColorSensitive", "OnOff", "off"},
    {"test", "Safe", "OnOff", "off"},
    {"test", "UpdateFloorHeight", "OnOff", "on"},
    {"test", "FloorLength", "Int", "2"},
    {"test", "Temporary", "Str", "off"},
    {"textures", "SaveTextures", "YesNo", "yes"},
    {"textures", "AccessMode", "Str", ""},
    {"textures", "TexturePath", "Path", "Texture"},
    {"textures", "DefaultImport", "Path", ""},
    {"textures", "NewStyleNames", "YesNo", "yes"},
    {"Tools", "DivideNumber", "Int", "2"},
    {"Tools", "Latitude", "Angle", "45.220000"},
    {"Tools", "Longitude", "Angle", "0.000000"},
    {"Tools", "Date", "Str", "6/21"},
    {"Tools", "Time", "Str", "12:00"},
    {"Tools", "PlaneAngle", "Angle", "45.000000"},
    {"Tools", "PolygonSide", "Int", "8"},
    {"Tools", "CopyNumber", "Int", "1"},
    {"Tools", "RevCenter", "Pnt3d", "0.000000,0.000000,0.000000"},
    {"Tools", "RevAxis", "Pnt3d", "0.000000,0.000000,1.000000"},
    {"Tools", "RevAlfa", "Angle", "360.000000"},
    {"Tools", "RevMovZ", "Length", "0.000000"},
    {"Tools", "MinTread", "Length", "0.200000"},
    {"Tools", "StairWidth", "Length", "1.000000"},
    {"Tools", "StairLength", "Length", "6.000000"},
    {"Tools", "StairHeight", "Length", "3.000000"},
    {"Tools", "RailHeight", "Length", "1.000000"},
    {"Tools", "GirderRotVal", "Angle", "0.000000"},
    {"Tools", "WallHeight", "Length", "3.000000"},
    {"Tools", "FitHoriOff", "Length", "0.500000"},
    {"Tools", "FitVertOff", "Length", "0.000000"},
    {"Tools", "FitHoriCut", "Length", "1.000000"},
    {"Tools", "FitPitch", "Angle", "45.000000"},
    {"Tools", "TerrainU", "Length", "0.250000"},
    {"Tools", "TerrainV", "Length", "0.250000"},
    {"Tools", "SphereRadius", "Length", "5.000000"},
    {"Tools", "TerrainM", "Int", "20"},
    {"Tools", "TerrainN", "Int", "20"},
    {"Tools", "DefaultLayerName", "Str", "Layer"},
    {"trace", "dqvtrace", "Hex", "0"},
    {"trace", "FlushTrace", "YesNo", "no"},
    {"trace", "DisableTrace", "YesNo", "yes"},
    {"trace", "DisableRubberTrace", "YesNo", "yes"},
    {"trace", "DisableInfoTrace", "YesNo", "yes"},
    {"trace", "DisableSTKTrace", "YesNo", "yes"},
    {"trace", "SupressCloseRubberMsg", "YesNo", "no"},
    {"trace", "VTrace", "Hex", "0"},
    {"trace", "DTrace", "Hex", "0"},
    {"trace", "VuserTrace", "Hex", "0"},
    {"trace", "DuserTrace", "Hex", "0"},
    {"view", "FastGrids", "OnOff", "off"},
    {"view", "Gamma", "Real", "1.000000"},
    {"view", "SmoothBuffer", "YesNo", "no"},
    {"view", "SunDistance", "Str", "inf"},
    {"Window", "UseAuxBuf", "YesNo", "yes"},
    {"Window", "UseWinAnim", "YesNo", "no"},
    {"Window", "ComputerSpeed", "Int", "2"},
    {"Window", "UseDib", "Int", "2"},
    {"Window", "Frame", "Rect", "0, 0, 800, 600"},
    {"Window", "FullScreen", "YesNo", "yes"},
    {"Window", "DisableCalibration", "YesNo", "no"},
    {"Window", "FlushDelay", "Int", "0"},
    {"Window", "SetByCalibration", "YesNo", "yes"},
    {"Window", "MinStepTime", "Real", "0.080000"},
};

const char* KindOf(Option* o) {
  if (dynamic_cast<StrOption*>(o)) return "Str";
  if (dynamic_cast<BoolOption*>(o)) return "Bool";
  if (dynamic_cast<YesNoOption*>(o)) return "YesNo";
  if (dynamic_cast<OnOffOption*>(o)) return "OnOff";
  if (dynamic_cast<IntOption*>(o)) return "Int";
  if (dynamic_cast<HexOption*>(o)) return "Hex";
  if (dynamic_cast<RealOption*>(o)) return "Real";
  if (dynamic_cast<LengthOption*>(o)) return "Length";
  if (dynamic_cast<AngleOption*>(o)) return "Angle";
  if (dynamic_cast<PercentOption*>(o)) return "Percent";
  if (dynamic_cast<Pnt3dOption*>(o)) return "Pnt3d";
  if (dynamic_cast<RectOption*>(o)) return "Rect";
  if (dynamic_cast<ColorOption*>(o)) return "Color";
  if (dynamic_cast<TwoColorOption*>(o)) return "TwoColor";
  if (dynamic_cast<ShadeOption*>(o)) return "Shade";
  if (dynamic_cast<RefShadeOption*>(o)) return "RefShade";
  if (dynamic_cast<PathOption*>(o)) return "Path";
  return "?";
}

// An empty ini file for the whole program: nothing here may read an option before it is set.
class EmptyIni : public ::testing::Environment {
 public:
  void SetUp() override {
    scratch = new ScratchFolder;
    ini = scratch->File("Kormanex.ini");
    WriteWholeFile(ini, "");
    SetIniFile(ini.c_str());
  }
  void TearDown() override {
    SetIniFile(nullptr);
    delete scratch;
  }
  static ScratchFolder* scratch;
  static std::string ini;
};
ScratchFolder* EmptyIni::scratch = nullptr;
std::string EmptyIni::ini;
::testing::Environment* const kEmptyIni = ::testing::AddGlobalTestEnvironment(new EmptyIni);

TEST(OptionTable, HoldsAllOptionsInTheirSectionsAndOrder) {
  ASSERT_EQ(sizeof kTable / sizeof kTable[0], (size_t)kOptionCount);
  std::vector<Option*> list;
  for (Option* o = OptionList; o; o = o->next) list.push_back(o);
  ASSERT_EQ(list.size(), (size_t)kOptionCount);
  std::vector<std::string> sections;
  std::vector<int> counts;
  for (size_t i = 0; i < list.size(); ++i) {
    Option* o = list[i];
    const Expected& e = kTable[i];
    SCOPED_TRACE(testing::Message() << i << ": [" << e.section << "] " << e.key);
    EXPECT_STREQ(o->section, e.section);
    EXPECT_STREQ(o->key, e.key);
    EXPECT_STREQ(KindOf(o), e.kind);
    EXPECT_STREQ(o->ToText(), e.text);
    EXPECT_EQ(o->loaded, 0);  // nothing has been read yet
    if (sections.empty() || o->section != list[i - 1]->section) {
      sections.push_back(o->section);
      counts.push_back(0);
    }
    ++counts.back();
  }
  EXPECT_EQ(sections, (std::vector<std::string>{
                          "Animation Setup", "colors", "Config", "Plotrik", "Conversion Setup",
                          "Demo", "Dxf", "Grid Setup", "help", "ObjLibRenames", "Opengl",
                          "options", "Preferences", "Rendering Setup", "shading", "Snap Setup",
                          "StandardLibraries", "strings", "test", "textures", "Tools", "trace",
                          "view", "Window"}));
  EXPECT_EQ(counts, (std::vector<int>{16, 7, 26, 16, 3, 8, 4, 16, 10, 1, 37, 10, 51, 21, 87, 6, 1,
                                      3, 14, 5, 29, 11, 4, 10}));
  EXPECT_EQ((int)sections.size(), kOptionSectionCount);
  // one section text object per section name
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (strcmp(list[i]->section, list[j]->section) == 0) {
        ASSERT_EQ(list[i]->section, list[j]->section) << list[j]->key;
      }
}

static bool ReadAndKeep(Option*) { return true; }

TEST(OptionTable, AnEmptyIniFileLeavesEveryDefaultAndFindsNothing) {
  ForEachOption(ReadAndKeep, 0);
  int i = 0;
  for (Option* o = OptionList; o; o = o->next, ++i) {
    SCOPED_TRACE(o->key);
    EXPECT_EQ(o->loaded, 1);
    EXPECT_EQ(o->IsFound(), 0);
    EXPECT_EQ(o->modified, 0);
    EXPECT_EQ(o->comment, nullptr);
    EXPECT_STREQ(o->ToText(), kTable[i].text);
  }
  EXPECT_EQ(ReadWholeFile(EmptyIni::ini), "");  // reading writes nothing
}

TEST(OptionTable, DefaultsThroughTheTypedAccessors) {
  std::string folder = GetProgramFolder();
  EXPECT_STREQ(ViewMode.Get(), "shaded");
  EXPECT_EQ(Rate.Get(), nullptr);          // none
  ASSERT_NE(DefaultTool.Get(), nullptr);   // empty
  EXPECT_STREQ(DefaultTool.Get(), "");
  EXPECT_STREQ(MessageType.Get(), "sound");
  EXPECT_STREQ(ContextFile.Get(), "Kormanex.hlp");
  EXPECT_FALSE(ContextFile.IsFound());
  EXPECT_EQ(AnimationWidth.Get(), 400);
  EXPECT_EQ(RenderingWidth.Get(), 480);
  EXPECT_EQ(Antialiasing.Get(), -3);
  EXPECT_EQ(SamplingRate.Get(), 22050);
  EXPECT_EQ(PositioningControl.Get(), 0xa1bu);
  EXPECT_EQ(VTrace.Get(), 0u);
  EXPECT_TRUE(DisableTrace.Get());
  EXPECT_FALSE(MemChecking.Get());
  EXPECT_TRUE(UpdateFloorHeight.Get());
  EXPECT_TRUE(ConstantSpeed.Get());
  EXPECT_EQ(DxfTolerance.Get(), 0.0001);
  EXPECT_EQ(MinStepTime.Get(), 0.08);
  EXPECT_EQ(glIOD.Get(), 0.063);
  EXPECT_EQ(PreferencesSunDistance.Get(), 1e10);
  EXPECT_STREQ(ViewSunDistance.Get(), "inf");
  EXPECT_EQ(Latitude.Get(), 45.22);
  EXPECT_EQ(SmallLiftAngle.Get(), 2.5);
  EXPECT_EQ(TextTolerance.Get(), 1.0);
  EXPECT_EQ(ObjectRubberTolerance.Get(), 3.0);
  const double* sun = SunPos.Get();
  EXPECT_EQ(sun[0], 1000.0);
  EXPECT_EQ(sun[1], 1000.0);
  EXPECT_EQ(sun[2], 300.0);
  EXPECT_EQ(RevAxis.Get()[2], 1.0);
  const int32_t* frame = Frame.Get();
  EXPECT_EQ(frame[2], 800);
  EXPECT_EQ(frame[3], 600);
  EXPECT_EQ(glWindowSize.Get()[3], 500);
  EXPECT_EQ(ColorsSkyColor.color.Get(), RGBWord(110, 110, 110));
  EXPECT_EQ(RenderingSkyColor.color.Get(), TripleWord(54, 85, 70));
  EXPECT_EQ(DxfLineColor.color.Get(), 0x20412D37u);
  EXPECT_EQ(MarkerColor.color.Get(), 0xC000C0u);
  EXPECT_EQ(wire1.color.Get(), TripleWord(51, 0, 90));
  EXPECT_EQ(wire64.color.Get(), TripleWord(15, 55, 75));
  EXPECT_EQ(glTargetColor.first.Get(), 0xFFFFFFu);
  EXPECT_EQ(glTargetColor.second.Get(), 0u);
  EXPECT_EQ(Hi1Color.first.Get(), RGBWord(192, 0, 0));
  EXPECT_EQ(shade2.first.Get(), TripleWord(25, 35, 60));
  EXPECT_EQ(shade2.second.Get(), TripleWord(30, 35, 50));
  EXPECT_STREQ(shade2.GetName(), "roof tiles");
  EXPECT_EQ(shade5.GetName(), nullptr);
  EXPECT_EQ(ParcelColor.Get(), 2);
  EXPECT_EQ(WallColor.Get(), 0);
  EXPECT_EQ(FloorColor.Get(), 9);
  EXPECT_EQ(std::string(ModelPath.GetPath()), folder + "Models\\");
  EXPECT_STREQ(ModelPath.GetRawPath(), ".\\Models");
  EXPECT_EQ(std::string(TexturePath.GetPath()), folder + "Texture\\");
  EXPECT_EQ(std::string(AnimFile.GetPath()), folder + "Anim\\Movie");
  EXPECT_EQ(std::string(AlchemyPath.GetPath()), folder + "Render\\Alchlong.exe");
  EXPECT_EQ(std::string(MenuDict.GetPath()), folder + "Kormanex.mnu");
  EXPECT_STREQ(DefaultImport.GetRawPath(), "");
  EXPECT_STREQ(ObjLibRenames.key, "Lib\\Objren3d.ini");
  EXPECT_EQ(ObjLibRenames.GetPath(), nullptr);
  EXPECT_EQ(ObjLibRenames.GetRawPath(), nullptr);
}

TEST(OptionTable, FindOptionGivesTheTraceSwitchThatReadsYes) {
  Option* o = FindOption("trace", "DisableTrace");
  ASSERT_EQ(o, &DisableTrace);
  EXPECT_STREQ(o->ToText(), "yes");
  EXPECT_EQ(FindOption("SHADING", "Shade1"), &shade1);
  EXPECT_EQ(FindOption("ObjLibRenames", "lib\\objren3d.ini"), &ObjLibRenames);
}

}  // namespace
