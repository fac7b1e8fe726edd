// The drawing variants of the Select Library Element dialog: the options of a DXF or DWG
// drawing's import or export (what to take, the joining of triangles, a drawing placed as a
// library element, the 2D projection of an export), the drawing's extent, its unit and scale.
// Owns the dialog's copies of the options, which the exchange code fills before a run and reads
// after it.
#include "objects/objects.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "core/core.h"
#include "core/shared_state.h"
#include "core/sys_check.h"

// Control ids of the option group.
const int kIdFileLabel = 46, kIdFileName = 31, kId2DMode = 59, kIdInvert = 60,
          kIdAsLibElem = 32, kIdWithFaces = 33, kIdWithLines = 34, kIdConnect = 35,
          kIdWithTerrain = 55, kIdUnitCombo = 36, kIdUnitLabel = 47, kIdScaleLabel = 56,
          kIdUserScale = 57, kIdUnitScale = 58, kIdMinFirst = 37, kIdMaxFirst = 40,
          kIdSizeFirst = 43;
const int kIdAxisTexts[] = {48, 49, 50}, kIdRowTexts[] = {51, 52, 53};
// The element list, group and library controls that the options take the place of.
const int kIdLibraryLabel = 28, kIdLibraryName = 10, kIdDelete = 16, kIdSave = 17,
          kIdSetLibrary = 18, kIdCancel = 2, kIdSetColors = 19;
const int kTextUserScale = 2349;
const int kUserScaleChars = 32;

// The unit list: the unit code of the unit table and the number of its list text.
struct DxfUnit {
  int code;
  int text;
};
static const DxfUnit DxfUnits[kDxfUnitCount] = {{4, 6572}, {1, 6573}, {3, 6574}, {5, 6583},
                                                 {7, 6580}, {6, 6581}, {8, 6579}, {9, 6582}};

// The dialog's copies: the switches of what to take and the user scale carry over between runs;
// the line switches and the unit start at 0.
static DxfObjParams Copies;

void ResetDxfObjParams() {
  memset(&Copies, 0, sizeof Copies);
  Copies.asLibraryElement = Copies.withFaces = Copies.connectTriangles = Copies.withTerrain = 1;
  Copies.userScale = 1.0;
  Copies.scale = 1.0;
}
static const bool CopiesReset = (ResetDxfObjParams(), true);

static int LimitUnit(int index) {
  return index < 0 || index > kDxfUserScaleUnit ? kDxfUserScaleUnit : index;
}

double DxfUnitFactor(int index) {
  index = LimitUnit(index);
  if (index == kDxfUserScaleUnit) return Copies.userScale;
  return HookUnitFactor(DxfUnits[index].code);
}

double DxfUnitScale(int index, int exportVariant) {
  index = LimitUnit(index);
  if (index == kDxfUserScaleUnit) return Copies.userScale;
  double factor = DxfUnitFactor(index);
  return exportVariant ? factor : 1.0 / factor;
}

void DxfUnitText(int index, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  index = LimitUnit(index);
  int number = index == kDxfUserScaleUnit ? kTextUserScale : DxfUnits[index].text;
  char* text = GetStringText(number);
  const char* fallback =
      index == kDxfUserScaleUnit ? "User scale" : HookUnitShortName(DxfUnits[index].code);
  lstrcpynA(buffer, text ? text : fallback, size);
  if (text) Free(text);
}

DrawingPartsList DrawingParts = {nullptr, 0, nullptr, 0};

// The file of the drawing read last, shown while the drawing is the current element.
static char DrawingFile[MAX_PATH];

void PutDxfObjParams(const DxfObjParams* params) {
  if (!params) return;
  Copies = *params;
  Copies.unit = (uint8_t)LimitUnit(params->unit);
  if (params->fileName) lstrcpynA(DrawingFile, params->fileName, sizeof DrawingFile);
}

const char* GetDrawingFileName() { return DrawingFile; }

// The export variant of the run that filled the copies last (the scale's direction).
static int CopiesForExport = 0;

void GetDxfObjParams(DxfObjParams* params) {
  if (!params) return;
  *params = Copies;
  params->unit = (uint8_t)LimitUnit(Copies.unit);
  params->scale = DxfUnitScale(params->unit, CopiesForExport);
}

void MakeNumberFormat(double largest, char* format, int size) {
  double v = fabs(largest);
  int n = v < 1 || !(v < 1e300) ? 0 : (int)(log2(v) * 0.30102999566398119523);
  int width = n < 5 ? 7 : n + 3, precision = n < 5 ? 4 - n : 0;
  snprintf(format, (size_t)size, "%%%d.%dlf", width, precision);
}

// ---- the controls -------------------------------------------------------------------------------


static void Check(HWND dialog, int id, bool on) {
  KX_CHECK(CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED));
}

void ShowDxfOptions(HWND dialog, int shown, int exportVariant) {
  bool on = shown != 0, ex = exportVariant != 0;
  for (int id : {kIdFileLabel, kIdFileName, kIdWithFaces, kIdWithLines, kIdUnitCombo,
                 kIdUnitLabel, kIdScaleLabel})
    ShowDialogItem(dialog, id, on);
  for (int id : kIdAxisTexts) ShowDialogItem(dialog, id, on);
  for (int id : kIdRowTexts) ShowDialogItem(dialog, id, on);
  for (int id = kIdMinFirst; id < kIdSizeFirst + 3; ++id) ShowDialogItem(dialog, id, on);
  ShowDialogItem(dialog, kIdAsLibElem, on && !ex);
  ShowDialogItem(dialog, kIdConnect, on && !ex);
  for (int id : {kIdWithTerrain, kId2DMode, kIdInvert}) ShowDialogItem(dialog, id, on && ex);
  bool user = Copies.unit == kDxfUserScaleUnit;
  ShowDialogItem(dialog, kIdUserScale, on && user);
  ShowDialogItem(dialog, kIdUnitScale, on && !user);
}

// The switches' checks and enabling: with 2D mode on (export) the faces and the terrain are
// off and the lines on, none of them to change; otherwise each shows its copy.
static void ShowSwitches(HWND dialog, int exportVariant) {
  bool flat = exportVariant && (Copies.lineFlags & kDxf2DMode);
  Check(dialog, kIdAsLibElem, Copies.asLibraryElement != 0);
  Check(dialog, kIdConnect, Copies.connectTriangles != 0);
  Check(dialog, kIdWithFaces, !flat && Copies.withFaces);
  Check(dialog, kIdWithLines, flat || Copies.lineFlags != 0);
  Check(dialog, kIdWithTerrain, !flat && Copies.withTerrain);
  Check(dialog, kId2DMode, flat);
  Check(dialog, kIdInvert, (Copies.lineFlags & kDxfInvertProjection) != 0);
  for (int id : {kIdWithFaces, kIdWithLines, kIdWithTerrain}) EnableDialogItem(dialog, id, !flat);
  EnableDialogItem(dialog, kIdInvert, flat);
}

// The user scale's text as the dialog wrote it last: read back unchanged, it keeps the value it
// shows rounded.
static char UserScaleShown[64];

static void SetNumber(HWND dialog, int id, const char* format, double value) {
  char text[64];
  snprintf(text, sizeof text, format, value);
  KX_CHECK(SetDlgItemTextA(dialog, id, text));
  if (id == kIdUserScale) lstrcpynA(UserScaleShown, text, sizeof UserScaleShown);
}

static void ShowUnitScale(HWND dialog, int exportVariant) {
  bool user = Copies.unit == kDxfUserScaleUnit;
  double scale = DxfUnitScale(Copies.unit, exportVariant);
  char format[16];
  MakeNumberFormat(scale, format, sizeof format);
  SetNumber(dialog, user ? kIdUserScale : kIdUnitScale, format, scale);
  ShowDialogItem(dialog, kIdUserScale, user);
  ShowDialogItem(dialog, kIdUnitScale, !user);
}

static void FillUnitCombo(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kIdUnitCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i <= kDxfUserScaleUnit; ++i) {
    char text[64];
    DxfUnitText(i, text, sizeof text);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
  }
  Copies.unit = (uint8_t)LimitUnit(Copies.unit);
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)Copies.unit, 0);
}

static void ShowExtent(HWND dialog) {
  const Vec3& lo = Copies.boxMin;
  const Vec3& hi = Copies.boxMax;
  Vec3 size = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  double largest = 0;
  for (double v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, size.x, size.y, size.z})
    largest = fmax(largest, fabs(v));
  char format[16];
  MakeNumberFormat(largest, format, sizeof format);
  const Vec3* rows[3] = {&lo, &hi, &size};
  const int first[3] = {kIdMinFirst, kIdMaxFirst, kIdSizeFirst};
  for (int r = 0; r < 3; ++r) {
    SetNumber(dialog, first[r], format, rows[r]->x);
    SetNumber(dialog, first[r] + 1, format, rows[r]->y);
    SetNumber(dialog, first[r] + 2, format, rows[r]->z);
  }
}

void InitDxfOptions(HWND dialog, int exportVariant) {
  CopiesForExport = exportVariant;
  KX_CHECK(SetDlgItemTextA(dialog, kIdFileName, Copies.fileName ? Copies.fileName : ""));
  for (int id : {kIdLibraryLabel, kIdLibraryName, kIdDelete, kIdSetLibrary, kIdSave})
    ShowDialogItem(dialog, id, false);
  ShowDialogItem(dialog, kIdCancel, true);
  if (exportVariant) EnableDialogItem(dialog, kIdSetColors, false);
  ShowDxfOptions(dialog, 1, exportVariant);
  ShowSwitches(dialog, exportVariant);
  ShowExtent(dialog);
  FillUnitCombo(dialog);
  ShowUnitScale(dialog, exportVariant);
  SendDlgItemMessageA(dialog, kIdUserScale, EM_LIMITTEXT, kUserScaleChars, 0);
}

// The user scale as typed: a text that is no number keeps the value; written back as the
// dialog shows it.
static void TakeUserScale(HWND dialog) {
  char text[kUserScaleChars + 1] = "";
  GetDlgItemTextA(dialog, kIdUserScale, text, sizeof text);
  if (strcmp(text, UserScaleShown) == 0) return;
  double value;
  if (sscanf(text, "%lf", &value) == 1 && value == value) Copies.userScale = value;
  SetNumber(dialog, kIdUserScale, "%10.4lf", Copies.userScale);
}

static void RepaintDrawing() {
  if (RepaintLibPreviewHook) RepaintLibPreviewHook();
}

int DxfOptionCommand(HWND dialog, int id, int code, int exportVariant) {
  bool clicked = code == BN_CLICKED;
  switch (id) {
    case kIdAsLibElem:
      if (clicked) Copies.asLibraryElement = !Copies.asLibraryElement;
      break;
    case kIdConnect:
      if (clicked) Copies.connectTriangles = !Copies.connectTriangles;
      break;
    case kIdWithFaces:
      if (clicked) Copies.withFaces = !Copies.withFaces;
      break;
    case kIdWithTerrain:
      if (clicked) Copies.withTerrain = !Copies.withTerrain;
      break;
    case kIdWithLines:
      // lines switched off take the 2D mode and the inversion with them
      if (clicked) Copies.lineFlags = Copies.lineFlags ? 0 : kDxfWithLines;
      break;
    case kId2DMode:
      if (clicked) Copies.lineFlags ^= kDxf2DMode;
      break;
    case kIdInvert:
      if (clicked) Copies.lineFlags ^= kDxfInvertProjection;
      break;
    case kIdUnitCombo:
      if (code == CBN_SELCHANGE) {
        int at = (int)SendDlgItemMessageA(dialog, kIdUnitCombo, CB_GETCURSEL, 0, 0);
        if (at >= 0) Copies.unit = (uint8_t)LimitUnit(at);
        ShowUnitScale(dialog, exportVariant);
      }
      return 1;
    case kIdUserScale:
      if (code == EN_KILLFOCUS) TakeUserScale(dialog);
      return 1;
    default:
      return 0;
  }
  if (clicked) {
    ShowSwitches(dialog, exportVariant);
    if (id != kIdAsLibElem && id != kIdConnect) RepaintDrawing();
  }
  return 1;
}

int AcceptDxfOptions(HWND dialog) {
  if (Copies.unit != kDxfUserScaleUnit) return 1;
  TakeUserScale(dialog);
  if (fabs(Copies.userScale) >= kDxfLeastUserScale) return 1;
  SetFocus(GetDlgItem(dialog, kIdUserScale));
  return 0;
}
