// The Layer dialog: sixteen rows of layers from a scrollable first row, each with its shown
// state, its name and one cell per kind column; the column headers switch a kind on every
// layer. Row and header changes show in the view at once, cell changes after OK or Cancel;
// names typed become the layers' names at once and their list entries at OK; Cancel brings
// back the table as it was when the dialog opened.
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/sys_check.h"
#include "display/disp_device.h"
#include "interaction/rubber_trace_service.h"
#include "model/model.h"
#include "panels/panels.h"

namespace {

const int kLayerTextBase = 3070;
const int kIdHeader = 3087, kIdRowCheck = 3094, kIdRowName = 3110, kIdScroll = 3126,
          kIdLegend = 3127, kIdCell = 3132;
const int kRows = 16, kLastFirstRow = kLayerCount - kRows;  // 240

struct LayerSnapshot {
  LayerRecord layers[kLayerCount];
  int32_t switches[kLayerKindCount];
  int32_t usedCount;
};
LayerSnapshot Snapshot;

struct PendingRename {
  int layer;
  char name[256];
};
std::vector<PendingRename> Pending;

void FillRows(HWND dialog) {
  for (int r = 0; r < kRows; ++r) {
    const LayerRecord& layer = LayerTable[LayerFirstRow + r];
    char number[16];
    snprintf(number, sizeof number, "%d", LayerFirstRow + r + 1);
    KX_CHECK(SetDlgItemTextA(dialog, kIdRowCheck + r, number));
    KX_CHECK(CheckDlgButton(dialog, kIdRowCheck + r, layer.state));
    KX_CHECK(SetDlgItemTextA(dialog, kIdRowName + r, layer.name));
    for (int c = 0; c < kLayerKindCount; ++c)
      KX_CHECK(InvalidateRect(GetDlgItem(dialog, kIdCell + 16 * c + r), nullptr, FALSE));
  }
  for (int c = 0; c < kLayerKindCount; ++c)
    KX_CHECK(InvalidateRect(GetDlgItem(dialog, kIdHeader + c), nullptr, FALSE));
}

// Hiding by layer for the whole model and the whole view drawn again.
void ShowLayerChange() {
  ApplyLayerHiding(nullptr);
  GetViewRect(&ClearRect);
  DrawModel();
}

// Draws a picture resource over the item at its size; with overlay, only the pixels that
// differ from the picture's top left pixel.
void DrawPicture(const DRAWITEMSTRUCT* d, const char* name, bool overlay) {
  HBITMAP bitmap = (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0,
                                       LR_CREATEDIBSECTION);
  if (!bitmap) return;
  BITMAP info;
  KX_CHECK(GetObjectA(bitmap, sizeof info, &info));
  HDC memory = KX_CHECK(CreateCompatibleDC(d->hDC));
  if (memory) {
    HGDIOBJ old = KX_CHECK(SelectObject(memory, bitmap));
    int w = d->rcItem.right - d->rcItem.left, h = d->rcItem.bottom - d->rcItem.top;
    if (overlay) {
      COLORREF key = GetPixel(memory, 0, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          COLORREF c = GetPixel(memory, x * info.bmWidth / w, y * info.bmHeight / h);
          if (c != key) SetPixel(d->hDC, d->rcItem.left + x, d->rcItem.top + y, c);
        }
    } else {
      SetStretchBltMode(d->hDC, COLORONCOLOR);
      KX_CHECK(StretchBlt(d->hDC, d->rcItem.left, d->rcItem.top, w, h, memory, 0, 0,
                          info.bmWidth, info.bmHeight, SRCCOPY));
    }
    KX_CHECK(SelectObject(memory, old));
    KX_CHECK(DeleteDC(memory));
  }
  KX_CHECK(DeleteObject(bitmap));
}

void DrawLayerItem(const DRAWITEMSTRUCT* d) {
  if (!(d->itemAction & ODA_DRAWENTIRE)) return;
  int id = (int)d->CtlID;
  char name[32];
  if (id >= kIdCell && id < kIdCell + 16 * kLayerKindCount) {
    int c = (id - kIdCell) / 16, r = (id - kIdCell) % 16;
    int layer = LayerFirstRow + r;
    static const char* const kLooks[3] = {"hid", "vis", "in"};
    int flag = LayerTable[layer].kinds[c];
    const char* look = kLooks[flag > 2 ? 2 : flag];
    snprintf(name, sizeof name, "%s%s", look,
             IsLayerKindUsed(layer, kLayerKinds[c]) ? "used" : "empty");
    DrawPicture(d, name, false);
    if (LayerColumnLayer[c] == layer) DrawPicture(d, "ldefault", true);
  } else if (id >= kIdHeader && id < kIdHeader + kLayerKindCount) {
    static const char* const kHeaders[kLayerKindCount] = {"lslab",   "lwall",   "lroof", "lobj",
                                                          "lcnstr", "lcvrtx", "lparc"};
    snprintf(name, sizeof name, "%s%d", kHeaders[id - kIdHeader],
             LayerColumnSwitch[id - kIdHeader] ? 1 : 0);
    DrawPicture(d, name, false);
  } else if (id >= kIdLegend && id < kIdLegend + 5) {
    static const char* const kLegend[5] = {"lempty", "lused", "lhidden", "lvisibl", "ldefault"};
    DrawPicture(d, kLegend[id - kIdLegend], false);
  }
}

void RowClicked(HWND dialog, int row) {
  LayerRecord& layer = LayerTable[LayerFirstRow + row];
  layer.state = layer.state == 0 ? 1 : 0;
  memset(layer.kinds, layer.state, sizeof layer.kinds);
  FillRows(dialog);
  ShowLayerChange();
}

void HeaderClicked(HWND dialog, int column) {
  LayerColumnSwitch[column] = LayerColumnSwitch[column] ? 0 : 1;
  for (LayerRecord& layer : LayerTable) layer.kinds[column] = (uint8_t)LayerColumnSwitch[column];
  FillRows(dialog);
  ShowLayerChange();
}

void CellClicked(HWND dialog, int id) {
  int c = (id - kIdCell) / 16, r = (id - kIdCell) % 16;
  uint8_t& flag = LayerTable[LayerFirstRow + r].kinds[c];
  flag = flag == 0 ? 1 : 0;
  FillRows(dialog);
}

void NameLeft(HWND dialog, int row) {
  PendingRename rename;
  rename.layer = LayerFirstRow + row;
  if (!GetDlgItemTextA(dialog, kIdRowName + row, rename.name, sizeof rename.name)) return;
  if (!rename.name[0]) return;
  if (strcmp(rename.name, LayerTable[rename.layer].name) == 0) return;  // nothing typed
  Pending.push_back(rename);
  lstrcpynA(LayerTable[rename.layer].name, rename.name, sizeof LayerTable[rename.layer].name);
  FillRows(dialog);
}

// A rename at OK: the layer enters the used range, takes a list position when it had no name
// (the name was set while the dialog was open, so the snapshot tells), and becomes current.
void ApplyRename(const PendingRename& rename) {
  int n = rename.layer;
  if (LayerUsedCount <= n) LayerUsedCount = n + 1;
  LayerRecord& layer = LayerTable[n];
  if (!Snapshot.layers[n].name[0] && layer.listPos == Snapshot.layers[n].listPos) {
    int below = -1;
    for (int m = n - 1; m >= 0 && below < 0; --m)
      if (LayerTable[m].name[0]) below = m;
    layer.listPos = below < 0 ? 0 : LayerTable[below].listPos + 1;
    for (int m = n + 1; m < LayerUsedCount && m < kLayerCount; ++m)
      if (LayerTable[m].name[0]) ++LayerTable[m].listPos;
  }
  lstrcpynA(layer.name, rename.name, sizeof layer.name);
  CurLayer = (uint8_t)n;
  LayerColumnLayer[LayerActiveColumn] = n;
  RedrawItem(kItemLayerField);
  RedrawItem(kItemLayerCombo);
}

void Scrolled(HWND dialog, int code, int thumb) {
  int first = LayerFirstRow;
  switch (code) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= kRows; break;
    case SB_PAGEDOWN: first += kRows; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: first = thumb; break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = kLastFirstRow; break;
    default: return;
  }
  if (first < 0) first = 0;
  if (first > kLastFirstRow) first = kLastFirstRow;
  LayerFirstRow = first;
  SetScrollPos(GetDlgItem(dialog, kIdScroll), SB_CTL, first, TRUE);
  FillRows(dialog);
}

void OpenLayerDialog(HWND dialog) {
  memcpy(Snapshot.layers, LayerTable, sizeof Snapshot.layers);
  memcpy(Snapshot.switches, LayerColumnSwitch, sizeof Snapshot.switches);
  Snapshot.usedCount = LayerUsedCount;
  Pending.clear();
  if (LayerFirstRow < 0 || LayerFirstRow > kLastFirstRow) LayerFirstRow = 0;
  HWND scroll = GetDlgItem(dialog, kIdScroll);
  SetScrollRange(scroll, SB_CTL, 0, kLastFirstRow, FALSE);
  SetScrollPos(scroll, SB_CTL, LayerFirstRow, TRUE);
  for (int r = 0; r < kRows; ++r)
    SendDlgItemMessageA(dialog, kIdRowName + r, EM_LIMITTEXT, 255, 0);
  FillRows(dialog);
}

void CloseLayerDialog(HWND dialog, int ok) {
  if (ok) {
    for (size_t i = Pending.size(); i-- > 0;) ApplyRename(Pending[i]);
  } else {
    memcpy(LayerTable, Snapshot.layers, sizeof LayerTable);
    memcpy(LayerColumnSwitch, Snapshot.switches, sizeof LayerColumnSwitch);
    LayerUsedCount = Snapshot.usedCount;
  }
  Pending.clear();
  KX_CHECK(EndDialog(dialog, ok));
  ShowLayerChange();
}

void LayerCommand(HWND dialog, int id, int code) {
  if (id == IDOK || id == IDCANCEL) {
    // a name whose field still has the focus counts as typed
    HWND focus = GetFocus();
    int focusId = focus ? GetDlgCtrlID(focus) : 0;
    if (id == IDOK && focusId >= kIdRowName && focusId < kIdRowName + kRows)
      NameLeft(dialog, focusId - kIdRowName);
    CloseLayerDialog(dialog, id == IDOK ? 1 : 0);
  } else if (id >= kIdRowCheck && id < kIdRowCheck + kRows && code == BN_CLICKED) {
    RowClicked(dialog, id - kIdRowCheck);
  } else if (id >= kIdHeader && id < kIdHeader + kLayerKindCount && code == BN_CLICKED) {
    HeaderClicked(dialog, id - kIdHeader);
  } else if (id >= kIdCell && id < kIdCell + 16 * kLayerKindCount && code == BN_CLICKED) {
    CellClicked(dialog, id);
  } else if (id >= kIdRowName && id < kIdRowName + kRows && code == EN_KILLFOCUS) {
    NameLeft(dialog, id - kIdRowName);
  }
}

INT_PTR CALLBACK LayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kLayerTextBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      OpenLayerDialog(dialog);
      return TRUE;
    case WM_DRAWITEM:
      DrawLayerItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      LayerCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_VSCROLL:
      Scrolled(dialog, LOWORD(wParam), (short)HIWORD(wParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      RubberTrace("\n lbutton wparam %lx lparam %d", (unsigned long)wParam, (int)lParam);
      return TRUE;
    case WM_RBUTTONDOWN:
      RubberTrace("\n rbutton wparam %lx lparam %d", (unsigned long)wParam, (int)lParam);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int LayerSetup() {
  INT_PTR result = KX_CHECK_NOT(
      DialogBoxParamA(GetModuleHandleA(nullptr), "Layer", MainFrameWindow, LayerDlgProc, 0),
      (INT_PTR)-1);
  return result == 1 ? 1 : 0;
}
