// The colour bar: the surface panel "surfacesel" with the current surface colour and a page of
// shade cells, the line panel "colorsel" with the current line colour and the 64 wire cells,
// their item procedure Dyn_SetColor, and the painters of the colour cells.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "panels/panel_config.h"

// Items of the colour bar (the panel configuration binds them to Dyn_SetColor).
const int32_t kItemSurfaceToggle = 4206, kItemLineToggle = 4207;
const int32_t kItemWireCells = 4608, kWireCellCount = 64;
const int32_t kItemShadeNow = 4673, kItemWireNow = 4674;
const int32_t kItemRowBack = 4677, kItemRowForward = 4678, kItemPageBack = 4679,
              kItemPageForward = 4680;
const int32_t kItemTakeSurface = 4681, kItemApplySurface = 4682, kItemSurfaceDialog = 4683;
const int32_t kItemTakeLine = 4685, kItemApplyLine = 4686;
const int32_t kItemRebuildTextures = 4687, kItemRemoveUnused = 4688;
const int32_t kItemNoShadeCell = 4697, kItemShadeCells = 4698, kShadeCellCount = 64;

// The state of the colour bar: the first shade shown, the rows and the cells per row of the
// shade page; the stay-open switch of each panel (set when the panel was open as its toggle was
// pressed: else it closes after a choice, like a drop-down); set while a scroll item runs.
struct ColourBarRecord {
  int32_t first;
  int32_t rows;
  int32_t perRow;
  int32_t surfaceStays;
  int32_t lineStays;
  int32_t scrolling;
  int32_t selectOn;  // the top-level menu "&Select" is enabled
};
extern ColourBarRecord ColourBar;

// Finds the two panels, binds Dyn_SetColor and tells the colour layer how to show the current
// colours; the panel start-up calls it once the configuration is read.
void BindColourBar();
// The item procedure of every colour-bar item: a click (0), double click (2), right click (15)
// and the painting of an owner-drawn cell (36, the argument an ItemDrawRecord).
int32_t Dyn_SetColor(int32_t id, int32_t notification, intptr_t argument);
// Enables each shade cell of a used entry and disables the others, presses the current shade's
// cell (or the hidden cell 4697 when it is off the page) and sets the scroll items; with
// keepCurrentVisible the page moves to the row of the current shade first.
void RefreshShadeCells(int keepCurrentVisible);
void RefreshColorBar();
// First row, 2 rows of 6 cells, the missing textures counted again, the cells refreshed.
void ResetColorBar();
// The surface dialog for the current shade entry: with mode 1 a changed surface goes into a
// new entry that becomes current, with mode 0 the entry itself changes. 1 when something
// changed.
int EditShadeSurface(int mode);
// The take and apply items follow the top-level menu "&Select".
void EnableSelColorItems(int on);
// A panel that the user closed releases its toggle (the periodic tick).
void ReleaseColorBarToggles();
// Presses a cell (or another toggle of the bar) to show the current colour: no choice.
void PressColourCell(int32_t id);
// Whether the surface panel and the line panel are shown.
int IsSurfacePanelOpen();
int IsLinePanelOpen();

// ---- colour cells (colour_cells.cpp) ----------------------------------------------------------

// A one-pixel bevel inside the rectangle, white over black (black over white for a positive
// state); the rectangle shrinks by one on every side, by one more at the top and left for a
// positive state.
void DrawCellBevel(HDC dc, RECT* rect, int state);
// A used wire entry's colour over the rectangle; else the panel background.
void DrawWireCell(HDC dc, const RECT* rect, int wire);
// A used shade entry: its colour lit from dark at the left to full at the right (in columns
// four pixels wide), or for a textured entry the texture's picture tinted with its colour;
// a small square of its flat colour inside a bevel, and a cross when its texture's picture
// cannot be drawn; an unused entry or one outside the table: the panel background.
void DrawShadeCell(HDC dc, const RECT* rect, int shade, int state);
// A flat swatch of a colour code.
void MakeColorSwatch(HDC dc, const RECT* rect, int code);
// Fills the rectangle with the panel background.
void FillPanelRect(HDC dc, const RECT* rect);

// ---- colour cells inside dialogs (dialog_colour_cells.cpp) ------------------------------------

// What a dialog with colour cells keeps for itself: its chosen shade and wire (-1 none), the
// first shade of its page and the shade cells of a row. The cells are owner-drawn buttons with
// the ids of the colour bar: wire cells 4608.., the chosen wire 4674, the chosen shade 4673,
// paging 4677 and 4678, shade cells 4698.. (as many as the dialog has).
struct DialogColourCells {
  int32_t shade;
  int32_t wire;
  int32_t first;
  int32_t perRow;
};
// Invalidates one control of the dialog and repaints it at once.
void RedrawDlgItem(HWND dialog, int32_t id);
// The choice of an unused entry is none; the page starts with the row of the chosen shade.
void InitDialogColourCells(DialogColourCells* cells, int shade, int wire, int perRow);
// Enables the paging buttons when a used shade lies before or after the page and each shade
// cell of a used entry; repaints every cell.
void DialogShadeCells(HWND dialog, DialogColourCells* cells);
// The dialog procedure's share: clicks on the cells and paging buttons (WM_COMMAND), a right
// click on a paging button pages by a whole page (WM_CONTEXTMENU), the cells painted
// (WM_DRAWITEM). 1 when the message was the cells'.
int DialogColorCells(HWND dialog, DialogColourCells* cells, UINT message, WPARAM wParam,
                     LPARAM lParam);
// The cells of the Select Library Element dialog (two shade cells a row) become the dialog's
// colour-cell hooks; the colour bar's binding does it at start-up.
void BindLibDialogCells();
