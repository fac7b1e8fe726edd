// The sibling index of batch work on the element tree: each chain a batch meets is walked
// once, fathers are remembered along the walk to a chain's end, and what is remembered is
// kept up to date as the batch takes nodes out and puts them back.
#include "model/model.h"
#include "model/sibling_index.h"

#include <vector>

Node** SiblingChainField(Node* father, const Node* node) {
  if (!father) return nullptr;
  if (NodeKind(node) != kKindPoly) return &father->child;
  POLY** polys = IsHead(father) ? nullptr : PolyChainOf(father);
  return reinterpret_cast<Node**>(polys);
}

Node* IndexedFather(SiblingIndex* x, Node* node) {
  if (!node) return nullptr;
  auto known = x->fathers.find(node);
  if (known != x->fathers.end()) return known->second;
  // the walk stops at the chain's end or at a node whose father is known
  std::vector<Node*> passed;
  Node* father = nullptr;
  for (Node* n = node;;) {
    auto hit = x->fathers.find(n);
    if (hit != x->fathers.end()) {
      father = hit->second;
      break;
    }
    passed.push_back(n);
    if (IsLastSibling(n)) {
      father = n->link;
      break;
    }
    if (!n->link) break;
    n = n->link;
  }
  for (Node* n : passed) x->fathers[n] = father;
  return father;
}

// Remembers the sibling before every node of the chain.
static void WalkChain(SiblingIndex* x, Node** chain) {
  if (!x->chains.insert(chain).second) return;
  Node* before = nullptr;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    x->befores[n] = before;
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
  auto known = x->befores.find(node);
  if (known != x->befores.end() && StandsAfter(chain, node, known->second)) {
    *held = true;
    return known->second;
  }
  // changed by other means: a walk of the chain as it stands
  x->chains.erase(chain);
  WalkChain(x, chain);
  known = x->befores.find(node);
  if (known == x->befores.end() || !StandsAfter(chain, node, known->second)) return nullptr;
  *held = true;
  return known->second;
}

void NoteLeaving(SiblingIndex* x, Node* father, Node* node) {
  Node** chain = SiblingChainField(father, node);
  if (chain && x->chains.count(chain)) {
    bool held = false;
    Node* before = IndexedBefore(x, father, node, &held);
    Node* next = NextSibling(node);
    if (held && next) x->befores[next] = before;
  }
  x->befores.erase(node);
  x->fathers.erase(node);
}

void NoteLinked(SiblingIndex* x, Node* father, Node* node, Node* before) {
  x->fathers[node] = father;
  Node** chain = SiblingChainField(father, node);
  if (!chain || !x->chains.count(chain)) return;
  x->befores[node] = before;
  if (Node* next = NextSibling(node)) x->befores[next] = node;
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
  std::unordered_map<const Node*, Node*> befores;  // polygon -> sibling before (null: first)
  const Node* lastOwner = nullptr;  // the owner of the polygon detached last (compared only)
};
DetachPlaces Places;
}  // namespace

static void DropDetachPlaces() {
  Places.befores.clear();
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
    if (!Places.befores.emplace(n, before).second) {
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
  auto kept = Places.befores.find(polygon);
  if (kept == Places.befores.end()) return false;
  Node* b = kept->second;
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
    Places.befores.erase(polygon);
    if (next) Places.befores[next] = before;
  } else {
    if (DetachPlacesHeld && (owner == Places.owner || Places.befores.count(polygon)))
      DropDetachPlaces();  // the chain changed by other means
    if (owner == Places.lastOwner) KeepDetachPlaces(owner);
  }
  Places.lastOwner = owner;
}

void ForgetDetachPlacesOf(const void* record) {
  if (record == Places.owner || Places.befores.count(static_cast<const Node*>(record)))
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
  std::unordered_map<const Node*, Node*> befores;  // child -> sibling before (null: first)
  const Node* lastFather = nullptr;  // the father of the child unlinked last (compared only)
};
ChildPlaces Children;
}  // namespace

static void DropChildPlaces() {
  Children.befores.clear();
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
    if (!Children.befores.emplace(n, before).second) {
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
  auto kept = Children.befores.find(child);
  if (kept == Children.befores.end()) return false;
  Node* f = Children.father;
  Node* tail = Children.tail;
  if (!IsLastSibling(tail) || tail->link != f) return false;
  Node* b = kept->second;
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
    Children.befores.erase(child);
    if (next) Children.befores[next] = before;
    if (Children.tail == child) Children.tail = before;
    if (!Children.tail) DropChildPlaces();  // the chain is empty
  } else {
    if (ChildPlacesHeld && (father == Children.father || Children.befores.count(child)))
      DropChildPlaces();  // the chain changed by other means
    if (father == Children.lastFather) KeepChildPlaces(father);
  }
  Children.lastFather = father;
}

void ForgetChildPlacesOf(const void* record) {
  if (record == Children.father || Children.befores.count(static_cast<const Node*>(record)))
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
