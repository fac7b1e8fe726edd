// The sibling index of batch work on the element tree: each chain a batch meets is walked
// once, fathers are remembered along the walk to a chain's end, and what is remembered is
// kept up to date as the batch takes nodes out and puts them back.
#include "model/model.h"
#include "model/sibling_index.h"

#include <vector>

// ---- fathers and siblings before -------------------------------------------------------------

Node** SiblingChainField(Node* father, const Node* node) {
  if (!father) return nullptr;
  if (NodeKind(node) != kKindPoly) return &father->child;
  POLY** polys = IsHead(father) ? nullptr : PolyChainOf(father);
  return reinterpret_cast<Node**>(polys);
}

Node* IndexedFather(SiblingIndex* x, Node* node) {
  if (!node) return nullptr;
  if (Node** known = PtrTableFind(&x->fathers, node)) return *known;
  // the walk stops at the chain's end or at a node whose father is known
  std::vector<Node*> passed;
  Node* father = nullptr;
  for (Node* n = node;;) {
    if (Node** hit = PtrTableFind(&x->fathers, n)) {
      father = *hit;
      break;
    }
    KX_COUNT_WORK(kWorkChainNodes);
    passed.push_back(n);
    if (IsLastSibling(n)) {
      father = n->link;
      break;
    }
    if (!n->link) break;
    n = n->link;
  }
  for (Node* n : passed) PtrTablePut(&x->fathers, n) = father;
  return father;
}

// Remembers the sibling before every node of the chain.
static void WalkChain(SiblingIndex* x, Node** chain) {
  bool added = false;
  PtrTablePut(&x->chains, chain, &added);
  if (!added) return;
  Node* before = nullptr;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    PtrTablePut(&x->befores, n) = before;
    before = n;
  }
}

static bool StandsAfter(Node** chain, const Node* node, const Node* before) {
  if (!before) return *chain == node;
  return !IsLastSibling(before) && before->link == node;
}

Node* IndexedBefore(SiblingIndex* x, Node* father, Node* node, bool* held) {
  *held = false;
  Node** chain = SiblingChainField(father, node);
  if (!chain || !node) return nullptr;
  WalkChain(x, chain);
  Node** known = PtrTableFind(&x->befores, node);
  if (known && StandsAfter(chain, node, *known)) {
    *held = true;
    return *known;
  }
  // changed by other means: a walk of the chain as it stands
  PtrTableTake(&x->chains, chain);
  WalkChain(x, chain);
  known = PtrTableFind(&x->befores, node);
  if (!known || !StandsAfter(chain, node, *known)) return nullptr;
  *held = true;
  return *known;
}

void NoteLeaving(SiblingIndex* x, Node* father, Node* node) {
  Node** chain = SiblingChainField(father, node);
  if (chain && PtrTableFind(&x->chains, chain)) {
    bool held = false;
    Node* before = IndexedBefore(x, father, node, &held);
    Node* next = NextSibling(node);
    if (held && next) PtrTablePut(&x->befores, next) = before;
  }
  PtrTableTake(&x->befores, node);
  PtrTableTake(&x->fathers, node);
}

void NoteLinked(SiblingIndex* x, Node* father, Node* node, Node* before) {
  PtrTablePut(&x->fathers, node) = father;
  Node** chain = SiblingChainField(father, node);
  if (!chain || !PtrTableFind(&x->chains, chain)) return;
  PtrTablePut(&x->befores, node) = before;
  if (Node* next = NextSibling(node)) PtrTablePut(&x->befores, next) = node;
}

void DetachPolyIndexed(SiblingIndex* x, POLY* polygon) {
  Node* owner = IndexedFather(x, polygon);
  if (!owner) return;
  bool held = false;
  Node* before = IndexedBefore(x, owner, polygon, &held);
  NoteLeaving(x, owner, polygon);
  if (!held || !PolyChainOf(owner)) {
    DetachPoly(polygon);  // reports what it cannot take out
    return;
  }
  if (DetachPolyAfter(polygon, owner, before)) {
    NoteLeaving(x, IndexedFather(x, owner), owner);
    FreeNode(owner);
  }
}

// ---- places of single detaches --------------------------------------------------------------

bool DetachPlacesHeld = false;

namespace {
struct DetachPlaces {
  ~DetachPlaces() { DetachPlacesHeld = false; }  // records freed at exit find nothing kept
  Node* owner = nullptr;  // whose polygon chain the places are of
  NodeTable befores;      // polygon -> sibling before (null: first)
  const Node* lastOwner = nullptr;  // the owner of the polygon detached last (compared only)
};
DetachPlaces Places;
}  // namespace

static void DropDetachPlaces() {
  PtrTableClear(&Places.befores);
  Places.owner = nullptr;
  DetachPlacesHeld = false;
}

// One walk of the owner's chain; nothing is kept when the chain does not end at the owner or
// meets a polygon twice.
static void KeepDetachPlaces(Node* owner) {
  DropDetachPlaces();
  POLY** chain = PolyChainOf(owner);
  if (!chain || !*chain) return;
  Node* before = nullptr;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    bool added = false;
    PtrTablePut(&Places.befores, n, &added) = before;
    if (!added) {
      DropDetachPlaces();
      return;
    }
    before = n;
  }
  if (!IsLastSibling(before) || before->link != owner) {
    DropDetachPlaces();
    return;
  }
  Places.owner = owner;
  DetachPlacesHeld = true;
}

bool RecallDetachPlace(const POLY* polygon, Node** owner, Node** before) {
  if (!DetachPlacesHeld) return false;
  Node** kept = PtrTableFind(&Places.befores, polygon);
  if (!kept) return false;
  Node* b = *kept;
  if (b) {
    if (IsLastSibling(b) || b->link != polygon) return false;
  } else {
    POLY** chain = PolyChainOf(Places.owner);
    if (!chain || *chain != polygon) return false;
  }
  *owner = Places.owner;
  *before = b;
  return true;
}

void NoteDetached(const POLY* polygon, Node* owner, Node* before, Node* next, bool recalled) {
  if (recalled) {
    // before is kept (or null) and next now follows it
    PtrTableTake(&Places.befores, polygon);
    if (next) PtrTablePut(&Places.befores, next) = before;
  } else {
    if (DetachPlacesHeld && (owner == Places.owner || PtrTableFind(&Places.befores, polygon)))
      DropDetachPlaces();  // the chain changed by other means
    if (owner == Places.lastOwner) KeepDetachPlaces(owner);
  }
  Places.lastOwner = owner;
}

void ForgetDetachPlacesOf(const void* record) {
  if (record == Places.owner || PtrTableFind(&Places.befores, record))
    DropDetachPlaces();
}

bool CountsChainNodes(int counter) {
  switch (counter) {
    case kCountPoly:
    case kCountParcl:
    case kCountSlab:
    case kCountWall:
    case kCountRoof:
    case kCountObjct:
    case kCountCnstr:
    case kCountTrrn:
      return true;
    default:
      return false;
  }
}

// ---- places of single unlinks from child chains ---------------------------------------------

bool ChildPlacesHeld = false;

namespace {
struct ChildPlaces {
  ~ChildPlaces() { ChildPlacesHeld = false; }  // records freed at exit find nothing kept
  Node* father = nullptr;  // whose child chain the places are of
  Node* tail = nullptr;    // the chain's last node
  NodeTable befores;       // child -> sibling before (null: first)
  const Node* lastFather = nullptr;  // the father of the child unlinked last (compared only)
};
ChildPlaces Children;
}  // namespace

static void DropChildPlaces() {
  PtrTableClear(&Children.befores);
  Children.father = Children.tail = nullptr;
  ChildPlacesHeld = false;
}

// One walk of the father's child chain; nothing is kept when the chain is short, does not end
// at the father or meets a node twice.
static void KeepChildPlaces(Node* father) {
  DropChildPlaces();
  int length = 0;
  for (Node* n = father->child; n && length < kKeepChildrenFrom; n = NextSibling(n)) ++length;
  if (length < kKeepChildrenFrom) return;
  Node* before = nullptr;
  for (Node* n = father->child; n; n = NextSibling(n)) {
    bool added = false;
    PtrTablePut(&Children.befores, n, &added) = before;
    if (!added) {
      DropChildPlaces();
      return;
    }
    before = n;
  }
  if (!IsLastSibling(before) || before->link != father) {
    DropChildPlaces();
    return;
  }
  Children.father = father;
  Children.tail = before;
  ChildPlacesHeld = true;
}

bool RecallChildPlace(const Node* child, Node** father, Node** before) {
  if (!ChildPlacesHeld) return false;
  Node** kept = PtrTableFind(&Children.befores, child);
  if (!kept) return false;
  Node* f = Children.father;
  Node* tail = Children.tail;
  if (!IsLastSibling(tail) || tail->link != f) return false;
  Node* b = *kept;
  if (b) {
    if (IsLastSibling(b) || b->link != child) return false;
  } else if (f->child != child) {
    return false;
  }
  *father = f;
  *before = b;
  return true;
}

void NoteChildUnlinked(Node* father, const Node* child, Node* before, Node* next,
                       bool recalled) {
  if (recalled) {
    // before is kept (or null) and next now follows it
    PtrTableTake(&Children.befores, child);
    if (next) PtrTablePut(&Children.befores, next) = before;
    if (Children.tail == child) Children.tail = before;
    if (!Children.tail) DropChildPlaces();  // the chain is empty
  } else {
    if (ChildPlacesHeld && (father == Children.father || PtrTableFind(&Children.befores, child)))
      DropChildPlaces();  // the chain changed by other means
    if (father == Children.lastFather) KeepChildPlaces(father);
  }
  Children.lastFather = father;
}

void ForgetChildPlacesOf(const void* record) {
  if (record == Children.father || PtrTableFind(&Children.befores, record))
    DropChildPlaces();
}

void ForgetChainPlaces() {
  DropDetachPlaces();
  Places.lastOwner = nullptr;
  DropChildPlaces();
  Children.lastFather = nullptr;
}

bool CountsTreeNodes(int counter) {
  switch (counter) {
    case kCountPoly:  // objects placed on a polygon are its children
    case kCountParcl:
    case kCountBuild:
    case kCountFloor:
    case kCountSlab:
    case kCountWall:
    case kCountRoof:
    case kCountTrrn:
    case kCountObjct:
    case kCountCnstr:
    case kCountCvrtx:
    case kCountGroup:
      return true;
    default:
      return false;
  }
}
