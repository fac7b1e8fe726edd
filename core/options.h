// The options system: every setting is a global object bound to a section and key of the ini
// file, read from it on first use and written back when changed. The option kinds, the list
// of all options and the option table (options.cpp, option_kinds.cpp, option_table.cpp).
// Included by core/core.h.
#pragma once

#include <stdint.h>

const int kOptionTextSize = 260;     // the shared text buffer; a value has at most 259 characters
const int kOptionCommentColumn = 40;  // where a kept comment starts when the value is short
const double kInfiniteLength = 1e10;  // the length written as "inf"

// The shared text buffer of ToText and FormatLine; valid until the next call.
extern char OptionText[kOptionTextSize];

class Option {
 public:
  Option(const char* section, const char* key, const char* comment = nullptr);
  virtual ~Option();
  Option(const Option&) = delete;
  Option& operator=(const Option&) = delete;

  // The value's text form, written into OptionText, which is returned.
  virtual char* ToText() = 0;
  // Sets the value from a text; false when the text is not a well-formed value of the kind
  // (what then changed is said per kind).
  virtual bool FromText(const char* text) = 0;

  void Read();        // the lazy read from the ini file; every user calls it first
  int IsFound();      // Read, then whether the ini file gave a value
  char* FormatLine();  // the line Write stores: the text, and the kept comment at its column
  int Write();        // when modified: stores FormatLine under the key; 1 when written

  uint8_t loaded;
  uint8_t found;
  uint8_t modified;
  const char* key;      // static text, not owned
  const char* section;  // static text shared by the options of a section
  char* comment;        // owned: the comment behind the value in the ini file, from its "#"
  Option* next;         // the global option list

 private:
  void Link();
  void Unlink();
};

extern Option* OptionList;  // the first option; sections in order of first appearance

typedef bool (*OptionVisitor)(Option* option);  // false ends the walk

Option* FindOption(const char* section, const char* key);  // ignoring case; read; or null
void ForEachOption(OptionVisitor function, int noRead);
const int kDumpUsed = 1, kDumpModified = 2, kDumpExisting = 4;
void DumpOptions(int flags);

// ---- the kinds ---------------------------------------------------------------------------------

class StrOption : public Option {
 public:
  StrOption(const char* section, const char* key, const char* value);
  ~StrOption() override;
  char* ToText() override;
  bool FromText(const char* text) override;
  const char* Get();  // null when there is no text
  void Set(const char* text);
  char* value;  // owned, may be null
};

class BoolOption : public Option {
 public:
  BoolOption(const char* section, const char* key, bool value);
  char* ToText() override;  // "true" / "false"
  bool FromText(const char* text) override;
  bool Get();
  void Set(bool on);
  uint8_t value;
};

class YesNoOption : public Option {
 public:
  YesNoOption(const char* section, const char* key, bool value);
  char* ToText() override;  // "yes" / "no"
  bool FromText(const char* text) override;
  bool Get();
  void Set(bool on);
  uint8_t value;
};

class OnOffOption : public Option {
 public:
  OnOffOption(const char* section, const char* key, bool value);
  char* ToText() override;  // "on" / "off"
  bool FromText(const char* text) override;
  bool Get();
  void Set(bool on);
  uint8_t value;
};

class IntOption : public Option {
 public:
  IntOption(const char* section, const char* key, int32_t value);
  char* ToText() override;
  bool FromText(const char* text) override;
  int32_t Get();
  void Set(int32_t v);
  int32_t value;
};

class HexOption : public Option {
 public:
  HexOption(const char* section, const char* key, uint32_t value);
  char* ToText() override;  // lowercase hexadecimal, no prefix
  bool FromText(const char* text) override;
  uint32_t Get();
  void Set(uint32_t v);
  uint32_t value;
};

class RealOption : public Option {
 public:
  RealOption(const char* section, const char* key, double value);
  char* ToText() override;
  bool FromText(const char* text) override;
  double Get();
  void Set(double v);
  double value;
};

// A length in internal units, written in the user's length unit when one is known.
class LengthOption : public Option {
 public:
  LengthOption(const char* section, const char* key, double value);
  char* ToText() override;  // "inf" for kInfiniteLength
  bool FromText(const char* text) override;
  double Get();
  void Set(double v);
  double value;
};

// An angle in internal units (degrees), written in the user's angle unit when one is known.
class AngleOption : public Option {
 public:
  AngleOption(const char* section, const char* key, double value);
  char* ToText() override;
  bool FromText(const char* text) override;
  double Get();
  void Set(double v);
  double value;
};

class PercentOption : public Option {
 public:
  PercentOption(const char* section, const char* key, double value);
  char* ToText() override;  // "%3.1lf%%"
  bool FromText(const char* text) override;
  double Get();
  void Set(double v);
  double value;
};

class Pnt3dOption : public Option {
 public:
  Pnt3dOption(const char* section, const char* key, double x, double y, double z);
  char* ToText() override;  // three lengths joined by ","
  bool FromText(const char* text) override;
  const double* Get();  // x, y, z
  void Set(const double values[3]);
  double value[3];
};

class RectOption : public Option {
 public:
  RectOption(const char* section, const char* key, int32_t a, int32_t b, int32_t c, int32_t d);
  char* ToText() override;  // "%d, %d, %d, %d"
  bool FromText(const char* text) override;  // changes the value only when all four are read
  const int32_t* Get();
  void Set(const int32_t values[4]);
  int32_t value[4];
};

// The colour kinds own colour values that point back at them: reading a colour reads the
// option first, changing it marks the option modified.
class ColorOption : public Option, public ColorOwner {
 public:
  ColorOption(const char* section, const char* key, uint32_t word);
  char* ToText() override;
  bool FromText(const char* text) override;
  void Notify(int event) override;
  ColorValue color;
};

class TwoColorOption : public Option, public ColorOwner {
 public:
  TwoColorOption(const char* section, const char* key, uint32_t first, uint32_t second);
  char* ToText() override;  // first colour, two blanks, second colour
  bool FromText(const char* text) override;
  void Notify(int event) override;
  ColorValue first;
  ColorValue second;
};

const char kDefaultSurfaceName[] = "def_surface";  // written for a shade without a surface

class ShadeOption : public Option, public ColorOwner {
 public:
  ShadeOption(const char* section, const char* key);  // zero colours, no surface
  ShadeOption(const char* section, const char* key, uint32_t first, uint32_t second,
              const char* name);
  ~ShadeOption() override;
  char* ToText() override;  // first, ", ", second, two blanks, the surface name
  bool FromText(const char* text) override;
  void Notify(int event) override;
  const char* GetName();  // null when there is none
  ColorValue first;
  ColorValue second;
  char* name;  // owned, may be null
};

// A shade number counted from 0, written as "shade" and the number counted from 1.
class RefShadeOption : public Option {
 public:
  RefShadeOption(const char* section, const char* key, int32_t value);
  char* ToText() override;
  bool FromText(const char* text) override;
  int32_t Get();
  void Set(int32_t v);
  int32_t value;
};

// A path as written in the ini file and resolved against the program folder. A folder path
// gets a trailing backslash when resolved.
class PathOption : public Option {
 public:
  PathOption(const char* section, const char* key, const char* path, bool folder);
  ~PathOption() override;
  char* ToText() override;  // the path as written
  bool FromText(const char* text) override;
  const char* GetPath();     // the resolved path
  const char* GetRawPath();  // the path as written
  void Set(const char* text);
  uint8_t folder;
  char* path;      // owned; as written
  char* resolved;  // owned; may be the same block as path

 private:
  void FreePaths();
};

// ---- the option table (option_table.cpp) -------------------------------------------------------
// Named by their keys; a key used in two sections has a prefix for its section on both, and
// the object-library renames option (key Lib\Objren3d.ini) is named for its section.

const int kOptionCount = 396;
const int kOptionSectionCount = 24;

// "Animation Setup"
extern StrOption ViewMode, Result, Rate, TimeScale, AutoBlend;
extern IntOption Compression, AnimationWidth, AnimationHeight, AnimationTime, RubberPasses,
    ArrowSize;
extern PathOption AnimFile;
extern YesNoOption MovingSun, ConstantSpeed, UseOpengl, UseViewedArrow;

// "colors"
extern YesNoOption FastUpdate;
extern ColorOption MovingWndColor, ColorsSkyColor, SunColor, MarkerColor;
extern StrOption RubberColors, RubberIndexes;

// "Config"
extern YesNoOption OmitStartupScreen, UseMoveCursor, KeepLibReferences, StructureInfo,
    ShiftNTCharCode, TempLibVersionsEnabled, UseCurrentFolder, RestoreLayoutWhenResize;
extern PathOption AlchemyPath, ModelPath, PlotrikPath, RenderingPath, ImagePath;
extern StrOption DynamicResize, LightGrayText, TerrainExtension, ConversionSTK, DefaultTool,
    MessageType;
extern IntOption SavingTime, BakSaving, MaxLastFile, AutoPlaneBlockingTime;
extern OnOffOption OpenSaveTrace, LoadChecking, AutoCorrection;

// "Plotrik"
extern StrOption PKSaveColor;
extern YesNoOption PKPreferBox, PKPreferMsgWarning, PKDetailedExport, PKOverwriteNewLibElem,
    PKForceSaveLibElem, PKDivideAlongArc, PKFullCircleEnabled, PKSolveSelfIntersection,
    PKShowProcessingErrors;
extern IntOption PKCoordPrec, PKThickPrec, PKAnglePrec, PKLengthPrec, PKRadiusPrec, PKProfilePrec;

// "Conversion Setup"
extern LengthOption SlabThickness, WallThickness, RoofThickness;

// "Demo"
extern PathOption DemoPath;
extern YesNoOption KeepDemoResult;
extern OnOffOption SoundRecording, SoundAtStart;
extern IntOption SamplingRate, SamplingSize, Channels;
extern StrOption Languages;

// "Dxf"
extern YesNoOption OldDxfConnection, LibStyleOrigin;
extern ColorOption DxfLineColor;
extern RealOption DxfTolerance;

// "Grid Setup"
extern ColorOption DarkNetColor, NetColor, XNetColor, GridColor, XGridColor, OrigoColor;
extern YesNoOption SnapToGrid, GridToOrigo;
extern IntOption DrawGridType, OrigoSize, xRasterN, yRasterN;
extern LengthOption RasterSizeX, RasterSizeY, RasterSizeR, RasterSizeB;

// "help"
extern StrOption TopicsFile, TipsFile, AcceleratorsFile, ContextFile;
extern IntOption HelpPeriod, HelpOn, HelpOff, NextHelpOn;
extern YesNoOption BmpAssignment, ClickedHelp;

// "ObjLibRenames"
extern PathOption ObjLibRenames;

// "Opengl"
extern RectOption glWindowSize;
extern YesNoOption glFullScreen, glInfoWndVisible, glAutoCameraReturn, glStandardNavigation,
    glUseDefaultPixelFormat, glModifiedLineColorUsage, glShowTarget, glColorStereo, glMipmapping,
    glExactCacheCheck, glLinearTexel, glLinearMipmap, glOrigLineColor, glRestoreInfoWndVisibility,
    SwapButtonMeaning, SwapTargetMovementX, SwapTargetMovementY, SwapTargetMovementZ,
    SwapTargetRotationX, SwapTargetRotationY, SwapViewMovementX, SwapViewMovementY,
    SwapViewMovementZ, SwapViewRotationX, SwapViewRotationY;
extern StrOption glGammaCorrection, glForceShortAccumBufUsage, glCacheSize;
extern HexOption glControl;
extern LengthOption glIOD;
extern ColorOption glSkyColor, glGroundColor, glLineGroundColor, glLineSkyColor, glLineColor;
extern TwoColorOption glTargetColor;

// "options"
extern YesNoOption PrintToScreen, UseZbuffer, GluTriangulation, FastPolygonDraw,
    CurPlaneByObjectBase, PolygonExtension, NewPainter;
extern HexOption PositioningControl;
extern RealOption SmoothEps;
extern IntOption SmoothN;

// "Preferences"
extern YesNoOption ShowSelection, OrigLineColor, ExtendedSunGravity, Standard, AllGroup,
    SelectGroupAsSolo, WithHoles;
extern PercentOption TextTolerance, ObjectRubberTolerance;
extern IntOption UndoLevels, AnimTime, ArrowRasterMax, ArcRasterMax;
extern TwoColorOption Hi1Color, Hi2Color, Hi3Color, Hi4Color, Hi5Color, Hi6Color, Hi7Color;
extern ColorOption BgColor, DrawColor, InvDrawColor, CursorColor, RubberColor, Rubber1Color,
    ConstrColor, Constr1Color, TerrainContourColor, HandleColor, LContourColor, DContourColor,
    LineColor;
extern Pnt3dOption SunPos, NorthDirection, ViewPos;
extern LengthOption PreferencesSunDistance, BirdHeight;
extern RealOption Magnify, ZoomFactor, SmallZoomFactor;
extern StrOption TimeZone;
extern AngleOption PerspAngle, RotateAngle, SmallRotateAngle, LiftAngle, SmallLiftAngle,
    TargetLiftAngle, SmallTargetLiftAngle, TargetRotateAngle, SmallTargetRotateAngle;

// "Rendering Setup"
extern YesNoOption RenderWithWaitDlg, UseBothRendering, PreviewByRayTracing, Texture, Shadow,
    BlackBackground, Smoothing, SunVisible, InvRaytracing;
extern AngleOption SmoothAngle;
extern ColorOption RenderingSkyColor, EarthColor;
extern IntOption Clouds, Antialiasing, RenderingWidth, RenderingHeight, PreviewWidth,
    PreviewHeight;
extern StrOption ColorMode, SunType, Size;

// "shading"
extern IntOption shades, wires;
extern RefShadeOption ParcelColor, BuildColor, SlabColor, WallColor, RoofColor, ObjectColor,
    TerrainColor, FloorColor, LibraryColor, PaintColor, LightColor;
extern ShadeOption shade1, shade2, shade3, shade4, shade5, shade6, shade7, shade8, shade9,
    shade10;
extern ColorOption wire1, wire2, wire3, wire4, wire5, wire6, wire7, wire8, wire9, wire10, wire11,
    wire12, wire13, wire14, wire15, wire16, wire17, wire18, wire19, wire20, wire21, wire22,
    wire23, wire24, wire25, wire26, wire27, wire28, wire29, wire30, wire31, wire32, wire33,
    wire34, wire35, wire36, wire37, wire38, wire39, wire40, wire41, wire42, wire43, wire44,
    wire45, wire46, wire47, wire48, wire49, wire50, wire51, wire52, wire53, wire54, wire55,
    wire56, wire57, wire58, wire59, wire60, wire61, wire62, wire63, wire64;

// "Snap Setup"
extern LengthOption SnapGridX, SnapGridY, SnapGridZ, SnapGridR, SnapGridB;
extern YesNoOption GridToSnap;

// "StandardLibraries"
extern YesNoOption CurLibrariesEnumerated;

// "strings"
extern StrOption TitleText;
extern YesNoOption FileInTitle;
extern PathOption MenuDict;

// "test"
extern OnOffOption MemChecking, FreeChecking, ModelChecking, CheckRefPlane, STKcenteron,
    ForceAskSave, ColorSensitive, Safe, UpdateFloorHeight;
extern RealOption STKmaxalfa, STKscale, STKgapratio;
extern IntOption FloorLength;
extern StrOption Temporary;

// "textures"
extern YesNoOption SaveTextures, NewStyleNames;
extern StrOption AccessMode;
extern PathOption TexturePath, DefaultImport;

// "Tools"
extern IntOption DivideNumber, PolygonSide, CopyNumber, TerrainM, TerrainN;
extern AngleOption Latitude, Longitude, PlaneAngle, RevAlfa, GirderRotVal, FitPitch;
extern StrOption Date, ToolsTime, DefaultLayerName;
extern Pnt3dOption RevCenter, RevAxis;
extern LengthOption RevMovZ, MinTread, StairWidth, StairLength, StairHeight, RailHeight,
    WallHeight, FitHoriOff, FitVertOff, FitHoriCut, TerrainU, TerrainV, SphereRadius;

// "trace"
extern HexOption dqvtrace, VTrace, DTrace, VuserTrace, DuserTrace;
extern YesNoOption FlushTrace, DisableTrace, DisableRubberTrace, DisableInfoTrace,
    DisableSTKTrace, SupressCloseRubberMsg;

// "view"
extern OnOffOption FastGrids;
extern RealOption Gamma;
extern YesNoOption SmoothBuffer;
extern StrOption ViewSunDistance;

// "Window"
extern YesNoOption UseAuxBuf, UseWinAnim, FullScreen, DisableCalibration, SetByCalibration;
extern IntOption ComputerSpeed, UseDib, FlushDelay;
extern RectOption Frame;
extern RealOption MinStepTime;
