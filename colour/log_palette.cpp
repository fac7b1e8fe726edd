// The 256-entry logical palette the view is drawn in: the system's static colours, the named
// drawing colours from the options, three highlight groups, the 6 x 6 x 5 colour cube, the
// pens of the named colours, the mapping to the realised system palette, and the rubber
// colour tables with their animation. Owns LogPalette and the palette index variables.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "colour/colour_hooks.h"

LOGPALETTE* LogPalette = nullptr;
// The palette made from it that the display selects into its device context, and the
// highlight index range [low, high) of it (the display reads both).
HPALETTE DispPalette = nullptr;
uint8_t HilightIndexLow = 12, HilightIndexHigh = 24;
int32_t MaxUsedColor = 0;
uint8_t* PaletteToSystem = nullptr;
uint32_t PaletteMappingStamp = 0;
uint8_t* SystemToPalette = nullptr;
int32_t WhiteIndex = 0, BlackIndex = 0;
int32_t RubberIndex = 10, Rubber1Index = 11;
const int32_t HandleIndex = 24, ConstrIndex = 25, OrigoIndex = 26, GridIndex = 27,
              DarkNetIndex = 28, XGridIndex = 29, Constr1Index = 30, BgIndex = 32, NetIndex = 33,
              DrawIndex = 34, InvDrawIndex = 35, CursorIndex = 36, MarkerIndex = 37,
              TerrainContourIndex = 38, SkyIndex = 39, SunIndex = 40, ContourIndex = 41,
              LineIndex = 42, XNetIndex = 43;
PALETTEENTRY RubberColorTable[kRubberTableSize];
int32_t RubberColorCount = 0;
int32_t RubberIndexTable[kRubberTableSize];
int32_t RubberIndexCount = 0;
uint8_t ContourFixed = 0, ContourForWhite = 0;
PALETTEENTRY AmbientLightColor = {}, SunLightColor = {};
void (*PaletteInfoHook)(const char* text) = nullptr;
char LastPaletteInfo[64] = "";
static HPEN GreyPens[2] = {nullptr, nullptr};
static HPEN ContourPen = nullptr;
static int ColorsReady = 0;

const int kHilightBase = 12;
const uint8_t kPcReserved = PC_RESERVED, kPcNoCollapse = PC_NOCOLLAPSE;

static int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void SetPaletteColor(int index, int r, int g, int b) {
  if (!LogPalette || index < 0 || index > 255) return;
  PALETTEENTRY& e = LogPalette->palPalEntry[index];
  e.peRed = (BYTE)Clamp255(r);
  e.peGreen = (BYTE)Clamp255(g);
  e.peBlue = (BYTE)Clamp255(b);
  e.peFlags = kPcReserved;
  if (index > MaxUsedColor) MaxUsedColor = index;
  if (index == SkyIndex) {
    AmbientLightColor = e;
    AmbientLight[0] = e.peRed, AmbientLight[1] = e.peGreen, AmbientLight[2] = e.peBlue;
  }
  if (index == SunIndex) {
    SunLightColor = e;
    SunLight[0] = e.peRed, SunLight[1] = e.peGreen, SunLight[2] = e.peBlue;
  }
}

static void SetPaletteWord(int index, uint32_t rgb) {
  SetPaletteColor(index, (int)(rgb & 0xff), (int)((rgb >> 8) & 0xff), (int)((rgb >> 16) & 0xff));
}

void SetHilightColors(int base, uint32_t colourA, uint32_t colourB) {
  for (int i = 0; i < 3; ++i) SetPaletteWord(base + i, colourA);
  SetPaletteWord(base + 3, colourB);
}

uint32_t PaletteEntryRGB(int index) {
  if (!LogPalette || index < 0 || index > 255) return 0;
  const PALETTEENTRY& e = LogPalette->palPalEntry[index];
  return e.peRed | (uint32_t)e.peGreen << 8 | (uint32_t)e.peBlue << 16;
}

int NearestPaletteIndex(int r, int g, int b) {
  if (!DispPalette) return 0;
  UINT i = KX_CHECK_NOT(GetNearestPaletteIndex(DispPalette, RGB(r, g, b)), CLR_INVALID);
  return i == CLR_INVALID ? 0 : (int)i;
}

// The cube: red outermost, blue innermost, from index `from`.
static void BuildColourCube(int from) {
  static const int kRedGreen[6] = {42, 85, 127, 170, 212, 255};
  static const int kBlue[5] = {51, 102, 153, 204, 255};
  int i = from;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 5; ++b) SetPaletteColor(i++, kRedGreen[r], kRedGreen[g], kBlue[b]);
}

int CubeIndex(int r, int g, int b) { return kCubeBase + 30 * r + 5 * g + b; }

static int SkipBlanks(const char** s) {
  while (**s == ' ' || **s == '\t') ++*s;
  return **s;
}

// A decimal number of at most three digits' worth (0 .. 999); false without a digit.
static bool ReadDecimal(const char** s, int* value) {
  if (!isdigit((unsigned char)**s)) return false;
  long v = 0;
  while (isdigit((unsigned char)**s)) {
    if (v < 100000) v = v * 10 + (**s - '0');
    ++*s;
  }
  *value = (int)v;
  return true;
}

int ParseRubberColors(const char* text, PALETTEENTRY* table, int tableSize) {
  int count = 0;
  const char* s = text ? text : "";
  while (1 + count < tableSize) {
    SkipBlanks(&s);
    int rgb[3];
    bool complete = true;
    for (int k = 0; k < 3 && complete; ++k) {
      if (k > 0) {
        if (SkipBlanks(&s) != ',') complete = false;
        else ++s, SkipBlanks(&s);
      }
      if (complete && (!ReadDecimal(&s, &rgb[k]) || rgb[k] > 255)) complete = false;
    }
    if (!complete) break;
    PALETTEENTRY& e = table[1 + count++];
    e.peRed = (BYTE)rgb[0];
    e.peGreen = (BYTE)rgb[1];
    e.peBlue = (BYTE)rgb[2];
    e.peFlags = kPcReserved;
    int next = SkipBlanks(&s);
    if (next == ';') {
      ++s;
      continue;
    }
    if (!isdigit((unsigned char)next)) break;
  }
  return 1 + count;
}

int ParseRubberIndexes(const char* text, int32_t* table, int tableSize) {
  int count = 0;
  const char* s = text ? text : "";
  while (count < tableSize) {
    while (*s == ' ' || *s == '\t' || *s == ',' || *s == ';') ++s;
    int value;
    if (!ReadDecimal(&s, &value)) break;
    if (value >= 1 && value <= 255) table[count++] = value;
  }
  return count;
}

static void BuildRubberTables() {
  for (PALETTEENTRY& e : RubberColorTable) e = LogPalette->palPalEntry[RubberIndex];
  RubberColorCount = ParseRubberColors(RubberColors.Get(), RubberColorTable, kRubberTableSize);
  RubberIndexCount = ParseRubberIndexes(RubberIndexes.Get(), RubberIndexTable, kRubberTableSize);
}

// The pens of the named colours, made anew.
static void MakeNamedPens() {
  for (int i : {33, 28, 34, 35, 36, 37, 38, 41, 42, 43}) HookColourCreateIndexPen(i);
  HookColourCreateRubberPen(RubberIndex);
  HookColourCreateRubberPen(Rubber1Index);
  for (int i : {25, 30, 27, 26, 29, 12, 16, 20, 24}) HookColourCreateIndexPenIfNoSpec(i);
}

static void MakePens() {
  MakeNamedPens();
  GreyPens[0] = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
  GreyPens[1] = KX_CHECK(CreatePen(PS_SOLID, 1, RGB(192, 192, 192)));
}

// The named colours, the contour switches and the highlight groups: the main palette's slots
// once it exists (a layout read at start-up may have changed them), else the colour options.
static void SetNamedColors() {
  auto slotOr = [](int slot, ColorValue& option) {
    return MainPalette ? PaletteSlotWord(slot) : option.GetRGB();
  };
  SetPaletteWord(SkyIndex, slotOr(kSlotSky, ColorsSkyColor.color));
  SetPaletteWord(SunIndex, slotOr(kSlotSun, SunColor.color));
  SetPaletteWord(BgIndex, slotOr(kSlotBg, BgColor.color));
  SetPaletteWord(DrawIndex, slotOr(kSlotDraw, DrawColor.color));
  SetPaletteWord(NetIndex, slotOr(kSlotNet, NetColor.color));
  SetPaletteWord(DarkNetIndex, slotOr(kSlotDarkNet, DarkNetColor.color));
  SetPaletteWord(GridIndex, slotOr(kSlotGrid, GridColor.color));
  SetPaletteWord(OrigoIndex, slotOr(kSlotOrigo, OrigoColor.color));
  SetPaletteWord(InvDrawIndex, slotOr(kSlotInvDraw, InvDrawColor.color));
  SetPaletteWord(CursorIndex, slotOr(kSlotCursor, CursorColor.color));
  SetPaletteWord(MarkerIndex, MarkerColor.color.GetRGB());
  SetPaletteWord(RubberIndex, slotOr(kSlotRubber, RubberColor.color));
  SetPaletteWord(Rubber1Index, slotOr(kSlotRubber1, Rubber1Color.color));
  SetPaletteWord(ConstrIndex, slotOr(kSlotConstr, ConstrColor.color));
  SetPaletteWord(Constr1Index, slotOr(kSlotConstr1, Constr1Color.color));
  SetPaletteWord(TerrainContourIndex, TerrainContourColor.color.GetRGB());
  SetPaletteWord(HandleIndex, slotOr(kSlotHandle, HandleColor.color));
  ContourFixed = ContourForWhite = LContourColor.IsFound() ? 1 : 0;
  if (ContourFixed) SetPaletteWord(ContourIndex, LContourColor.color.GetRGB());
  SetPaletteWord(LineIndex, LineColor.color.GetRGB());
  SetPaletteWord(XNetIndex, (XNetColor.IsFound() ? XNetColor : NetColor).color.GetRGB());
  SetPaletteWord(XGridIndex, (XGridColor.IsFound() ? XGridColor : GridColor).color.GetRGB());
  SetHilightColors(20, slotOr(kSlotHi3a, Hi3Color.first), slotOr(kSlotHi3b, Hi3Color.second));
  SetHilightColors(16, slotOr(kSlotHi2a, Hi2Color.first), slotOr(kSlotHi2b, Hi2Color.second));
  SetHilightColors(kHilightBase, slotOr(kSlotHi1a, Hi1Color.first),
                   slotOr(kSlotHi1b, Hi1Color.second));
  HilightIndexLow = kHilightBase;
  HilightIndexHigh = kHilightBase + 12;
}

void InitColors(int paletteOnly) {
  if (ColorsReady) return;
  LogPalette = (LOGPALETTE*)Allocate(sizeof(LOGPALETTE) + 4 * 256 + 8);
  PaletteToSystem = (uint8_t*)Allocate(256);
  SystemToPalette = (uint8_t*)Allocate(256);
  if (!LogPalette || !PaletteToSystem || !SystemToPalette) FatalError(9601, 9605);
  memset(LogPalette, 0, sizeof(LOGPALETTE) + 4 * 256 + 8);
  for (int i = 0; i < 256; ++i) PaletteToSystem[i] = SystemToPalette[i] = (uint8_t)i;
  ++PaletteMappingStamp;
  LogPalette->palVersion = 0x300;
  LogPalette->palNumEntries = 256;
  int reservedHalf = 10;
  PaletteDevice device = HookColourPaletteDevice();
  bool fullPalette = !device.initialised || device.paletteSize == 256;
  if (fullPalette) {
    HDC screen = KX_CHECK(GetDC(nullptr));
    if (screen) {
      // Only a palette device has a system palette to read; elsewhere the static entries
      // stay zero.
      if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
        KX_CHECK(GetSystemPaletteEntries(screen, 0, 256, LogPalette->palPalEntry));
        int reserved = GetDeviceCaps(screen, NUMRESERVED);
        if (reserved > 0) reservedHalf = reserved / 2;
      }
      KX_CHECK(ReleaseDC(nullptr, screen));
    }
  }
  MaxUsedColor = 10;
  SetNamedColors();
  BuildColourCube(MaxUsedColor + 1);
  if (fullPalette) {
    for (int i = reservedHalf; i <= MaxUsedColor; ++i)
      LogPalette->palPalEntry[i].peFlags =
          i >= HilightIndexLow && i < HilightIndexHigh ? kPcReserved : kPcNoCollapse;
    if (device.useSpecBuffer) {
      LogPalette->palPalEntry[RubberIndex].peFlags = kPcReserved;
      LogPalette->palPalEntry[Rubber1Index].peFlags = kPcReserved;
    }
  }
  DispPalette = KX_CHECK(CreatePalette(LogPalette));
  WhiteIndex = NearestPaletteIndex(255, 255, 255);
  BlackIndex = NearestPaletteIndex(0, 0, 0);
  MakePens();
  if (!paletteOnly) BuildRubberTables();
  InitColorTables();
  ColorsReady = 1;
}

int ColorsInitialised() { return ColorsReady; }

void RefreshFixedColors(int flags) {
  if (!ColorsReady || !LogPalette) return;
  if (MainPalette) InitMainPalette();  // the slots from the options in force
  PALETTEENTRY kept[kCubeBase];
  memcpy(kept, LogPalette->palPalEntry, sizeof kept);
  int32_t keptMax = MaxUsedColor;
  SetNamedColors();
  MaxUsedColor = keptMax > MaxUsedColor ? keptMax : MaxUsedColor;
  for (int i = 0; i < kCubeBase; ++i) LogPalette->palPalEntry[i].peFlags = kept[i].peFlags;
  if (DispPalette) KX_CHECK(SetPaletteEntries(DispPalette, 0, kCubeBase, LogPalette->palPalEntry));
  HookColourRealizeDispPalette();
  MakeNamedPens();
  if (flags & kRefreshRubbers) BuildRubberTables();
  ReadSunPosition();
  ++PaletteMappingStamp;
}

void SetPaletteEntryRGB(int index, uint32_t rgb, HPEN* penSlot) {
  if (!LogPalette || index < 0 || index > 255) return;
  SetPaletteWord(index, rgb);
  if (DispPalette)
    KX_CHECK(SetPaletteEntries(DispPalette, (UINT)index, 1, &LogPalette->palPalEntry[index]));
  HookColourRealizeDispPalette();
  if (penSlot && *penSlot) *penSlot = HookColourCreateIndexPen(index);
}

void SetContourColor(const uint32_t* rgb) {
  if (rgb) {
    if (!ContourPen) ContourPen = HookColourGetIndexPen(ContourIndex);
    SetPaletteEntryRGB(ContourIndex, *rgb, &ContourPen);
    ContourFixed = ContourForWhite = 1;
  } else {
    ContourFixed = ContourForWhite = 0;
  }
}

uint32_t ContourColorRGB() { return PaletteEntryRGB(ContourFixed ? ContourIndex : WhiteIndex); }

int MapPaletteToSystem() {
  if (!PaletteToSystem || !SystemToPalette || !LogPalette) return 0;
  ++PaletteMappingStamp;
  for (int i = 0; i < 256; ++i) PaletteToSystem[i] = SystemToPalette[i] = (uint8_t)i;
  if (HookColourPaletteDevice().paletteSize != 256 || !DispPalette) return 0;
  PALETTEENTRY system[256];
  HDC screen = KX_CHECK(GetDC(nullptr));
  if (!screen) return 0;
  UINT got = 0;
  if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
    HPALETTE old = KX_CHECK(SelectPalette(screen, DispPalette, FALSE));
    KX_CHECK_NOT(RealizePalette(screen), GDI_ERROR);
    got = KX_CHECK(GetSystemPaletteEntries(screen, 0, 256, system));
    if (old) KX_CHECK(SelectPalette(screen, old, FALSE));
  }
  KX_CHECK(ReleaseDC(nullptr, screen));
  if (got < 256) return 0;  // no system palette (a true-colour display): identity
  TraceMasked(2, "Palette mapping: (MaxUsedColor=%d)\n", MaxUsedColor);
  int moved = 0;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& l = LogPalette->palPalEntry[i];
    TraceMasked(2, "%3d: (%3d %3d %3d) %1d -> (%3d %3d %3d) %1d\n", i, l.peRed, l.peGreen,
                l.peBlue, l.peFlags, system[i].peRed, system[i].peGreen, system[i].peBlue,
                system[i].peFlags);
    int target = i;
    auto same = [&](int k) {
      return system[k].peRed == l.peRed && system[k].peGreen == l.peGreen &&
             system[k].peBlue == l.peBlue;
    };
    if (!same(i)) {
      if (i < MaxUsedColor) ++moved;
      target = -1;
      for (int k = 0; k < 256 && target < 0; ++k)
        if (same(k)) target = k;
      if (target < 0) {
        long best = -1;
        for (int k = 0; k < 256; ++k) {
          long dr = system[k].peRed - l.peRed, dg = system[k].peGreen - l.peGreen,
               db = system[k].peBlue - l.peBlue;
          long d = dr * dr + dg * dg + db * db;
          if (best < 0 || d < best) best = d, target = k;
        }
      }
    }
    PaletteToSystem[i] = (uint8_t)target;
    SystemToPalette[target] = (uint8_t)i;
  }
  return moved;
}

static void ReportPaletteInfo(const char* format, int value) {
  snprintf(LastPaletteInfo, sizeof LastPaletteInfo, format, value);
  if (PaletteInfoHook) PaletteInfoHook(LastPaletteInfo);
  else TraceToFile("%s\n", LastPaletteInfo);
}

static void DropRubberPen(int index) { HookColourDropIndexPen(index); }

static void AnimateRubberEntry(int32_t* index, int step, int moveOnNegative, const char* text) {
  PaletteDevice device = HookColourPaletteDevice();
  if (device.useSpecBuffer) {
    if (step < 0 || !DispPalette || !LogPalette || RubberColorCount <= 0) return;
    PALETTEENTRY& e = LogPalette->palPalEntry[*index];
    e = RubberColorTable[step % RubberColorCount];
    e.peFlags = kPcReserved;
    // Palette animation changes the screen only on a palette device; elsewhere the new entry
    // shows with the next flush of the bitmap.
    if (device.paletteCaps) KX_CHECK(AnimatePalette(DispPalette, (UINT)*index, 1, &e));
    else KX_CHECK(SetPaletteEntries(DispPalette, (UINT)*index, 1, &e));
    return;
  }
  DropRubberPen(*index);
  if (step < 0) {
    if (moveOnNegative) *index = (*index + 1) & 255;
  } else if (RubberIndexCount > 0) {
    *index = RubberIndexTable[step % RubberIndexCount];
  }
  ReportPaletteInfo(text, *index);
}

void AnimateRubberColor(int step) {
  AnimateRubberEntry(&RubberIndex, step, 1, "New rubber index: %d");
}

void AnimateRubber1Color(int step) {
  AnimateRubberEntry(&Rubber1Index, step, 0, "New rubber1 index: %d");
}

void FreePalette() {
  if (!ColorsReady) return;
  FreeColorTables();
  if (PaletteToSystem) Free(PaletteToSystem);
  if (SystemToPalette) Free(SystemToPalette);
  PaletteToSystem = SystemToPalette = nullptr;
  ++PaletteMappingStamp;
  if (DispPalette) {
    HookColourRestoreDispDCPalette();
    KX_CHECK(DeleteObject(DispPalette));
    DispPalette = nullptr;
  }
  if (LogPalette) Free(LogPalette);
  LogPalette = nullptr;
  for (HPEN& pen : GreyPens) {
    if (pen) KX_CHECK(DeleteObject(pen));
    pen = nullptr;
  }
  ContourPen = nullptr;
  RubberColorCount = RubberIndexCount = 0;
  RubberIndex = 10;
  Rubber1Index = 11;
  ColorsReady = 0;
}
