// The threaded element tree: every node knows its first child and its next sibling, and the
// last sibling of a chain links to the father with kLastSibling set. Finding fathers, linking
// and unlinking children, taking nodes out, removing a node with the ancestors it leaves
// empty, freeing subtrees, moving polygon chains into an element, and the floor height kept
// in line with the walls linked under a floor.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/sibling_index.h"
#include "model/model_hooks.h"

// The node that ends a chain: the first with kLastSibling set or a null link.
static Node* ChainEnd(Node* chain) {
  Node* n = chain;
  while (!IsLastSibling(n) && n->link) KX_COUNT_WORK(kWorkChainNodes), n = n->link;
  return n;
}

// Ends a chain at n: loose (null link), or linked back to the owner.
static void EndChainAt(Node* n, Node* owner) {
  if (owner) {
    n->link = owner;
    n->kind |= kLastSibling;
  } else {
    n->link = nullptr;
    n->kind &= (uint16_t)~kLastSibling;
  }
}

Node* GetFather(const Node* node) {
  if (!node) return nullptr;
  if (ChildPlacesHeld && NodeKind(node) != kKindPoly) {  // a polygon is in no child chain
    Node* father = nullptr;
    Node* before = nullptr;
    if (RecallChildPlace(node, &father, &before)) return father;
  }
  const Node* n = node;
  while (!IsLastSibling(n)) {
    KX_COUNT_WORK(kWorkChainNodes);
    if (!n->link) return nullptr;
    n = n->link;
  }
  return n->link;
}

POLY** PolyChainOf(Node* node) {
  int kind = NodeKind(node);
  if (KindHas(kind, kKindTakesPolys)) return &static_cast<ChainNode*>(node)->chain;
  if (kind == kKindTrrn) return &static_cast<TRRN*>(node)->walls;
  return nullptr;
}

int IsElemWithPolys(const Node* node) {
  int kind = NodeKind(node);
  if (KindHas(kind, kKindSoleOwner)) return static_cast<const ChainNode*>(node)->chain != nullptr;
  if (kind == kKindCvrtx) return static_cast<const CVRTX*>(node)->points != nullptr;
  return 0;
}

// Floor height from the walls: per wall, the lowest z met so far in its polygons and each
// polygon's highest z give a candidate; the largest candidate over all walls.
static void MeasureWalls(Node* chain, double* tallest) {
  for (Node* n = chain; n; n = NextSibling(n)) {
    int kind = NodeKind(n);
    if (kind == kKindWall) {
      double lowest = 1e10;
      for (Node* p = static_cast<WALL*>(n)->chain; p; p = NextSibling(p)) {
        double highest = 1e-8;
        for (EDGE* e = static_cast<POLY*>(p)->edges; e; e = e->next) {
          if (!e->point) continue;
          double z = e->point->pos.z;
          if (z < lowest) lowest = z;
          if (z > highest) highest = z;
        }
        if (highest - lowest > *tallest) *tallest = highest - lowest;
      }
    } else if (kind == kKindSlab) {
      MeasureWalls(n->child, tallest);
    }
  }
}

static void FitFloorHeight(Node* father, Node* chain) {
  Node* floor = nullptr;
  if (NodeKind(father) == kKindFloor) {
    floor = father;
  } else if (NodeKind(father) == kKindSlab) {
    Node* up = GetFather(father);
    if (up && NodeKind(up) == kKindFloor) floor = up;
  }
  if (!floor || NodeKind(chain) != kKindWall) return;
  double tallest = 0;
  MeasureWalls(floor->child, &tallest);
  if (tallest > 1e-5) static_cast<FLOOR*>(floor)->height = tallest;
}

void LinkChild(Node* father, Node* chain) {
  if (!father || !chain) {
    if (SafeChecking) Warning(9184, 9185);
    return;
  }
  Node* old = GetFather(chain);
  if (old) {
    if (old != father && SafeChecking) Warning(9184, 9186);
    return;
  }
  Node* last = ChainEnd(chain);
  if (father->child) {
    last->link = father->child;
    last->kind &= (uint16_t)~kLastSibling;
  } else {
    EndChainAt(last, father);
  }
  father->child = chain;
  if (ModelOptions & kOptUpdateFloorHeight) FitFloorHeight(father, chain);
}

void UnlinkChild(Node* father, Node* child) {
  if (!father || !child || !father->child) {
    ReportModelError(kModelErrMissing, kModelAtUnlinkChild);
    return;
  }
  if (NodeKind(father) == kKindBuild && static_cast<BUILD*>(father)->current == child)
    static_cast<BUILD*>(father)->current = nullptr;
  if (NodeKind(father) == kKindFloor && static_cast<FLOOR*>(father)->curSlab == child)
    static_cast<FLOOR*>(father)->curSlab = nullptr;
  // the sibling before: kept from an unlink before, or found by a walk from the front
  Node* kept = nullptr;
  Node* before = nullptr;
  bool recalled = RecallChildPlace(child, &kept, &before) && kept == father;
  if (!recalled) {
    before = nullptr;
    if (father->child != child) {
      before = father->child;
      while (before->link != child) {
        KX_COUNT_WORK(kWorkChainNodes);
        if (IsLastSibling(before) || !before->link) {
          ReportModelError(kModelErrNotListed, kModelAtUnlinkChild);
          return;
        }
        before = before->link;
      }
    }
  }
  Node* next = NextSibling(child);
  if (!before) {
    father->child = next;
  } else {
    before->link = child->link;
    if (IsLastSibling(child)) before->kind |= kLastSibling;
  }
  EndChainAt(child, nullptr);
  NoteChildUnlinked(father, child, before, next, recalled);
}

void InsertSiblingAfter(Node* sibling, Node* node) {
  node->link = sibling->link;
  if (IsLastSibling(sibling)) {
    node->kind |= kLastSibling;
    sibling->kind &= (uint16_t)~kLastSibling;
  } else {
    node->kind &= (uint16_t)~kLastSibling;
  }
  sibling->link = node;
}

// A father that holds polygons of its own is not climbed: deleting its only child must not
// take its faces with it.
Node* HighestSoleAncestor(Node* node) {
  Node* n = node;
  for (;;) {
    Node* father = GetFather(n);
    if (!father || IsHead(father) || father->child != n || !IsLastSibling(n) ||
        IsElemWithPolys(father))
      return n;
    n = father;
  }
}

// A father that lost its last child and holds nothing else goes too.
static bool IsEmptiedFather(const Node* father) {
  return !father->child && !IsHead(father) && !IsElemWithPolys(father);
}

void ExtractNode(Node* node) {
  Node* father = GetFather(node);
  if (!father) {
    ReportModelError(kModelErrMissing, kModelAtExtractNode);
    return;
  }
  UnlinkChild(father, node);
  if (node->child) {
    Node* chain = node->child;
    node->child = nullptr;
    EndChainAt(ChainEnd(chain), nullptr);
    LinkChild(father, chain);
    return;
  }
  if (IsEmptiedFather(father) && NodeKind(father) != kKindTrrn) FreeNode(father);
}

// One delete batch for the node and the emptied fathers that go with it: the lists that name
// them are walked once.
void FreeNode(Node* node) {
  BeginDeleteBatch();
  ExtractNode(node);
  FreeNodeByKind(node);
  EndDeleteBatch();
}

Node* RemoveNode(Node* node, int flag) {
  Node* n = node;
  for (Node* father = GetFather(n); father; father = GetFather(n)) {
    if (NodeKind(n) != kKindPoly) {
      UnlinkChild(father, n);
      if (flag == 1 && IsEmptiedFather(father)) FreeNode(father);
      return n;
    }
    if (NodeKind(father) == kKindPoly) return nullptr;  // a hole
    POLY** chain = IsHead(father) ? nullptr : PolyChainOf(father);
    if (!chain || *chain != n || !IsLastSibling(n)) return nullptr;
    n = father;  // the element goes with its only polygon
  }
  ReportModelError(kModelErrMissing, kModelAtRemoveNode);
  return nullptr;
}

// Frees every node of a chain with its subtree: children first, a busy tick, then the node.
static void FreeChainDeep(Node* chain) {
  Node* n = chain;
  while (n) {
    Node* next = NextSibling(n);
    if (n->child) {
      FreeChainDeep(n->child);
      n->child = nullptr;
    }
    HookBusyTick(0);
    FreeNodeByKind(n);
    n = next;
  }
}

// The subtree is freed in one delete batch (each freed element and polygon leaves the lists).
void ClearSubtree(Node* node) {
  if (!node) return;
  HookBeginBusy();
  BeginDeleteBatch();
  if (IsHead(node)) {
    if (!node->child)
      ReportModelError(kModelErrNothingToClear, kModelAtClearSubtree);
    else
      FreeChainDeep(node->child);
    node->child = nullptr;
  } else {
    Node* father = GetFather(node);
    if (father) UnlinkChild(father, node);
    if (node->child) FreeChainDeep(node->child);
    node->child = nullptr;
    FreeNodeByKind(node);
  }
  EndDeleteBatch();
  HookEndBusy();
}

void FreeSiblingChain(Node* chain) {
  if (chain) FreeChainDeep(chain);
}

// Owners that take polygon chains: the elements with polygons, and a polygon for its holes.
static bool TakesPolys(const Node* owner) {
  return KindHas(NodeKind(owner), kKindTakesPolys) && !IsHead(owner);
}

void AdoptPolys(Node* owner, POLY* chain) {
  if (!owner || !chain) {
    ReportModelError(kModelErrMissing, kModelAtAdoptPolys);
    return;
  }
  Node* old = GetFather(chain);
  if (old == owner) return;
  // also for a loose chain: an owner without a polygon chain has no field to take it
  if (!TakesPolys(owner)) {
    ReportModelError(kModelErrTakesNoPolys, kModelAtAdoptPolys);
    return;
  }
  if (old) DetachPoly(chain);
  POLY** polys = PolyChainOf(owner);
  Node* last = ChainEnd(chain);
  if (*polys) {
    last->link = *polys;
    last->kind &= (uint16_t)~kLastSibling;
  } else {
    EndChainAt(last, owner);
  }
  *polys = chain;
}
