// The sibling index of batch work on the element tree: each chain a batch meets is walked
// once, fathers are remembered along the walk to a chain's end, and what is remembered is
// kept up to date as the batch takes nodes out and puts them back.
#include "model/model.h"
#include "model/sibling_index.h"

#include <stdint.h>

#include <unordered_map>
#include <vector>

// ---- the tables ------------------------------------------------------------------------------

static const void* const kTakenKey = reinterpret_cast<const void*>(1);  // never a record

static size_t FirstSlot(const NodeTable* t, const void* key) {
  uint64_t h = (uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull;
  return (size_t)(h >> 32) & (t->slots.size() - 1);
}

Node** NodeTableFind(const NodeTable* t, const void* key) {
  if (t->slots.empty() || !key) return nullptr;
  size_t mask = t->slots.size() - 1;
  for (size_t i = FirstSlot(t, key);; i = (i + 1) & mask) {
    const NodeTable::Slot& s = t->slots[i];
    if (s.key == key) return const_cast<Node**>(&s.value);
    if (!s.key) return nullptr;
  }
}

// Made anew with room for twice its keys: the marks go.
static void Remake(NodeTable* t) {
  size_t size = 16;
  while (size < (t->keys + 1) * 4) size *= 2;
  std::vector<NodeTable::Slot> old(size, NodeTable::Slot{nullptr, nullptr});
  old.swap(t->slots);
  size_t mask = size - 1;
  for (const NodeTable::Slot& s : old) {
    if (!s.key || s.key == kTakenKey) continue;
    size_t i = FirstSlot(t, s.key);
    while (t->slots[i].key) i = (i + 1) & mask;
    t->slots[i] = s;
  }
  t->used = t->keys;
}

Node*& NodeTablePut(NodeTable* t, const void* key, bool* added) {
  if ((t->used + 1) * 2 > t->slots.size()) Remake(t);
  size_t mask = t->slots.size() - 1;
  NodeTable::Slot* free = nullptr;
  size_t i = FirstSlot(t, key);
  for (;; i = (i + 1) & mask) {
    NodeTable::Slot& s = t->slots[i];
    if (s.key == key) {
      if (added) *added = false;
      return s.value;
    }
    if (!s.key) break;
    if (s.key == kTakenKey && !free) free = &s;
  }
  if (!free) {
    free = &t->slots[i];
    ++t->used;
  }
  free->key = key;
  free->value = nullptr;
  ++t->keys;
  if (added) *added = true;
  return free->value;
}

void NodeTableTake(NodeTable* t, const void* key) {
  Node** value = NodeTableFind(t, key);
  if (!value) return;
  NodeTable::Slot* s = reinterpret_cast<NodeTable::Slot*>(reinterpret_cast<char*>(value) -
                                                          offsetof(NodeTable::Slot, value));
  s->key = kTakenKey;
  s->value = nullptr;
  --t->keys;
}

// ---- fathers and siblings before -------------------------------------------------------------

Node** SiblingChainField(Node* father, const Node* node) {
  if (!father) return nullptr;
  if (NodeKind(node) != kKindPoly) return &father->child;
  POLY** polys = IsHead(father) ? nullptr : PolyChainOf(father);
  return reinterpret_cast<Node**>(polys);
}

Node* IndexedFather(SiblingIndex* x, Node* node) {
  if (!node) return nullptr;
  if (Node** known = NodeTableFind(&x->fathers, node)) return *known;
  // the walk stops at the chain's end or at a node whose father is known
  std::vector<Node*> passed;
  Node* father = nullptr;
  for (Node* n = node;;) {
    if (Node** hit = NodeTableFind(&x->fathers, n)) {
      father = *hit;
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
  for (Node* n : passed) NodeTablePut(&x->fathers, n) = father;
  return father;
}

// Remembers the sibling before every node of the chain.
static void WalkChain(SiblingIndex* x, Node** chain) {
  bool added = false;
  NodeTablePut(&x->chains, chain, &added);
  if (!added) return;
  Node* before = nullptr;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    NodeTablePut(&x->befores, n) = before;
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
  Node** known = NodeTableFind(&x->befores, node);
  if (known && StandsAfter(chain, node, *known)) {
    *held = true;
    return *known;
  }
  // changed by other means: a walk of the chain as it stands
  NodeTableTake(&x->chains, chain);
  WalkChain(x, chain);
  known = NodeTableFind(&x->befores, node);
  if (!known || !StandsAfter(chain, node, *known)) return nullptr;
  *held = true;
  return *known;
}

void NoteLeaving(SiblingIndex* x, Node* father, Node* node) {
  Node** chain = SiblingChainField(father, node);
  if (chain && NodeTableFind(&x->chains, chain)) {
    bool held = false;
    Node* before = IndexedBefore(x, father, node, &held);
    Node* next = NextSibling(node);
    if (held && next) NodeTablePut(&x->befores, next) = before;
  }
  NodeTableTake(&x->befores, node);
  NodeTableTake(&x->fathers, node);
}

void NoteLinked(SiblingIndex* x, Node* father, Node* node, Node* before) {
  NodeTablePut(&x->fathers, node) = father;
  Node** chain = SiblingChainField(father, node);
  if (!chain || !NodeTableFind(&x->chains, chain)) return;
  NodeTablePut(&x->befores, node) = before;
  if (Node* next = NextSibling(node)) NodeTablePut(&x->befores, next) = node;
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
