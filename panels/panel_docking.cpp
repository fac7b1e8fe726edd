// Moving, resizing and docking panels: the drag of a panel with its outline on the reposition
// window (kxReposClass), the choice of the docking side while dragging, the choice of a shape
// while a border is dragged, the drop, the arrangement of the docked lines of one side around a
// dropped panel (DockSide and its steps), the switch of a floating panel to its next row, and
// the shape a framed panel keeps in its arrangement byte. Owns the drag state.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/redraw_service.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"
#include "panels/row_layout.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

PanelDragState PanelDrag;
PanelWindow* DroppedPanel = nullptr;

static const int kShapeHysteresis = 10;
static HBITMAP ReposUnder = nullptr;  // the picture under the reposition window

// ---- the outline --------------------------------------------------------------------------------

void FloatingOutlineSize(PanelWindow* panel, PanelRow* row, int w, int h, int* ow, int* oh) {
  *ow = w + RowGrowthX(panel, row);
  *oh = h + RowGrowthY(panel, row);
}

static void DrawOutline() {
  HWND window = PanelDrag.window;
  PanelWindow* panel = PanelDrag.panel;
  if (!window || !panel) return;
  HDC dc = KX_CHECK(GetDC(window));
  if (!dc) return;
  HPALETTE oldPalette = nullptr;
  if (DispPalette) {
    oldPalette = KX_CHECK(SelectPalette(dc, DispPalette, TRUE));
    KX_CHECK_NOT(RealizePalette(dc), GDI_ERROR);
  }
  HGDIOBJ oldPen = KX_CHECK(SelectObject(
      dc, PanelState.outlinePen ? (HGDIOBJ)PanelState.outlinePen : GetStockObject(WHITE_PEN)));
  int oldRop = SetROP2(dc, R2_XORPEN);
  PanelPaint.movingOutline = 1;
  PaintPanelFrame(dc, &PanelDrag.outline, panel);
  PanelPaint.movingOutline = 0;
  SetROP2(dc, oldRop);
  KX_CHECK(SelectObject(dc, oldPen));
  if (oldPalette) KX_CHECK(SelectPalette(dc, oldPalette, TRUE));
  KX_CHECK(ReleaseDC(window, dc));
  PanelDrag.drawn = !PanelDrag.drawn;
}

static void EraseOutline() {
  if (PanelDrag.drawn) DrawOutline();
}

static void ShowOutline() {
  if (!PanelDrag.drawn) DrawOutline();
}

// ---- starting a drag ---------------------------------------------------------------------------------

static void ClientRectOnScreen(RECT* rect) {
  KX_CHECK(GetClientRect(MainFrameWindow, rect));
  MapWindowPoints(MainFrameWindow, nullptr, (POINT*)rect, 2);
}

static void KeepPictureUnder(const RECT& area) {
  if (ReposUnder) KX_CHECK(DeleteObject(ReposUnder));
  HDC screen = KX_CHECK(GetDC(nullptr));
  HDC mem = KX_CHECK(CreateCompatibleDC(screen));
  ReposUnder =
      KX_CHECK(CreateCompatibleBitmap(screen, area.right - area.left, area.bottom - area.top));
  HGDIOBJ old = KX_CHECK(SelectObject(mem, ReposUnder));
  KX_CHECK(BitBlt(mem, 0, 0, area.right - area.left, area.bottom - area.top, screen, area.left,
                  area.top, SRCCOPY));
  KX_CHECK(SelectObject(mem, old));
  KX_CHECK(DeleteDC(mem));
  KX_CHECK(ReleaseDC(nullptr, screen));
}

void StartPanelMove(int kind, int x, int y) {
  PanelWindow* panel = PanelHit.panel;
  PanelRow* row = panel ? panel->currentRow : nullptr;
  if (!row || !MainFrameWindow || !panel->window) return;
  PanelDrag = PanelDragState();
  PanelDrag.panel = panel;
  PanelDrag.kind = kind;
  PanelDrag.startSide = row->side;
  PanelDrag.startDocked = row->dockedShape;
  PanelDrag.startFloating = row->floatingShape;
  PanelDrag.shape = row->floatingShape;
  SetRect(&PanelDrag.outline, row->left, row->top, row->right, row->bottom);
  KX_CHECK(
      SetWindowPos(panel->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  MovePanelToFront(panel);
  StopToolTip();
  if (kind == 0) {
    if (ViewWindow) KX_CHECK(UpdateWindow(ViewWindow));
    PanelSet* set = Config.displayedSet;
    for (int i = 0; set && i < set->panelCount; ++i)
      if (IsPanelVisible(&set->panels[i]) && set->panels[i].window)
        RedrawWindow(set->panels[i].window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  RECT area;
  ClientRectOnScreen(&area);
  KeepPictureUnder(area);
  HWND window = KX_CHECK(CreateWindowExA(WS_EX_TOOLWINDOW, kReposClassName, "", WS_POPUP, area.left,
                                         area.top, area.right - area.left, area.bottom - area.top,
                                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!window) {
    PanelDrag = PanelDragState();
    return;
  }
  PanelDrag.window = window;
  POINT p = {x, y};
  KX_CHECK(ScreenToClient(window, &p));
  PanelDrag.start = PanelDrag.last = p;
  PanelPaint.anyPanelMoving = 1;
  KX_CHECK(SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW));
  HWND former = GetCapture();
  PanelDrag.formerCapture = former != window && !PanelOfWindow(former) ? former : nullptr;
  SetCapture(window);
  PanelPress.capture = 1;
  KX_CHECK(UpdateWindow(window));
  ShowOutline();
  if (kind != 0) return;
  GetClipCursor(&PanelDrag.formerClip);
  PanelDrag.wholeClip = area;
  RECT narrow = area;
  POINT freeTopLeft = {FreeArea.left, FreeArea.top}, freeBottomRight = {FreeArea.right, FreeArea.bottom};
  KX_CHECK(ClientToScreen(MainFrameWindow, &freeTopLeft));
  KX_CHECK(ClientToScreen(MainFrameWindow, &freeBottomRight));
  if (!(row->docks & kSideLeft)) narrow.left = freeTopLeft.x + 1;
  if (!(row->docks & kSideTop)) narrow.top = freeTopLeft.y + 1;
  if (!(row->docks & kSideRight)) narrow.right = freeBottomRight.x - 1;
  if (!(row->docks & kSideBottom)) narrow.bottom = freeBottomRight.y - 1;
  PanelDrag.narrowClip = narrow;
  ClipCursor(row->side == kSideFloating ? &narrow : &area);
}

// ---- the side while dragging ----------------------------------------------------------------------------

int DecideDockSide(int current, int x, int y, const RECT* f, int u, int s, int allowed) {
  auto vertical = [&]() {
    if ((allowed & kSideTop) && y < f->top + s) return (int)kSideTop;
    if ((allowed & kSideBottom) && y > f->bottom - s) return (int)kSideBottom;
    return (int)kSideFloating;
  };
  auto horizontal = [&]() {
    if ((allowed & kSideLeft) && x < f->left + u) return (int)kSideLeft;
    if ((allowed & kSideRight) && x > f->right - u) return (int)kSideRight;
    return (int)kSideFloating;
  };
  switch (current) {
    case kSideLeft: return x <= f->left + u ? (int)kSideLeft : vertical();
    case kSideTop: return y <= f->top + s ? (int)kSideTop : horizontal();
    case kSideRight: return x >= f->right - u ? (int)kSideRight : vertical();
    case kSideBottom: return y >= f->bottom - s ? (int)kSideBottom : horizontal();
  }
  if ((allowed & kSideLeft) && x < f->left + u) return kSideLeft;
  if (!(allowed & kSideRight) || x <= f->right - u) return vertical();
  return kSideRight;
}

// The docked shape's size: for the first row its last shape, else the row's size.
static void DockedSize(PanelWindow* panel, PanelRow* row, int* w, int* h) {
  *w = row->sizes[0];
  *h = row->sizes[1];
  int count = RowShapeCount(row);
  if (row == panel->rows && count > 0) {
    RowShape* last = RowShapeAt(row, count - 1);
    *w = last->width;
    *h = last->height;
  }
}

static void ViewRect(RECT* f) {
  SetRect(f, FreeArea.left, FreeArea.top, FreeArea.right, FreeArea.bottom);
  if (ViewWindow && MainFrameWindow) {
    KX_CHECK(GetWindowRect(ViewWindow, f));
    MapWindowPoints(nullptr, MainFrameWindow, (POINT*)f, 2);
  }
}

static void SetOutlineSize(int w, int h) {
  PanelDrag.outline.right = PanelDrag.outline.left + w;
  PanelDrag.outline.bottom = PanelDrag.outline.top + h;
}

static void ChangeSide(PanelWindow* panel, PanelRow* row, int side, POINT p) {
  RECT& o = PanelDrag.outline;
  bool first = row == panel->rows;
  int former = row->side;
  if (side == kSideFloating) ClipCursor(&PanelDrag.narrowClip);
  else if (former == kSideFloating) ClipCursor(&PanelDrag.wholeClip);
  if (side == kSideFloating) {
    if (first && PanelDrag.savedValid) {
      o = PanelDrag.savedOutline;
      OffsetRect(&o, p.x - PanelDrag.savedPoint.x, p.y - PanelDrag.savedPoint.y);
    } else if (first) {
      RowShape* shape = RowShapeAt(row, row->floatingShape);
      int w = shape ? shape->width : row->sizes[0], h = shape ? shape->height : row->sizes[1];
      int ow, oh;
      FloatingOutlineSize(panel, row, w, h, &ow, &oh);
      switch (former) {
        case kSideLeft: SetRect(&o, p.x - ow, p.y - oh / 2, p.x, p.y - oh / 2 + oh); break;
        case kSideTop: SetRect(&o, p.x - ow / 2, p.y - oh, p.x - ow / 2 + ow, p.y); break;
        case kSideRight: SetRect(&o, p.x, p.y - oh / 2, p.x + ow, p.y - oh / 2 + oh); break;
        default: SetRect(&o, p.x - ow / 2, p.y, p.x - ow / 2 + ow, p.y + oh); break;
      }
    } else {
      int ow, oh;
      FloatingOutlineSize(panel, row, o.right - o.left, o.bottom - o.top, &ow, &oh);
      SetOutlineSize(ow, oh);
    }
  } else {
    int count = RowShapeCount(row);
    if (first && count > 0)
      row->dockedShape = (uint8_t)(side == kSideTop || side == kSideBottom ? 0 : count - 1);
    if (former == kSideFloating) {
      PanelDrag.savedOutline = o;
      PanelDrag.savedPoint = p;
      PanelDrag.savedValid = 1;
    }
    int w = o.right - o.left, h = o.bottom - o.top;
    if (first && count > 0) {
      RowShape* shape = RowShapeAt(row, row->dockedShape);
      w = shape->width;
      h = shape->height;
    } else if (former == kSideFloating) {
      w -= RowGrowthX(panel, row);
      h -= RowGrowthY(panel, row);
    }
    switch (side) {
      case kSideLeft: SetRect(&o, p.x - w, o.top, p.x, o.top + h); break;
      case kSideTop: SetRect(&o, o.left, p.y - h, o.left + w, p.y); break;
      case kSideRight: SetRect(&o, p.x, o.top, p.x + w, o.top + h); break;
      default: SetRect(&o, o.left, p.y, o.left + w, p.y + h); break;
    }
  }
  row->side = (uint8_t)side;
}

static void MoveDrag(POINT p) {
  PanelWindow* panel = PanelDrag.panel;
  PanelRow* row = panel->currentRow;
  if (p.x == PanelDrag.last.x && p.y == PanelDrag.last.y) return;
  EraseOutline();
  OffsetRect(&PanelDrag.outline, p.x - PanelDrag.last.x, p.y - PanelDrag.last.y);
  RECT f;
  ViewRect(&f);
  int w, h;
  DockedSize(panel, row, &w, &h);
  int side = DecideDockSide(row->side, p.x, p.y, &f, w / 2, h / 2, row->docks);
  if (side != row->side) ChangeSide(panel, row, side, p);
  ShowOutline();
  PanelDrag.last = p;
}

// ---- border resizing -------------------------------------------------------------------------------------

static void ShapeOutline(PanelWindow* panel, PanelRow* row, int index, int* ow, int* oh) {
  RowShape* shape = RowShapeAt(row, index);
  FloatingOutlineSize(panel, row, shape->width, shape->height, ow, oh);
}

// The position of the dragged edge for a shape, the opposite edge fixed, signed so that it grows
// with the shape index.
static int EdgeOfShape(PanelWindow* panel, PanelRow* row, int index, int border) {
  const RECT& o = PanelDrag.outline;
  int ow, oh;
  ShapeOutline(panel, row, index, &ow, &oh);
  switch (border) {
    case kBorderLeft: return o.right - ow;
    case kBorderRight: return -(o.left + ow);
    case kBorderTop: return -(o.bottom - oh);
    default: return o.top + oh;
  }
}

int ChooseShape(int count, int current, int cursor, const int* edges) {
  if (cursor <= edges[0]) return 0;
  if (cursor >= edges[count - 1]) return count - 1;
  for (int i = 0; i + 1 < count; ++i) {
    if (!(edges[i] < cursor && cursor < edges[i + 1]) && cursor != edges[i + 1]) continue;
    if (current == i) return cursor >= edges[i] + kShapeHysteresis ? i + 1 : i;
    if (current == i + 1) return cursor >= edges[i + 1] - kShapeHysteresis ? i + 1 : i;
    return cursor - edges[i] < edges[i + 1] - cursor ? i : i + 1;
  }
  return current;
}

static void ResizeDrag(POINT p) {
  PanelWindow* panel = PanelDrag.panel;
  PanelRow* row = panel->currentRow;
  int count = RowShapeCount(row);
  if (row != panel->rows || count < 2) return;
  int border = PanelDrag.kind;
  std::vector<int> edges((size_t)count);
  for (int i = 0; i < count; ++i) edges[(size_t)i] = EdgeOfShape(panel, row, i, border);
  int cursor = border == kBorderLeft ? p.x
             : border == kBorderRight ? -p.x
             : border == kBorderTop ? -p.y
                                    : p.y;
  int choice = ChooseShape(count, PanelDrag.shape, cursor, edges.data());
  PanelDrag.last = p;
  if (choice == PanelDrag.shape) return;
  EraseOutline();
  int ow, oh;
  ShapeOutline(panel, row, choice, &ow, &oh);
  RECT& o = PanelDrag.outline;
  switch (border) {
    case kBorderLeft: o.left = o.right - ow; o.bottom = o.top + oh; break;
    case kBorderRight: o.right = o.left + ow; o.bottom = o.top + oh; break;
    case kBorderTop: o.top = o.bottom - oh; o.right = o.left + ow; break;
    default: o.bottom = o.top + oh; o.right = o.left + ow; break;
  }
  PanelDrag.shape = choice;
  ShowOutline();
}

// ---- the drop ---------------------------------------------------------------------------------------------

static void SetRowRect(PanelRow* row, int left, int top, int w, int h) {
  row->left = (int16_t)left;
  row->top = (int16_t)top;
  row->right = (int16_t)(left + w);
  row->bottom = (int16_t)(top + h);
  row->sizes[0] = (int16_t)w;
  row->sizes[1] = (int16_t)h;
}

static void DropResize(PanelWindow* panel, PanelRow* row) {
  const RECT& o = PanelDrag.outline;
  if (row->buttons && row == panel->rows && RowShapeCount(row) > 0) {
    row->floatingShape = (uint8_t)PanelDrag.shape;
    row->side = kSideFloating;
    ApplyRowShape(panel, row);
    if (PanelWindow* frame = (PanelWindow*)panel->frame) {
      (void)frame;
      RecordPanelShape(panel, &panel->look[18]);
    }
  }
  SetRowRect(row, o.left, o.top, o.right - o.left, o.bottom - o.top);
}

static void DropMove(PanelWindow* panel, PanelRow* row) {
  const RECT& o = PanelDrag.outline;
  int side = row->side, start = PanelDrag.startSide;
  bool first = row == panel->rows && RowShapeCount(row) > 0;
  int startIndex = start != kSideFloating ? PanelDrag.startDocked : PanelDrag.startFloating;
  int index = side != kSideFloating ? row->dockedShape : row->floatingShape;
  if (first && row->buttons && index != startIndex) {
    ApplyRowShape(panel, row);  // laid out for the new state's shape, turned to its side
  } else {
    row->side = (uint8_t)start;
    TurnRow(panel, row, side);
  }
  SetRowRect(row, o.left, o.top, row->sizes[0], row->sizes[1]);
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->panelCount; ++i) set->panels[i].flags &= ~kPanelMoved;
  DroppedPanel = panel;
  if (start != kSideFloating) DockSide(start);
  if (side != kSideFloating && side != start) DockSide(side);
  DroppedPanel = nullptr;
}

static void EndDrag(POINT p) {
  PanelWindow* panel = PanelDrag.panel;
  PanelRow* row = panel ? panel->currentRow : nullptr;
  EraseOutline();
  HWND window = PanelDrag.window;
  HWND former = PanelDrag.formerCapture;
  if (former && IsWindow(former)) SetCapture(former);
  else if (GetCapture() == window) ReleaseCapture();
  PanelPress.capture = 0;
  if (PanelDrag.kind == 0) {
    ClipCursor(PanelDrag.formerClip.right > PanelDrag.formerClip.left ? &PanelDrag.formerClip
                                                                      : nullptr);
    OffsetRect(&PanelDrag.outline, p.x - PanelDrag.last.x, p.y - PanelDrag.last.y);
  }
  PanelDrag.window = nullptr;
  KX_CHECK(DestroyWindow(window));
  if (ReposUnder) KX_CHECK(DeleteObject(ReposUnder));
  ReposUnder = nullptr;
  PanelPaint.anyPanelMoving = 0;
  if (!row) {
    PanelDrag = PanelDragState();
    return;
  }
  if (PanelDrag.kind != 0) {
    DropResize(panel, row);
  } else {
    const RECT& o = PanelDrag.outline;
    bool same = row->side == PanelDrag.startSide && o.left == row->left && o.top == row->top;
    if (same) {
      row->dockedShape = (uint8_t)PanelDrag.startDocked;
      row->floatingShape = (uint8_t)PanelDrag.startFloating;
    } else {
      DropMove(panel, row);
    }
  }
  DestroyItemControls(panel);
  PlacePanelWindow(panel);
  MakeItemControls(panel);
  if (panel->window) {
    ShowWindow(panel->window, SW_SHOWNA);
    KX_CHECK(InvalidateRect(panel->window, nullptr, FALSE));
  }
  if (MainFrameWindow) KX_CHECK(UpdateWindow(MainFrameWindow));
  PanelDrag = PanelDragState();
}

void ResetPanelDrag() {
  if (PanelDrag.window && IsWindow(PanelDrag.window)) KX_CHECK(DestroyWindow(PanelDrag.window));
  if (ReposUnder) KX_CHECK(DeleteObject(ReposUnder));
  ReposUnder = nullptr;
  PanelDrag = PanelDragState();
  DroppedPanel = nullptr;
  PanelPaint.anyPanelMoving = 0;
}

LRESULT CALLBACK ReposWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = KX_CHECK(BeginPaint(window, &ps));
      if (dc && ReposUnder) {
        HDC mem = KX_CHECK(CreateCompatibleDC(dc));
        HGDIOBJ old = KX_CHECK(SelectObject(mem, ReposUnder));
        RECT r;
        KX_CHECK(GetClientRect(window, &r));
        KX_CHECK(BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY));
        KX_CHECK(SelectObject(mem, old));
        KX_CHECK(DeleteDC(mem));
      }
      EndPaint(window, &ps);
      PanelDrag.drawn = 0;  // the picture came back without the outline
      if (PanelDrag.window == window) ShowOutline();
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      if (PanelDrag.window != window || !PanelDrag.panel) break;
      if (PanelDrag.kind == 0) MoveDrag(p);
      else ResizeDrag(p);
      return 0;
    case WM_LBUTTONUP:
      if (PanelDrag.window == window) EndDrag(p);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// ---- docked lines: one side seen as the left side ----------------------------------------------------------
//
// The steps of DockSide work on "canonical" rectangles: a runs across the side away from its edge
// (x for left, y for top, -x for right, -y for bottom), b along the line (y for left and right, x
// for top and bottom).

namespace {

struct Canon {
  int a0, a1, b0, b1;
  int Width() const { return a1 - a0; }
};

int ArrangedSide = kSideLeft;
RECT UsableClient;

Canon ToCanon(int side, int left, int top, int right, int bottom) {
  switch (side) {
    case kSideTop: return {top, bottom, left, right};
    case kSideRight: return {-right, -left, top, bottom};
    case kSideBottom: return {-bottom, -top, left, right};
  }
  return {left, right, top, bottom};
}

Canon Get(PanelWindow* p) {
  PanelRow* r = p->currentRow;
  return ToCanon(ArrangedSide, r->left, r->top, r->right, r->bottom);
}

void Put(PanelWindow* p, const Canon& c) {
  PanelRow* r = p->currentRow;
  int16_t l, t, rt, b;
  switch (ArrangedSide) {
    case kSideTop: l = (int16_t)c.b0, rt = (int16_t)c.b1, t = (int16_t)c.a0, b = (int16_t)c.a1; break;
    case kSideRight: l = (int16_t)-c.a1, rt = (int16_t)-c.a0, t = (int16_t)c.b0, b = (int16_t)c.b1; break;
    case kSideBottom: l = (int16_t)c.b0, rt = (int16_t)c.b1, t = (int16_t)-c.a1, b = (int16_t)-c.a0; break;
    default: l = (int16_t)c.a0, rt = (int16_t)c.a1, t = (int16_t)c.b0, b = (int16_t)c.b1; break;
  }
  if (l != r->left || t != r->top) p->flags |= kPanelMoved;
  r->left = l;
  r->right = rt;
  r->top = t;
  r->bottom = b;
  r->sizes[0] = (int16_t)(rt - l);
  r->sizes[1] = (int16_t)(b - t);
}

void MoveBy(PanelWindow* p, int da, int db) {
  Canon c = Get(p);
  c.a0 += da;
  c.a1 += da;
  c.b0 += db;
  c.b1 += db;
  Put(p, c);
}

std::vector<PanelWindow*> Flagged() {
  std::vector<PanelWindow*> out;
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->panelCount; ++i)
    if (set->panels[i].flags & kPanelDockedHere) out.push_back(&set->panels[i]);
  return out;
}

Canon ClientCanon() {
  return ToCanon(ArrangedSide, UsableClient.left, UsableClient.top, UsableClient.right,
                 UsableClient.bottom);
}

int FreeBound() {
  switch (ArrangedSide) {
    case kSideTop: return FreeArea.top;
    case kSideRight: return -FreeArea.right;
    case kSideBottom: return -FreeArea.bottom;
  }
  return FreeArea.left;
}

void SetFreeBound(int v) {
  switch (ArrangedSide) {
    case kSideTop: FreeArea.top = v; break;
    case kSideRight: FreeArea.right = -v; break;
    case kSideBottom: FreeArea.bottom = -v; break;
    default: FreeArea.left = v; break;
  }
}

// The line's extent along b: the free area's top and bottom for columns, C's left and right for
// rows.
void LineExtent(int* start, int* end) {
  if (ArrangedSide == kSideLeft || ArrangedSide == kSideRight) {
    *start = FreeArea.top;
    *end = FreeArea.bottom;
  } else {
    *start = UsableClient.left;
    *end = UsableClient.right;
  }
}

int Overlap(int a0, int a1, int b0, int b1) {
  int lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
  return hi > lo ? hi - lo : 0;
}

// Neighbours across the lines: "low" toward the edge, "high" toward the view.
int CheckAcross(PanelWindow* p, PanelWindow** low, PanelWindow** high) {
  *low = *high = nullptr;
  Canon cp = Get(p);
  int bestLow = 0, bestHigh = 0;
  int c = (cp.a0 + cp.a1) / 2;
  for (PanelWindow* q : Flagged()) {
    if (q == p) continue;
    Canon cq = Get(q);
    int v = Overlap(cp.b0, cp.b1, cq.b0, cq.b1);
    int u = abs(c - (cq.a0 + cq.a1) / 2);
    if (cq.a0 <= cp.a0 && cp.a0 < cq.a1 && abs(c - cq.a1) < u) {
      if (v > 0 && v > bestLow) {
        bestLow = v;
        *low = q;
      }
    } else if (cq.a0 <= cp.a1 && cp.a1 < cq.a1 && abs(c - cq.a0) < u) {
      if (v > 0 && v > bestHigh) {
        bestHigh = v;
        *high = q;
      }
    }
  }
  return *low || *high;
}

// Neighbours within the line: "before" (smaller b) and "after".
int CheckWithin(PanelWindow* p, PanelWindow** before, PanelWindow** after) {
  *before = *after = nullptr;
  Canon cp = Get(p);
  int bestBefore = 10000, bestAfter = 10000;
  for (PanelWindow* q : Flagged()) {
    if (q == p) continue;
    Canon cq = Get(q);
    bool overlaps = (cq.a0 <= cp.a0 && cp.a0 < cq.a1) || (cp.a0 <= cq.a0 && cq.a0 < cp.a1);
    if (!overlaps) continue;
    if (cq.b0 <= cp.b0 && cp.b0 < cq.b1) {
      int d = cq.b1 - cp.b0;
      if (d < bestBefore) {
        bestBefore = d;
        *before = q;
      }
    } else if (cp.b0 <= cq.b0 && cq.b0 < cp.b1) {
      int d = cq.b0 - cp.b0;
      if (d < bestAfter) {
        bestAfter = d;
        *after = q;
      }
    }
  }
  return *before || *after;
}

void Shift(int amount, PanelWindow* reference, int margin) {
  int at = reference ? Get(reference).a0 : ClientCanon().a0 - 1;
  for (PanelWindow* q : Flagged())
    if (Get(q).a0 >= at + margin) MoveBy(q, amount, 0);
}

PanelWindow* FindAt(PanelWindow* p) {
  Canon cp = Get(p);
  int c = (cp.a0 + cp.a1) / 2;
  for (PanelWindow* q : Flagged()) {
    if (q == p) continue;
    Canon cq = Get(q);
    if (cq.a0 <= c && c < cq.a1) return q;
  }
  return nullptr;
}

int Thickness(PanelWindow* p) {
  int a0 = Get(p).a0, most = 0;
  for (PanelWindow* q : Flagged()) {
    if (q == p) continue;
    Canon cq = Get(q);
    if (cq.a0 == a0 && cq.Width() > most) most = cq.Width();
  }
  return most;
}

void Stack(PanelWindow* before, PanelWindow* after, PanelWindow* p) {
  Canon cp = Get(p);
  if (before) MoveBy(p, 0, Get(before).b1 - cp.b0);
  else if (after) MoveBy(p, 0, Get(after).b0 - cp.b1);
  int lineStart, lineEnd;
  LineExtent(&lineStart, &lineEnd);
  int a0 = Get(p).a0;
  std::vector<PanelWindow*> line;
  for (PanelWindow* q : Flagged())
    if (q != p && Get(q).a0 == a0) line.push_back(q);
  std::stable_sort(line.begin(), line.end(),
                   [](PanelWindow* x, PanelWindow* y) { return Get(x).b0 < Get(y).b0; });
  size_t at = 0;
  int pb0 = Get(p).b0;
  while (at < line.size() && Get(line[at]).b0 < pb0) ++at;
  line.insert(line.begin() + (long)at, p);
  int pos = lineStart;
  for (PanelWindow* q : line) {
    Canon c = Get(q);
    if (c.b0 < pos) MoveBy(q, 0, pos - c.b0);
    pos = Get(q).b1;
  }
  size_t wrap = line.size();
  for (size_t i = 0; i < line.size(); ++i)
    if (Get(line[i]).b1 > lineEnd) {
      wrap = i;
      break;
    }
  if (wrap == 0 || wrap == line.size()) return;
  int firstThickness = 0, wrappedThickness = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    int w = Get(line[i]).Width();
    if (i < wrap && w > firstThickness) firstThickness = w;
    if (i >= wrap && w > wrappedThickness) wrappedThickness = w;
  }
  PanelWindow* firstWrapped = line[wrap];
  Shift(wrappedThickness, firstWrapped, 1);
  pos = lineStart;
  for (size_t i = wrap; i < line.size(); ++i) {
    Canon c = Get(line[i]);
    MoveBy(line[i], firstThickness, pos - c.b0);
    pos = Get(line[i]).b1;
  }
}

void PlaceDropped(PanelWindow* p) {
  Canon client = ClientCanon();
  PanelWindow *low, *high;
  bool acrossFound = CheckAcross(p, &low, &high) != 0;
  Canon cp = Get(p);
  if (acrossFound) {
    if (high) Shift(cp.Width(), high, 0);
    int a0 = client.a0;
    if (low) {
      Canon cl = Get(low);
      int t = Thickness(low);
      a0 = cl.a0 + (t > cl.Width() ? t : cl.Width());
    }
    MoveBy(p, a0 - Get(p).a0, 0);
  } else if (PanelWindow* n = FindAt(p)) {
    MoveBy(p, Get(n).a0 - cp.a0, 0);
    int excess = Get(p).Width() - Thickness(p);
    if (excess > 0) Shift(excess, p, 1);
  } else {
    MoveBy(p, FreeBound() - cp.a0, 0);
  }
  int lineStart, lineEnd;
  LineExtent(&lineStart, &lineEnd);
  PanelWindow *before, *after;
  bool within = CheckWithin(p, &before, &after) != 0;
  cp = Get(p);
  if (!within && cp.b0 >= lineStart && cp.b1 <= lineEnd) return;
  if (cp.b1 > lineEnd) MoveBy(p, 0, lineEnd - cp.b1);
  cp = Get(p);
  if (cp.b0 < lineStart) MoveBy(p, 0, lineStart - cp.b0);
  PanelWindow *before2, *after2;
  bool now = CheckWithin(p, &before2, &after2) != 0;
  if (now) Stack(before2, after2, p);
  else if (within) Stack(before, after, p);
}

// Step 4: the gaps between the extents of the lines closed from the edge; the free area's bound.
bool CloseGaps() {
  std::vector<PanelWindow*> flagged = Flagged();
  std::vector<std::pair<int, int>> extents;
  for (PanelWindow* q : flagged) extents.push_back({Get(q).a0, Get(q).a1});
  std::sort(extents.begin(), extents.end());
  std::vector<std::pair<int, int>> merged;
  for (auto& e : extents) {
    if (!merged.empty() && e.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, e.second);
    else
      merged.push_back(e);
  }
  int pos = ClientCanon().a0, moved = 0;
  for (auto& e : merged) {
    int start = e.first - moved, end = e.second - moved;
    if (start > pos) {
      int gap = start - pos;
      for (PanelWindow* q : flagged)
        if (Get(q).a0 >= pos) MoveBy(q, -gap, 0);
      moved += gap;
      end -= gap;
    }
    pos = end;
  }
  int before = FreeBound();
  SetFreeBound(pos);
  return pos != before;
}

void ShrinkFlagged(int r) {
  for (PanelWindow* q : Flagged()) {
    Canon c = Get(q);
    c.a1 -= r;
    c.b1 -= r;
    uint16_t kept = q->flags & kPanelMoved;
    Put(q, c);
    q->flags = (uint16_t)((q->flags & ~kPanelMoved) | kept);
  }
}

}  // namespace

int CheckHorizontally(PanelWindow* panel, DockNeighbours* n) {
  ArrangedSide = panel->currentRow->side == kSideRight ? kSideRight : kSideLeft;
  GetUsableClientRect(&UsableClient);
  n->left = n->right = nullptr;
  PanelWindow *low, *high;
  int found = CheckAcross(panel, &low, &high);
  if (ArrangedSide == kSideRight) std::swap(low, high);
  n->left = low;
  n->right = high;
  return found;
}

int CheckVertically(PanelWindow* panel, DockNeighbours* n) {
  ArrangedSide = panel->currentRow->side == kSideBottom ? kSideBottom : kSideTop;
  GetUsableClientRect(&UsableClient);
  PanelWindow *low, *high;
  int found = CheckAcross(panel, &low, &high);
  if (ArrangedSide == kSideBottom) std::swap(low, high);
  n->top = low;
  n->bottom = high;
  return found;
}

int CheckRowVertically(PanelWindow* panel, DockNeighbours* n) {
  ArrangedSide = panel->currentRow->side == kSideRight ? kSideRight : kSideLeft;
  return CheckWithin(panel, &n->top, &n->bottom);
}

int CheckRowHorizontally(PanelWindow* panel, DockNeighbours* n) {
  ArrangedSide = panel->currentRow->side == kSideBottom ? kSideBottom : kSideTop;
  return CheckWithin(panel, &n->left, &n->right);
}

void ShiftDockedPanels(int side, int amount, PanelWindow* reference, int margin) {
  ArrangedSide = side;
  GetUsableClientRect(&UsableClient);
  Shift(amount, reference, margin);
}

void SetPanelEdge(PanelWindow* panel, int edge, int value) {
  PanelRow* r = panel ? panel->currentRow : nullptr;
  if (!r) return;
  int dx = 0, dy = 0;
  switch (edge) {
    case 1: dx = value - r->left; break;
    case 2: dy = value - r->top; break;
    case 3: dx = value - r->right; break;
    case 4: dy = value - r->bottom; break;
  }
  if (!dx && !dy) return;
  r->left = (int16_t)(r->left + dx);
  r->right = (int16_t)(r->right + dx);
  r->top = (int16_t)(r->top + dy);
  r->bottom = (int16_t)(r->bottom + dy);
  panel->flags |= kPanelMoved;
}

PanelWindow* FindDockedPanelAt(PanelWindow* panel) {
  ArrangedSide = panel->currentRow->side ? panel->currentRow->side : kSideLeft;
  return FindAt(panel);
}

int LineThickness(PanelWindow* panel) {
  ArrangedSide = panel->currentRow->side ? panel->currentRow->side : kSideLeft;
  return Thickness(panel);
}

void StackInLine(PanelWindow* previous, PanelWindow* next, PanelWindow* panel) {
  ArrangedSide = panel->currentRow->side ? panel->currentRow->side : kSideLeft;
  GetUsableClientRect(&UsableClient);
  Stack(previous, next, panel);
}

void RepositionMovedPanels(PanelWindow* except) {
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (p == except || !(p->flags & kPanelDockedHere) || !(p->flags & kPanelMoved)) continue;
    if (p->window) {
      KX_CHECK(InvalidateRect(p->window, nullptr, FALSE));
      PlacePanelWindow(p);
      KX_CHECK(UpdateWindow(p->window));
    }
    p->flags &= ~kPanelMoved;
  }
}

void DockSide(int side) {
  PanelSet* set = Config.displayedSet;
  if (!set || side == kSideFloating) return;
  ArrangedSide = side;
  int r = SetLookByte(3) - 1;
  if (r < 0) r = 0;
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    bool here = IsPanelVisible(p) && p->window && p->currentRow && p->currentRow->side == side;
    p->flags = (uint16_t)(here ? p->flags | kPanelDockedHere : p->flags & ~kPanelDockedHere);
  }
  if (r) ShrinkFlagged(r);
  GetUsableClientRect(&UsableClient);
  FreeAreaRect formerArea = FreeArea;
  PanelWindow* dropped = DroppedPanel && (DroppedPanel->flags & kPanelDockedHere) ? DroppedPanel : nullptr;
  if (dropped) PlaceDropped(dropped);
  bool changed = CloseGaps();
  if (r) ShrinkFlagged(-r);
  if (!changed) {
    RepositionMovedPanels(dropped);
    return;
  }
  PlaceBorderStrips();
  MoveViewToFreeArea();
  if (DroppedPanel) {
    int dx = FreeArea.left - formerArea.left, dy = FreeArea.top - formerArea.top;
    int dw = (FreeArea.right - FreeArea.left) - (formerArea.right - formerArea.left);
    int dh = (FreeArea.bottom - FreeArea.top) - (formerArea.bottom - formerArea.top);
    int cx = (formerArea.left + formerArea.right) / 2, cy = (formerArea.top + formerArea.bottom) / 2;
    for (int i = 0; i < set->panelCount; ++i) {
      PanelWindow* p = &set->panels[i];
      PanelRow* row = p->currentRow;
      if (!row || row->side != kSideFloating || p == DroppedPanel) continue;
      int mx = dx + ((row->left + row->right) / 2 > cx ? dw : 0);
      int my = dy + ((row->top + row->bottom) / 2 > cy ? dh : 0);
      row->left = (int16_t)(row->left + mx);
      row->right = (int16_t)(row->right + mx);
      row->top = (int16_t)(row->top + my);
      row->bottom = (int16_t)(row->bottom + my);
      if (IsPanelVisible(p)) PlacePanelWindow(p);
    }
  }
  // the strips moved: every docked panel's window goes to its place in its strip again
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (p->window && p->currentRow && p->currentRow->side != kSideFloating && p != DroppedPanel)
      PlacePanelWindow(p);
    p->flags &= ~kPanelMoved;
  }
}

// ---- the next row of a floating panel -------------------------------------------------------------------------

void SwitchPanelRow(int border) {
  PanelWindow* panel = PanelHit.panel;
  PanelRow* old = panel ? panel->currentRow : nullptr;
  if (!old || old->side != kSideFloating || !panel->rows) return;
  PanelRow* next = old->next;
  if (!next) next = panel->rows->buttons ? panel->rows : panel->rows->next;
  if (!next || next == old) return;
  RECT oldRect = {old->left, old->top, old->right, old->bottom};
  POINT cursor;
  GetCursorPos(&cursor);
  if (MainFrameWindow) KX_CHECK(ScreenToClient(MainFrameWindow, &cursor));
  UnlinkShownRow(panel);
  DestroyItemControls(panel);
  panel->currentRow = next;
  LinkShownRow(panel);
  if (next == panel->rows) {
    next->side = kSideFloating;
    ApplyRowShape(panel, next);
  } else if (next->side != kSideFloating) {
    TurnRow(panel, next, kSideFloating);
  }
  int w = next->sizes[0], h = next->sizes[1];
  bool across = border == kBorderLeft || border == kBorderRight;
  double f = across ? (double)(cursor.y - oldRect.top) / (oldRect.bottom - oldRect.top)
                    : (double)(cursor.x - oldRect.left) / (oldRect.right - oldRect.left);
  if (f < 0) f = 0;
  int along = (int)(f * (across ? h : w) + 0.5);
  int left, top;
  switch (border) {
    case kBorderLeft: left = cursor.x; top = cursor.y - along; break;
    case kBorderRight: left = cursor.x - w; top = cursor.y - along; break;
    case kBorderTop: top = cursor.y; left = cursor.x - along; break;
    default: top = cursor.y - h; left = cursor.x - along; break;
  }
  SetRowRect(next, left, top, w, h);
  next->side = kSideFloating;
  PlacePanelWindow(panel);
  MakeItemControls(panel);
  if (panel->window) KX_CHECK(InvalidateRect(panel->window, nullptr, FALSE));
  if (ViewWindow) {
    RECT r = oldRect;
    MapWindowPoints(MainFrameWindow, ViewWindow, (POINT*)&r, 2);
    KX_CHECK(InvalidateRect(ViewWindow, &r, FALSE));
  }
}

void RecordPanelShape(PanelWindow* panel, uint8_t* byte) {
  PanelRow* row = panel ? panel->rows : nullptr;
  if (!row || !byte) return;
  int n = RowShapeCount(row), s = row->floatingShape;
  if (n > 3) {
    if (s < (n - 1) / 2) *byte = (uint8_t)(0x40 | (s + 1));
    else if (s > (n + 1) / 2) *byte = (uint8_t)(0x20 | (n - s));
  } else if (n == 2) {
    *byte = s == 0 ? 65 : 33;
  } else if (n == 3) {
    if (s == 0) *byte = 65;
    else if (s == 2) *byte = 33;
  }
}
