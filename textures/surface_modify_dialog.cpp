// The Surface Modification dialog: every property of one texture's surface record edited in
// percent pairs with spin arrows, the reflectivity triangle, size fields, colour swatches and
// bitmap choices, with a preview that must be drawn before OK is taken. The dialog paints its
// value fields itself (message 1025 after WM_PAINT). Owns the working record, the record of
// the last preview and the dialog's window.
#include "textures/texture_dialogs.h"

#include "textures/textures.h"

#include "colour/colour.h"
#include "colour/current_colour_service.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "core/bitmap_buttons.h"

#include <stdio.h>
#include <string.h>

HWND TextureModifyWindow = nullptr;

static SurfaceRecord* WorkRecord = nullptr;
static SurfaceRecord* DrawnRecord = nullptr;
static int PreviewValid = 0, PreviewStale = 0;
static char SurfaceTitle[kNodeLongNameSize + 1];
static int ScrollCount = 0, Dragging = 0;
static HWND ModifyOwner = nullptr;

static const char kExampleFile[] = "example.bmp";
static const char kZoomFile[] = "zexample.bmp";
static const int kPreviewSize = 128, kZoomSize = 300;
static const uint32_t kMaskBit = 1u, kFlatBit = 0x80000000u;

// ---- the fields and the record ---------------------------------------------------------------

struct PercentField {
  int id;
  int partner;  // the other field of a linked pair, 0 for none
  int bar;
  float SurfaceRecord::*value;  // none for specular, which is not stored
  bool inverse;                 // the field shows 1 - value
};

static const PercentField kPercentFields[] = {
    {kItemModRatio, 0, 2086, &SurfaceRecord::transpRatio, false},
    {kItemModTranspColour, kItemModTranspBitmap, 2087, &SurfaceRecord::transpColorShare, false},
    {kItemModTranspBitmap, kItemModTranspColour, 2087, &SurfaceRecord::transpColorShare, true},
    {kItemModReflColour, kItemModReflBitmap, 2088, &SurfaceRecord::reflectColorShare, false},
    {kItemModReflBitmap, kItemModReflColour, 2088, &SurfaceRecord::reflectColorShare, true},
    {kItemModBump, 0, 2089, &SurfaceRecord::bumpHeight, false},
    {kItemModHighT, 0, 2090, &SurfaceRecord::highT, false},
    {kItemModReflect, kItemModTransp, 2091, &SurfaceRecord::reflectShare, false},
    {kItemModTransp, kItemModReflect, 2091, &SurfaceRecord::reflectShare, true},
    {kItemModSpecular, 0, 2132, nullptr, false},
    {kItemModDiffuse, 0, 2131, &SurfaceRecord::diffuse, false},
    {kItemModPlasticity, 0, 2133, &SurfaceRecord::plasticity, false},
};

struct SizeField {
  int id;
  float SurfaceRecord::*value;
};
static const SizeField kSizeFields[] = {
    {kItemModTranspY, &SurfaceRecord::transpSizeY}, {kItemModTranspX, &SurfaceRecord::transpSizeX},
    {kItemModReflY, &SurfaceRecord::reflectSizeY},  {kItemModReflX, &SurfaceRecord::reflectSizeX},
    {kItemModBumpY, &SurfaceRecord::bumpSizeY},     {kItemModBumpX, &SurfaceRecord::bumpSizeX},
};

static const PercentField* PercentFieldOf(int id) {
  for (const PercentField& f : kPercentFields)
    if (f.id == id) return &f;
  return nullptr;
}

// The field a spin arrow moves (the first field of a pair).
static const PercentField* PercentFieldOfBar(int bar) {
  for (const PercentField& f : kPercentFields)
    if (f.bar == bar) return &f;
  return nullptr;
}

static const SizeField* SizeFieldOf(int id) {
  for (const SizeField& f : kSizeFields)
    if (f.id == id) return &f;
  return nullptr;
}

static double Specular(const SurfaceRecord* r) { return 1.0 - r->diffuse - r->plasticity; }

static double FieldValue(const PercentField* f) {
  if (!f->value) return Specular(WorkRecord);
  double v = WorkRecord->*(f->value);
  return f->inverse ? 1.0 - v : v;
}

// ---- the enabling rules ------------------------------------------------------------------------

struct ControlGroup {
  const int* ids;
  int count;
};
static const int kSplit[] = {2130, 2084, 2129, 2085, 2091};
static const int kReflGroup[] = {2061, 2098, 2115, 2083, 2090, 2069, 2070};
static const int kTriangleBlock[] = {2066, 2111, 2110, 2109, 2106, 2107, 2108, 2132, 2131, 2133};
static const int kReflShares[] = {2076, 2077, 2088};
static const int kReflColour[] = {2118, 2095, 2117};
static const int kReflBitmap[] = {2119, 2094, 2116, 2121, 2079, 2120, 2078};
static const int kTranspGroup[] = {2060, 2128, 2071, 2086, 2067, 2068};
static const int kTranspShares[] = {2072, 2073, 2087};
static const int kTranspColour[] = {2127, 2093, 2126};
static const int kTranspBitmap[] = {2125, 2092, 2124, 2123, 2075, 2122, 2074};
static const int kBumpBitmap[] = {2102, 2096, 2101, 2104, 2081, 2103, 2080};

struct EnabledParts {
  bool split, refl, triangle, reflShares, reflColour, reflBitmap;
  bool transp, transpShares, transpColour, transpBitmap, bump;
};

static EnabledParts PartsOf(const SurfaceRecord* r) {
  EnabledParts e;
  bool mask = ((uint32_t)r->surfaceFlags & kMaskBit) != 0;
  e.split = !mask;
  e.refl = mask || r->reflectShare >= kShareLow;
  e.triangle = e.refl && r->metal == 0;
  e.reflShares = e.refl && r->reflectMode == 0;
  e.reflColour = e.refl && (r->reflectMode == 1 || r->reflectColorShare >= kShareLow);
  e.reflBitmap = e.refl && (r->reflectMode == 1 || r->reflectColorShare < kShareHigh);
  e.transp = mask || r->reflectShare < kShareHigh;
  e.transpShares = e.transp && r->transpMode == 0;
  e.transpColour = e.transp && (r->transpMode == 1 || r->transpColorShare >= kShareLow);
  e.transpBitmap = e.transp && (r->transpMode == 1 || r->transpColorShare < kShareHigh);
  e.bump = r->bumpHeight >= kShareLow;
  return e;
}

static void PaintControl(HWND dialog, int id);

static void EnableGroup(HWND dialog, const int* ids, int count, bool on) {
  for (int i = 0; i < count; ++i) {
    HWND c = GetDlgItem(dialog, ids[i]);
    if (!c || (IsWindowEnabled(c) != 0) == on) continue;
    EnableWindow(c, on);
    PaintControl(dialog, ids[i]);
  }
}
#define KX_GROUP(a) a, (int)(sizeof a / sizeof a[0])

static void ApplyEnablingRules(HWND dialog) {
  EnabledParts e = PartsOf(WorkRecord);
  EnableGroup(dialog, KX_GROUP(kSplit), e.split);
  EnableGroup(dialog, KX_GROUP(kTranspGroup), e.transp);
  EnableGroup(dialog, KX_GROUP(kTranspShares), e.transpShares);
  EnableGroup(dialog, KX_GROUP(kTranspColour), e.transpColour);
  EnableGroup(dialog, KX_GROUP(kTranspBitmap), e.transpBitmap);
  EnableGroup(dialog, KX_GROUP(kReflGroup), e.refl);
  EnableGroup(dialog, KX_GROUP(kTriangleBlock), e.triangle);
  EnableGroup(dialog, KX_GROUP(kReflShares), e.reflShares);
  EnableGroup(dialog, KX_GROUP(kReflColour), e.reflColour);
  EnableGroup(dialog, KX_GROUP(kReflBitmap), e.reflBitmap);
  EnableGroup(dialog, KX_GROUP(kBumpBitmap), e.bump);
}

// ---- painting the dialog's own fields ---------------------------------------------------------------

static bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

static void ShowPercentField(HWND dialog, int id, bool enabled) {
  const PercentField* f = PercentFieldOf(id);
  if (!f || id == ActiveEdit.id) return;
  char text[16];
  FormatPercentText(FieldValue(f), text);
  DrawDlgItemText(dialog, id, text,
                  enabled ? kDlgTextWindowBack | kDlgTextRight
                          : kDlgTextDisabled | kDlgTextMenuBack | kDlgTextRight);
}

static void ShowSizeField(HWND dialog, int id, bool enabled) {
  const SizeField* f = SizeFieldOf(id);
  if (!f || id == ActiveEdit.id) return;
  char text[64];
  FormatLengthText(WorkRecord->*(f->value), text);
  DrawDlgItemText(dialog, id, text,
                  enabled ? kDlgTextWindowBack | kDlgTextRight
                          : kDlgTextDisabled | kDlgTextMenuBack | kDlgTextRight);
}

static char* BitmapFieldOf(int id) {
  if (id == kItemModBumpName) return WorkRecord->bumpBitmap;
  if (id == kItemModReflName) return WorkRecord->reflectBitmap;
  if (id == kItemModTranspName) return WorkRecord->transpBitmap;
  return nullptr;
}

static void ShowBitmapName(HWND dialog, int id, bool greyed) {
  const char* field = BitmapFieldOf(id);
  if (!field) return;
  char name[kBitmapNameSize + 1];
  lstrcpynA(name, field, kBitmapNameSize);
  char* dot = strchr(name, '.');
  if (dot) *dot = 0;
  DrawDlgItemText(dialog, id, name,
                  kDlgTextSunken | kDlgTextMenuBack | kDlgTextCentre | kDlgTextLower |
                      (greyed ? kDlgTextDisabled : 0));
}

void ShowColorSwatch(HWND dialog, int id, int storedCode, int normal) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  ColorCode code = FlipCodeLightness(storedCode);
  RECT r;
  GetClientRect(control, &r);
  double lin[3];
  int rgb[3] = {192, 192, 192};
  if (ColoroidToRGB(code, lin)) LinearToRGBArray(lin, rgb);
  HDC dc = KX_CHECK(GetDC(control));
  if (dc) {
    HBRUSH brush = KX_CHECK(CreateSolidBrush(RGB(rgb[0], rgb[1], rgb[2])));
    if (brush) {
      FillRect(dc, &r, brush);
      KX_CHECK(DeleteObject(brush));
    }
    ReleaseDC(control, dc);
  }
  int hue = 0, t = 0, v = 0;
  char text[32] = "";
  if (SplitColoroidCode(code, &hue, &t, &v)) snprintf(text, sizeof text, "%d,%d,%d", hue, t, v);
  int flags = kDlgTextSunken | kDlgTextTransparent | kDlgTextCentre;
  if (v <= 64) flags |= kDlgTextWhite;
  if (!normal) flags |= kDlgTextDisabled;
  DrawDlgItemText(dialog, id, text, flags);
}

static void FillSwatchRect(HWND dialog, int id, HGDIOBJ brush) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT r;
  GetClientRect(control, &r);
  InflateRect(&r, -1, -1);
  HDC dc = KX_CHECK(GetDC(control));
  if (!dc) return;
  FillRect(dc, &r, (HBRUSH)brush);
  ReleaseDC(control, dc);
}

static void DrawTriangle(HWND dialog) {
  MarkerFromShares(&Triangle, WorkRecord->diffuse, WorkRecord->plasticity);
  DrawDlgItemText(dialog, kItemModTriangle, nullptr,
                  kDlgTextSunken | (IsEnabled(dialog, kItemModDiffuse) ? 0 : kDlgTextMenuBack));
  DrawReflectivityTriangle(dialog, &Triangle, WorkRecord->diffuse, WorkRecord->plasticity);
}

// One custom-drawn control painted in its current enabled state.
static void PaintControl(HWND dialog, int id) {
  if (!WorkRecord) return;
  bool on = IsEnabled(dialog, id);
  if (PercentFieldOf(id)) ShowPercentField(dialog, id, on);
  else if (SizeFieldOf(id)) ShowSizeField(dialog, id, on);
  else if (BitmapFieldOf(id)) ShowBitmapName(dialog, id, !on);
  else if (id == kItemModReflSwatch) ShowColorSwatch(dialog, id, WorkRecord->reflectColor, on);
  else if (id == kItemModTranspSwatch) ShowColorSwatch(dialog, id, WorkRecord->transpColor, on);
  else if (id == kItemModTriangleFrame) DrawTriangle(dialog);
}

static void PaintPreview(HWND dialog) {
  PaintPanePreview(dialog, kItemModPreview, -1, nullptr, PreviewValid ? kExampleFile : nullptr);
}

static void SetButtons(HWND dialog);

void ShowSurfaceFields(HWND dialog, int repaint) {
  SurfaceRecord* r = WorkRecord;
  if (!repaint) {
    CheckDlgButton(dialog, kItemModMask, (r->surfaceFlags & kMaskBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kItemModMetal, r->metal ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, kItemModSpherical, kItemModFlat,
                     ((uint32_t)r->surfaceFlags & kFlatBit) ? kItemModFlat : kItemModSpherical);
    CheckRadioButton(dialog, kItemModTranspMixed, kItemModTranspModulated,
                     r->transpMode ? kItemModTranspModulated : kItemModTranspMixed);
    CheckRadioButton(dialog, kItemModReflectMixed, kItemModReflectModulated,
                     r->reflectMode ? kItemModReflectModulated : kItemModReflectMixed);
    for (const PercentField& f : kPercentFields) SetPercentText(dialog, f.id, FieldValue(&f), 0);
    for (const SizeField& f : kSizeFields) SetLengthText(dialog, f.id, r->*(f.value), 0);
    for (const PercentField& f : kPercentFields) {
      if (f.inverse) continue;
      SetScrollRange(GetDlgItem(dialog, f.bar), SB_CTL, 0, 100, FALSE);
      SetScrollPos(GetDlgItem(dialog, f.bar), SB_CTL, 100 - (int)(FieldValue(&f) * 100 + 0.5), TRUE);
    }
  } else {
    const int legends[3][2] = {{kItemModLegendWhite, WHITE_BRUSH},
                               {kItemModLegendGrey, GRAY_BRUSH},
                               {kItemModLegendBlack, BLACK_BRUSH}};
    for (const auto& l : legends) {
      DrawDlgItemText(dialog, l[0], nullptr, kDlgTextSunken);
      FillSwatchRect(dialog, l[0], GetStockObject(l[1]));
    }
    DrawDlgItemText(dialog, kItemModTriangle, nullptr, kDlgTextSunken);
    for (const PercentField& f : kPercentFields) PaintControl(dialog, f.id);
    for (const SizeField& f : kSizeFields) PaintControl(dialog, f.id);
    PaintControl(dialog, kItemModTranspSwatch);
    PaintControl(dialog, kItemModReflSwatch);
    PaintControl(dialog, kItemModBumpName);
    PaintControl(dialog, kItemModReflName);
    PaintControl(dialog, kItemModTranspName);
  }
  ResetShareMemory();
}

static BOOL CALLBACK PaintStandardChild(HWND child, LPARAM) {
  // the system's own controls first, so that nothing paints over the dialog's fields later
  int id = GetDlgCtrlID(child);
  if (!PercentFieldOf(id) && !SizeFieldOf(id) && !BitmapFieldOf(id) && id != kItemModPreview &&
      id != kItemModTitle && id != kItemModTriangle && id != kItemModReflSwatch &&
      id != kItemModTranspSwatch && id != kItemModLegendBlack && id != kItemModLegendGrey &&
      id != kItemModLegendWhite)
    UpdateWindow(child);
  return TRUE;
}

static void PaintFields(HWND dialog) {
  EnumChildWindows(dialog, PaintStandardChild, 0);
  PaintPreview(dialog);
  DrawDlgItemText(dialog, kItemModTitle, SurfaceTitle,
                  kDlgTextSunken | kDlgTextCentre | kDlgTextMenuBack);
  ShowSurfaceFields(dialog, 1);
  DrawTriangle(dialog);
}

// ---- the state of OK and Draw ------------------------------------------------------------------------

int SurfaceDiffersFromDrawn(const SurfaceRecord* work, const SurfaceRecord* drawn) {
  return !SameSurfaceRecord(work, drawn) ||
         _strnicmp(work->bumpBitmap, drawn->bumpBitmap, kBitmapNameSize) != 0 ||
         _strnicmp(work->reflectBitmap, drawn->reflectBitmap, kBitmapNameSize) != 0 ||
         _strnicmp(work->transpBitmap, drawn->transpBitmap, kBitmapNameSize) != 0;
}

static bool MayChange() {
  return !IsStandardSurface(Cur.surfaceId) || GetTextureAccessMode() != 0;
}

int UpdateModifyButtons() {
  if (!DrawnRecord || !WorkRecord) return PreviewStale;
  PreviewStale = SurfaceDiffersFromDrawn(WorkRecord, DrawnRecord) || !PreviewValid ? 1 : 0;
  if (TextureModifyWindow) SetButtons(TextureModifyWindow);
  return PreviewStale;
}

static void SetButtons(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDOK), !PreviewStale && MayChange());
  EnableWindow(GetDlgItem(dialog, kItemModDraw), PreviewStale != 0);
}

// ---- values changed ------------------------------------------------------------------------------------

static void ShowField(HWND dialog, int id, bool setText) {
  const PercentField* f = PercentFieldOf(id);
  if (!f) return;
  if (setText) SetPercentText(dialog, id, FieldValue(f), 0);
  ShowPercentField(dialog, id, IsEnabled(dialog, id));
}

static void SetBar(HWND dialog, const PercentField* f) {
  const PercentField* first = PercentFieldOfBar(f->bar);
  if (first) SetScrollPos(GetDlgItem(dialog, f->bar), SB_CTL, 100 - (int)(FieldValue(first) * 100 + 0.5), TRUE);
}

// A percent field's value stored (a triangle field through the share rules) and shown.
static void StorePercent(HWND dialog, const PercentField* f, double v, bool setText) {
  if (f->id == kItemModSpecular || f->id == kItemModDiffuse || f->id == kItemModPlasticity) {
    int changed[2] = {0, 0};
    int n = EditShare(f->id, v, &WorkRecord->diffuse, &WorkRecord->plasticity, changed);
    if (f->id == kItemModDiffuse) WorkRecord->diffuse = (float)v;
    if (f->id == kItemModPlasticity) WorkRecord->plasticity = (float)v;
    for (int i = 0; i < n; ++i) {
      ShowField(dialog, changed[i], true);
      const PercentField* c = PercentFieldOf(changed[i]);
      if (c) SetBar(dialog, c);
    }
    DrawTriangle(dialog);
  } else {
    WorkRecord->*(f->value) = (float)(f->inverse ? 1.0 - v : v);
    if (f->partner) ShowField(dialog, f->partner, true);
  }
  ShowField(dialog, f->id, setText);
  SetBar(dialog, f);
  ApplyEnablingRules(dialog);
  UpdateModifyButtons();
}

static void OnPercentNotify(HWND dialog, WPARAM wParam) {
  int code = HIWORD(wParam);
  const PercentField* f = PercentFieldOf(LOWORD(wParam));
  if (code == EN_SETFOCUS) {
    // the field shows its own text and caret while it is edited
    InvalidateRect(GetDlgItem(dialog, f->id), nullptr, TRUE);
  }
  double v = 0;
  int result = PercentEditNotify(dialog, wParam, &v);
  if (result == 1) {
    StorePercent(dialog, f, v, true);
  } else if (result == -1) {
    ShowField(dialog, f->id, true);
    if (f->partner) ShowField(dialog, f->partner, true);
  }
}

static void OnSizeNotify(HWND dialog, WPARAM wParam) {
  const SizeField* f = SizeFieldOf(LOWORD(wParam));
  if (HIWORD(wParam) == EN_SETFOCUS) InvalidateRect(GetDlgItem(dialog, f->id), nullptr, TRUE);
  double v = 0;
  int result = LengthEditNotify(dialog, wParam, &v, 0.0, kSizeFieldMax);
  if (result == 1) {
    WorkRecord->*(f->value) = (float)v;
    ShowSizeField(dialog, f->id, IsEnabled(dialog, f->id));
    UpdateModifyButtons();
  } else if (result == -1) {
    ShowSizeField(dialog, f->id, IsEnabled(dialog, f->id));
  }
}

static void OnScroll(HWND dialog, WPARAM wParam, HWND bar) {
  const PercentField* f = PercentFieldOfBar(GetDlgCtrlID(bar));
  if (!f) return;
  int code = LOWORD(wParam);
  int current = (int)(FieldValue(f) * 100 + 0.5);
  int step = ScrollCount <= 4 ? 1 : 5;
  ++ScrollCount;
  int position = current;
  switch (code) {
    case SB_LINEUP: position += step; break;
    case SB_LINEDOWN: position -= step; break;
    case SB_PAGEUP: position += 10; break;
    case SB_PAGEDOWN: position -= 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = 100 - (int)HIWORD(wParam); break;
    case SB_TOP: position = 100; break;
    case SB_BOTTOM: position = 0; break;
    case SB_ENDSCROLL: ScrollCount = 0; break;
    default: break;
  }
  if (position < 0) position = 0;
  if (position > 100) position = 100;
  if (position == current) return;
  StorePercent(dialog, f, position * 0.01, code != SB_THUMBTRACK);
}

static void OnTriangleMouse(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_LBUTTONUP) {
    Dragging = 0;
    return;
  }
  if (message == WM_MOUSEMOVE && !Dragging) return;
  if (WorkRecord->metal) return;
  POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  RECT box;
  GetWindowRect(GetDlgItem(dialog, kItemModTriangle), &box);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  if (!PtInRect(&box, at)) return;
  if (message == WM_LBUTTONDOWN) Dragging = 1;
  double d = 0, p = 0;
  ApplyTrianglePoint(&Triangle, at.x, at.y, &d, &p);
  WorkRecord->diffuse = (float)d;
  WorkRecord->plasticity = (float)p;
  DrawDlgItemText(dialog, kItemModTriangle, nullptr, kDlgTextSunken);
  DrawReflectivityTriangle(dialog, &Triangle, d, p);
  for (int id : {kItemModSpecular, kItemModDiffuse, kItemModPlasticity}) {
    ShowField(dialog, id, true);
    SetBar(dialog, PercentFieldOf(id));
  }
  UpdateModifyButtons();
}

int SetSurfaceColor(int item, int colour) {
  if (item != kItemModReflSwatch && item != kItemModTranspSwatch) return 0;
  if (!WorkRecord || !TextureModifyWindow) return 1;
  int32_t* stored = item == kItemModReflSwatch ? &WorkRecord->reflectColor : &WorkRecord->transpColor;
  *stored = FlipCodeLightness(colour);
  ShowColorSwatch(TextureModifyWindow, item, *stored, IsEnabled(TextureModifyWindow, item));
  UpdateModifyButtons();
  return 1;
}

static void ChooseSwatchColour(HWND dialog, int item) {
  int32_t stored = item == kItemModReflSwatch ? WorkRecord->reflectColor : WorkRecord->transpColor;
  ChooseCellColor(item, FlipCodeLightness(stored), dialog, nullptr);
}

static void ChooseBitmap(HWND dialog, int nameId) {
  char* field = BitmapFieldOf(nameId);
  if (CopyBitmap(dialog, field) >= 1) {
    ShowBitmapName(dialog, nameId, false);
    UpdateModifyButtons();
  }
}

static void SetMode(HWND dialog, int32_t* mode, int value) {
  if (*mode == value) return;
  *mode = value;
  ApplyEnablingRules(dialog);
  UpdateModifyButtons();
}

static int RenderRecord(HWND dialog, const char* name, int size) {
  const char* full = TextureFilePath(name);
  if (!full || !SurfacePreviewHooks.renderRecord) return 0;
  char path[MAX_PATH];
  lstrcpynA(path, full, sizeof path);
  return SurfacePreviewHooks.renderRecord(path, size, WorkRecord, dialog);
}

static void DrawPreview(HWND dialog) {
  PreviewValid = RenderRecord(dialog, kExampleFile, kPreviewSize);
  if (!PreviewValid) return;
  PaintPreview(dialog);
  if (DrawnRecord) memcpy(DrawnRecord, WorkRecord, sizeof(SurfaceRecord));
  UpdateModifyButtons();
}

static void ZoomPreview(HWND dialog) {
  if (!RenderRecord(dialog, kZoomFile, kZoomSize) || !SurfacePreviewHooks.show) return;
  const char* full = TextureFilePath(kZoomFile);
  if (full) SurfacePreviewHooks.show(full, SurfaceTitle);
}

static void OnOk(HWND dialog) {
  if (ActiveEdit.id) {
    ValidateActiveEdit(dialog, 1);
    return;
  }
  if (PreviewStale) return;
  EndDialog(dialog, MayChange() ? 1 : 0);
}

static void OnCancel(HWND dialog) {
  if (ActiveEdit.id) {
    ValidateActiveEdit(dialog, 0);
    return;
  }
  EndDialog(dialog, 0);
}

static void OnCommand(HWND dialog, WPARAM wParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (PercentFieldOf(id)) return OnPercentNotify(dialog, wParam);
  if (SizeFieldOf(id)) return OnSizeNotify(dialog, wParam);
  SurfaceRecord* r = WorkRecord;
  switch (id) {
    case IDOK: return OnOk(dialog);
    case IDCANCEL: return OnCancel(dialog);
    case kItemModDraw: return DrawPreview(dialog);
    case kItemModZoom: return ZoomPreview(dialog);
    case kItemModSpherical:
      r->surfaceFlags = (int32_t)((uint32_t)r->surfaceFlags & ~kFlatBit);
      UpdateModifyButtons();
      return;
    case kItemModFlat:
      r->surfaceFlags = (int32_t)((uint32_t)r->surfaceFlags | kFlatBit);
      UpdateModifyButtons();
      return;
    case kItemModMask:
      r->surfaceFlags = (int32_t)((uint32_t)r->surfaceFlags ^ kMaskBit);
      ApplyEnablingRules(dialog);
      UpdateModifyButtons();
      return;
    default: break;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kItemModMetal:
      r->metal = r->metal ? 0 : 1;
      ApplyEnablingRules(dialog);
      UpdateModifyButtons();
      return;
    case kItemModReflectMixed: return SetMode(dialog, &r->reflectMode, 0);
    case kItemModReflectModulated: return SetMode(dialog, &r->reflectMode, 1);
    case kItemModTranspMixed: return SetMode(dialog, &r->transpMode, 0);
    case kItemModTranspModulated: return SetMode(dialog, &r->transpMode, 1);
    case kItemModReflColourButton: return ChooseSwatchColour(dialog, kItemModReflSwatch);
    case kItemModTranspColourButton: return ChooseSwatchColour(dialog, kItemModTranspSwatch);
    case kItemModBumpButton: return ChooseBitmap(dialog, kItemModBumpName);
    case kItemModReflButton: return ChooseBitmap(dialog, kItemModReflName);
    case kItemModTranspButton: return ChooseBitmap(dialog, kItemModTranspName);
    default: return;
  }
}

static int ModifyDrawDib = 0;  // the dialog opened the previews' DrawDib handle

static void OnInitDialog(HWND dialog) {
  RECT preview;
  GetClientRect(GetDlgItem(dialog, kItemModPreview), &preview);
  if (preview.right > 0) ScaleDialog(dialog, 128.0 / preview.right, 1.0);
  if (ModifyOwner) {
    POINT corner = {0, 0};
    ClientToScreen(ModifyOwner, &corner);
    SetWindowPos(dialog, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  TextureModifyWindow = dialog;
  ModifyDrawDib = Cur.textureIndex >= 0;
  if (ModifyDrawDib) OpenPreviewDrawDib();
  AcquireTextureDlgFilter();
  RECT box;
  GetWindowRect(GetDlgItem(dialog, kItemModTriangle), &box);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  SetupTriangle(&Triangle, &box);
  for (int id : {kItemModTranspColourButton, kItemModTranspButton, kItemModBumpButton,
                 kItemModReflColourButton, kItemModReflButton})
    CenterDlgItem(dialog, id);
  ShowSurfaceFields(dialog, 0);
  Dragging = ScrollCount = PreviewStale = 0;
  DrawnRecord = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
  if (DrawnRecord) memcpy(DrawnRecord, WorkRecord, sizeof(SurfaceRecord));
  ApplyEnablingRules(dialog);
  UpdateModifyButtons();
  SetButtons(dialog);
}

static INT_PTR CALLBACK TextureModifyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kModifyHelpBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return TRUE;
    case WM_PAINT:
      if (GetUpdateRect(dialog, nullptr, FALSE)) {
        PAINTSTRUCT ps;
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        PostMessageA(dialog, kMsgPaintFields, 0, 0);
      }
      return TRUE;
    case kMsgPaintFields: PaintFields(dialog); return TRUE;
    case WM_COMMAND: OnCommand(dialog, wParam); return TRUE;
    case WM_VSCROLL: OnScroll(dialog, wParam, (HWND)lParam); return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: OnTriangleMouse(dialog, message, lParam); return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam >= (WPARAM)kItemModTranspButton && wParam <= (WPARAM)kItemModBumpButton)
        DrawBitmapButton(d, "OpenBtnBmp");
      return TRUE;
    }
    case WM_QUERYNEWPALETTE:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                        ModifyOwner ? SendMessageA(ModifyOwner, message, wParam, lParam) : 0);
      return TRUE;
    case WM_PALETTECHANGED:
      InvalidateRect(GetDlgItem(dialog, kItemModPreview), nullptr, TRUE);
      return FALSE;
    case WM_DESTROY:
      if (ModifyDrawDib) ClosePreviewDrawDib();
      ModifyDrawDib = 0;
      ReleaseTextureDlgFilter();
      TextureModifyWindow = nullptr;
      ActiveEdit.id = 0;
      Free(DrawnRecord);
      DrawnRecord = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

// ---- running the dialog ------------------------------------------------------------------------------

static SurfaceRecord* Accepted = nullptr;

SurfaceRecord* TakeModifiedRecord() {
  SurfaceRecord* r = Accepted;
  Accepted = nullptr;
  return r;
}

static bool FolderFile(const char* name, char* path, size_t size) {
  const char* full = TextureFilePath(name);
  if (!full || strlen(full) >= size) return false;
  lstrcpynA(path, full, (int)size);
  return true;
}

int OpenTextureModify(TextureGroupNode* node, const SurfaceRecord* record) {
  Free(Accepted);
  Accepted = nullptr;
  WorkRecord = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
  if (!WorkRecord) return 0;
  if (record) memcpy(WorkRecord, record, sizeof(SurfaceRecord));
  else memset(WorkRecord, 0, sizeof(SurfaceRecord));
  BrowserPane kept = Cur;
  Cur.textureIndex = -1;
  SurfaceTitle[0] = 0;
  if (node) {
    Cur.surfaceId = node->id;
    Cur.textureIndex = 0;
    lstrcpynA(SurfaceTitle, GetNodeDisplayName(node), sizeof SurfaceTitle);
  }
  PreviewValid = 0;
  ForgetBitmapSource();
  DeleteOrphanBitmaps(0);
  char example[MAX_PATH], own[MAX_PATH];
  bool haveExample = FolderFile(kExampleFile, example, sizeof example);
  if (node && haveExample && node->exampleFile[0]) {
    char name[kBitmapNameSize + 1];
    lstrcpynA(name, node->exampleFile, kBitmapNameSize);
    if (FolderFile(name, own, sizeof own) && FileExists(own))
      PreviewValid = CopyFileReplace(own, example) ? 1 : 0;
  }
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "TextureModify", ModifyOwner,
                                   TextureModifyProc, 0);
  if (result != 1) result = 0;
  if (result == 1 && PreviewValid && node && haveExample) {
    char name[kBitmapNameSize + 1];
    if (!node->exampleFile[0]) MakeTextureFileName(node->id, -1, node->exampleFile);
    lstrcpynA(name, node->exampleFile, kBitmapNameSize);
    if (FolderFile(name, own, sizeof own)) CopyFileReplace(example, own);
    if (ColourItems.refreshShadeCells) ColourItems.refreshShadeCells(0);
  }
  ForgetBitmapSource();
  DeleteOrphanBitmaps(result == 0);
  Cur.libIndex = kept.libIndex;
  Cur.textureIndex = kept.textureIndex;
  Cur.surfaceId = kept.surfaceId;
  if (result == 1) Accepted = WorkRecord;
  else Free(WorkRecord);
  WorkRecord = nullptr;
  return (int)result;
}

int OpenTextureModifyFor(HWND owner, TextureGroupNode* node, const SurfaceRecord* record) {
  ModifyOwner = owner;
  int result = OpenTextureModify(node, record);
  ModifyOwner = nullptr;
  return result;
}
