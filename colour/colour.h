// Colours, palette and surface painting: what other subsystems call. So far the Coloroid
// colour system: colour codes, hue triples, CIE XYZ and screen RGB turned into one another
// through a monitor model, the count of the shade table and the current colours.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

#include "colour/current_colour_service.h"

// ---------------------------------------------------------------------------------------------
// Coloroid colour system (coloroid.cpp)
// ---------------------------------------------------------------------------------------------

// A position in the Coloroid system: hue row * 400 + lightness step * 20 + saturation step.
// Lightness step l means V = 5 * l + 5, saturation step s means T = 5 * s.
typedef int32_t ColorCode;

const int kColoroidHueRows = 48;
const int kColoroidCodeCount = 19200;   // valid codes are 0 .. 19199
const int kColoroidHueNumbers = 77;     // hue numbers 0 .. 76 (10 .. 76 in use)
const uint8_t kColoroidNoRow = 255;     // hue map entry of a number that names no hue

// One limit colour of the hue table: its hue number, chromaticity, luminance factor (0..100)
// and the chromaticity sum term 0.01 * lambda / y computed by InitColoroidSystem.
struct ColoroidHue {
  int32_t hueNumber;
  double x, y, lambda;
  double sumTerm;
};
extern ColoroidHue ColoroidHues[kColoroidHueRows];
extern uint8_t ColoroidHueMap[kColoroidHueNumbers];  // hue number -> row, or kColoroidNoRow

// A primary of the monitor model (chromaticity; z is computed) and the white point.
struct ColoroidPrimary {
  double x, y, z;
};
struct ColoroidWhite {
  double x, y, z, invY;
};

// The colour-system state, valid after InitColoroidSystem. XYZ = r*M[0] + g*M[1] + b*M[2] for
// linear intensities r, g, b in 0..1.
struct ColoroidSystem {
  int initialised;
  ColoroidWhite white;
  double whiteXYZ[3];
  double gamma[3];
  double m[3][3];
  double inverse[3][3];
  double whiteRGB[3];
  double gammaTable[3][256];  // byte -> linear intensity, per channel
};
extern ColoroidSystem Coloroid;

// Null arguments take the defaults (primaries of a standard monitor, a D65-like white point,
// gamma 1.7); a gamma given replaces the stored default. Returns 0 for degenerate primaries.
int InitColoroidSystem(ColoroidPrimary* primaries, ColoroidWhite* white, const double* gamma);

int XYZToRGB(const double xyz[3], double rgb[3]);
int ColoroidToXYZ(int row, double t, double v, double xyz[3]);
int HueToRGB(int hueNumber, double t, double v, double rgb[3]);
int ColoroidToRGB(ColorCode code, double rgb[3]);
int SplitColoroidCode(ColorCode code, int* hueNumber, int* t, int* v);
int ColoroidCodeFromHue(ColorCode* code, int hueNumber, int t, int v);
float* ApplyGammaF(float rgb[3]);
int ApplyGamma(const double in[3], double out[3]);
int LinearToRGB(const double in[3], int* r, int* g, int* b);
int LinearToRGBArray(const double in[3], int out[3]);
uint32_t LinearToPackedRGB(const double in[3]);  // 0x00BBGGRR
int RGBToLinear(const int rgb[3], double out[3]);
int PackedRGBToLinear(uint32_t packed, double out[3]);
double* RGBToUnit(double out[3], int r, int g, int b);
ColorCode NearestColoroidCode(const double lin[3]);
int RGBToColoroid(const int rgb[3], int* hueNumber, int* t, int* v, ColorCode* code,
                  double lin[3]);
int TripleToRGB(int hueNumber, int t, int v, ColorCode* code, int rgb[3], double lin[3]);
ColorCode FlipCodeLightness(ColorCode code);

void Mat3MulVec(double out[3], const double m[3][3], const double v[3]);
int Mat3Invert(const double m[3][3], double inverse[3][3]);

// ---------------------------------------------------------------------------------------------
// Shade table (shade_table.cpp)
// ---------------------------------------------------------------------------------------------

const int kShadeTableStep = 256;  // the table starts with this many entries and grows by it

// Sets core's hook into the colour tables; start-up calls it, and it runs by itself whenever
// the shade table is part of the program.
void SetColourCoreHooks();
int ShadeCount();  // number of entries of the shade table

// The main palette (main_palette.cpp)
// ---------------------------------------------------------------------------------------------

#include <windows.h>

// The palette slots that the colour options fill, in the order the settings blocks store them.
enum PaletteSlot {
  kSlotBg, kSlotDraw, kSlotNet, kSlotGrid, kSlotDarkNet, kSlotHi1a, kSlotHi1b, kSlotHi2a,
  kSlotHi2b, kSlotHi3a, kSlotHi3b, kSlotOrigo, kSlotCursor, kSlotInvDraw, kSlotRubber,
  kSlotRubber1, kSlotConstr, kSlotConstr1, kSlotHandle, kSlotSky, kSlotSun, kSlotXNet,
  kSlotXGrid, kPaletteSlotCount
};

// The program's logical palette: the slots' red, green and blue and the palette object made
// from them. Null before start-up made it.
struct MainPaletteRecord {
  PALETTEENTRY entries[kPaletteSlotCount];
  HPALETTE handle;
};
extern MainPaletteRecord* MainPalette;
// Makes the palette from the colour options (null when memory runs out); frees it.
MainPaletteRecord* InitMainPalette();
void FreeMainPalette();
// A slot's colour as red + 256 green + 65536 blue; 0 without a palette.
uint32_t PaletteSlotWord(int slot);
void SetPaletteSlotWord(int slot, uint32_t word);
// Makes the palette object anew from the entries.
void RemakePaletteObject();

// A slot's palette index in the logical palette.
int PaletteSlotIndex(int slot);

// ---------------------------------------------------------------------------------------------
// The logical palette and its animation (log_palette.cpp)
// ---------------------------------------------------------------------------------------------

// The 256 entries the view is drawn in; null until InitColors.
extern LOGPALETTE* LogPalette;
extern int32_t MaxUsedColor;
extern uint8_t* PaletteToSystem;  // logical index -> realised system index
extern uint8_t* SystemToPalette;
extern int32_t WhiteIndex, BlackIndex;
// The rubber indexes move at run time; the other named colours have fixed indexes.
extern int32_t RubberIndex, Rubber1Index;
extern const int32_t HandleIndex, ConstrIndex, OrigoIndex, GridIndex, DarkNetIndex, XGridIndex,
    Constr1Index, BgIndex, NetIndex, DrawIndex, InvDrawIndex, CursorIndex, MarkerIndex,
    TerrainContourIndex, SkyIndex, SunIndex, ContourIndex, LineIndex, XNetIndex;
const int kCubeBase = 44;
const int kRubberTableSize = 10;
extern PALETTEENTRY RubberColorTable[kRubberTableSize];
extern int32_t RubberColorCount;
extern int32_t RubberIndexTable[kRubberTableSize];
extern int32_t RubberIndexCount;
extern uint8_t ContourFixed, ContourForWhite;
// The light colours that follow the sky and sun entries.
extern PALETTEENTRY AmbientLightColor, SunLightColor;
// The info line of the rubber animation goes through this hook (the shell sets it); the text
// last shown is kept.
extern void (*PaletteInfoHook)(const char* text);
extern char LastPaletteInfo[64];

// Builds the palette once (paletteOnly 0 also builds the rubber tables); FreePalette undoes it.
void InitColors(int paletteOnly);
int ColorsInitialised();
void FreePalette();
void SetPaletteColor(int index, int r, int g, int b);
void SetHilightColors(int base, uint32_t colourA, uint32_t colourB);
void SetPaletteEntryRGB(int index, uint32_t rgb, HPEN* penSlot);
uint32_t PaletteEntryRGB(int index);  // 0x00BBGGRR
int NearestPaletteIndex(int r, int g, int b);
void SetContourColor(const uint32_t* rgb);
uint32_t ContourColorRGB();
int MapPaletteToSystem();
void AnimateRubberColor(int step);
void AnimateRubber1Color(int step);
// The cube index of red and green levels 0..5 and blue level 0..4.
int CubeIndex(int r, int g, int b);
// The parsers of the rubber options: the colour table from slot 1 on (returns the count with
// slot 0) and the index list (returns the number kept).
int ParseRubberColors(const char* text, PALETTEENTRY* table, int tableSize);
int ParseRubberIndexes(const char* text, int32_t* table, int tableSize);

// ---------------------------------------------------------------------------------------------
// Colour tables in files and their conversion tables (colour_tables_io.cpp)
// ---------------------------------------------------------------------------------------------

const int kWireTableSize = 256;  // wire entries are bytes

// The colour tables of the current file: paramsForm 0 the model-file form, 1 the parameter
// form of layout files and library elements. This program keeps the colour tables' sizes and
// the current colours there: i32 shade count, i32 wire count, i32 current shade, i32 current
// wire. LoadColors builds the tables that convert the file's colour numbers into the running
// ones and keeps them until FreeColorConv; it returns 0 for a damaged block.
void SaveColors(int version, int paramsForm);
int LoadColors(int version, int paramsForm);
int SkipColors(int version, int paramsForm);
bool HaveColorConv();
void FreeColorConv();
// The polygon's wire and shade entries through the conversion tables; a value still beyond
// the running tables becomes 0.
struct POLY;
void ConvertPolyColors(POLY* polygon);
// The terrain's attributes renumbered through the shade conversion table, when there is one.
void ApplyColorConvToTerrain();
// A wire and a shade number through the conversion tables: each one within its table is
// replaced, one beyond it stays. False when there are no tables.
bool ConvertColorNumbers(uint8_t* wire, uint16_t* shade);

// The texture mapping of the per-polygon block: a size byte (40, or 0 when the polygon has
// none) and the record. LoadTexMapping reads it into the polygon's attachment, which must exist.
void SaveTexMapping(const POLY* polygon);
int LoadTexMapping(POLY* polygon);
int SkipTexMapping();

// The shade of a main tool in BuildDefaults becomes the current shade; a main tool without a
// shade of its own changes nothing.
void SelectMainToolShade(int mainTool);
