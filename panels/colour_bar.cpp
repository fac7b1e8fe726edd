// The colour bar: the item procedure of the surface panel "surfacesel" and the line panel
// "colorsel" (choosing the current shade and wire from their cells, paging the shade cells,
// taking colours from the selection and applying them to it, removing unused colours), the
// refresh of the shade page, the surface and colour dialogs opened from the cells, the
// rebuilding of missing texture pictures, and the cells painted when the panels draw them.
// Owns the colour-bar state.
#include "panels/colour_bar.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/panels_hooks.h"
#include "model/model.h"
#include "panels/panel_layout.h"
#include "panels/panel_paint.h"
#include "panels/panels.h"
#include "textures/textures.h"

#include <initializer_list>

ColourBarRecord ColourBar = {0, 2, 6, 0, 0, 0, 1};

static PanelWindow* SurfacePanel = nullptr;  // "surfacesel"
static PanelWindow* LinePanel = nullptr;     // "colorsel"

static int Cells() { return ColourBar.rows * ColourBar.perRow; }
static bool Visible(PanelWindow* panel) { return panel && IsPanelVisible(panel); }

static bool ShadeUsed(int shade) {
  return ShadeTable && shade >= 0 && shade < ShadeEntries &&
         (ShadeTable[shade].flags & kColorUsed);
}
static bool WireUsed(int wire) {
  return WireTable && wire >= 0 && wire < WireCount && (WireTable[wire].flags & kColorUsed);
}

// Set while the colour bar presses a cell itself: the press shows the current colour and is
// no choice of the user's.
static int OwnPress = 0;

void PressColourCell(int32_t id) {
  ++OwnPress;
  PressItem(id);
  --OwnPress;
}

static void PressForColourLayer(int32_t id) { PressColourCell(id); }
static void RedrawForColourLayer(int32_t id) { RedrawItem(id); }
static void RedrawWireCells();
static void RedrawShownWireCells() {
  if (Visible(LinePanel)) RedrawWireCells();
}

void BindColourBar() {
  TryAssignPanel("surfacesel", &SurfacePanel);
  TryAssignPanel("colorsel", &LinePanel);
  TryAssignItemProc("Dyn_SetColor", Dyn_SetColor);
  ColourItems = ColourItemHookTable{PressForColourLayer, RedrawForColourLayer, RefreshShadeCells,
                                    RedrawShownWireCells};
  BindLibDialogCells();
}

// ---- the shade page -------------------------------------------------------------------------------

// The first shade of the last page: the page that ends with the defined shades, in whole rows.
static int LastPageStart() {
  int rowsDefined = (DefinedShades + ColourBar.perRow - 1) / ColourBar.perRow;
  int start = (rowsDefined - ColourBar.rows) * ColourBar.perRow;
  return start > 0 ? start : 0;
}

static void SetEnabled(int32_t id, bool on) {
  if (on)
    EnableItem(id);
  else
    DisableItem(id);
}

void RefreshShadeCells(int keepCurrentVisible) {
  int cells = Cells();
  int current = CurShadeNumber();
  if (keepCurrentVisible && (current < ColourBar.first || current >= ColourBar.first + cells))
    ColourBar.first = ColourBar.perRow * (current / ColourBar.perRow);
  if (ColourBar.first < 0) ColourBar.first = 0;
  for (int k = 0; k < cells && k < kShadeCellCount; ++k) {
    int32_t id = kItemShadeCells + k;
    bool on = ShadeUsed(ColourBar.first + k);
    bool enabled = (GetItemState(id) & kItemDisabled) == 0;
    if (on == enabled)
      RedrawItem(id);
    else
      SetEnabled(id, on);
  }
  if (current >= ColourBar.first && current < ColourBar.first + cells)
    PressColourCell(kItemShadeCells + current - ColourBar.first);
  else
    PressColourCell(kItemNoShadeCell);
  SetEnabled(kItemRowBack, ColourBar.first > 0);
  SetEnabled(kItemRowForward, ColourBar.first + ColourBar.perRow < DefinedShades);
  SetEnabled(kItemPageBack, ColourBar.first > 0);
  SetEnabled(kItemPageForward, ColourBar.first < LastPageStart());
  SetEnabled(kItemRebuildTextures, MissingTextures > 0);
}

void RefreshColorBar() {
  RefreshShadeCells(0);
  RedrawItem(kItemShadeNow);
}

void ResetColorBar() {
  ColourBar.first = 0;
  ColourBar.rows = 2;
  ColourBar.perRow = 6;
  MissingTextures = CountMissingTextures();
  RefreshShadeCells(0);
}

void EnableSelColorItems(int on) {
  ColourBar.selectOn = on ? 1 : 0;
  for (int32_t id : {kItemTakeSurface, kItemApplySurface, kItemTakeLine, kItemApplyLine}) {
    bool enabled = (GetItemState(id) & kItemDisabled) == 0;
    if (enabled != (on != 0)) SetEnabled(id, on != 0);
  }
}

void ReleaseColorBarToggles() {
  if (SurfacePanel && !Visible(SurfacePanel)) {
    if (IsItemDown(kItemSurfaceToggle)) ReleaseItem(kItemSurfaceToggle);
    ColourBar.surfaceStays = 1;
  }
  if (LinePanel && !Visible(LinePanel)) {
    if (IsItemDown(kItemLineToggle)) ReleaseItem(kItemLineToggle);
    ColourBar.lineStays = 1;
  }
}

int IsSurfacePanelOpen() { return Visible(SurfacePanel) ? 1 : 0; }
int IsLinePanelOpen() { return Visible(LinePanel) ? 1 : 0; }

// Moves the page to first when allowed; the scrolling switch keeps the panel open meanwhile.
static void ScrollTo(int first) {
  ColourBar.scrolling = 1;
  ColourBar.first = first;
  RefreshShadeCells(0);
  ColourBar.scrolling = 0;
}

static void RowBack() {
  if (ColourBar.first - ColourBar.perRow >= 0) ScrollTo(ColourBar.first - ColourBar.perRow);
}
static void RowForward() {
  if (ColourBar.first + ColourBar.perRow < DefinedShades) ScrollTo(ColourBar.first + ColourBar.perRow);
}
static void PageBack() {
  int first = ColourBar.first - Cells();
  if (first < 0) first = 0;
  if (first < ColourBar.first) ScrollTo(first);
}
static void PageForward() {
  int first = ColourBar.first + Cells();
  if (first > DefinedShades) first = ColourBar.perRow * (DefinedShades / ColourBar.perRow - 1);
  if (first > ColourBar.first) ScrollTo(first);
}

// ---- choosing ---------------------------------------------------------------------------------------

static void MakeShadeCurrent(int shade) {
  SetCurShadeNumber(shade);
  *CurColorSlot(HookPanelsMainTool()) = (int16_t)shade;
  RedrawItem(kItemShadeNow);
}

static void MakeWireCurrent(int wire) {
  SetCurWire(wire);
  RedrawItem(kItemWireNow);
}

static void ChooseShadeCell(int k) {
  MakeShadeCurrent(ColourBar.first + k);
  SetCurTexMapping(nullptr);
  if (!ColourBar.surfaceStays && !ColourBar.scrolling && SurfacePanel) HidePanel(SurfacePanel);
}

static void ChooseWireCell(int k) {
  MakeWireCurrent(k);
  if (!ColourBar.lineStays && LinePanel) HidePanel(LinePanel);
}

static void ToggleSurfacePanel() {
  ColourBar.surfaceStays = Visible(SurfacePanel) ? 1 : 0;
  RefreshShadeCells(1);
  if (SurfacePanel && !ColourBar.surfaceStays) ShowPanel(SurfacePanel);
}

static void RedrawWireCells() {
  for (int k = 0; k < kWireCellCount; ++k) RedrawItem(kItemWireCells + k);
}

static void ToggleLinePanel() {
  ColourBar.lineStays = Visible(LinePanel) ? 1 : 0;
  if (ColourBar.lineStays) RedrawWireCells();
  PressColourCell(kItemWireCells + CurWireNumber());
  if (LinePanel && !ColourBar.lineStays) ShowPanel(LinePanel);
}

// ---- the selection ----------------------------------------------------------------------------------

static bool Shown(const POLY* p) { return !(p->state & kStateHidden); }

// Takes the first fitting shade (surface) and wire (line) of the selection.
static void TakeFromSelection(bool shade, bool wire) {
  LINK* list = CopySelPolysInModelOrder();
  bool shadeTaken = !shade, wireTaken = !wire;
  for (LINK* c = list; c && !(shadeTaken && wireTaken); c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (!p || !Shown(p)) continue;
    if (!shadeTaken && !(p->attr & kPolyCnstr) && ShadeUsed(p->shade)) {
      MakeShadeCurrent(p->shade);
      RefreshShadeCells(1);
      shadeTaken = true;
    }
    if (!wireTaken && WireUsed(p->wire)) {
      MakeWireCurrent(p->wire);
      PressColourCell(kItemWireCells + p->wire);
      wireTaken = true;
    }
  }
  FreeLinkList(&list);
}

static void ApplyToSelection(bool shade, bool wire) {
  LINK* list = CopySelPolysInModelOrder();
  if (list) {
    CloseUndoStep();
    ApplyPolyColors(list, wire ? CurWireNumber() : -1, shade ? CurShadeNumber() : -1, nullptr, 0);
    CloseUndoStep();
  }
  FreeLinkList(&list);
}

static void TakeSurface() {
  if (!ColourBar.selectOn || CountSelFaces() == 0) return;
  TakeFromSelection(true, Visible(LinePanel));
}
static void TakeLine() {
  if (!ColourBar.selectOn || CountSelAll() == 0) return;
  TakeFromSelection(Visible(SurfacePanel), true);
}
static void ApplySurface() {
  if (ColourBar.selectOn) ApplyToSelection(true, Visible(LinePanel));
}
static void ApplyLine() {
  if (ColourBar.selectOn) ApplyToSelection(Visible(SurfacePanel), true);
}

// The compaction repaints the current colours and the shade cells itself.
static void RemoveUnusedColours() { PackColorTables(0, 0); }

// ---- the surface dialog and the colour dialog --------------------------------------------------

static bool HasFlag(int shade, uint8_t flag) { return (ShadeTable[shade].flags & flag) != 0; }

int EditShadeSurface(int mode) {
  int shade = CurShadeNumber();
  if (!ShadeTable || shade < 0 || shade >= ShadeEntries) return 0;
  const SHADE_ENTRY& old = ShadeTable[shade];
  int bits = (HasFlag(shade, kShadeNoApply) ? 0 : kSurfUseColour) |
             (HasFlag(shade, kShadeNotUsed) ? 0 : kSurfColourable);
  SetSurfSelState(old.code, old.texture, bits);
  HPALETTE palette = MainPalette ? MainPalette->handle : nullptr;
  if (SelectSurfaceTexture(GetModuleHandleA(nullptr), MainFrameWindow, palette) != 1) {
    SyncShiftCtrlKeys();
    return 0;
  }
  int code = 0, texture = 0, answer = 0;
  GetSurfSelResult(&code, &texture, &answer);
  if (code == old.code && texture == old.texture && answer == bits) {
    SyncShiftCtrlKeys();
    return 0;
  }
  if (mode == 1) {
    int fresh = NewShadeEntry();  // a copy of the current entry
    if (fresh < 0) {
      SyncShiftCtrlKeys();
      return 0;
    }
    shade = fresh;
    SetCurShadeNumber(shade);
  }
  SetShadeColor(shade, code, -1, texture, kColorUsed);
  if (!(answer & kSurfUseColour)) ShadeTable[shade].flags |= kShadeNoApply;
  if (!(answer & kSurfColourable)) ShadeTable[shade].flags |= kShadeNotUsed;
  if (MissingTextures == 0 && ShadeBitmapMissing(shade)) ++MissingTextures;
  *CurColorSlot(HookPanelsMainTool()) = (int16_t)shade;
  if (mode == 1 && (shade < ColourBar.first || shade >= ColourBar.first + Cells()))
    ColourBar.first = ColourBar.perRow * (shade / ColourBar.perRow);
  RefreshShadeCells(1);
  RedrawItem(kItemShadeNow);
  SetCurTexMapping(nullptr);
  SyncShiftCtrlKeys();
  return 1;
}

static void ChooseWireColour(int32_t item, int wire) {
  ChooseCellColor(item, WireCode(wire), MainFrameWindow, nullptr);
}

static void EditShadeCell(int k) {
  if (ColourBar.first + k >= DefinedShades) return;
  MakeShadeCurrent(ColourBar.first + k);
  EditShadeSurface(0);
  if (ViewWindow) {
    KX_CHECK(InvalidateRect(ViewWindow, nullptr, TRUE));
    KX_CHECK(UpdateWindow(ViewWindow));
  }
  SyncShiftCtrlKeys();
}

static void RebuildTextures() { RebuildMissingTextures(); }

// ---- notifications ----------------------------------------------------------------------------------

static bool IsShadeCell(int32_t id) {
  return id >= kItemShadeCells && id < kItemShadeCells + kShadeCellCount;
}
static bool IsWireCell(int32_t id) {
  return id >= kItemWireCells && id < kItemWireCells + kWireCellCount;
}

static void OnClick(int32_t id) {
  if (OwnPress) return;
  if (IsWireCell(id)) return ChooseWireCell(id - kItemWireCells);
  if (IsShadeCell(id)) return ChooseShadeCell(id - kItemShadeCells);
  switch (id) {
    case kItemSurfaceToggle: return ToggleSurfacePanel();
    case kItemLineToggle: return ToggleLinePanel();
    case kItemRowBack: return RowBack();
    case kItemRowForward: return RowForward();
    case kItemPageBack: return PageBack();
    case kItemPageForward: return PageForward();
    case kItemTakeSurface: return TakeSurface();
    case kItemTakeLine: return TakeLine();
    case kItemApplySurface: return ApplySurface();
    case kItemApplyLine: return ApplyLine();
    case kItemRemoveUnused: return RemoveUnusedColours();
    case kItemShadeNow:
    case kItemSurfaceDialog: EditShadeSurface(1); return;
    case kItemWireNow: return ChooseWireColour(kItemWireNow, CurWireNumber());
    case kItemRebuildTextures: return RebuildTextures();
    default: return;
  }
}

static void OnDoubleClick(int32_t id) {
  if (IsShadeCell(id)) EditShadeCell(id - kItemShadeCells);
  if (IsWireCell(id)) ChooseWireColour(id, id - kItemWireCells);
}

static void OnRightClick(int32_t id) {
  if (id == kItemRowBack) PageBack();
  if (id == kItemRowForward) PageForward();
}

static void OnDraw(int32_t id, const ItemDrawRecord* record) {
  RECT r = {record->left, record->top, record->right - 1, record->bottom - 1};
  DrawCellBevel(record->dc, &r, record->state);
  if (id == kItemShadeNow)
    DrawShadeCell(record->dc, &r, CurShadeNumber(), record->state);
  else if (IsShadeCell(id))
    DrawShadeCell(record->dc, &r, ColourBar.first + (id - kItemShadeCells), record->state);
  else if (id == kItemWireNow)
    DrawWireCell(record->dc, &r, CurWireNumber());
  else if (IsWireCell(id))
    DrawWireCell(record->dc, &r, id - kItemWireCells);
}

int32_t Dyn_SetColor(int32_t id, int32_t notification, intptr_t argument) {
  switch (notification) {
    case kNotifyPressed: OnClick(id); break;
    case kNotifyDoubleClick: OnDoubleClick(id); break;
    case kNotifyRightClick: OnRightClick(id); break;
    case kNotifyDraw:
      if (argument) OnDraw(id, reinterpret_cast<const ItemDrawRecord*>(argument));
      break;
    default: break;
  }
  return 0;
}
