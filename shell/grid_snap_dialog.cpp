// The grid and snap set-up dialog: the grid steps, cells, origin symbol and six grid colours,
// and the snap steps with their switches, edited on copies, checked at OK and then applied;
// Load Default and Save Default read and write each half's options at once.
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/redraw_service.h"

GridSnapCopy GridSnapDialog;
// The grid is polar (R and B steps) rather than rectangular (X and Y); off at start and after
// the grid's Load Default.
uint8_t GridPolar = 0;

namespace {

const int kGridSnapBase = 2810;
const int kIdGridX = 2825, kIdGridY = 2826, kIdGridR = 2828, kIdGridB = 2829,
          kIdFitOrigin = 2832, kIdCellsX = 2833, kIdCellsY = 2834, kIdOrigoSize = 2855,
          kIdApplyToSnap = 2847, kIdGridLoad = 2865, kIdGridSave = 2866, kIdSnapCheck = 2880,
          kIdSnapField = 2885, kIdApplyToGrid = 2892, kIdSnapLoad = 2896, kIdSnapSave = 2897;
const double kLeastStep = 1e-5;

// The grid step fields by step index (the third step has none).
const int kGridFields[5] = {kIdGridX, kIdGridY, 0, kIdGridR, kIdGridB};

// The six colours: swatch, chooser button, palette entry, option.
struct GridColour {
  int swatch;
  int chooser;
  const int32_t* entry;
  ColorOption* option;
};
const GridColour kGridColours[6] = {
    {2839, 2843, &NetIndex, &NetColor},         {2859, 2860, &XNetIndex, &XNetColor},
    {2841, 2845, &GridIndex, &GridColor},       {2862, 2863, &XGridIndex, &XGridColor},
    {2842, 2846, &DarkNetIndex, &DarkNetColor}, {2840, 2844, &OrigoIndex, &OrigoColor}};
const int kBaseYColour = 1;

struct GridPicture {
  int id;
  const char* name;
};
const GridPicture kGridPictures[7] = {{2848, "BaseXGridBmp"}, {2858, "BaseYGridBmp"},
                                      {2849, "CurXGridBmp"},  {2861, "CurYGridBmp"},
                                      {2851, "GridXBaseBmp"}, {2850, "OriginBmp"},
                                      {2864, "OriginSizeBmp"}};

GridSnapCopy& C = GridSnapDialog;

bool Snapping() { return GetPanelItemState(kItemSnapping) != 0; }
void SetSnapping(bool on) {
  if (on)
    PressPanelItem(kItemSnapping);
  else
    ReleasePanelItem(kItemSnapping);
}

void ShowStep(HWND dialog, int id, const double* value, bool angle) {
  if (angle)
    ShowAngleField(dialog, id, value);
  else
    ShowLengthField(dialog, id, value);
}

void FillGridPart(HWND dialog) {
  ShowLengthField(dialog, kIdGridX, &C.grid[0]);
  ShowLengthField(dialog, kIdGridY, &C.grid[1]);
  ShowLengthField(dialog, kIdGridR, &C.grid[3]);
  ShowAngleField(dialog, kIdGridB, &C.grid[4]);
  ShowIntField(dialog, kIdCellsX, &C.cellsX);
  ShowIntField(dialog, kIdCellsY, &C.cellsY);
  ShowIntField(dialog, kIdOrigoSize, &C.origoSize);
  KX_CHECK(CheckDlgButton(dialog, kIdFitOrigin, C.fitToOrigo ? BST_CHECKED : BST_UNCHECKED));
  EnableWindow(GetDlgItem(dialog, kIdSnapField + 0), !C.polar);
  EnableWindow(GetDlgItem(dialog, kIdSnapField + 1), !C.polar);
  EnableWindow(GetDlgItem(dialog, kIdSnapField + 3), C.polar);
  EnableWindow(GetDlgItem(dialog, kIdSnapField + 4), C.polar);
}

void ShowSnapSwitch(HWND dialog, int i) {
  KX_CHECK(CheckDlgButton(dialog, kIdSnapCheck + i, C.snapOn[i] ? BST_CHECKED : BST_UNCHECKED));
  EnableWindow(GetDlgItem(dialog, kIdSnapField + i), C.snapOn[i] ? TRUE : FALSE);
}

void FillSnapPart(HWND dialog) {
  for (int i = 0; i < 5; ++i) {
    ShowSnapSwitch(dialog, i);
    ShowStep(dialog, kIdSnapField + i, &C.snap[i], i == 4);
  }
}

// The field's text read back into its copy and shown formatted again.
void ReadDialogField(HWND dialog, int id) {
  if (id == kIdGridX) ReadLengthField(dialog, id, &C.grid[0]);
  else if (id == kIdGridY) ReadLengthField(dialog, id, &C.grid[1]);
  else if (id == kIdGridR) ReadLengthField(dialog, id, &C.grid[3]);
  else if (id == kIdGridB) ReadAngleField(dialog, id, &C.grid[4]);
  else if (id == kIdCellsX) ReadCountField(dialog, id, &C.cellsX);
  else if (id == kIdCellsY) ReadCountField(dialog, id, &C.cellsY);
  else if (id == kIdOrigoSize) ReadCountField(dialog, id, &C.origoSize);
  else if (id >= kIdSnapField && id < kIdSnapField + 4)
    ReadLengthField(dialog, id, &C.snap[id - kIdSnapField]);
  else if (id == kIdSnapField + 4) ReadAngleField(dialog, id, &C.snap[4]);
}

bool IsEditField(int id) {
  return id == kIdGridX || id == kIdGridY || id == kIdGridR || id == kIdGridB ||
         id == kIdCellsX || id == kIdCellsY || id == kIdOrigoSize ||
         (id >= kIdSnapField && id < kIdSnapField + 5);
}

void SelectField(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

void SnapSwitchClicked(HWND dialog, int i) {
  C.snapOn[i] = !C.snapOn[i];
  ShowSnapSwitch(dialog, i);
  // rectangular (X, Y, Z) or polar (R, B), never both
  int first = i < 3 ? 3 : 0, last = i < 3 ? 5 : 3;
  for (int k = first; k < last; ++k) {
    C.snapOn[k] = 0;
    ShowSnapSwitch(dialog, k);
  }
}

void ChooseSwatchColour(HWND dialog, const GridColour& c) {
  uint32_t old = SwatchColour(dialog, c.swatch);
  uint32_t chosen = ChooseColour(dialog, old, nullptr);
  if (chosen != old) SetSwatchColour(dialog, c.swatch, chosen);
}

void GridLoadDefault(HWND dialog) {
  C.polar = 0;
  C.grid[0] = RasterSizeX.Get();
  C.grid[1] = RasterSizeY.Get();
  C.grid[3] = RasterSizeR.Get();
  C.grid[4] = RasterSizeB.Get();
  C.cellsX = xRasterN.Get();
  C.cellsY = yRasterN.Get();
  C.origoSize = OrigoSize.Get();
  C.fitToOrigo = GridToOrigo.Get() ? 1 : 0;
  FillGridPart(dialog);
  for (const GridColour& c : kGridColours) SetSwatchColour(dialog, c.swatch, c.option->color.GetRGB());
}

void GridSaveDefault(HWND dialog) {
  RasterSizeX.Set(C.grid[0]);
  RasterSizeY.Set(C.grid[1]);
  RasterSizeR.Set(C.grid[3]);
  RasterSizeB.Set(C.grid[4]);
  xRasterN.Set(C.cellsX);
  yRasterN.Set(C.cellsY);
  OrigoSize.Set(C.origoSize);
  GridToOrigo.Set(C.fitToOrigo != 0);
  Option* written[] = {&RasterSizeX, &RasterSizeY, &RasterSizeR, &RasterSizeB,
                       &xRasterN,    &yRasterN,    &OrigoSize,   &GridToOrigo};
  for (Option* o : written) o->Write();
  for (const GridColour& c : kGridColours) {
    c.option->color.Set(SwatchColour(dialog, c.swatch));
    c.option->Write();
  }
}

void SnapLoadDefault(HWND dialog) {
  LengthOption* keys[5] = {&SnapGridX, &SnapGridY, &SnapGridZ, &SnapGridR, &SnapGridB};
  for (int i = 0; i < 5; ++i) {
    C.snap[i] = keys[i]->Get();
    C.snapOn[i] = i < 3 ? 1 : 0;
  }
  FillSnapPart(dialog);
}

void SnapSaveDefault() {
  LengthOption* keys[5] = {&SnapGridX, &SnapGridY, &SnapGridZ, &SnapGridR, &SnapGridB};
  for (int i = 0; i < 5; ++i) {
    keys[i]->Set(C.snap[i]);
    keys[i]->Write();
  }
}

void ApplyToSnap(HWND dialog) {
  C.snap[0] = C.grid[0];
  C.snap[1] = C.grid[1];
  ShowLengthField(dialog, kIdSnapField + 0, &C.snap[0]);
  ShowLengthField(dialog, kIdSnapField + 1, &C.snap[1]);
  if (fabs(C.grid[0] - C.grid[1]) < 0.001) {
    C.snap[2] = C.grid[0];
    ShowLengthField(dialog, kIdSnapField + 2, &C.snap[2]);
    C.snapOn[2] = 1;
    ShowSnapSwitch(dialog, 2);
  }
}

void ApplyToGrid(HWND dialog) {
  C.grid[0] = C.snap[0];
  C.grid[1] = C.snap[1];
  ShowLengthField(dialog, kIdGridX, &C.grid[0]);
  ShowLengthField(dialog, kIdGridY, &C.grid[1]);
}

// Every step at least kLeastStep, else a beep and the step's field selected.
bool StepsValid(HWND dialog) {
  for (int i = 0; i < 5; ++i)
    if (kGridFields[i] && C.grid[i] < kLeastStep) {
      ReportBeep(MB_OK);
      SelectField(dialog, kGridFields[i]);
      return false;
    }
  for (int i = 0; i < 5; ++i)
    if (C.snap[i] < kLeastStep) {
      ReportBeep(MB_OK);
      SelectField(dialog, kIdSnapField + i);
      return false;
    }
  return true;
}

void GridSnapOk(HWND dialog) {
  if (C.focusId >= 0) {
    int id = C.focusId;
    ReadDialogField(dialog, id);
    C.focusId = -1;
    SelectField(dialog, id);
    return;
  }
  if (!StepsValid(dialog)) return;
  if (C.cellsX < 2) C.cellsX = 2;
  if (C.cellsY < 2) C.cellsY = 2;
  if (C.origoSize < 2) C.origoSize = 2;
  int changed = ApplyGridSettings(dialog);
  changed |= ApplySnapSettings();
  if (changed) RedrawCommand();
  KX_CHECK(EndDialog(dialog, 1));
}

void SizePictures(HWND dialog) {
  for (const GridColour& c : kGridColours) FitOpenButton(dialog, c.chooser);
  for (const GridPicture& p : kGridPictures) {
    HBITMAP bitmap = LoadButtonBitmap(GetModuleHandleA(nullptr), p.name);
    BITMAP info;
    if (bitmap && KX_CHECK(GetObjectA(bitmap, sizeof info, &info)))
      FitControl(dialog, p.id, info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
    if (bitmap) KX_CHECK(DeleteObject(bitmap));
  }
}

void OpenGridSnap(HWND dialog) {
  SizePictures(dialog);
  for (const GridColour& c : kGridColours) SetSwatchColour(dialog, c.swatch, PaletteEntryRGB(*c.entry));
  FillGridPart(dialog);
  FillSnapPart(dialog);
}

void DrawGridSnapItem(HWND dialog, const DRAWITEMSTRUCT* d) {
  int id = (int)d->CtlID;
  for (const GridColour& c : kGridColours) {
    if (id == c.swatch) {
      DrawSwatchButton(d->hDC, &d->rcItem, SwatchColour(dialog, id), 0);
      return;
    }
    if (id == c.chooser) {
      DrawTransparentButton(d->hDC, &d->rcItem, "OpenBtnBmp", ButtonDrawState(d, 0),
                            ItemHasFocus(d) ? kDrawFocus : 0);
      return;
    }
  }
  for (const GridPicture& p : kGridPictures)
    if (id == p.id) DrawPictureItem(d, p.name);
}

void GridSnapCommand(HWND dialog, int id, int code) {
  if (IsEditField(id)) {
    if (code == EN_SETFOCUS) C.focusId = id;
    if (code == EN_KILLFOCUS) {
      ReadDialogField(dialog, id);
      C.focusId = -1;
    }
    return;
  }
  if (id >= kIdSnapCheck && id < kIdSnapCheck + 5) {
    if (code == BN_CLICKED) SnapSwitchClicked(dialog, id - kIdSnapCheck);
    return;
  }
  for (const GridColour& c : kGridColours)
    if (id == c.chooser) {
      ChooseSwatchColour(dialog, c);
      return;
    }
  switch (id) {
    case kIdFitOrigin:
      C.fitToOrigo = !C.fitToOrigo;
      KX_CHECK(CheckDlgButton(dialog, kIdFitOrigin, C.fitToOrigo ? BST_CHECKED : BST_UNCHECKED));
      break;
    case kIdApplyToSnap: ApplyToSnap(dialog); break;
    case kIdApplyToGrid: ApplyToGrid(dialog); break;
    case kIdGridLoad: GridLoadDefault(dialog); break;
    case kIdGridSave: GridSaveDefault(dialog); break;
    case kIdSnapLoad: SnapLoadDefault(dialog); break;
    case kIdSnapSave: SnapSaveDefault(); break;
    case IDOK: GridSnapOk(dialog); break;
    case IDCANCEL: KX_CHECK(EndDialog(dialog, 0)); break;
  }
}

INT_PTR CALLBACK GridSnapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kGridSnapBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      OpenGridSnap(dialog);
      return TRUE;
    case WM_DRAWITEM:
      DrawGridSnapItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      GridSnapCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

void CopyGridSnapSettings() {
  GridSnapStateRecord& s = GridSnapState;
  memcpy(C.grid, s.raster, sizeof C.grid);
  C.cellsX = s.cellsX;
  C.cellsY = s.cellsY;
  C.origoSize = s.origoSize;
  C.fitToOrigo = s.gridToOrigo;
  C.polar = GridPolar;
  C.snapFollowsGrid = s.snapToGrid;
  C.gridFollowsSnap = s.gridToSnap;
  bool snapping = Snapping();
  for (int i = 0; i < 5; ++i) {
    C.snap[i] = s.snapSteps[i];
    C.snapOn[i] = snapping && s.snapOn[i] ? 1 : 0;
  }
  C.focusId = -1;
}

}  // namespace

int ApplyGridSettings(HWND dialog) {
  GridSnapStateRecord& s = GridSnapState;
  int changed = 0, stepChanged = 0;
  const int kSteps[4] = {0, 1, 3, 4};
  for (int i : kSteps)
    if (s.raster[i] != C.grid[i]) {
      s.raster[i] = C.grid[i];
      stepChanged = 1;
    }
  if (stepChanged) s.gridStep = s.raster[0];
  changed |= stepChanged;
  if (stepChanged || s.snapToGrid != C.snapFollowsGrid) {
    s.snapToGrid = C.snapFollowsGrid;
    if (s.snapToGrid) {
      if (C.polar) {
        s.snapOn[0] = s.snapOn[1] = 0;
        s.snapSteps[3] = s.raster[3];
        s.snapSteps[4] = s.raster[4];
        s.snapOn[3] = s.snapOn[4] = 1;
      } else {
        s.snapSteps[0] = s.raster[0];
        s.snapSteps[1] = s.raster[1];
        s.snapOn[0] = s.snapOn[1] = 1;
        s.snapOn[3] = s.snapOn[4] = 0;
      }
      SetSnapping(true);
    }
    changed = 1;
  }
  if (s.gridToOrigo != C.fitToOrigo || GridPolar != C.polar || s.cellsX != C.cellsX ||
      s.cellsY != C.cellsY || s.origoSize != C.origoSize)
    changed = 1;
  s.gridToOrigo = C.fitToOrigo;
  GridPolar = C.polar;
  s.cellsX = C.cellsX;
  s.cellsY = C.cellsY;
  s.origoSize = C.origoSize;
  for (int k = 0; k < 6; ++k) {
    const GridColour& c = kGridColours[k];
    uint32_t rgb = dialog ? SwatchColour(dialog, c.swatch) : PaletteEntryRGB(*c.entry);
    if (rgb != PaletteEntryRGB(*c.entry)) {
      SetPaletteEntryRGB(*c.entry, rgb, nullptr);
      changed = 1;
    }
    if (k == kBaseYColour && changed) SetBgDrawMode();
  }
  return changed;
}

int ApplySnapSettings() {
  GridSnapStateRecord& s = GridSnapState;
  int changed = 0;
  for (int i = 0; i < 5; ++i) {
    if (C.snapOn[i] && !s.snapOn[i]) SetSnapping(true);
    s.snapOn[i] = (uint8_t)(C.snapOn[i] ? 1 : 0);
    if (s.snapOn[i] && C.gridFollowsSnap && i < 2) {
      s.raster[i] = C.snap[i];
      changed = 1;
    }
    s.snapSteps[i] = C.snap[i];
  }
  bool any = false;
  for (int i = 0; i < 5; ++i) any = any || s.snapOn[i];
  if (!any && Snapping()) SetSnapping(false);
  if (any && !Snapping()) SetSnapping(true);
  s.gridToSnap = C.gridFollowsSnap;
  return changed;
}

void GridSnapSetup() {
  CopyGridSnapSettings();
  KX_CHECK_NOT(DialogBoxParamA(GetModuleHandleA(nullptr), "GridSnapSetup",
                               ViewWindow ? ViewWindow : MainFrameWindow, GridSnapDlgProc, 0),
               (INT_PTR)-1);
}

// The templates of these two are not among the resources: the call fails and nothing opens.
void GridSetup() {
  KX_CHECK_NOT(DialogBoxParamA(GetModuleHandleA(nullptr), "GridSetup",
                               ViewWindow ? ViewWindow : MainFrameWindow, GridSnapDlgProc, 0),
               (INT_PTR)-1);
}

void SnapSetup() {
  KX_CHECK_NOT(DialogBoxParamA(GetModuleHandleA(nullptr), "SnapSetup",
                               ViewWindow ? ViewWindow : MainFrameWindow, GridSnapDlgProc, 0),
               (INT_PTR)-1);
}
