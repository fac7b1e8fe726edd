// The colour cells inside dialogs (the object-library dialogs show them): owner-drawn buttons
// with the ids of the colour bar's cells, a selected shade, a selected wire and a page of shade
// cells that each dialog keeps for itself. Clicks choose a cell or page the shade cells, a
// right click on a paging button pages by a whole page, and the cells are painted with the
// colour bar's painters.
#include "panels/colour_bar.h"

#include "colour/colour.h"
#include "core/sys_check.h"
#include "objects/objects.h"

static bool ShadeUsed(int shade) {
  return ShadeTable && shade >= 0 && shade < ShadeEntries &&
         (ShadeTable[shade].flags & kColorUsed);
}
static bool WireUsed(int wire) {
  return WireTable && wire >= 0 && wire < WireCount && (WireTable[wire].flags & kColorUsed);
}

// The shade cells the dialog has: 4698 and the ids after it, as far as they exist.
static int CellCount(HWND dialog) {
  int n = 0;
  while (n < kShadeCellCount && GetDlgItem(dialog, kItemShadeCells + n)) ++n;
  return n;
}

void RedrawDlgItem(HWND dialog, int32_t id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  KX_CHECK(InvalidateRect(control, nullptr, FALSE));
  KX_CHECK(UpdateWindow(control));
}

static void Enable(HWND dialog, int32_t id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  if (control && (IsWindowEnabled(control) != FALSE) != on) EnableWindow(control, on ? TRUE : FALSE);
}

void InitDialogColourCells(DialogColourCells* cells, int shade, int wire, int perRow) {
  cells->shade = ShadeUsed(shade) ? shade : -1;
  cells->wire = WireUsed(wire) ? wire : -1;
  cells->perRow = perRow > 0 ? perRow : 1;
  cells->first = cells->shade >= 0 ? cells->perRow * (cells->shade / cells->perRow) : 0;
}

void DialogShadeCells(HWND dialog, DialogColourCells* cells) {
  int count = CellCount(dialog);
  bool before = false, after = false;
  for (int s = 0; s < cells->first && !before; ++s) before = ShadeUsed(s);
  for (int s = cells->first + count; s < DefinedShades && !after; ++s) after = ShadeUsed(s);
  Enable(dialog, kItemRowBack, before);
  Enable(dialog, kItemRowForward, after);
  for (int k = 0; k < count; ++k) {
    Enable(dialog, kItemShadeCells + k, ShadeUsed(cells->first + k));
    RedrawDlgItem(dialog, kItemShadeCells + k);
  }
  RedrawDlgItem(dialog, kItemShadeNow);
}

// The first shade of the last page: the page that ends with the defined shades, in whole rows.
static int LastPageStart(const DialogColourCells* cells, int count) {
  int rows = count / cells->perRow;
  int rowsDefined = (DefinedShades + cells->perRow - 1) / cells->perRow;
  int start = (rowsDefined - (rows > 0 ? rows : 1)) * cells->perRow;
  return start > 0 ? start : 0;
}

static void Page(HWND dialog, DialogColourCells* cells, bool forward, bool whole) {
  int count = CellCount(dialog);
  int step = whole ? count - count % cells->perRow : cells->perRow;
  if (step < cells->perRow) step = cells->perRow;
  int first = cells->first;
  if (!forward) {
    first = first - step < 0 ? 0 : first - step;
  } else if (!whole) {
    if (first + cells->perRow < DefinedShades) first += step;
  } else {
    first += step;
    int last = LastPageStart(cells, count);
    if (first > last) first = last;
    if (first < cells->first) first = cells->first;
  }
  if (first == cells->first) return;
  cells->first = first;
  DialogShadeCells(dialog, cells);
}

static void ChooseShadeCell(HWND dialog, DialogColourCells* cells, int k) {
  int old = cells->shade - cells->first;
  int shade = cells->first + k;
  cells->shade = ShadeUsed(shade) ? shade : -1;
  if (old >= 0 && old < CellCount(dialog)) RedrawDlgItem(dialog, kItemShadeCells + old);
  RedrawDlgItem(dialog, kItemShadeCells + k);
  RedrawDlgItem(dialog, kItemShadeNow);
}

static void ChooseWireCell(HWND dialog, DialogColourCells* cells, int k) {
  int old = cells->wire;
  cells->wire = WireUsed(k) ? k : -1;
  if (old >= 0 && old < kWireCellCount) RedrawDlgItem(dialog, kItemWireCells + old);
  RedrawDlgItem(dialog, kItemWireCells + k);
  RedrawDlgItem(dialog, kItemWireNow);
}

static bool IsShadeCell(HWND dialog, int32_t id) {
  return id >= kItemShadeCells && id < kItemShadeCells + CellCount(dialog);
}
static bool IsWireCell(int32_t id) {
  return id >= kItemWireCells && id < kItemWireCells + kWireCellCount;
}

// A cell is drawn pressed while it is pushed and while it holds the dialog's choice.
static void PaintCell(HWND dialog, DialogColourCells* cells, const DRAWITEMSTRUCT* d) {
  int32_t id = (int32_t)d->CtlID;
  int k = id - kItemShadeCells, w = id - kItemWireCells;
  bool chosen = (IsShadeCell(dialog, id) && cells->shade >= 0 && cells->first + k == cells->shade) ||
                (IsWireCell(id) && w == cells->wire);
  RECT r = d->rcItem;
  DrawCellBevel(d->hDC, &r, (d->itemState & ODS_SELECTED) || chosen ? 1 : 0);
  if (id == kItemShadeNow)
    DrawShadeCell(d->hDC, &r, cells->shade, 0);
  else if (id == kItemWireNow)
    DrawWireCell(d->hDC, &r, cells->wire);
  else if (IsShadeCell(dialog, id))
    DrawShadeCell(d->hDC, &r, cells->first + k, 0);
  else
    DrawWireCell(d->hDC, &r, w);
}

static bool IsCellId(HWND dialog, int32_t id) {
  return id == kItemShadeNow || id == kItemWireNow || IsShadeCell(dialog, id) || IsWireCell(id);
}

int DialogColorCells(HWND dialog, DialogColourCells* cells, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      int32_t id = LOWORD(wParam);
      if (IsShadeCell(dialog, id)) ChooseShadeCell(dialog, cells, id - kItemShadeCells);
      else if (IsWireCell(id) && GetDlgItem(dialog, id)) ChooseWireCell(dialog, cells, id - kItemWireCells);
      else if (id == kItemRowBack) Page(dialog, cells, false, false);
      else if (id == kItemRowForward) Page(dialog, cells, true, false);
      else return 0;
      return 1;
    }
    case WM_CONTEXTMENU: {
      HWND control = (HWND)wParam;
      if (control && control == GetDlgItem(dialog, kItemRowBack)) Page(dialog, cells, false, true);
      else if (control && control == GetDlgItem(dialog, kItemRowForward)) Page(dialog, cells, true, true);
      else return 0;
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!d || d->CtlType != ODT_BUTTON || !IsCellId(dialog, (int32_t)d->CtlID)) return 0;
      PaintCell(dialog, cells, d);
      return 1;
    }
  }
  return 0;
}

// ---- the cells of the Select Library Element dialog ---------------------------------------------

// The library dialog's choice: a page of two shade cells a row.
static DialogColourCells LibCells = {-1, -1, 0, 2};

static void ResetLibCells(HWND dialog) {
  InitDialogColourCells(&LibCells, -1, -1, 2);
  DialogShadeCells(dialog, &LibCells);
}

static int LibCellMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogColorCells(dialog, &LibCells, message, wParam, lParam);
}

static void LibCellsChosen(int* shade, int* wire) {
  *shade = LibCells.shade;
  *wire = LibCells.wire;
}

static void RefreshLibCells(HWND dialog) { DialogShadeCells(dialog, &LibCells); }

// A colour taken from a polygon of the preview: the page shows the shade, the old and new wire
// cells and both chosen-colour buttons are drawn again.
static void TakeLibCells(HWND dialog, int shade, int wire) {
  int oldWire = LibCells.wire;
  InitDialogColourCells(&LibCells, shade, wire, 2);
  DialogShadeCells(dialog, &LibCells);
  if (oldWire >= 0 && oldWire < kWireCellCount) RedrawDlgItem(dialog, kItemWireCells + oldWire);
  if (LibCells.wire >= 0) RedrawDlgItem(dialog, kItemWireCells + LibCells.wire);
  RedrawDlgItem(dialog, kItemShadeNow);
  RedrawDlgItem(dialog, kItemWireNow);
}

void BindLibDialogCells() {
  LibDialogCells = LibDialogCellHookTable{ResetLibCells, LibCellMessage, LibCellsChosen,
                                          RefreshLibCells, TakeLibCells};
}
