// KX_TEST_USES_DISPLAY
// Moving, resizing and docking panels: the side a dragged panel takes (docking within half its
// docked size of an edge, staying docked until it is dragged further), the shape a border drag
// chooses with its hysteresis, the shape byte a framed panel keeps, and real drags through the
// panel and reposition windows: docking a floating panel at the left and taking it off again
// (the free area and the view follow), a drop where the drag began, a border drag that changes
// the shape, and a double click on a border that switches the row; several panels docked in one
// column, a panel dropped between two of them, and a column that wraps into a second one; the
// moving outline drawn in the colour of MovingWndColor.
#include "tests/panels/panel_input_test.h"

#include "colour/colour.h"
#include "panels/row_layout.h"

using namespace panel_test;

namespace {

TEST(DockSide, TheSideFollowsTheCursorWithHysteresis) {
  const RECT f = {100, 50, 700, 550};
  const int u = 50, s = 20, all = kSideLeft | kSideTop | kSideRight | kSideBottom;
  struct {
    int current, x, y, allowed, side;
  } cases[] = {
      {kSideFloating, 149, 300, all, kSideLeft},  // within 49 pixels of the left edge
      {kSideFloating, 150, 300, all, kSideFloating},
      {kSideLeft, 150, 300, all, kSideLeft},  // stays until more than 50 pixels right
      {kSideLeft, 151, 300, all, kSideFloating},
      {kSideLeft, 151, 60, all, kSideTop},
      {kSideFloating, 400, 69, all, kSideTop},
      {kSideFloating, 400, 70, all, kSideFloating},
      {kSideTop, 400, 70, all, kSideTop},
      {kSideTop, 400, 71, all, kSideFloating},
      {kSideTop, 120, 71, all, kSideLeft},
      {kSideFloating, 400, 531, all, kSideBottom},
      {kSideBottom, 400, 530, all, kSideBottom},
      {kSideBottom, 690, 529, all, kSideRight},
      {kSideFloating, 651, 300, all, kSideRight},
      {kSideFloating, 650, 300, all, kSideFloating},
      {kSideRight, 650, 300, all, kSideRight},
      {kSideRight, 649, 300, all, kSideFloating},
      {kSideFloating, 101, 300, kSideTop, kSideFloating},  // left not allowed
      {kSideFloating, 101, 51, kSideTop, kSideTop},
      {kSideFloating, 690, 300, kSideLeft, kSideFloating},  // right not allowed
      {kSideFloating, 690, 540, kSideRight, kSideRight},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.side, DecideDockSide(c.current, c.x, c.y, &f, u, s, c.allowed))
        << c.current << " at " << c.x << "," << c.y;
}

TEST(DockSide, ABorderDragChoosesAShapeWithTenPixelsOfHysteresis) {
  const int edges[3] = {0, 40, 80};
  struct {
    int current, cursor, shape;
  } cases[] = {
      {1, -5, 0}, {1, 90, 2}, {0, 9, 0},  {0, 10, 1}, {1, 30, 1}, {1, 29, 0},
      {2, 70, 2}, {2, 69, 1}, {0, 55, 1}, {0, 60, 2}, {1, 49, 1}, {1, 50, 2},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.shape, ChooseShape(3, c.current, c.cursor, edges))
        << "from " << c.current << " at " << c.cursor;
}

TEST(DockSide, TheShapeByteOfAFramedPanel) {
  struct {
    int shapes, shape;
    uint8_t byte;
  } cases[] = {
      {1, 0, 7},    {2, 0, 65},   {2, 1, 33},   {3, 0, 65},   {3, 1, 7},
      {3, 2, 33},   {4, 0, 0x41}, {4, 1, 7},    {4, 2, 7},    {4, 3, 0x21},
      {6, 1, 0x42}, {6, 2, 7},    {6, 4, 0x22}, {6, 5, 0x21},
  };
  for (auto& c : cases) {
    PanelWindow panel = {};
    PanelRow row = {};
    panel.rows = &row;
    for (int i = 0; i < c.shapes; ++i) ASSERT_TRUE(AddRowShape(&row, i + 1, 10));
    row.floatingShape = (uint8_t)c.shape;
    uint8_t byte = 7;
    RecordPanelShape(&panel, &byte);
    EXPECT_EQ(c.byte, byte) << c.shapes << " shapes, shape " << c.shape;
    FreeRowShapes(&row);
  }
}

class Docking : public PanelInput {
 protected:
  explicit Docking(const char* source = kInputSource) : PanelInput(source) {}
  // A point of the panel's body, off its buttons and borders, in its window's coordinates.
  POINT BodyPoint(PanelWindow* p) {
    RECT client;
    GetClientRect(p->window, &client);
    if (p->currentRow->side == kSideFloating) return {client.right / 2, SetLookByte(2) + 1};
    return {client.right - 2, client.bottom - 2};
  }
  // Main-window client coordinates, which are the reposition window's.
  void DragTo(POINT to) {
    ASSERT_NE(nullptr, PanelDrag.window) << "no drag";
    HWND repos = PanelDrag.window;
    SendMessageA(repos, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  }
  void Drop(POINT at) { SendMessageA(PanelDrag.window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y)); }
  void Shoot(const char* name) {
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WriteWindowShot(frame, KX_ARTEFACT_DIR, name);
  }
};

TEST_F(Docking, AFloatingPanelDocksAtTheLeftAndComesOffAgain) {
  PanelWindow* p = PanelNamed("float");
  PanelRow* row = p->currentRow;
  ASSERT_EQ(kSideFloating, row->side);
  RECT client;
  GetClientRect(frame, &client);
  FreeAreaRect before = FreeArea;
  EXPECT_EQ(client.left, before.left);
  SendAt(p->window, BodyPoint(p), WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_NE(nullptr, PanelDrag.window);
  EXPECT_EQ(PanelDrag.window, GetCapture());
  EXPECT_EQ(1, PanelPaint.anyPanelMoving);
  // the reposition window lies exactly over the client area
  RECT repos;
  GetWindowRect(PanelDrag.window, &repos);
  POINT origin = {0, 0};
  ClientToScreen(frame, &origin);
  EXPECT_EQ(origin.x, repos.left);
  EXPECT_EQ(origin.y, repos.top);
  POINT mid = {(FreeArea.left + FreeArea.right) / 2, (FreeArea.top + FreeArea.bottom) / 2};
  DragTo(mid);
  EXPECT_EQ(kSideFloating, row->side);
  POINT left = {FreeArea.left + 5, mid.y};
  DragTo(left);
  EXPECT_EQ(kSideLeft, row->side);
  EXPECT_EQ(left.x, PanelDrag.outline.right) << "the cursor on the outline's edge facing the view";
  Drop(left);
  EXPECT_EQ(nullptr, PanelDrag.window);
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(kSideLeft, row->side);
  EXPECT_EQ(GetBorderStrip(kSideLeft), GetParent(p->window));
  EXPECT_EQ(client.left, row->left) << "at the client edge";
  int shared = SetLookByte(3) > 1 ? SetLookByte(3) - 1 : 0;  // rings shared with the view
  EXPECT_EQ(row->right - shared, FreeArea.left) << "the free area leaves room for it";
  RECT v;
  GetWindowRect(view, &v);
  MapWindowPoints(nullptr, frame, (POINT*)&v, 2);
  EXPECT_EQ(FreeArea.left, v.left) << "the view fills the free area";
  EXPECT_EQ(0, PanelPaint.anyPanelMoving);
  Shoot("docking_left.bmp");
  // and off again: the free area's bound returns to the client edge
  SendAt(p->window, BodyPoint(p), WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_NE(nullptr, PanelDrag.window);
  POINT away = {(FreeArea.left + FreeArea.right) / 2, mid.y};
  DragTo(away);
  EXPECT_EQ(kSideFloating, row->side);
  Drop(away);
  EXPECT_EQ(kSideFloating, row->side);
  EXPECT_EQ(view, GetParent(p->window));
  EXPECT_EQ(before.left, FreeArea.left);
  GetWindowRect(view, &v);
  MapWindowPoints(nullptr, frame, (POINT*)&v, 2);
  EXPECT_EQ(before.left, v.left) << "the view is as large as before";
  Shoot("docking_floating_again.bmp");
}

TEST_F(Docking, HidingADockedPanelGivesItsRoomToTheViewAndShowingTakesItBack) {
  PanelWindow* tools = PanelNamed("tools");
  RECT client;
  GetClientRect(frame, &client);
  ASSERT_GT(FreeArea.top, client.top);
  HidePanel(tools);
  EXPECT_EQ(client.top, FreeArea.top) << "the only panel of the top side is gone";
  RECT v;
  GetWindowRect(view, &v);
  MapWindowPoints(nullptr, frame, (POINT*)&v, 2);
  EXPECT_EQ(client.top, v.top);
  ShowPanel(tools);
  int shared = SetLookByte(3) > 1 ? SetLookByte(3) - 1 : 0;
  EXPECT_EQ(client.top, tools->currentRow->top);
  EXPECT_EQ(tools->currentRow->bottom - shared, FreeArea.top);
  GetWindowRect(view, &v);
  MapWindowPoints(nullptr, frame, (POINT*)&v, 2);
  EXPECT_EQ(FreeArea.top, v.top);
  EXPECT_TRUE(IsWindowVisible(tools->window));
}

TEST_F(Docking, ADropWhereTheDragBeganChangesNothing) {
  PanelWindow* p = PanelNamed("float");
  PanelRow* row = p->currentRow;
  PanelRow kept = *row;
  POINT at = BodyPoint(p);
  SendAt(p->window, at, WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_NE(nullptr, PanelDrag.window);
  POINT start = PanelDrag.start;
  DragTo({start.x + 30, start.y + 20});
  DragTo(start);
  Drop(start);
  EXPECT_EQ(kept.left, row->left);
  EXPECT_EQ(kept.top, row->top);
  EXPECT_EQ(kept.sizes[0], row->sizes[0]);
  EXPECT_EQ(kept.side, row->side);
  EXPECT_EQ(kept.floatingShape, row->floatingShape);
}

TEST_F(Docking, ABorderDragChangesTheShapeOfTheFirstRow) {
  PanelWindow* p = PanelNamed("float");
  PanelRow* row = p->currentRow;
  ASSERT_EQ(p->rows, row);
  int shapes = RowShapeCount(row);
  ASSERT_GE(shapes, 2);
  int width = row->sizes[0], height = row->sizes[1];
  RECT client;
  GetClientRect(p->window, &client);
  POINT border = {client.right - 1, client.bottom / 2};
  SendAt(p->window, border, WM_MOUSEMOVE);
  ASSERT_EQ(kBorderRight, PanelHit.border);
  SendAt(p->window, border, WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_NE(nullptr, PanelDrag.window);
  EXPECT_EQ(kBorderRight, PanelDrag.kind);
  // far to the left: the narrowest (last) shape
  DragTo({row->left + 2, (row->top + row->bottom) / 2});
  EXPECT_EQ(shapes - 1, PanelDrag.shape);
  Drop({row->left + 2, (row->top + row->bottom) / 2});
  EXPECT_EQ(shapes - 1, row->floatingShape);
  EXPECT_LT(row->sizes[0], width);
  EXPECT_GT(row->sizes[1], height);
  RECT w;
  GetClientRect(p->window, &w);
  EXPECT_EQ(row->sizes[0], w.right) << "the window takes the new shape";
  EXPECT_EQ(row->sizes[1], w.bottom);
}

TEST_F(Docking, ADoubleClickOnABorderSwitchesTheRow) {
  PanelWindow* p = PanelNamed("float");
  PanelRow* first = p->rows;
  ASSERT_EQ(first, p->currentRow);
  RECT client;
  GetClientRect(p->window, &client);
  POINT border = {0, client.bottom / 2};
  SendAt(p->window, border, WM_MOUSEMOVE);
  ASSERT_EQ(kBorderLeft, PanelHit.border);
  SendAt(p->window, border, WM_LBUTTONDBLCLK, MK_LBUTTON);
  EXPECT_EQ(first->next, p->currentRow);
  EXPECT_EQ(kSideFloating, p->currentRow->side);
  // the clicked left edge passes through the cursor
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(frame, &cursor);
  EXPECT_EQ(cursor.x, p->currentRow->left);
  for (PanelButton* b = p->currentRow->buttons; b; b = b->next) EXPECT_EQ(p, b->panel);
  GetClientRect(p->window, &client);
  SendAt(p->window, {0, client.bottom / 2}, WM_MOUSEMOVE);
  SendAt(p->window, {0, client.bottom / 2}, WM_LBUTTONDBLCLK, MK_LBUTTON);
  EXPECT_EQ(first, p->currentRow) << "after the last row the first";
  SendAt(p->window, {client.right / 2, client.bottom / 2}, WM_MOUSEMOVE);
}

// The moving outline is drawn by exclusive or with the pen of MovingWndColor combined with the
// view's background: over the (white) view it shows in that colour, and black shows inverted.
TEST(OutlinePen, TheColourOfTheOptionShowsOverTheBackground) {
  ASSERT_EQ(nullptr, MainPalette) << "no palette here: the background is white";
  struct {
    uint32_t option;
    COLORREF pen;
  } cases[] = {
      {RGBWord(0, 0, 0), RGB(255, 255, 255)},
      {RGBWord(191, 0, 0), RGB(64, 255, 255)},
      {RGBWord(0, 0, 191), RGB(255, 255, 64)},
  };
  for (auto& c : cases) {
    MovingWndColor.color.Set(c.option);
    EXPECT_EQ(c.pen, OutlinePenColour()) << std::hex << c.option;
  }
  MovingWndColor.color.Set(RGBWord(0, 0, 0));
}

class ColouredOutline : public Docking {
 protected:
  void SetUp() override {
    MovingWndColor.color.Set(RGBWord(0, 0, 191));
    Docking::SetUp();
  }
  void TearDown() override {
    Docking::TearDown();
    MovingWndColor.color.Set(RGBWord(0, 0, 0));
  }
};

TEST_F(ColouredOutline, TheDraggedOutlineShowsInTheOptionsColourOverTheView) {
  PanelWindow* p = PanelNamed("float");
  SendAt(p->window, BodyPoint(p), WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_NE(nullptr, PanelDrag.window);
  POINT to = {(FreeArea.left + FreeArea.right) / 2, FreeArea.top + 60};
  DragTo(to);
  ASSERT_EQ(kSideFloating, p->currentRow->side);
  ASSERT_EQ(1, PanelDrag.drawn);
  const RECT o = PanelDrag.outline;
  ASSERT_TRUE(o.bottom + 2 <= p->currentRow->top || o.top >= p->currentRow->bottom + 2)
      << "the outline lies over the view alone";
  // the reposition window lies over the client area: its coordinates are the outline's
  POINT edge = {o.left, (o.top + o.bottom) / 2};
  HDC dc = GetDC(PanelDrag.window);
  COLORREF on = GetPixel(dc, edge.x, edge.y) & 0xFFFFFF;
  COLORREF beside = GetPixel(dc, edge.x - 3, edge.y) & 0xFFFFFF;
  ReleaseDC(PanelDrag.window, dc);
  EXPECT_EQ(RGB(255, 255, 255), beside) << "the view's background";
  EXPECT_EQ(RGB(0, 0, 191), on);
  Drop(to);
}

// Several panels docked in one column at the left, and a floating one dropped among them.
const char kColumnSource[] = R"(config id 46 start 0
font value face "Arial" height 14
item 4100 button look 4002 proc Rec
item 4101 button look 4003 proc Rec
item 4102 button look 4004 proc Rec
item 4103 value look 0 proc Val
set main style 5 0x00C0C0C0
  panel p1 id 7901 dock 1
    row docks 15
      button 4100
      button 4101
  panel p2 id 7902 dock 1
    row docks 15
      button 4100
      button 4101
  panel p3 id 7903 dock 1
    row docks 15
      button 4100
      button 4101
  panel f id 7904 first 0
    row docks 15
      button 4102
      button 4100
  attach panel:p1:3 client:0:3
  attach panel:p2:3 panel:p1:6
  attach panel:p3:3 panel:p2:6
  attach panel:f:11 client:1:11
)";

class Column : public Docking {
 protected:
  Column() : Docking(kColumnSource) {}
  PanelRow* Row(const char* name) { return PanelNamed(name)->currentRow; }
  // Drags f by its body to the left edge and drops it with its docked outline's top at y and its
  // centre on the column's centre (so that it joins the column instead of starting another).
  void DropAtLeft(int y) {
    PanelWindow* f = PanelNamed("f");
    SendAt(f->window, BodyPoint(f), WM_LBUTTONDOWN, MK_LBUTTON);
    ASSERT_NE(nullptr, PanelDrag.window);
    POINT mid = {(FreeArea.left + FreeArea.right) / 2, y};
    DragTo(mid);
    POINT left = {FreeArea.left + 5, y};
    DragTo(left);
    ASSERT_EQ(kSideLeft, f->currentRow->side);
    const RECT& o = PanelDrag.outline;
    int centre = (Row("p1")->left + Row("p1")->right) / 2;
    POINT at = {left.x + centre + (o.right - o.left) / 2 - o.right, left.y + y - o.top};
    DragTo(at);
    ASSERT_EQ(kSideLeft, f->currentRow->side);
    Drop(at);
  }
  // Pixels of a docked panel's border shared with its neighbour.
  int Shared() { return SetLookByte(3) > 1 ? SetLookByte(3) - 1 : 0; }
};

TEST_F(Column, ThreeDockedPanelsStandInOneColumn) {
  for (const char* name : {"p1", "p2", "p3"}) {
    EXPECT_EQ(kSideLeft, Row(name)->side) << name;
    EXPECT_EQ(0, Row(name)->left) << name;
    EXPECT_EQ(GetBorderStrip(kSideLeft), GetParent(PanelNamed(name)->window)) << name;
  }
  EXPECT_EQ(Row("p1")->bottom, Row("p2")->top);
  EXPECT_EQ(Row("p2")->bottom, Row("p3")->top);
  EXPECT_EQ(kSideFloating, Row("f")->side);
}

TEST_F(Column, APanelDroppedBetweenTwoIsStackedAndThoseBelowMoveDown) {
  int p1Bottom = Row("p1")->bottom, p2Top = Row("p2")->top, p3Top = Row("p3")->top;
  int areaLeft = FreeArea.left;
  DropAtLeft(p1Bottom - 2);  // over the joint of p1 and p2
  PanelRow* f = Row("f");
  ASSERT_EQ(kSideLeft, f->side);
  int h = f->bottom - f->top;
  ASSERT_GT(h, 0);
  EXPECT_EQ(0, f->left) << "in the column";
  // neighbours in a column share the docked border rings less one
  EXPECT_EQ(p1Bottom - Shared(), f->top) << "stacked under p1";
  EXPECT_EQ(f->bottom - Shared(), Row("p2")->top) << "p2 moved down below f";
  EXPECT_GT(Row("p2")->top, p2Top);
  EXPECT_EQ(Row("p2")->bottom - Shared(), Row("p3")->top) << "and p3 below p2";
  EXPECT_GT(Row("p3")->top, p3Top);
  EXPECT_EQ(Row("p1")->right - Shared(), FreeArea.left) << "one column still";
  EXPECT_LE(FreeArea.left, areaLeft);
  // the windows went with their rows
  RECT w;
  GetWindowRect(PanelNamed("p3")->window, &w);
  MapWindowPoints(nullptr, frame, (POINT*)&w, 2);
  EXPECT_EQ(Row("p3")->top, w.top);
  Shoot("docking_column_stacked.bmp");
}

TEST_F(Column, AColumnLongerThanTheAreaWrapsItsLastPanelsIntoANewColumn) {
  // a frame so low that four panels do not fit above one another
  int h = Row("p1")->bottom - Row("p1")->top;
  RECT r, client;
  GetWindowRect(frame, &r);
  GetClientRect(frame, &client);
  int low = Row("p3")->bottom + h / 2;  // the column of three fits, a fourth does not
  SetWindowPos(frame, nullptr, 0, 0, r.right - r.left, (r.bottom - r.top) - client.bottom + low,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PanelState.restoreOnResize = 0;
  GetClientRect(frame, &client);
  PanelFrameResized(client.right, client.bottom);
  ASSERT_LE(Row("p3")->bottom, FreeArea.bottom);
  int width = Row("p1")->right - Row("p1")->left;
  DropAtLeft(Row("p1")->bottom - 2);
  ASSERT_EQ(kSideLeft, Row("f")->side);
  // p1 and f in the first column; p2 and p3, which no longer fit, at the top of a second one
  EXPECT_EQ(0, Row("f")->left);
  EXPECT_EQ(Row("p1")->bottom - Shared(), Row("f")->top);
  EXPECT_LE(Row("f")->bottom, FreeArea.bottom);
  for (const char* name : {"p2", "p3"})
    EXPECT_EQ(width - Shared(), Row(name)->left) << name << " beside the first column";
  EXPECT_EQ(FreeArea.top, Row("p2")->top) << "from the line's start";
  EXPECT_EQ(Row("p2")->bottom - Shared(), Row("p3")->top);
  EXPECT_EQ(Row("p3")->right - Shared(), FreeArea.left) << "the free area leaves room for both";
  Shoot("docking_column_wrapped.bmp");
}

}  // namespace
