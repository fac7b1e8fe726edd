// Picking with the mouse: the selection tool's action for a click, taken from the snapped
// polygon, edge or point (or the polygon under the cursor), and for an area drawn with the
// lasso. What a pick selects follows the main tool and sub tool, the Shift key, the second
// mouse button and the selection panel's switches; every pick ends with a snapshot.
#include "model/model.h"
#include "geometry/geometry_hooks.h"
#include "model/model_hooks.h"

const int kMsgSelection = 9200;
const int kMsgNoWall = 9203, kMsgNoBuilding = 9204, kMsgNoRoof = 9205, kMsgNoSlab = 9206,
          kMsgNoObject = 9207, kMsgNoElement = 9208, kMsgNoFloor = 9218;
const int kMsgUnknownSubTool = 9340;

// The working state of one pick: the picked polygon, its cell and, when a point was snapped,
// the point; whether the pick was snapped; the node SelectNode selected in it.
struct PickRecord {
  POLY* polygon;
  EDGE* cell;
  VRTX* point;
  int snapped;
  Node* selected;
};
static PickRecord Pick;

static bool DeselectMode() { return HookPanelItemState(kItemPickDeselects) != 0; }

void StartDragSelection() {
  HookMarkDragSelection();
  CloseUndoStep();
  HookStartDragTool();
}

// ---- vertex selections -----------------------------------------------------------------------

static EDGE* NextCell(const POLY* polygon, EDGE* cell) {
  if (cell->next) return cell->next;
  return (polygon->attr & kPolyClosed) ? polygon->edges : nullptr;
}

// The picked vertices: the picked cell and, when an edge was picked, the cell after it.
static EDGE* SecondPicked() { return Pick.point ? nullptr : NextCell(Pick.polygon, Pick.cell); }

static void FlagPicked(bool on) {
  EDGE* cells[2] = {Pick.cell, SecondPicked()};
  for (EDGE* e : cells) {
    if (!e) continue;
    if (on)
      e->flags |= kEdgeSelected;
    else
      e->flags &= (uint8_t)~kEdgeSelected;
  }
}

static bool PickedAllSelected() {
  EDGE* second = SecondPicked();
  return (Pick.cell->flags & kEdgeSelected) && (!second || (second->flags & kEdgeSelected));
}

// A wholly selected polygon turned into one selected by all of its vertices.
static void WholeToVertices(POLY* p) {
  for (EDGE* e = p->edges; e; e = e->next) e->flags |= kEdgeSelected;
  p->state |= kStateSelected | kStateVrtxSelected;
}

// After its cells changed: no cell selected, the polygon is not selected; every cell selected,
// it is wholly selected.
static void SettleVertices(POLY* p) {
  bool any = false, all = true;
  for (EDGE* e = p->edges; e; e = e->next) {
    if (e->flags & kEdgeSelected)
      any = true;
    else
      all = false;
  }
  if (!any) {
    p->state &= (uint8_t)~(kStateSelected | kStateVrtxSelected);
  } else if (all) {
    ClearVertexSelection(p);
    p->state |= kStateSelected;
  }
}

static void SelectPolyAlone(POLY* p) {
  ClearVertexSelection(p);
  p->state |= kStateSelected;
}

static void DeselectPolyAlone(POLY* p) {
  ClearVertexSelection(p);
  p->state &= (uint8_t)~kStateSelected;
}

// The picked vertices of a selected polygon lose their flag.
static void DeselectPickedVertices(POLY* p) {
  if (!(p->state & kStateSelected)) return;
  if (IsWhollySelected(p)) WholeToVertices(p);
  FlagPicked(false);
  SettleVertices(p);
}

// ---- clicks ------------------------------------------------------------------------------------

static EDGE* CellOfPoint(POLY* p, const VRTX* point) {
  for (EDGE* e = p->edges; e; e = e->next)
    if (e->point == point) return e;
  return nullptr;
}

static void TakePickedPolygon() {
  POLY* hitPolygon;
  VRTX* hitPoint;
  int hitKind = HookGravityHit(&hitPolygon, &hitPoint);
  if (hitPolygon && hitKind != kHitNone) {
    Pick.polygon = hitPolygon;
    Pick.cell = CellOfPoint(Pick.polygon, hitPoint);
    Pick.point = hitKind == kHitPoint && Pick.cell ? hitPoint : nullptr;
    Pick.snapped = 1;
  } else if (HookSubTool() != kSubVertices) {
    Pick.polygon = HookCurSurfacePoly();
    if (!Pick.polygon) Pick.polygon = HookPolyUnderCursor();
  }
  if (Pick.polygon && IsPolyHidden(Pick.polygon)) Pick = PickRecord{};
}

// A click without Shift. False when the pick ends without a snapshot.
static bool PlainClick(bool deselect) {
  POLY* p = Pick.polygon;
  if (!p) {
    if (!deselect) DeselectAll();
    return true;
  }
  switch (HookSubTool()) {
    case kSubVertices:
      if (!Pick.cell) return true;
      if (deselect) {
        DeselectPickedVertices(p);
      } else if (IsWhollySelected(p) ||
                 ((p->state & kStateVrtxSelected) && PickedAllSelected())) {
        StartDragSelection();
      } else {
        DeselectAll();
        p->state |= kStateSelected | kStateVrtxSelected;
        FlagPicked(true);
        SettleVertices(p);
      }
      return true;
    case kSubPolygons:
      if ((p->state & kStateSelected) && deselect) {
        if (Pick.cell)
          DeselectPolyAlone(p);
        else
          DeselectNode(p, p, Pick.snapped);
      } else if (IsWhollySelected(p) && !deselect) {
        StartDragSelection();
      } else if (!deselect) {
        DeselectAll();
        if (Pick.cell)
          SelectPolyAlone(p);
        else
          Pick.selected = SelectNode(p, p, Pick.snapped);
      }
      return true;
    case kSubElements: {
      Node* element = GetFather(p);
      if (!element || IsHead(element)) {
        Warning(kMsgSelection, kMsgNoElement);
        return false;
      }
      if (deselect) {
        DeselectNode(element, p, SelGroupAsSolo);
      } else if (!IsSubtreeSelected(element)) {
        DeselectAll();
        Pick.selected = SelectNode(element, p, SelGroupAsSolo);
      } else {
        StartDragSelection();
      }
      return true;
    }
    default:
      Unexpected(kMsgUnknownSubTool);
      return false;
  }
}

// Shift+click with the vertex sub tool of the selection tool, in select mode.
static void ToggleVertices(POLY* p) {
  if (!(p->state & kStateSelected)) {
    p->state |= kStateSelected | kStateVrtxSelected;
    FlagPicked(true);
  } else if (IsWhollySelected(p)) {
    WholeToVertices(p);
    FlagPicked(false);
  } else if (Pick.point) {
    Pick.cell->flags ^= kEdgeSelected;
  } else {
    FlagPicked(!PickedAllSelected());
  }
  SettleVertices(p);
}

// The target of a Shift+click by the main tool, with the message when it is missing; the
// polygon itself for the tools that target polygons.
static Node* ShiftTarget(POLY* p, int* message, bool* targetsPolygon) {
  *targetsPolygon = false;
  Node* owner = OwnerElement(p);
  switch (HookMainTool()) {
    case kMainBuilding:
      *message = kMsgNoBuilding;
      return AncestorOfKind(p, kKindBuild);
    case kMainFloor:
      *message = kMsgNoFloor;
      return AncestorOfKind(p, kKindFloor);
    case kMainSlab:
    case kMainWall:
    case kMainRoof: {
      int kind = ToolKindOf(HookMainTool());
      *message = kind == kKindSlab ? kMsgNoSlab : kind == kKindWall ? kMsgNoWall : kMsgNoRoof;
      return owner && NodeKind(owner) == kind ? owner : nullptr;
    }
    case kMainLibrary:
      *message = kMsgNoObject;
      return AncestorOfKind(p, kKindObjct);
    case kMainObject:
    case kMainSolid:
      *message = kMsgNoObject;
      return owner && NodeKind(owner) == kKindObjct ? owner : nullptr;
    case kMainCnstr:
    case kMainModifier:
      *targetsPolygon = true;
      return p;
    default:
      *message = kMsgNoElement;
      return GetFather(p);
  }
}

// A polygon toggled or deselected by itself: with a picked cell through its bits, else as a
// picked node.
static void DeselectPicked(POLY* p, int keep) {
  if (Pick.cell)
    DeselectPolyAlone(p);
  else
    DeselectNode(p, p, keep);
}

static void TogglePicked(POLY* p, int keep) {
  if (IsWhollySelected(p))
    DeselectPicked(p, keep);
  else if (Pick.cell)
    SelectPolyAlone(p);
  else
    Pick.selected = SelectNode(p, p, keep);
}

// A click with Shift: adding to or toggling the selection. False when the pick ends.
static bool ShiftClick(bool deselect) {
  POLY* p = Pick.polygon;
  if (!p) {
    if (HookSecondButtonClick() && !deselect) DeselectAll();
    return true;
  }
  if (HookMainTool() == kMainSelect) {
    if (HookSubTool() == kSubVertices) {
      if (!Pick.cell) return true;
      if (deselect)
        DeselectPickedVertices(p);
      else
        ToggleVertices(p);
      return true;
    }
    if (HookSubTool() != kSubPolygons && (SelAllGroup || HookSubTool() == kSubElements)) {
      Node* element = OwnerElement(p);
      if (!element || IsHead(element)) {
        Warning(kMsgSelection, kMsgNoElement);
        return false;
      }
      if (deselect || IsSubtreeSelected(element))
        DeselectNode(element, p, SelGroupAsSolo);
      else
        Pick.selected = SelectNode(element, p, SelGroupAsSolo);
      return true;
    }
    if (deselect)
      DeselectPicked(p, Pick.snapped);
    else
      TogglePicked(p, Pick.snapped);
    return true;
  }
  if (!GetFather(p)) return true;
  int message = kMsgNoElement;
  bool targetsPolygon = false;
  Node* target = ShiftTarget(p, &message, &targetsPolygon);
  if (!target) {
    Warning(kMsgSelection, message);
    return false;
  }
  bool group = SelAllGroup && !targetsPolygon;
  bool second = HookSecondButtonClick() && (target->state & kStateSelected);
  if (deselect || second) {
    if (group)
      DeselectNode(target, p, 0);
    else
      DeselectPicked(p, 0);
  } else if (group) {
    if (IsSubtreeSelected(target))
      DeselectNode(target, p, 0);
    else
      Pick.selected = SelectNode(target, p, 0);
  } else {
    TogglePicked(p, 0);
  }
  return true;
}

// ---- areas -------------------------------------------------------------------------------------

static bool AreaSelects;

static bool InsideArea(const VRTX* point) {
  return HookIsInsideLasso(point->proj.x, point->proj.y) != 0;
}

// A polygon or hole against the area: wholly inside, it is selected or deselected; partly
// inside, with the vertex sub tool, only its inside vertices change.
static int AreaPoly(Node* n) {
  if (IsPolyHidden(n)) return 0;
  POLY* p = static_cast<POLY*>(n);
  HookUpdatePolyView(p);
  bool vertices = HookSubTool() == kSubVertices;
  const Vec3& lo = p->screenMin;
  const Vec3& hi = p->screenMax;
  bool considered = vertices ? HookLassoBoxOverlaps(lo.x, lo.y, hi.x, hi.y) != 0
                             : HookIsInLassoBox(lo.x, lo.y) || HookIsInLassoBox(hi.x, hi.y);
  if (!considered) return 0;
  int inside = 0, outside = 0;
  for (EDGE* e = p->edges; e; e = e->next) {
    if (!e->point) continue;
    if (InsideArea(e->point))
      ++inside;
    else
      ++outside;
  }
  if (inside && !outside) {
    if (AreaSelects)
      SelectPolyAlone(p);
    else
      DeselectPolyAlone(p);
    return 0;
  }
  if (!vertices || !inside) return 0;
  if (AreaSelects) {
    if (IsWhollySelected(p)) return 0;  // adding vertices never takes the others away
    p->state |= kStateSelected | kStateVrtxSelected;
  } else {
    if (!(p->state & kStateSelected)) return 0;
    if (IsWhollySelected(p)) WholeToVertices(p);  // only the inside vertices go
  }
  for (EDGE* e = p->edges; e; e = e->next) {
    if (!e->point || !InsideArea(e->point)) continue;
    if (AreaSelects)
      e->flags |= kEdgeSelected;
    else
      e->flags &= (uint8_t)~kEdgeSelected;
  }
  SettleVertices(p);
  return 0;
}

// Slab, wall and roof tools: the own polygons of each element of the tool's kind.
static int AreaKind;

static int AreaOwnPolys(Node* n) {
  if (NodeKind(n) != AreaKind) return 0;
  POLY** chain = PolyChainOf(n);
  bool any = false;
  for (Node* p = chain ? *chain : nullptr; p; p = NextSibling(p)) {
    if (IsPolyHidden(p)) continue;
    HookUpdatePolyView(static_cast<POLY*>(p));
    if (!PolyInLasso(static_cast<POLY*>(p))) continue;
    any = true;
    if (AreaSelects)
      SelectPolyAlone(static_cast<POLY*>(p));
    else
      DeselectPolyAlone(static_cast<POLY*>(p));
  }
  if (any) {
    if (AreaSelects)
      n->state |= kStateSelected;
    else
      n->state &= (uint8_t)~kStateSelected;
  }
  return 0;
}

// Other tools: elements of the tool's kind whose polygons all lie inside the area.
static int AllInside;
static int CountInside;

static int TestInside(Node* n) {
  if (IsPolyHidden(n)) return 0;
  POLY* p = static_cast<POLY*>(n);
  HookUpdatePolyView(p);
  if (PolyInLasso(p))
    ++CountInside;
  else
    AllInside = 0;
  return 0;
}

static int AreaWholeElem(Node* n) {
  bool matches = AreaKind == 0 ? NodeKind(n) != kKindCvrtx : NodeKind(n) == AreaKind;
  if (!matches) return 0;
  AllInside = 1;
  CountInside = 0;
  DoAllPolyIter(n, TestInside, nullptr, kIterDescend);
  if (!AllInside || !CountInside) return 0;
  SetSubtreeSelection(n, 0, AreaSelects, 1);
  return 1;  // done with everything below it
}

// False when the tool picks nothing by area.
static bool AreaPick(bool deselect) {
  if (!KeyState.shift && CountSelAll() && HookPanelItemState(kItemAreaReplaces)) DeselectAll();
  AreaSelects = !deselect;
  switch (HookMainTool()) {
    case kMainParcel:
      WarnOrBeep(kMsgSelection);
      return false;
    case kMainSlab:
    case kMainWall:
    case kMainRoof:
      AreaKind = ToolKindOf(HookMainTool());
      DoAllPolyIter(&ModelHead, nullptr, AreaOwnPolys, kIterDescend);
      return true;
    case kMainScene:
      if (HookSubTool() != kSubPaint && HookSubTool() != kSubTexture) break;
      // fall through
    case kMainSelect:
    case kMainCnstr:
    case kMainModifier:
      DoAllPolyIter(&ModelHead, AreaPoly, nullptr, kIterTree);
      DoAllPolyIter(&CnstrHead, AreaPoly, nullptr, kIterTree);
      return true;
    default:
      break;
  }
  AreaKind = ToolKindOf(HookMainTool());
  DoAllPolyIter(&ModelHead, nullptr, AreaWholeElem, kIterDescend);
  return true;
}

void SelectAtCursor(const void* area) {
  HookSetHilightColour(0);
  Pick = PickRecord{};
  bool deselect = DeselectMode();
  bool go;
  if (area) {
    go = AreaPick(deselect);
  } else {
    TakePickedPolygon();
    go = KeyState.shift ? ShiftClick(deselect) : PlainClick(deselect);
  }
  if (!go) return;
  POLY* p = Pick.polygon;
  if (p && (p->state & kStateSelected)) {
    SelNode = Pick.selected;
    SelPoly = p;
    SelEdge = Pick.cell;
    SelPoint = Pick.point;
    LastSelPoly = p;
    LastSelPlane = p->plane;
  } else {
    ClearPickState();
  }
  PushSelection();
  SetSelDirty();
  HookShowHilight();
}
