// Floating panels following the free area when the frame window changes size: panels lying
// against an edge of the area (and chains of panels lying against them) move with that edge,
// and panels left beyond the area's right or bottom edge are pulled back so that their close
// box stays reachable. Works on the rows' rectangles; the windows are placed at the end.
#include "panels/panels.h"

#include "panels/panel_input.h"

#include <stdlib.h>

// The extents [lo1, hi1] and [lo2, hi2] are nested: one lies inside the other widened by one
// pixel at each end.
static bool Nested(int lo1, int hi1, int lo2, int hi2) {
  return (lo1 >= lo2 - 1 && hi1 <= hi2 + 1) || (lo2 >= lo1 - 1 && hi2 <= hi1 + 1);
}

static bool Near(int a, int b) { return abs(a - b) <= 1; }

static bool IsFloatingPanel(const PanelWindow* p) {
  return !p->isFrame && p->currentRow && p->currentRow->side == 0;
}

static void ClearMoved(PanelSet* set) {
  for (int i = 0; i < set->panelCount; ++i) set->panels[i].flags &= ~kPanelMoved;
}

// One edge of one axis. horizontal: x edges (left, right) and vertical extents; else y edges
// (top, bottom) and horizontal extents. low: the edge moved is the low one (left or top).
struct EdgeFollow {
  PanelSet* set;
  bool horizontal;
  bool low;
  int d;            // how far the edge moved
  int oppositeOld;  // the area's former opposite edge
};

static int16_t* Edge(PanelRow* r, bool horizontal, bool low) {
  if (horizontal) return low ? &r->left : &r->right;
  return low ? &r->top : &r->bottom;
}
static int ExtentLo(const PanelRow* r, bool horizontal) { return horizontal ? r->top : r->left; }
static int ExtentHi(const PanelRow* r, bool horizontal) { return horizontal ? r->bottom : r->right; }

static void MoveRow(PanelRow* r, bool horizontal, int d) {
  if (horizontal) {
    r->left = (int16_t)(r->left + d);
    r->right = (int16_t)(r->right + d);
  } else {
    r->top = (int16_t)(r->top + d);
    r->bottom = (int16_t)(r->bottom + d);
  }
}

// Moves every unmarked floating panel whose moving edge lies at `at` (within a pixel), whose
// opposite edge is not at the area's former opposite edge and whose extent is nested with
// [lo, hi]; then, from each panel moved, the panels lying against its former far side.
static void FollowFrom(const EdgeFollow& f, int at, int lo, int hi) {
  for (int i = 0; i < f.set->panelCount; ++i) {
    PanelWindow* p = &f.set->panels[i];
    if (!IsFloatingPanel(p) || (p->flags & kPanelMoved)) continue;
    PanelRow* r = p->currentRow;
    if (!Near(*Edge(r, f.horizontal, f.low), at)) continue;
    if (Near(*Edge(r, f.horizontal, !f.low), f.oppositeOld)) continue;
    if (!Nested(ExtentLo(r, f.horizontal), ExtentHi(r, f.horizontal), lo, hi)) continue;
    int beyond = *Edge(r, f.horizontal, !f.low);
    int plo = ExtentLo(r, f.horizontal), phi = ExtentHi(r, f.horizontal);
    p->flags |= kPanelMoved;
    MoveRow(r, f.horizontal, f.d);
    FollowFrom(f, beyond, plo, phi);
  }
}

// The panels not moved with an edge that now start beyond the area's edge less the close box
// and the panel's margin are pulled back to it.
static void PullBack(PanelSet* set, bool horizontal, int areaEdge) {
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (!IsFloatingPanel(p) || (p->flags & kPanelMoved)) continue;
    PanelRow* r = p->currentRow;
    int limit = areaEdge - (horizontal ? PanelState.closeWidth + p->look[12] : PanelState.closeWidth + p->look[13]);
    int start = horizontal ? r->left : r->top;
    if (start > limit) MoveRow(r, horizontal, limit - start);
  }
}

void FollowFreeArea(const FreeAreaRect& before) {
  PanelSet* set = Config.displayedSet;
  if (!set) return;
  const FreeAreaRect& now = FreeArea;
  // horizontally: the left edge, then the right edge, over the former vertical extent
  ClearMoved(set);
  EdgeFollow left = {set, true, true, now.left - before.left, before.right};
  FollowFrom(left, before.left, before.top, before.bottom);
  EdgeFollow right = {set, true, false, now.right - before.right, before.left};
  FollowFrom(right, before.right, before.top, before.bottom);
  PullBack(set, true, now.right);
  // vertically: the top edge, then the bottom edge, over the new horizontal extent
  ClearMoved(set);
  EdgeFollow top = {set, false, true, now.top - before.top, before.bottom};
  FollowFrom(top, before.top, now.left, now.right);
  EdgeFollow bottom = {set, false, false, now.bottom - before.bottom, before.top};
  FollowFrom(bottom, before.bottom, now.left, now.right);
  PullBack(set, false, now.bottom);
  ClearMoved(set);
  for (int i = 0; i < set->panelCount; ++i)
    if (IsFloatingPanel(&set->panels[i]) && set->panels[i].window) PlacePanelWindow(&set->panels[i]);
}
