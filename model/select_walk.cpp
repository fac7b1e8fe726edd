// Walking the selection: enlarging it up the element tree from the last pick, reducing it back
// down towards the picked polygon (or to the picked vertices), and moving it to the next or
// previous element of the same kind. Each step pushes a selection snapshot.
#include "model/model.h"
#include "model/model_hooks.h"

// The filter of a level of the climb: the main tool's kind, 0 for a polygon and for the
// building and floor tools.
static int LevelKind(const Node* level, int toolKind) {
  if (NodeKind(level) == kKindPoly || toolKind == kKindBuild || toolKind == kKindFloor) return 0;
  return toolKind;
}

void EnlargeSelection() {
  if (CountSelAll() == 0 || !SelPoly) return;
  if ((SelPoly->state & kStateVrtxSelected) && (!SelNode || SelNode == SelPoly)) {
    ClearVertexSelection(SelPoly);
    SelPoly->state |= kStateSelected;
    SetSelDirty();
    PushSelection();
    return;
  }
  int toolKind = ToolKindOf(HookMainTool());
  bool polygonsOnly =
      SelColorSensitive && (HookMainTool() == kMainSelect || HookMainTool() == kMainScene);
  int before = CountSelWhole();
  Node* level = SelNode ? SelNode : SelPoly;
  Node* reached = level;
  for (Node* father = GetFather(level); father; father = GetFather(father)) {
    SetSubtreeSelection(father, LevelKind(father, toolKind), 1, !polygonsOnly);
    reached = father;
    if (CountSelWhole() != before) break;
  }
  SelNode = reached;
  PushSelection();
}

// The closed flag decides whether the last cell's edge runs back to the first.
static EDGE* NextCell(const POLY* polygon, EDGE* cell) {
  if (cell->next) return cell->next;
  return (polygon->attr & kPolyClosed) ? polygon->edges : nullptr;
}

void ReduceSelection() {
  if (CountSelAll() == 0 || !SelPoly) return;
  if (SelNode && SelNode != SelPoly) {
    int toolKind = ToolKindOf(HookMainTool());
    int before = CountSelWhole();
    Node* bound = SelNode;
    Node* best = nullptr;
    for (;;) {
      SetSubtreeSelection(bound, LevelKind(bound, toolKind), 0, 1);
      int bestCount = -1;
      Node* last = nullptr;
      for (Node* level = SelPoly; level && level != bound; level = GetFather(level)) {
        SetSubtreeSelection(level, LevelKind(level, toolKind), 1, 1);
        int whole = CountSelWhole();
        if (whole > bestCount || (whole == bestCount && NodeKind(level) == kKindPoly)) {
          bestCount = whole;
          best = level;
        }
        last = level;
      }
      // a level that holds the same polygons as the old bound narrowed nothing: try below it
      if (!last || last == SelPoly || CountSelWhole() != before) break;
      bound = last;
    }
    SelNode = best;
  } else if (HookSubTool() == kSubVertices && !(SelPoly->state & kStateVrtxSelected) && SelEdge) {
    SelEdge->flags |= kEdgeSelected;
    if (!SelPoint) {
      EDGE* next = NextCell(SelPoly, SelEdge);
      if (next) next->flags |= kEdgeSelected;
    }
    SelPoly->state |= kStateSelected | kStateVrtxSelected;
    SetSelDirty();
  }
  PushSelection();
}

// ---- next and previous -----------------------------------------------------------------------

const int kTargetAnyPart = 9;  // any of SLAB, WALL, ROOF and OBJCT

// The walk in tree order: the first and last candidates, and those just before and after the
// node the selection is on.
struct NextWalk {
  Node* node;
  int target;
  bool seen;
  Node* first;
  Node* last;
  Node* before;
  Node* after;
};
static NextWalk Walk;

static bool IsCandidate(const Node* n) {
  int kind = NodeKind(n);
  if (Walk.target == kTargetAnyPart)
    return kind == kKindSlab || kind == kKindWall || kind == kKindRoof || kind == kKindObjct;
  return kind == Walk.target;
}

static int VisitNode(Node* n) {
  if (n == Walk.node) {
    Walk.seen = true;
    return 0;
  }
  if (!IsCandidate(n)) return 0;
  if (!Walk.first) Walk.first = n;
  Walk.last = n;
  if (!Walk.seen)
    Walk.before = n;
  else if (!Walk.after)
    Walk.after = n;
  return 0;
}

// Nothing selected: nothing to walk from, and no box (a walking key may be held down), as
// enlarging and reducing do nothing then.
void NextSelection(int forward) {
  if (CountSelAll() == 0) return;
  bool one = CollectSelStructure(0);
  LINK* list = GetSelStructList();
  Node* node = one && list && !list->next ? static_cast<Node*>(list->item) : nullptr;
  FreeSelStructList();
  if (!node) return;
  int toolKind = ToolKindOf(HookMainTool());
  if (toolKind && NodeKind(node) != toolKind) return;
  int target = NodeKind(node) == kKindPoly         ? kKindPoly
               : (node->state & kStateSelected) ? NodeKind(node)
                                                 : kTargetAnyPart;
  Walk = NextWalk{node, target, false, nullptr, nullptr, nullptr, nullptr};
  if (target == kKindPoly)
    DoAllPolyIter(&ModelHead, VisitNode, nullptr, kIterDescend);
  else
    DoAllPolyIter(&ModelHead, nullptr, VisitNode, kIterDescend);
  Node* found = forward ? (Walk.after ? Walk.after : Walk.first)
                        : (Walk.before ? Walk.before : Walk.last);
  if (!found) return;
  DeselectAll();
  SetSubtreeSelection(found, 0, 1, target != kTargetAnyPart);
  ClearPickState();
  SelNode = found;
  if (NodeKind(found) == kKindPoly) SelPoly = static_cast<POLY*>(found);
}
