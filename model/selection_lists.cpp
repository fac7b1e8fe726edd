// Selection lists: the temporary LINK lists that commands work on, built from the selection
// bits of the model. SelPolyHead holds collected polygons, SelNodeHead library objects, and
// the selected-structure list the topmost wholly selected nodes; each is owned here and freed
// with its cells only. Also the kind filter that the collect operations share.
#include "model/model.h"
#include "model/model_hooks.h"
#include "model/surface_attachment.h"

LINK* SelPolyHead = nullptr;
LINK* SelNodeHead = nullptr;
static LINK* SelStructHead = nullptr;

const int kMsgStructureCaption = 9400;
const int kMsgNothingSelected = 9201;
const int kMsgLooseHole = 9402;
const int kMsgVrtxSelected = 9413;

// A failed cell allocation skips the entry (the allocator has reported it).
static void Prepend(LINK** head, void* item) {
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = item;
  cell->next = *head;
  *head = cell;
}

void FreeSelPolyList() { FreeLinkList(&SelPolyHead); }
void FreeSelNodeList() { FreeLinkList(&SelNodeHead); }

void FreeSelLists() {
  FreeSelPolyList();
  FreeSelNodeList();
}

void SetSelPolyHead(LINK* list) { SelPolyHead = list; }
LINK* GetSelPolyHead() { return SelPolyHead; }
LINK* GetSelNodeHead() { return SelNodeHead; }

// ---- collecting selected polygons ------------------------------------------------------------

static int CollectVrtxSelected;
static int CollectSurfaceFaces;
static void* CollectSurface;  // with a surface: only polygons whose attachment names it

static int CollectSelPoly(Node* n) {
  POLY* p = static_cast<POLY*>(n);
  if ((n->state & kStateVrtxSelected) && !CollectVrtxSelected) return 0;
  if (IsSurfaceFace(p) && !CollectSurfaceFaces) return 0;
  if (CollectSurface && !(p->surface && (p->surface->texMapping == CollectSurface ||
                                         (void*)p->surface->patches == CollectSurface)))
    return 0;
  Prepend(&SelPolyHead, n);
  return 0;
}

static void CollectFrom(Node* node, int withVertexSelected, int withSurfaceFaces, void* surface) {
  CollectVrtxSelected = withVertexSelected;
  CollectSurfaceFaces = withSurfaceFaces;
  CollectSurface = surface;
  DoAllPolyIter(node, CollectSelPoly, nullptr, kIterDescend | kIterSelected);
  CollectSurface = nullptr;
}

void CollectSelPolysIn(Node* node, int withVertexSelected, int withSurfaceFaces) {
  CollectFrom(node, withVertexSelected, withSurfaceFaces, nullptr);
}

void CollectSelPolys(Node* node, int withVertexSelected) {
  FreeSelPolyList();
  if (node) {
    CollectFrom(node, withVertexSelected, 1, nullptr);
    return;
  }
  CollectFrom(&ModelHead, withVertexSelected, 1, nullptr);
  CollectFrom(&CnstrHead, withVertexSelected, 1, nullptr);
}

LINK* CopySelPolysInModelOrder() {
  CollectSelPolys(nullptr, 0);
  // the collected list is newest first: prepending each cell turns it round
  LINK* list = nullptr;
  for (LINK* c = SelPolyHead; c; c = c->next) {
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = c->item;
    cell->next = list;
    list = cell;
  }
  FreeSelPolyList();
  return list;
}

void CollectSelFacesOf(void* surface, int withVertexSelected) {
  FreeSelPolyList();
  CollectFrom(&ModelHead, withVertexSelected, 1, surface);
  CollectFrom(&CnstrHead, withVertexSelected, 0, nullptr);
}

// The kind filter: 0 takes every polygon, buildings and floors a polygon below one, any other
// kind a polygon of an element of that kind. With colour-sensitive selection (not for
// buildings and floors) only polygons of the current colours pass: constructors by their wire
// entry, the rest by their shade entry and never a constructor polygon.
bool PassesKindFilter(Node* n, int kind) {
  POLY* p = static_cast<POLY*>(n);
  if (kind != kKindBuild && kind != kKindFloor && SelColorSensitive) {
    if (kind == kKindCnstr) {
      if (p->wire != HookCurWire()) return false;
    } else if ((p->attr & kPolyCnstr) || p->shade != HookCurShade()) {
      return false;
    }
  }
  if (kind == 0) return true;
  if (kind == kKindBuild || kind == kKindFloor) return AncestorOfKind(n, kind) != nullptr;
  Node* element = IterElement();
  return element && NodeKind(element) == kind;
}

static int KindFilter;

static int CollectKindPoly(Node* n) {
  if (!IsWhollySelected(n) || !PassesKindFilter(n, KindFilter)) return 0;
  if (n->attr & kPolyHole) {  // a wholly selected polygon carries its holes
    Node* father = GetFather(n);
    if (father && NodeKind(father) == kKindPoly && IsWhollySelected(father)) return 0;
  }
  Prepend(&SelPolyHead, n);
  return 0;
}

void CollectSelPolysOfKind(int kind) {
  FreeSelPolyList();
  KindFilter = kind;
  DoAllPolyIter(&ModelHead, CollectKindPoly, nullptr, kIterTree);
  if (kind == 0 || kind == kKindCnstr) DoAllPolyIter(&CnstrHead, CollectKindPoly, nullptr, kIterTree);
}

// ---- collecting library objects and polygons ---------------------------------------------------

static int OnlyWhole;
static bool AllWhole;

static int TestWhole(Node* n) {
  if (!IsWhollySelected(n)) AllWhole = false;
  return 0;
}

// A listed library object is not descended into (result 1).
static int CollectNodeElem(Node* n) {
  if (NodeKind(n) != kKindObjct) return 0;
  OBJCT* o = static_cast<OBJCT*>(n);
  if (!o->elemName || !o->libName) return 0;
  if (OnlyWhole) {
    if (!(n->state & kStateSelected)) return 0;
    AllWhole = true;
    DoAllPolyIter(n, TestWhole, nullptr, kIterTree);
    if (!AllWhole) return 0;
  }
  Prepend(&SelNodeHead, n);
  return 1;
}

static void CollectNodePolyOf(Node* n, Node* element) {
  POLY* p = static_cast<POLY*>(n);
  bool active = (n->state & kStateActive) != 0;
  if (active)
    p->drawFlags |= kDrawActive;
  else
    p->drawFlags &= (uint16_t)~kDrawActive;
  if (OnlyWhole && !IsWhollySelected(n)) return;
  if ((n->attr & kPolyCnstr) && !active) {
    bool holeOfSelected =
        (n->attr & kPolyHole) && element && (element->state & kStateSelected);
    if (!holeOfSelected) return;
  }
  Prepend(&SelPolyHead, n);
}

static int CollectNodePoly(Node* n) {
  CollectNodePolyOf(n, IterElement());
  return 0;
}

void CollectSelNodes(Node* node, int onlyWhole) {
  FreeSelLists();
  OnlyWhole = onlyWhole;
  if (node) {
    DoAllPolyIter(node, CollectNodePoly, CollectNodeElem, kIterTree);
    return;
  }
  DoAllPolyIter(&ModelHead, CollectNodePoly, CollectNodeElem, kIterTree);
  DoAllPolyIter(&CnstrHead, CollectNodePoly, CollectNodeElem, kIterTree);
}

void CollectSelNodesOf(Node* element) {
  FreeSelLists();
  if (!element) return;
  for (Node* c = element->child; c; c = NextSibling(c)) CollectNodeElem(c);
  POLY** polys = PolyChainOf(element);
  if (!polys) return;
  for (Node* p = *polys; p; p = NextSibling(p)) CollectNodePolyOf(p, element);
}

// ---- the selected structure ----------------------------------------------------------------

static int StructErrors;  // 1: a polygon selected by vertices; 2: a hole without its polygon

static void TakeStructNode(Node* n) {
  if (NodeKind(n) == kKindPoly) {
    if (n->state & kStateVrtxSelected) {
      if (!(StructErrors & 1)) Warning(kMsgStructureCaption, kMsgVrtxSelected);
      StructErrors |= 1;
      return;
    }
    Node* father = GetFather(n);
    if ((n->attr & kPolyHole) && father && NodeKind(father) == kKindPoly) {
      if (!(father->state & kStateSelected)) {
        if (!(StructErrors & 2)) Warning(kMsgStructureCaption, kMsgLooseHole);
        StructErrors |= 2;
      }
      return;
    }
  }
  if (!StructErrors) Prepend(&SelStructHead, n);
}

// Elements before what they hold; the walk does not go below a marked node.
static void WalkStructure(Node* chain) {
  for (Node* n = chain; n; n = NextSibling(n)) {
    if (n->state & kStateMark) {
      TakeStructNode(n);
      continue;
    }
    POLY** polys = PolyChainOf(n);
    if (polys) {
      for (Node* p = *polys; p; p = NextSibling(p)) {
        if (p->state & kStateMark) {
          TakeStructNode(p);
          continue;
        }
        for (Node* h = static_cast<POLY*>(p)->chain; h; h = NextSibling(h))
          if (h->state & kStateMark) TakeStructNode(h);
      }
    }
    WalkStructure(n->child);
  }
}

bool CollectSelStructure(int strict) {
  FreeSelStructList();
  if (CountSelAll() == 0) {
    Warning(kMsgStructureCaption, kMsgNothingSelected);
    return false;
  }
  MarkWhollySelected(nullptr, strict);
  StructErrors = 0;
  WalkStructure(ModelHead.child);
  if (StructErrors) FreeSelStructList();
  return SelStructHead != nullptr;
}

LINK* GetSelStructList() { return SelStructHead; }
void FreeSelStructList() { FreeLinkList(&SelStructHead); }

static bool AllOfKind(int kind) {
  for (LINK* c = SelStructHead; c; c = c->next)
    if (kind && NodeKind(static_cast<Node*>(c->item)) != kind) return false;
  return SelStructHead != nullptr;
}

static Node* SingleOfKind(int kind) {
  if (!SelStructHead || SelStructHead->next || !AllOfKind(kind)) return nullptr;
  return static_cast<Node*>(SelStructHead->item);
}

Node* GetSelElemOfKind(int kind) {
  CollectSelStructure(1);
  return kind ? SingleOfKind(kind) : nullptr;
}

LINK* GetSelListOfKind(int kind) {
  CollectSelStructure(1);
  return kind && AllOfKind(kind) ? SelStructHead : nullptr;
}

Node* GetSelElemOfKindOrAny(int kind) {
  CollectSelStructure(0);
  return SingleOfKind(kind);
}

Node* GetPickedElemOfKind(int mainTool) {
  if (!CountSelAll() || !SelPoly || !SelNode) return nullptr;
  return NodeKind(SelNode) == ToolKindOf(mainTool) ? SelNode : nullptr;
}

// ---- deleting the selection ------------------------------------------------------------------

void DeleteSelection() {
  CollectSelPolysOfKind(ToolKindOf(HookMainTool()));
  PushUndoList(SelPolyHead);  // whole elements go when a polygon is their only one
  CloseUndoStep();
  FreeSelPolyList();
  SetSelDirty();
  HookDrawModel(&ModelHead);
}
