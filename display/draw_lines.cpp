// Draw modes, pens and lines: the two entry points every line goes through (DrawLine and
// DrawLine2D), the colour of each draw mode, the line routine of each mode chosen from the
// buffer configuration, the dirty rectangles and flush requests each line adds, the swaps to
// depth-tested lines, and the pen cache of the palette indexes.
#include "display/disp_device.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/lower_hooks.h"

uint32_t FlushRequest = 0;
ScreenRect DrawnRect = {0, 0, 0, 0}, HiliteRect = {0, 0, 0, 0}, RubberRect = {0, 0, 0, 0},
           ConstrRect = {0, 0, 0, 0}, AuxRect = {0, 0, 0, 0};
int32_t ModeColor[kModeCount] = {0, 1, 1, 1, 0, 0};
LineRoutine LineRoutines[2 * kModeCount];
HPEN* PenCache = nullptr;
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetDisplayColourHooks(), true);
int32_t FastPolygonDrawOn = 0;

static inline int ModeOf(int mode) { return mode < 0 || mode >= kModeCount ? 0 : mode; }

int SetDrawMode(int mode) {
  int previous = DispDC.drawMode;
  DispDC.drawMode = mode;
  if (mode == kModeAux) EmptyRect(&AuxRect);
  return previous;
}

int SetDrawColor(int index) {
  int previous = DispDC.currentColour;
  ModeColor[ModeOf(DispDC.drawMode)] = index;
  DispDC.currentColour = index;
  return previous;
}

PLANE* SetDrawPattern(PLANE* plane) {
  PLANE* previous = DispDC.depthPlane;
  DispDC.depthPlane = plane;
  return previous;
}

int SetXorDraw(int flag) {
  int previous = DispDC.xorDraw;
  DispDC.xorDraw = flag;
  return previous;
}

static inline void RunRoutine(int slot, const Vec3* p, const Vec3* q) {
  if (LineRoutines[slot]) LineRoutines[slot](p, q);
}

// A highlight-range colour in mode 0 is drawn by the highlight routine in that colour.
static void RunAsHilight(int slot, const Vec3* p, const Vec3* q) {
  int kept = ModeColor[kModeHilight];
  ModeColor[kModeHilight] = ModeColor[kModeNormal];
  RunRoutine(slot, p, q);
  ModeColor[kModeHilight] = kept;
}

// Requests of an overlay drawn into the bitmap while the aux buffer holds the model image.
static inline uint32_t AuxOverlayRequests() {
  return DispCfg.useAuxBuffer && !DispCfg.useSpecBuffer ? (DRW_RU | OUT_CO) : 0;
}

// Requests of an overlay erased without a special buffer.
static inline uint32_t EraseRequests() {
  if (DispCfg.useSpecBuffer) return 0;
  if (DispCfg.useAuxBuffer) return DRW_RU | OUT_CO;
  if (DispCfg.useBuffer) return DRW_HI | DRW_CO | DRW_RU | OUT_MOD | RESTORE;
  return 0;
}

static void DrawPlainLine(int mode, const Vec3* p, const Vec3* q, ScreenRect** own) {
  bool hiRange =
      ModeColor[kModeNormal] >= HilightIndexLow && ModeColor[kModeNormal] < HilightIndexHigh;
  switch (mode) {
    case kModeHilight:
      RunRoutine(kModeHilight, p, q);
      HilightPresent = 1;
      FlushRequest |= AuxOverlayRequests();
      *own = &HiliteRect;
      break;
    case kModeRubber:
      RunRoutine(kModeRubber, p, q);
      *own = &RubberRect;
      break;
    case kModeConstr:
      RunRoutine(kModeConstr, p, q);
      FlushRequest |= AuxOverlayRequests();
      *own = &ConstrRect;
      break;
    case kModeExtra:
      RunRoutine(kModeExtra, p, q);
      break;
    default:
      if (hiRange) {
        RunAsHilight(kModeHilight, p, q);
        HilightPresent = 1;
        *own = &HiliteRect;
      } else {
        RunRoutine(kModeNormal, p, q);
      }
      FlushRequest |= AuxOverlayRequests();
      break;
  }
}

// False when nothing is drawn (XOR in mode 0 with a colour outside the highlight range).
static bool DrawXorLine(int mode, const Vec3* p, const Vec3* q, ScreenRect** own) {
  const int x = kModeCount;
  bool hiRange =
      ModeColor[kModeNormal] >= HilightIndexLow && ModeColor[kModeNormal] < HilightIndexHigh;
  switch (mode) {
    case kModeHilight:
      RunRoutine(x + kModeHilight, p, q);
      if (DispCfg.useSpecBuffer)
        FlushRequest |= DRW_CO | HILITES_INVALID;
      else if (DispCfg.useAuxBuffer)
        FlushRequest |= DRW_CO | DRW_RU | OUT_CO;
      else if (DispCfg.useBuffer)
        FlushRequest |= DRW_HI | DRW_CO | DRW_RU | OUT_MOD | RESTORE;
      break;
    case kModeRubber:
      RunRoutine(x + kModeRubber, p, q);
      *own = &RubberRect;
      break;
    case kModeConstr:
      RunRoutine(x + kModeConstr, p, q);
      FlushRequest |= EraseRequests();
      break;
    case kModeExtra:
      RunRoutine(x + kModeExtra, p, q);
      break;
    default:
      if (!hiRange) return false;
      RunAsHilight(x + kModeHilight, p, q);
      FlushRequest |= EraseRequests();
      break;
  }
  return true;
}

void DrawLine(const Vec3* p, const Vec3* q) {
  int mode = ModeOf(DispDC.drawMode);
  double a[2] = {p->x, p->y}, b[2] = {q->x, q->y};
  if (mode == kModeAux) {
    RunRoutine(DispDC.xorDraw ? kModeCount + kModeAux : kModeAux, p, q);
    ExtendRectBySegment(&AuxRect, a, b);
    return;
  }
  ScreenRect* own = nullptr;
  if (DispDC.xorDraw) {
    if (!DrawXorLine(mode, p, q, &own)) return;
  } else {
    DrawPlainLine(mode, p, q, &own);
  }
  if (DispCfg.useSpecBuffer && mode != kModeExtra) FlushRequest |= OUT_RU;
  ExtendRectBySegment(&DrawnRect, a, b);
  if (own) ExtendRectBySegment(own, a, b);
}

bool DrawsDepthNormalLines() {
  bool hiRange =
      ModeColor[kModeNormal] >= HilightIndexLow && ModeColor[kModeNormal] < HilightIndexHigh;
  return ModeOf(DispDC.drawMode) == kModeNormal && !DispDC.xorDraw && !hiRange &&
         LineRoutines[kModeNormal] == DepthNormalLine;
}

// DrawLine's plain normal-mode branch with DepthNormalLine as its routine.
void DrawDepthNormalLine(const Vec3* p, const Vec3* q) {
  DepthNormalLine(p, q);
  FlushRequest |= AuxOverlayRequests();
  if (DispCfg.useSpecBuffer) FlushRequest |= OUT_RU;
  const double a[2] = {p->x, p->y}, b[2] = {q->x, q->y};
  ExtendRectBySegment(&DrawnRect, a, b);
}

void DrawLine2D(int x1, int y1, int x2, int y2) {
  static Vec3 p, q;
  p = Vec3{(double)x1, (double)y1, 32704.0};
  q = Vec3{(double)x2, (double)y2, 32704.0};
  SetNearFlag(&p, 0);
  SetNearFlag(&q, 0);
  DrawLine(&p, &q);
}

// ---- routine choice ------------------------------------------------------------------------

void SetDefaultLineRoutines() {
  for (LineRoutine& r : LineRoutines) r = nullptr;
  LineRoutines[kModeHilight] = WalkHilightLine;
  LineRoutines[kModeRubber] = GdiRubberLine;
  LineRoutines[kModeNormal] = WalkCurrentLine;
  LineRoutines[kModeConstr] = GdiCopyLine;
}

void ChooseLineRoutines() {
  LineRoutine* r = LineRoutines;
  LineRoutine* x = LineRoutines + kModeCount;
  for (int i = 0; i < 2 * kModeCount; ++i) r[i] = nullptr;
  bool handle = DispCfg.useHandleHilight != 0;
  if (DispCfg.useSpecBuffer) {
    r[kModeNormal] = WalkNormalLine;
    r[kModeHilight] = WalkHilightLayerLine;
    r[kModeRubber] = WalkRubberLayerLine;
    r[kModeConstr] = WalkConstrLayerLine;
    r[kModeAux] = WalkMarkLine;
    x[kModeHilight] = WalkRemoveHilightLine;
    x[kModeRubber] = WalkRemoveRubberLine;
    x[kModeConstr] = WalkRemoveConstrLine;
    x[kModeAux] = WalkRestoreCurrentLine;
  } else if (DispCfg.useAuxBuffer) {
    r[kModeNormal] = WalkCurrentLine;
    r[kModeHilight] = WalkHilightLine;
    r[kModeRubber] = GdiRubberLine;
    r[kModeConstr] = WalkCurrentLine;
    r[kModeAux] = WalkDCCurrentLine;
    x[kModeHilight] = handle ? nullptr : WalkRestoreHilightLine;
    x[kModeRubber] = GdiRubberLine;
    x[kModeConstr] = WalkRestoreConstrLine;
    x[kModeAux] = WalkDCBufferLine;
  } else if (DispCfg.useBuffer) {
    r[kModeNormal] = WalkCurrentLine;
    r[kModeHilight] = handle ? GdiPenLine : WalkDCHilightLine;
    r[kModeRubber] = GdiRubberLine;
    r[kModeConstr] = GdiCopyLine;
    r[kModeAux] = WalkDCCurrentLine;
    x[kModeRubber] = GdiRubberLine;
    x[kModeAux] = WalkDCBufferLine;
  } else {
    r[kModeNormal] = GdiCopyLine;
    r[kModeHilight] = GdiPenLine;
    r[kModeRubber] = GdiRubberLine;
    r[kModeConstr] = GdiCopyLine;
    r[kModeAux] = GdiXorLine;
    x[kModeRubber] = GdiRubberLine;
    x[kModeAux] = GdiXorLine;
  }
  r[kModeExtra] = r[kModeAux];
  x[kModeExtra] = x[kModeAux];
}

// ---- depth-tested swaps --------------------------------------------------------------------

static int HiddenSavedMode = 0;
static LineRoutine HiddenSavedNormal = nullptr;
static int ShadedActive = 0, ShadedSavedMode = 0;
static LineRoutine ShadedSavedNormal = nullptr;
static int DepthConstrActive = 0, DepthConstrSavedMode = 0;
static LineRoutine DepthConstrSavedRoutine = nullptr;

void BeginHiddenLines() {
  if (Disp.hiddenPass == 1) return;
  HiddenSavedMode = SetDrawMode(kModeNormal);
  HiddenSavedNormal = LineRoutines[kModeNormal];
  Disp.hiddenPass = 1;
  LineRoutines[kModeNormal] = DepthNormalLine;
}

void EndHiddenLines() {
  if (Disp.hiddenPass == 0) return;
  SetDrawMode(HiddenSavedMode);
  LineRoutines[kModeNormal] = HiddenSavedNormal;
  Disp.hiddenPass = 0;
}

void BeginShadedLines() {
  if (ShadedActive || !Disp.depthBuffer || !Disp.shaded || Disp.hiddenPass == 1) return;
  ShadedSavedMode = SetDrawMode(kModeNormal);
  ShadedSavedNormal = LineRoutines[kModeNormal];
  LineRoutines[kModeNormal] = DepthNormalLine;
  ShadedActive = 1;
}

void EndShadedLines() {
  if (!ShadedActive) return;
  SetDrawMode(ShadedSavedMode);
  LineRoutines[kModeNormal] = ShadedSavedNormal;
  ShadedActive = 0;
}

void BeginDepthConstrLines() {
  if (DepthConstrActive || (!DispCfg.useSpecBuffer && !DispCfg.useAuxBuffer)) return;
  DepthConstrSavedMode = SetDrawMode(kModeConstr);
  DepthConstrSavedRoutine = LineRoutines[kModeConstr];
  LineRoutines[kModeConstr] = DispCfg.useSpecBuffer ? DepthConstrLayerLine : DepthCurrentLine;
  DepthConstrActive = 1;
}

void EndDepthConstrLines() {
  if (!DepthConstrActive) return;
  SetDrawMode(DepthConstrSavedMode);
  LineRoutines[kModeConstr] = DepthConstrSavedRoutine;
  DepthConstrActive = 0;
}

int SetHiddenPass(int value) {
  int previous = Disp.hiddenPass;
  if (value >= 0) Disp.hiddenPass = value;
  return previous;
}

void SetFastPolygonDraw(int flag) { FastPolygonDrawOn = flag; }

// ---- the pen cache -------------------------------------------------------------------------

const int kPenCacheSize = 256;

int AllocPenCache() {
  if (PenCache) return 1;
  PenCache = (HPEN*)Allocate(kPenCacheSize * sizeof(HPEN));
  if (!PenCache) return 0;
  for (int i = 0; i < kPenCacheSize; ++i) PenCache[i] = nullptr;
  return 1;
}

void FreePenCache() {
  if (!PenCache) return;
  for (int i = 0; i < kPenCacheSize; ++i) {
    if (!PenCache[i]) continue;
    if (PenCache[i] == DispDC.currentPen && DispDC.dc && DispDC.savedPen) {
      KX_CHECK(SelectObject(DispDC.dc, DispDC.savedPen));
      DispDC.currentPen = nullptr;
    }
    KX_CHECK(DeleteObject(PenCache[i]));
  }
  Free(PenCache);
  PenCache = nullptr;
}

HPEN CreateIndexPen(int index) {
  if (!PenCache || index < 0 || index >= kPenCacheSize) return nullptr;
  HPEN pen = KX_CHECK(CreatePen(PS_SOLID, 1, PALETTEINDEX(index)));
  if (!pen) return nullptr;
  HPEN old = PenCache[index];
  if (old) {
    // A pen still selected into the display DC is swapped for the new one first.
    if (old == DispDC.currentPen && DispDC.dc) {
      KX_CHECK(SelectObject(DispDC.dc, pen));
      DispDC.currentPen = pen;
    }
    KX_CHECK(DeleteObject(old));
  }
  PenCache[index] = pen;
  return pen;
}

HPEN GetIndexPen(int index) {
  return PenCache && index >= 0 && index < kPenCacheSize ? PenCache[index] : nullptr;
}

HPEN CreateIndexPenIfNoSpec(int index) {
  return DispCfg.useSpecBuffer ? nullptr : CreateIndexPen(index);
}

HPEN CreateRubberPen(int index) {
  if (DispCfg.useSpecBuffer) return nullptr;
  return CreateIndexPen(DispCfg.useXorRubber ? (index ^ BgIndex) & 0xff : index);
}
