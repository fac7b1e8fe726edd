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
