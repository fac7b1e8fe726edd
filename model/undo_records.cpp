// Undo records and recording: the undo state, the Push operations that record a change before
// or as it is made (and make it themselves where they carry it out), the release of a record
// with what it owns, and the dropping of the oldest step when the limit is reached. A deleted
// node is not freed but handed to its record, which frees it only when it is released.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/sibling_index.h"
#include "model/model_hooks.h"

#include <stddef.h>
#include <string.h>

#include <vector>

UndoStateRecord Undo = {0, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                        nullptr, nullptr, 0};

// Trace window categories of the chain dumps.
const uint32_t kTraceUndoPush = 0x200;

// ---- release ------------------------------------------------------------------------------

static int ReturnPointsProc(Node* n) {
  ReturnPointsFromUndo(static_cast<POLY*>(n));
  return 0;
}

// The points of a held polygon and its holes go back to the model share before it is freed.
static void ReturnPolyPoints(POLY* polygon) {
  ReturnPointsFromUndo(polygon);
  for (Node* h = polygon->chain; h; h = NextSibling(h))
    ReturnPointsFromUndo(static_cast<POLY*>(h));
}

// Frees a held node (loose) with its subtree: the points its polygons hold in undo storage go
// back to the model share first, so that freeing gives them back through the usual path.
static void FreeHeldNode(Node* node) {
  node->link = nullptr;
  node->kind &= (uint16_t)~kLastSibling;
  if (NodeKind(node) == kKindPoly) {
    for (Node* n = node; n; n = n->link) ReturnPolyPoints(static_cast<POLY*>(n));
    DeletePoly(static_cast<POLY*>(node));
    return;
  }
  if (NodeKind(node) == kKindCvrtx) {
    ReturnCvrtxFromUndo(static_cast<CVRTX*>(node), 0);
  } else {
    RecurPoly(node, ReturnPointsProc, kWalkDescend | kWalkHoles);
  }
  if (node->child)
    ClearSubtree(node);
  else
    FreeNodeByKind(node);
}

void FreeUndoRecord(UndoRecord* record) {
  if (!record) return;
  HookToolListsDropRemovedPlaneNames(record);
  Undo.returnChecks = 0;
  int saved = SafeChecking;
  switch (UndoKind(record)) {
    case kUndoCreationUndone: {
      auto* p = static_cast<UndoElemPayload*>(UndoPayload(record));
      SafeChecking = 0;
      if (p->element) FreeHeldNode(p->element);
      break;
    }
    case kUndoReplaced: {
      auto* p = static_cast<UndoReplacePayload*>(UndoPayload(record));
      if (p->held) FreeHeldNode(p->held);
      break;
    }
    case kUndoDeleted: {
      auto* p = static_cast<UndoListPayload*>(UndoPayload(record));
      SafeChecking = 0;
      for (Node** n = p->nodes; *n; ++n) FreeHeldNode(*n);
      break;
    }
    case kUndoElemDeleted: {
      // the node is held by the record: freed with it (kept nowhere else)
      auto* p = static_cast<UndoElemDeletePayload*>(UndoPayload(record));
      SafeChecking = 0;
      if (p->node) FreeHeldNode(p->node);
      break;
    }
    case kUndoSelection: {
      auto* p = static_cast<UndoSelectionPayload*>(UndoPayload(record));
      FreeSelSnapshot(&p->a);
      FreeSelSnapshot(&p->b);
      break;
    }
    case kUndoRelinked: {
      for (UndoPair* q = static_cast<UndoPair*>(UndoPayload(record)); q->node; ++q)
        if (!q->node->link) ClearSubtree(q->node);
      break;
    }
    case kUndoHelpPoint:
    case kUndoMergeUndone:
      SafeChecking = 0;
      FreeEditRecord(record);
      break;
    case kUndoNamesCut:
    case kUndoNamesGiven:
      FreeEditRecord(record);
      break;
    default:
      break;
  }
  SafeChecking = saved;
}

// Releases and frees a chain of records, front first.
static void FreeRecordChain(UndoRecord* r) {
  HookDepthBeginRemovals();
  while (r) {
    UndoRecord* next = r->next;
    FreeUndoRecord(r);
    Free(r);
    r = next;
  }
  HookDepthEndRemovals();
}

static UndoRecord* ReverseRecords(UndoRecord* r) {
  UndoRecord* reversed = nullptr;
  while (r) {
    UndoRecord* next = r->next;
    r->next = reversed;
    reversed = r;
    r = next;
  }
  return reversed;
}

// The record at the tail of the redo chain goes first: the newest state is released before the
// older ones it was built on.
void DiscardRedoChain() {
  UndoRecord* r = ReverseRecords(Undo.redoChain);
  Undo.redoChain = nullptr;
  Undo.redoSteps = 0;
  FreeRecordChain(r);
}

void DropOldestUndo() {
  if (Undo.steps == 0 || !Undo.undoChain) return;
  UndoRecord* cut;
  if (Undo.steps == 1) {
    cut = Undo.undoChain;
    Undo.undoChain = nullptr;
  } else {
    UndoRecord* lastStart = nullptr;  // the last step start met before the tail
    UndoRecord* r = Undo.undoChain;
    for (; r->next; r = r->next)
      if (r->action & kUndoStepStart) lastStart = r;
    if (!(r->action & kUndoStepStart)) Warning(9380, 9388);
    if (!lastStart) {
      cut = Undo.undoChain;
      Undo.undoChain = nullptr;
    } else {
      cut = lastStart->next;
      lastStart->next = nullptr;
    }
  }
  --Undo.steps;
  FreeRecordChain(cut);
}

// ---- the common steps ---------------------------------------------------------------------

uint32_t TakeUndoCommand(uint32_t fallback) {
  uint32_t id = Undo.pendingCommand;
  Undo.pendingCommand = 0;
  return id ? id : fallback & kUndoCommandMask;
}

// Steps 2 to 6 of every recording operation: null after the report 9380/9001.
UndoRecord* BeginUndoRecord(int kind, uint32_t command, size_t payload) {
  DiscardRedoChain();
  // only a record that opens a step adds one
  if (Undo.pendingStep && Undo.steps >= Undo.levels) DropOldestUndo();
  auto* r = static_cast<UndoRecord*>(Allocate(sizeof(UndoRecord) + payload));
  if (!r) {
    Error(9380, 9001);
    return nullptr;
  }
  memset(r, 0, sizeof(UndoRecord) + payload);
  r->next = Undo.undoChain;
  Undo.undoChain = r;
  if (Undo.pendingStep) ++Undo.steps;
  r->action = Undo.pendingStep | ((uint32_t)kind << kUndoKindShift) | command;
  Undo.pendingStep = 0;
  return r;
}

void EndUndoRecord(UndoRecord* r, bool modified) {
  Undo.current = nullptr;
  NoteUndoChange();
  if (modified) HookModelModified();
  int kind = UndoKind(r);
  bool changesTree = kind == kUndoCreated || kind == kUndoReplaced || kind == kUndoDeleted;
  bool dumped = changesTree || kind == kUndoColors || kind == kUndoHelpPoint ||
                kind == kUndoNamesCut;
  if (dumped && (GetWindowTraceMask() & kTraceUndoPush)) TraceUndoChains();
  // a created, replaced or deleted node changes the tree: the model check looks at it (it
  // does nothing unless model checking is on)
  if (changesTree) CheckModel();
}

// ---- recording ----------------------------------------------------------------------------

void PushUndoElem(Node* element) {
  if (!Undo.recording || !element) return;
  uint32_t kind = (uint32_t)NodeKind(element);
  if (kind == kKindObjct && (static_cast<OBJCT*>(element)->flags & kObjctFlaggedWalk))
    kind = kKindSymbl;
  UndoRecord* r = BeginUndoRecord(kUndoCreated, TakeUndoCommand(kind), sizeof(UndoElemPayload));
  if (!r) return;
  auto* p = static_cast<UndoElemPayload*>(UndoPayload(r));
  p->element = element;
  Undo.last = r;
  Undo.current = r;
  CopyCurContext(&p->context);
  EndUndoRecord(r);
}

static bool ChainHolds(Node* chain, const Node* node) {
  for (Node* n = chain; n; n = NextSibling(n))
    if (n == node) return true;
  return false;
}

// ---- places among siblings ------------------------------------------------------------------

Node* SiblingBefore(Node* father, const Node* node) {
  Node** chain = SiblingChainField(father, node);
  if (!chain) return nullptr;
  Node* before = nullptr;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    if (n == node) return before;
    before = n;
  }
  return nullptr;
}

bool RelinkAfter(Node* father, Node* node, Node* before) {
  Node** chain = before ? SiblingChainField(father, node) : nullptr;
  if (!chain || !ChainHolds(*chain, before)) return false;
  Node* last = node;  // a loose chain ends in a null link
  while (last->link) KX_COUNT_WORK(kWorkChainNodes), last = last->link;
  last->link = before->link;
  if (IsLastSibling(before)) {
    last->kind |= kLastSibling;
    before->kind &= (uint16_t)~kLastSibling;
  } else {
    last->kind &= (uint16_t)~kLastSibling;
  }
  before->link = node;
  return true;
}

// Owners whose only polygon is recorded through the owner.
static bool IsSoleOwnerKind(const Node* owner) { return KindHas(NodeKind(owner), kKindSoleOwner); }

// Whether the owner's polygon chain holds the polygon.
static bool IndexedHolds(SiblingIndex* x, Node* owner, Node* p) {
  bool held = false;
  IndexedBefore(x, owner, p, &held);
  return held;
}

// A polygon that goes at once, told to the index first.
static void RemoveIndexed(SiblingIndex* x, POLY* p) {
  NoteLeaving(x, IndexedFather(x, p), p);
  RemovePoly(p);
}

// What deleting a listed node takes: the node, the owner of an only polygon, or nothing (null)
// for a polygon that is out of its owner's chain, which goes at once.
static Node* ChooseDeleted(SiblingIndex* x, Node* node) {
  if (NodeKind(node) != kKindPoly) return node;
  POLY* p = static_cast<POLY*>(node);
  Node* owner = IndexedFather(x, p);
  if (!owner) {
    RemoveIndexed(x, p);
    return nullptr;
  }
  POLY** chain = IsHead(owner) ? nullptr : PolyChainOf(owner);
  if (p->attr & kPolyHole) {
    if (NodeKind(owner) == kKindPoly && chain && IndexedHolds(x, owner, p)) return p;
    RemoveIndexed(x, p);
    return nullptr;
  }
  if (chain && *chain == p && IsLastSibling(p) && !owner->child && IsSoleOwnerKind(owner)) {
    if (IndexedFather(x, owner)) return owner;
    RemoveIndexed(x, p);
    return nullptr;
  }
  if (chain && IndexedHolds(x, owner, p)) return p;
  RemoveIndexed(x, p);
  return nullptr;
}

// Takes a chosen node out of the tree: a polygon detached, another node unlinked and forgotten
// as a current element. Its father; *before says where it stood (null: first, or not found).
static Node* TakeOutOfTree(SiblingIndex* x, Node* node, Node** before) {
  Node* father = IndexedFather(x, node);
  bool held = false;
  *before = IndexedBefore(x, father, node, &held);
  if (NodeKind(node) != kKindPoly) {
    NoteLeaving(x, father, node);
    UnlinkChild(father, node);
    ForgetElemRefs(node);
    return father;
  }
  DetachPolyIndexed(x, static_cast<POLY*>(node));
  return father;
}

static void RecordUndoList(LINK* list);
static void RecordListed(SiblingIndex* x, LINK* list);

// The polygons that leave the depth list go together at the end.
void PushUndoList(LINK* list) {
  if (!list) return;
  HookDepthBeginRemovals();
  RecordUndoList(list);
  HookDepthEndRemovals();
}

// A node listed twice, or listed under another listed node (a hole with its polygon, a polygon
// with its element), goes with the first or with that node: taken once more it would be taken
// out of a node already held by the record, or out of one already freed. Done before anything
// is taken, while every father is found in the tree.
static void DropCoveredNodes(SiblingIndex* x, LINK* list) {
  const int kMaxDepth = 64;  // a damaged tree may loop
  PtrTable<char> listed;
  for (LINK* c = list; c; c = c->next) {
    bool added = false;
    if (c->item) PtrTablePut(&listed, c->item, &added);
    if (c->item && !added) c->item = nullptr;
  }
  for (LINK* c = list; c; c = c->next) {
    if (!c->item) continue;
    Node* a = IndexedFather(x, static_cast<Node*>(c->item));
    for (int depth = 0; a && !IsHead(a) && depth < kMaxDepth; ++depth) {
      if (PtrTableFind(&listed, a)) {
        c->item = nullptr;
        break;
      }
      a = IndexedFather(x, a);
    }
  }
}

static void RecordUndoList(LINK* list) {
  // one walk per chain finds the fathers and places of all the listed nodes, and the polygons
  // deleted at once leave the selection and active lists together
  SiblingIndex index;
  DropCoveredNodes(&index, list);
  BeginDeleteBatch();
  RecordListed(&index, list);
  EndDeleteBatch();
}

static void RecordListed(SiblingIndex* x, LINK* list) {
  SiblingIndex& index = *x;
  if (!Undo.recording) {
    // the deletion is made without a record
    for (LINK* c = list; c; c = c->next) {
      if (!c->item) continue;
      Node* node = ChooseDeleted(&index, static_cast<Node*>(c->item));
      c->item = nullptr;
      if (!node) continue;
      Node* before = nullptr;
      TakeOutOfTree(&index, node, &before);
      if (NodeKind(node) == kKindPoly)
        DeletePoly(static_cast<POLY*>(node));
      else
        ClearSubtree(node);
    }
    return;
  }
  int n = 0;
  for (LINK* c = list; c; c = c->next)
    if (c->item) ++n;
  UndoRecord* r = BeginUndoRecord(kUndoDeleted, TakeUndoCommand((uint32_t)HookSubTool()),
                                  offsetof(UndoListPayload, nodes) + (2 * n + 1) * sizeof(Node*));
  if (!r) return;
  r->action |= Undo.listSubKind;
  Undo.current = r;
  auto* p = static_cast<UndoListPayload*>(UndoPayload(r));
  int k = 0;
  std::vector<Node*> before;  // where each taken node stood, so that undo puts it back there
  for (LINK* c = list; c; c = c->next) {
    if (!c->item) continue;
    Node* node = ChooseDeleted(&index, static_cast<Node*>(c->item));
    if (!node) {
      c->item = nullptr;  // gone at once
      continue;
    }
    p->nodes[k++] = node;
    c->item = nullptr;
    Node* at = nullptr;
    Node* father = TakeOutOfTree(&index, node, &at);
    before.push_back(at);
    HoldElemForUndo(node);
    node->link = father;
  }
  p->nodes[k] = nullptr;
  Node** places = UndoListBefore(p);
  for (int i = 0; i < k; ++i) places[i] = before[(size_t)i];
  EndUndoRecord(r);
}

// Whether a record of the adopt sub-kind lists the polygon: listed itself, or as the first
// polygon of a listed element (the first found below it when it has none of its own).
static Node* FirstPolyFound;
static int FindFirstPolyProc(Node* n) {
  if (!FirstPolyFound) FirstPolyFound = n;
  return 0;
}
static bool AdoptListHolds(UndoRecord* r, POLY* polygon) {
  auto* p = static_cast<UndoListPayload*>(UndoPayload(r));
  for (Node** n = p->nodes; *n; ++n) {
    if (*n == polygon) return true;
    if (NodeKind(*n) == kKindPoly) continue;
    POLY** chain = PolyChainOf(*n);
    if (chain && *chain) {
      if (*chain == polygon) return true;
      continue;
    }
    FirstPolyFound = nullptr;
    Node* saved = (*n)->link;
    (*n)->link = nullptr;
    RecurPoly(*n, FindFirstPolyProc, kWalkDescend);
    (*n)->link = saved;
    if (FirstPolyFound == polygon) return true;
  }
  return false;
}

void PushAdoptPoly(POLY* polygon) {
  if (!Undo.recording || !polygon) return;
  bool accept = false;
  for (UndoRecord* r = Undo.undoChain; r; r = r->next) {
    int kind = UndoKind(r);
    if (kind == kUndoCreated) {
      Node* e = static_cast<UndoElemPayload*>(UndoPayload(r))->element;
      POLY** chain = e && IsSoleOwnerKind(e) ? PolyChainOf(e) : nullptr;
      if (chain && ChainHolds(*chain, polygon)) {
        accept = true;
        break;
      }
    } else if (kind == kUndoDeleted && (r->action & kUndoSubKindMask) &&
               AdoptListHolds(r, polygon)) {
      break;
    }
  }
  if (!accept) {
    TraceToWindowMasked(0x100, "PushAdoptPoly skipped");
    return;
  }
  TraceToWindowMasked(0x100, "PushAdoptPoly accepted");
  Node* owner = GetFather(polygon);
  POLY* copy = CopyPoly(polygon, kCopyOne | kCopyHoles);
  if (!copy) {
    ClearUndoRedo();
    return;
  }
  AdoptPolys(owner, copy);
  DetachPoly(polygon);
  polygon->link = nullptr;
  LINK cell = {nullptr, copy, 0};
  Undo.listSubKind = kUndoAdoptList;
  PushUndoList(&cell);
  Undo.listSubKind = 0;
  CheckModel();
}

void PushDeleteElem(Node* element, int id) {
  if (!element || NodeKind(element) == kKindPoly) return;
  Node* node = HighestSoleAncestor(element);
  Node* father = GetFather(node);
  if (!father) return;
  if (!Undo.recording) {
    ForgetElemRefs(element);
    RemoveNode(node, 1);
    ForgetElemRefs(node);
    ClearSubtree(node);
    return;
  }
  UndoRecord* r = BeginUndoRecord(kUndoElemDeleted, (uint32_t)id, sizeof(UndoElemDeletePayload));
  if (!r) return;
  Undo.last = r;
  auto* p = static_cast<UndoElemDeletePayload*>(UndoPayload(r));
  p->node = node;
  p->father = father;
  p->before = SiblingBefore(father, node);
  ForgetElemRefs(element);
  RemoveNode(node, 1);
  ForgetElemRefs(node);
  HoldElemForUndo(node);
  EndUndoRecord(r);
}

void PushObjectTransform(OBJCT* object, const Matrix4* matrix) {
  if (!object || !matrix) return;
  Matrix4 old = object->matrix;
  if (Undo.recording) {
    UndoRecord* r = BeginUndoRecord(kUndoTransform, TakeUndoCommand((uint32_t)HookSubTool()),
                                    sizeof(UndoTransformPayload));
    if (!r) return;
    Undo.current = r;
    auto* p = static_cast<UndoTransformPayload*>(UndoPayload(r));
    p->object = object;
    p->matrix = old;
    MatMultiply(&object->matrix, &old, matrix);
    HookUpdateInstParams(object);
    EndUndoRecord(r);
    return;
  }
  MatMultiply(&object->matrix, &old, matrix);
  HookUpdateInstParams(object);
}

void PushSelection() {
  if (!Undo.recording) return;
  UndoRecord* newest = Undo.undoChain;
  if (newest && UndoKind(newest) == kUndoSelection) {
    auto* p = static_cast<UndoSelectionPayload*>(UndoPayload(newest));
    FreeSelSnapshot(&p->b);
    p->b = p->a;
    memset(&p->a, 0, sizeof p->a);
    TakeSelSnapshot(&p->a);
    return;
  }
  uint32_t command = newest ? newest->action & kUndoCommandMask : 0;
  uint32_t pending = Undo.pendingStep;
  Undo.pendingStep = newest ? 0 : kUndoStepStart;
  if (Undo.pendingStep && Undo.steps >= Undo.levels) DropOldestUndo();
  size_t size = sizeof(UndoRecord) + sizeof(UndoSelectionPayload);
  auto* r = static_cast<UndoRecord*>(Allocate(size));
  if (!r) {
    Undo.pendingStep = pending;
    Error(9380, 9001);
    return;
  }
  memset(r, 0, size);
  r->next = Undo.undoChain;
  Undo.undoChain = r;
  if (Undo.pendingStep) ++Undo.steps;
  r->action = Undo.pendingStep | ((uint32_t)kUndoSelection << kUndoKindShift) | command;
  Undo.pendingStep = newest ? pending : kUndoStepStart;
  TakeSelSnapshot(&static_cast<UndoSelectionPayload*>(UndoPayload(r))->a);
}

void PushThickness(Node* element, double thickness) {
  if (!Undo.recording || !element) return;
  UndoRecord* r = BeginUndoRecord(kUndoThickness, 0, sizeof(UndoThicknessPayload));
  if (!r) return;
  auto* p = static_cast<UndoThicknessPayload*>(UndoPayload(r));
  p->element = element;
  p->thickness = thickness;
  EndUndoRecord(r);
}

// Starts a record of (node, father) pairs, one for each cell of the list, while recording is
// on; false when the record could not be had (the caller then changes nothing).
static bool BeginPairRecord(int kind, ConvertCell* list, UndoRecord** record, UndoPair** pair) {
  *record = nullptr;
  *pair = nullptr;
  if (!Undo.recording) return true;
  int n = 0;
  for (ConvertCell* c = list; c; c = c->next) ++n;
  *record = BeginUndoRecord(kind, 0, (n + 1) * sizeof(UndoPair));
  if (!*record) return false;
  *pair = static_cast<UndoPair*>(UndoPayload(*record));
  return true;
}

void PushConvertChain(ConvertCell* list) {
  UndoPair* pair;
  UndoRecord* r;
  if (!list || !BeginPairRecord(kUndoRelinked, list, &r, &pair)) return;
  for (ConvertCell* c = list; c; c = c->next) {
    if (pair) *pair++ = UndoPair{c->node, c->father};
    LinkChild(c->father, c->node);
  }
  if (r) EndUndoRecord(r);
}

// Takes a polygon out of its owner's polygon chain, leaving it a loose chain of one; the owner
// stays even when it is left without polygons (the record brings the polygon back).
void CutPolyFromOwner(POLY* polygon, Node* owner) {
  POLY** chain = owner ? PolyChainOf(owner) : nullptr;
  if (!chain || !*chain) return;
  if (*chain == polygon) {
    *chain = NextSiblingPoly(polygon);
  } else {
    Node* before = *chain;
    while (before->link != polygon) {
      KX_COUNT_WORK(kWorkChainNodes);
      if (IsLastSibling(before) || !before->link) return;
      before = before->link;
    }
    before->link = polygon->link;
    if (IsLastSibling(polygon)) before->kind |= kLastSibling;
  }
  polygon->link = nullptr;
  polygon->kind &= (uint16_t)~kLastSibling;
}

void PushConvertList(ConvertCell* list) {
  UndoPair* pair;
  UndoRecord* r;
  if (!list || !BeginPairRecord(kUndoPolysMoved, list, &r, &pair)) return;
  for (ConvertCell* c = list; c; c = c->next) {
    Node* owner = GetFather(c->node);
    if (pair) *pair++ = UndoPair{c->node, owner};
    CutPolyFromOwner(static_cast<POLY*>(c->node), owner);
    AdoptPolys(c->father, static_cast<POLY*>(c->node));
  }
  if (r) EndUndoRecord(r);
}

// Moves the first count children of one node in front of another's, keeping their order.
void MoveFirstChildren(Node* from, Node* to, int count) {
  if (count <= 0 || !from->child) return;
  Node* first = from->child;
  Node* last = first;
  for (int i = 1; i < count && !IsLastSibling(last) && last->link; ++i) last = last->link;
  from->child = NextSibling(last);
  last->link = nullptr;
  last->kind &= (uint16_t)~kLastSibling;
  // the cut chain is loose now; LinkChild puts it in front of to's children
  LinkChild(to, first);
}

static int CountChildren(const Node* node) {
  int n = 0;
  for (Node* c = node->child; c; c = NextSibling(c)) ++n;
  return n;
}

void PushReplacePoly(POLY* old, POLY* chain) {
  if (!old || !chain) return;
  Node* owner = GetFather(old);
  if (!owner) return;
  int n = 0;
  for (Node* c = chain; c; c = c->link) ++n;  // a loose chain
  UndoRecord* r = nullptr;
  if (Undo.recording) {
    r = BeginUndoRecord(kUndoReplaced, TakeUndoCommand((uint32_t)HookSubTool()),
                        offsetof(UndoReplacePayload, polys) + (n + 1) * sizeof(POLY*));
    if (!r) return;
    Undo.current = r;
  }
  if (SelPoly == old) SelPoly = nullptr;
  int moved = CountChildren(old);
  MoveFirstChildren(old, chain, moved);
  if (r) {
    auto* p = static_cast<UndoReplacePayload*>(UndoPayload(r));
    p->moved = moved;
    int k = 0;
    for (Node* c = chain; c; c = c->link) p->polys[k++] = static_cast<POLY*>(c);
    p->polys[k] = nullptr;
    p->held = old;
  }
  AdoptPolys(owner, chain);
  if (r) static_cast<UndoReplacePayload*>(UndoPayload(r))->before = SiblingBefore(owner, old);
  CutPolyFromOwner(old, owner);
  if (r) {
    HoldElemForUndo(old);
    EndUndoRecord(r);
  } else {
    DeletePoly(old);
  }
}
