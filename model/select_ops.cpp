// Selecting and deselecting: by element kind over the whole model, whole subtrees, and the
// nodes a pick names, with the kind filter and colour-sensitive selection of the selection
// lists. A polygon selected or deselected wholly loses its vertex selection; hidden polygons
// and elements are never selected.
#include "model/model.h"

// The running operation: its filter kind, whether it selects, and whether elements change
// with their polygons (not while only colours are compared).
struct SelectOp {
  int kind;
  bool select;
  bool elements;
};
static SelectOp Op = {0, false, true};

void ClearVertexSelection(POLY* polygon) {
  polygon->state &= (uint8_t)~kStateVrtxSelected;
  for (EDGE* e = polygon->edges; e; e = e->next) e->flags &= (uint8_t)~kEdgeSelected;
}

static int ChangePoly(Node* n) {
  if (!PassesKindFilter(n, Op.kind)) return 0;
  if (Op.select && IsPolyHidden(n)) return 0;
  ClearVertexSelection(static_cast<POLY*>(n));
  if (Op.select)
    n->state |= kStateSelected;
  else
    n->state &= (uint8_t)~kStateSelected;
  return 0;
}

static bool ElemPasses(Node* element, int kind) {
  if (kind == 0) return true;
  if (kind == kKindBuild || kind == kKindFloor) return AncestorOfKind(element, kind) != nullptr;
  return NodeKind(element) == kind;
}

static int ChangeElem(Node* n) {
  if (!Op.elements || !ElemPasses(n, Op.kind)) return 0;
  if (Op.select) {
    if (!(n->state & kStateHidden)) n->state |= kStateSelected;
  } else {
    n->state &= (uint8_t)~kStateSelected;
  }
  return 0;
}

static void ChangeSubtree(Node* root, int kind, bool select, bool elements) {
  SelectOp saved = Op;
  Op = SelectOp{kind, select, elements};
  DoAllPolyIter(root, ChangePoly, ChangeElem, kIterTree);
  Op = saved;
}

void SetSubtreeSelection(Node* node, int kind, int select, int elements) {
  if (!node) return;
  ChangeSubtree(node, kind, select != 0, elements != 0);
  SetSelDirty();
}

// The whole-model walk of DeselectKind and SelectAll.
static void ChangeKind(int kind, bool select) {
  bool byColour = SelColorSensitive && kind != kKindBuild && kind != kKindFloor;
  if (byColour) {
    ChangeSubtree(&ModelHead, kind, select, false);
    if (kind == kKindCnstr) ChangeSubtree(&CnstrHead, kind, select, false);
  } else {
    ChangeSubtree(&ModelHead, kind, select, true);
    if (kind == 0 || kind == kKindCnstr) ChangeSubtree(&CnstrHead, kind, select, true);
  }
  SetSelDirty();
}

void DeselectKind(int kind) { ChangeKind(kind, false); }
void DeselectAll() { DeselectKind(0); }
void SelectAll(int kind) { ChangeKind(kind, true); }

// Runs a change of a whole subtree with colour-sensitive selection set aside.
static void ChangeWhole(Node* node, bool select) {
  if (!node) return;
  uint8_t colours = SelColorSensitive;
  SelColorSensitive = 0;
  ChangeSubtree(node, 0, select, true);
  SelColorSensitive = colours;
  SetSelDirty();
}

void DeselectElem(Node* node) { ChangeWhole(node, false); }
void SelectElem(Node* node) { ChangeWhole(node, true); }

void SelectSiblings(Node* chain) {
  for (Node* n = chain; n; n = NextSibling(n)) SelectElem(n);
}

// The filter kind of a node's subtree: its own kind, 0 for buildings, floors and polygons.
static int FilterOf(const Node* node) {
  int kind = NodeKind(node);
  return kind == kKindBuild || kind == kKindFloor || kind == kKindPoly || IsHead(node) ? 0 : kind;
}

// The node a pick changes: a picked hole stands for its polygon unless keep is set. Null when
// a hole that stands for its polygon has none.
static Node* PickTarget(Node* node, Node* picked, int* keep) {
  if (node != picked) return node;
  if (!*keep && NodeKind(node) == kKindPoly && (node->attr & kPolyHole)) {
    Node* father = GetFather(node);
    if (!father || NodeKind(father) != kKindPoly) return nullptr;
    node = father;
  }
  *keep = 0;
  return node;
}

static Node* ChangePicked(Node* node, Node* picked, int keep, bool select) {
  if (!node) return nullptr;
  node = PickTarget(node, picked, &keep);
  if (!node) return nullptr;
  uint8_t own = node->state;
  bool elements = !(SelColorSensitive && FilterOf(node) != 0);
  ChangeSubtree(node, FilterOf(node), select, elements);
  if (keep) node->state = own;
  SetSelDirty();
  return node;
}

Node* SelectNode(Node* node, Node* picked, int keep) {
  Node* selected = ChangePicked(node, picked, keep, true);
  if (selected) SelNode = selected;
  return selected;
}

void DeselectNode(Node* node, Node* picked, int keep) {
  if (ChangePicked(node, picked, keep, false)) ClearPickState();
}

static int TestKind;
static bool AllSelected;

static int TestPoly(Node* n) {
  if (IsPolyHidden(n) || !PassesKindFilter(n, TestKind)) return 0;
  if (!IsWhollySelected(n)) AllSelected = false;
  return 0;
}

static bool TestSubtree(Node* node, int kind) {
  int savedKind = TestKind;
  TestKind = kind;
  AllSelected = true;
  DoAllPolyIter(node, TestPoly, nullptr, kIterTree);
  TestKind = savedKind;
  return AllSelected;
}

bool IsSubtreeSelected(Node* node) { return node && TestSubtree(node, FilterOf(node)); }
bool IsElemFullySelected(Node* node) { return node && TestSubtree(node, 0); }

void GetPickState(Node** node, POLY** polygon) {
  if (node) *node = SelNode;
  if (polygon) *polygon = SelPoly;
}
