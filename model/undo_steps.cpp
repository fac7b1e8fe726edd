// Undo and redo steps: the replay of records backwards and forwards one step at a time, the
// step bookkeeping (closing a step, naming it), clearing both chains, the trace dump of the
// chains, the undo limit, and the Undo and Redo menu items that name the step.
#include "model/model.h"
#include "model/active_place.h"
#include "model/sibling_index.h"
#include "model/model_hooks.h"

#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

UndoMenuStateRecord UndoMenuState = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
int RubberOn = 0;

const uint32_t kTraceUndoStep = 0x400;
const uint32_t kTraceUndoChains = 0x100;
const uint32_t kUndoMenuDelay = 500;  // ms the chains must be still before the menu is rewritten

// ---- replay by kind -----------------------------------------------------------------------

static void JoinObjectList(Node* node) {
  if (NodeKind(node) == kKindObjct) AddLinkUnique(&ObjectList, node);
}

static bool ChainHolds(Node* chain, const Node* node) {
  for (Node* n = chain; n; n = NextSibling(n))
    if (n == node) return true;
  return false;
}

// The current fields of the tree follow the restored current pointers: a redo gives the
// building its current floor (or slab) and the floor its current slab again, which taking the
// elements out had cleared; the model then saves as it did before the undo.
// A restored pointer is followed only once it is found in the tree from the model head: an
// element that left the model since the record was made is not touched.
static bool HoldsChild(Node* father, const Node* node) {
  if (!father || !node) return false;
  for (Node* n = father->child; n; n = NextSibling(n))
    if (n == node) return true;
  return false;
}

static bool BuildingInModel(const BUILD* building) {
  if (HoldsChild(&ModelHead, building)) return true;
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindParcl && HoldsChild(n, building)) return true;
  return false;
}

static void MirrorCurContext() {
  if (!CurBuild || !BuildingInModel(CurBuild)) return;
  if (CurFloor && HoldsChild(CurBuild, CurFloor)) {
    CurBuild->current = CurFloor;
    if (CurSlab && HoldsChild(CurFloor, CurSlab)) CurFloor->curSlab = CurSlab;
  } else if (!CurFloor && CurSlab && HoldsChild(CurBuild, CurSlab)) {
    CurBuild->current = CurSlab;
  }
}

// The context a replay leaves for the next replay of the record is the one from before the
// replay touched anything (taking an element out gives up the current pointers that name it).
static void SwapContext(CurContext* saved, const CurContext& before) {
  RestoreCurContext(saved);
  MirrorCurContext();
  *saved = before;
}

static bool UndoCreated(UndoRecord* r) {
  auto* p = static_cast<UndoElemPayload*>(UndoPayload(r));
  CurContext before;
  CopyCurContext(&before);
  Node* e = p->element;
  Node* father = GetFather(e);
  if (!father) return false;
  p->before = SiblingBefore(father, e);  // redo puts it back there
  if (NodeKind(e) == kKindPoly) {
    POLY** chain = PolyChainOf(father);
    if (!chain || !ChainHolds(*chain, e)) {
      Warning(9381, 9382);
      return false;
    }
    if (SelPoly == e) SelPoly = nullptr;
    CutPolyFromOwner(static_cast<POLY*>(e), father);
  } else {
    if (!ChainHolds(father->child, e)) {
      Warning(9381, 9382);
      return false;
    }
    if (SelNode == e) SelNode = nullptr;
    UnlinkChild(father, e);
  }
  ForgetElemRefs(e);
  HoldElemForUndo(e);
  e->link = father;
  SwapContext(&p->context, before);
  r->action = (r->action & ~kUndoKindMask) | ((uint32_t)kUndoCreationUndone << kUndoKindShift);
  return true;
}

static bool RedoCreated(UndoRecord* r) {
  auto* p = static_cast<UndoElemPayload*>(UndoPayload(r));
  CurContext before;
  CopyCurContext(&before);
  Node* e = p->element;
  Node* father = e->link;
  e->link = nullptr;
  ReturnElemFromUndo(e);
  if (NodeKind(e) == kKindPoly) {
    if (!RelinkAfter(father, e, p->before)) AdoptPolys(father, static_cast<POLY*>(e));
  } else {
    if (!RelinkAfter(father, e, p->before)) LinkChild(father, e);
    JoinObjectList(e);
  }
  p->before = nullptr;
  SwapContext(&p->context, before);
  r->action = (r->action & ~kUndoKindMask) | ((uint32_t)kUndoCreated << kUndoKindShift);
  return true;
}

static bool ExchangeReplaced(UndoRecord* r) {
  auto* p = static_cast<UndoReplacePayload*>(UndoPayload(r));
  POLY* first = p->polys[0];
  Node* owner = first ? GetFather(first) : nullptr;
  if (!owner) {
    Warning(9383, 9384);
    return false;
  }
  POLY** chain = PolyChainOf(owner);
  for (POLY** q = p->polys; *q; ++q)
    if (!chain || !ChainHolds(*chain, *q)) {
      Warning(9383, 9385);
      return false;
    }
  int c = p->moved;
  if (c > 0) {
    int have = 0;
    for (Node* o = first->child; o; o = NextSibling(o)) ++have;
    if (have < c) {
      Warning(9383, 9386);
      return false;
    }
    MoveFirstChildren(first, p->held, c);
  }
  // the listed polygons leave the owner, forming a loose chain in list order: taken in reverse
  // order, the chain would come back reversed, with the placed objects on another polygon.
  // The held side goes back where it was taken from, and the listed side's place is kept.
  Node* listedBefore = SiblingBefore(owner, first);
  Node* taken = nullptr;
  Node* takenLast = nullptr;
  for (POLY** q = p->polys; *q; ++q) {
    CutPolyFromOwner(*q, owner);
    if (takenLast)
      takenLast->link = *q;
    else
      taken = *q;
    takenLast = *q;
  }
  POLY* formerlyHeld = p->held;
  // the held side comes back in the listed side's place in the active list, and is not active
  // when the listed side has left the list meanwhile
  if (formerlyHeld && (formerlyHeld->state & kStateActive) && !TakeActivePlace(first, formerlyHeld))
    formerlyHeld->state &= (uint8_t)~kStateActive;
  HoldElemForUndo(taken);
  p->held = static_cast<POLY*>(taken);
  int k = 0;
  for (Node* n = formerlyHeld; n; n = n->link) p->polys[k++] = static_cast<POLY*>(n);
  p->polys[k] = nullptr;
  ReturnElemFromUndo(formerlyHeld);
  if (!RelinkAfter(owner, formerlyHeld, p->before)) AdoptPolys(owner, formerlyHeld);
  p->before = listedBefore;
  return true;
}

// Siblings looked past for the end of a chain before the index is asked instead.
const int kNearChainEnd = 16;

// Whether the chain that holds the node ends, within a few siblings after it, at the father
// (*known: the end was reached, so the answer holds).
static bool EndsNearAt(const Node* node, const Node* father, bool* known) {
  *known = false;
  for (int k = 0; node && k < kNearChainEnd; ++k) {
    if (IsLastSibling(node)) {
      *known = true;
      return node->link == father;
    }
    node = node->link;
  }
  return false;
}

// Each node goes back to the place it was taken from, the last taken first: the sibling it
// followed is then back in its chain (or was never taken), so the order is the one before.
// A loose node goes back right after the sibling it followed when the father's chain still
// holds that sibling, else in front. A sibling near the end of its chain tells its father by
// the few links to that end; else the index finds the sibling without a walk per node. Only
// siblings before are asked of the index here, so it is told of a node put back only in a
// chain it has walked.
static void PutBack(SiblingIndex* x, Node* father, Node* node, Node* before) {
  bool held = false, known = false;
  Node** chain = SiblingChainField(father, node);
  if (before && chain && chain == SiblingChainField(father, before)) {
    held = EndsNearAt(before, father, &known);
    if (!known) IndexedBefore(x, father, before, &held);
  }
  if (held) {
    node->link = before->link;
    if (IsLastSibling(before)) {
      node->kind |= kLastSibling;
      before->kind &= (uint16_t)~kLastSibling;
    } else {
      node->kind &= (uint16_t)~kLastSibling;
    }
    before->link = node;
  } else {
    if (NodeKind(node) == kKindPoly)
      AdoptPolys(father, static_cast<POLY*>(node));
    else
      LinkChild(father, node);
    chain = SiblingChainField(father, node);
    if (!chain || *chain != node) return;
  }
  if (PtrTableFind(&x->chains, chain)) NoteLinked(x, father, node, held ? before : nullptr);
}

// Nodes of a deletion fetched this many places ahead of their return, their first vertex cells
// half as far: the nodes of a large deletion lie apart in memory, and each would otherwise
// keep the return waiting for its cache line.
const int kFetchAhead = 8;

static bool UndoDeleted(UndoRecord* r) {
  auto* p = static_cast<UndoListPayload*>(UndoPayload(r));
  Node** before = UndoListBefore(p);
  int n = 0;
  while (p->nodes[n]) ++n;
  SiblingIndex index;
  BeginPolyReturns(n);
  for (int i = n - 1; i >= 0; --i) {
    if (i >= kFetchAhead) __builtin_prefetch(p->nodes[i - kFetchAhead], 1);
    if (i >= kFetchAhead / 2) {
      Node* next = p->nodes[i - kFetchAhead / 2];
      if (NodeKind(next) == kKindPoly) __builtin_prefetch(static_cast<POLY*>(next)->edges);
    }
    Node* node = p->nodes[i];
    Node* father = node->link;
    node->link = nullptr;
    if (NodeKind(node) == kKindPoly) {
      POLY* poly = static_cast<POLY*>(node);
      uint8_t hole = poly->attr & kPolyHole;
      poly->attr &= (uint8_t)~kPolyHole;
      ReturnPolyFromUndo(poly);
      poly->attr |= hole;
      PutBack(&index, father, poly, before[i]);
      if (hole) poly->viewStamp = 0;
    } else {
      ReturnElemFromUndo(node);
      PutBack(&index, father, node, before[i]);
      JoinObjectList(node);
    }
  }
  EndPolyReturns();
  r->action = (r->action & ~kUndoKindMask) | ((uint32_t)kUndoDeletionUndone << kUndoKindShift);
  return true;
}

static bool RedoDeleted(UndoRecord* r) {
  auto* p = static_cast<UndoListPayload*>(UndoPayload(r));
  Node** before = UndoListBefore(p);
  SiblingIndex index;
  Node** ahead = p->nodes;  // fetched before its turn, as in the undo
  for (int k = 0; *ahead && k < kFetchAhead; ++k) ++ahead;
  for (Node** q = p->nodes; *q; ++q) {
    if (*ahead) __builtin_prefetch(*ahead++, 1);
    Node* node = *q;
    Node* father = IndexedFather(&index, node);
    bool held = false;
    Node* at = IndexedBefore(&index, father, node, &held);
    before[q - p->nodes] = at;
    NoteLeaving(&index, father, node);
    if (NodeKind(node) == kKindPoly) {
      if (held && father && PolyChainOf(father))
        DetachPolyAfter(static_cast<POLY*>(node), father, at);  // the owner stays, as below
      else
        CutPolyFromOwner(static_cast<POLY*>(node), father);
    } else {
      UnlinkChild(father, node);
      ForgetElemRefs(node);
    }
    HoldElemForUndo(node);
    node->link = father;
  }
  r->action = (r->action & ~kUndoKindMask) | ((uint32_t)kUndoDeleted << kUndoKindShift);
  return true;
}

static bool ReplayElemDeleted(UndoRecord* r, bool backwards) {
  auto* p = static_cast<UndoElemDeletePayload*>(UndoPayload(r));
  if (backwards) {
    ReturnElemFromUndo(p->node);
    if (!RelinkAfter(p->father, p->node, p->before)) LinkChild(p->father, p->node);
    JoinObjectList(p->node);
  } else {
    p->before = SiblingBefore(p->father, p->node);
    RemoveNode(p->node, 1);
    ForgetElemRefs(p->node);
    HoldElemForUndo(p->node);
  }
  HookUndoViewChanged();
  int kind = backwards ? kUndoElemDeletionUndone : kUndoElemDeleted;
  r->action = (r->action & ~kUndoKindMask) | ((uint32_t)kind << kUndoKindShift);
  return true;
}

static bool ExchangeTransform(UndoRecord* r) {
  auto* p = static_cast<UndoTransformPayload*>(UndoPayload(r));
  Matrix4 m = p->object->matrix;
  p->object->matrix = p->matrix;
  p->matrix = m;
  HookUpdateInstParams(p->object);
  return true;
}

static bool ExchangeThickness(UndoRecord* r) {
  auto* p = static_cast<UndoThicknessPayload*>(UndoPayload(r));
  double* field = ElementThickness(p->element);
  if (!field) return true;
  double t = *field;
  *field = p->thickness;
  p->thickness = t;
  return true;
}

static bool ToggleRelinked(UndoRecord* r) {
  for (UndoPair* q = static_cast<UndoPair*>(UndoPayload(r)); q->node; ++q) {
    if (!q->node->link)
      LinkChild(q->father, q->node);
    else
      UnlinkChild(q->father, q->node);
  }
  return true;
}

// A polygon whose chain ends within this many links, and that stands within as many of its
// front, is found without the index.
const int kNearLinks = 16;

// The owner of the polygon and the sibling before it (null: first), when both are within
// kNearLinks links; false when farther (or the polygon is out of an owner's polygon chain).
static bool NearPlace(POLY* polygon, Node** owner, Node** before) {
  Node* n = polygon;
  for (int k = 0; !IsLastSibling(n); ++k) {
    if (!n->link || k >= kNearLinks) return false;
    n = n->link;
  }
  Node* father = n->link;
  POLY** chain = father ? PolyChainOf(father) : nullptr;
  if (!chain) return false;
  Node* b = nullptr;
  Node* m = *chain;
  for (int k = 0; m != polygon; ++k) {
    if (!m || k >= kNearLinks || IsLastSibling(m)) return false;
    b = m;
    m = m->link;
  }
  *owner = father;
  *before = b;
  return true;
}

// Each polygon goes to the owner of its pair, which becomes the owner it left. A polygon near
// the front and the end of its owner's chain is found by its links; in a long chain (all the
// polygons moved into one owner leave it again in an undo) the owner and the sibling before
// come from one index over the replay instead of a walk of the chain per polygon. The index is
// told of every polygon that leaves a chain and of every one put in front of a chain it has
// walked.
static bool ExchangeMoved(UndoRecord* r) {
  SiblingIndex x;
  for (UndoPair* q = static_cast<UndoPair*>(UndoPayload(r)); q->node; ++q) {
    POLY* polygon = static_cast<POLY*>(q->node);
    Node* present = nullptr;
    Node* before = nullptr;
    bool held = NearPlace(polygon, &present, &before);
    if (!held) {
      present = IndexedFather(&x, polygon);
      POLY** chain = present ? PolyChainOf(present) : nullptr;
      if (chain && *chain) {
        before = IndexedBefore(&x, present, polygon, &held);
        if (!held) {
          // a chain that does not hold its polygon: moved as before, and the index begun anew
          CutPolyFromOwner(polygon, present);
          AdoptPolys(q->father, polygon);
          x = SiblingIndex();
          q->father = present;
          continue;
        }
      }
    }
    if (held) {
      NoteLeaving(&x, present, polygon);
      DetachPolyAfter(polygon, present, before);  // the owner stays, emptied or not
    }
    AdoptPolys(q->father, polygon);
    Node** chain = q->father ? SiblingChainField(q->father, polygon) : nullptr;
    if (chain && *chain == polygon && PtrTableFind(&x.chains, chain))
      NoteLinked(&x, q->father, polygon, nullptr);
    q->father = present;
  }
  return true;
}

static bool Replay(UndoRecord* r, bool backwards) {
  switch (UndoKind(r)) {
    case kUndoCreated: return backwards && UndoCreated(r);
    case kUndoCreationUndone: return !backwards && RedoCreated(r);
    case kUndoReplaced: return ExchangeReplaced(r);
    case kUndoDeleted: return backwards && UndoDeleted(r);
    case kUndoDeletionUndone: return !backwards && RedoDeleted(r);
    case kUndoElemDeleted: return backwards && ReplayElemDeleted(r, true);
    case kUndoElemDeletionUndone: return !backwards && ReplayElemDeleted(r, false);
    case kUndoTransform: return ExchangeTransform(r);
    case kUndoSelection: return true;
    case kUndoThickness: return ExchangeThickness(r);
    case kUndoRelinked: return ToggleRelinked(r);
    case kUndoPolysMoved: return ExchangeMoved(r);
    case kUndoColors: case kUndoHelpPoint: case kUndoShift: case kUndoMerged:
    case kUndoMergeUndone: case kUndoNamesCut: case kUndoNamesGiven:
      return ReplayEditRecord(r, backwards);
    case 0: case 8: case 15: case 17: return true;  // never made: passed over
    default: return UndoKind(r) > 22;
  }
}

// ---- steps --------------------------------------------------------------------------------

static void ReleaseBothChains() {
  DiscardRedoChain();
  UndoRecord* r = Undo.undoChain;
  Undo.undoChain = nullptr;
  while (r) {
    UndoRecord* next = r->next;
    FreeUndoRecord(r);
    Free(r);
    r = next;
  }
  Undo.steps = Undo.redoSteps = 0;
  Undo.pendingStep = kUndoStepStart;
}

static void AfterStep() {
  UndoRecord* newest = Undo.undoChain;
  if (newest && UndoKind(newest) == kUndoSelection)
    RestoreSelSnapshot(&static_cast<UndoSelectionPayload*>(UndoPayload(newest))->a);
  NoteUndoChange();
  CheckModel();
  HookDrawModel(&ModelHead);
  if (GetWindowTraceMask() & kTraceUndoStep) TraceUndoChains();
}

// Replays the records of a step taken off its chain (undoing: the undo chain) and moves each
// onto the other chain. When a record could not be replayed, warning 9380/9389 is shown and
// both chains are released; the result is then false.
static bool ReplayStepRecords(UndoRecord* step, bool undoing) {
  UndoRecord** target = undoing ? &Undo.redoChain : &Undo.undoChain;
  int32_t* targetSteps = undoing ? &Undo.redoSteps : &Undo.steps;
  int records = 0, done = 0;
  HookDepthBeginRemovals();
  for (UndoRecord* r = step; r;) {
    UndoRecord* next = r->next;
    Undo.current = r;
    ++records;
    if (Replay(r, undoing)) ++done;
    r->next = *target;
    *target = r;
    if (r->action & kUndoStepStart) ++*targetSteps;
    r = next;
  }
  Undo.current = nullptr;
  HookDepthEndRemovals();  // before the returned polygons are appended
  FlushReturnedToDepthList();
  if (done == records) return true;
  Warning(9380, 9389);
  ReleaseBothChains();
  return false;
}

void UndoStep() {
  if (!Undo.recording || Undo.steps == 0) return;
  if (RubberOn) {
    KX_CHECK(MessageBeep(MB_OK));
    return;
  }
  if (!Undo.undoChain) {
    Undo.steps = 0;
    return;
  }
  if (!Undo.undoChain->next && UndoKind(Undo.undoChain) == kUndoSelection) return;
  Undo.returnChecks = 0;
  UndoRecord* step = Undo.undoChain;
  UndoRecord* end = step;
  while (!(end->action & kUndoStepStart) && end->next) end = end->next;
  Undo.undoChain = end->next;
  end->next = nullptr;
  --Undo.steps;
  ReplayStepRecords(step, true);
  HookModelModified();
  AfterStep();
}

void RedoStep() {
  if (!Undo.recording || Undo.redoSteps == 0) return;
  if (RubberOn) {
    KX_CHECK(MessageBeep(MB_OK));
    return;
  }
  Undo.returnChecks = 0;
  UndoRecord* step = Undo.redoChain;
  if (!step) return;
  UndoRecord* end = step;
  while (end->next && !(end->next->action & kUndoStepStart)) end = end->next;
  if (step->action & kUndoStepStart) --Undo.redoSteps;
  Undo.redoChain = end->next;
  end->next = nullptr;
  if (ReplayStepRecords(step, false) && Undo.steps >= Undo.levels + 1) DropOldestUndo();
  HookModelModified();
  AfterStep();
}

void CloseUndoStep() {
  Undo.pendingStep = kUndoStepStart;
  Undo.last = nullptr;
}

static uint32_t CommandWord(int id) {
  uint32_t low = (uint32_t)id & kUndoCommandMask;
  return low ? low | kUndoCommandGiven : 0;
}

void SetUndoAction(int id) { Undo.pendingCommand = CommandWord(id); }

void SetLastUndoAction(int id) {
  if (!Undo.last) return;
  Undo.last->action |= CommandWord(id);
  NoteUndoChange();
}

// ---- the menu -----------------------------------------------------------------------------

uint32_t UndoChanges = 0;

void NoteUndoChange() {
  ++UndoChanges;
  if (!Undo.recording) return;
  UndoRecord* u = Undo.undoChain;
  if (!u || (!u->next && UndoKind(u) == kUndoSelection))
    UndoMenuState.lastUndo = 0xFFFFFFFFu;
  else
    UndoMenuState.lastUndo = u->action;
  UndoRecord* r = Undo.redoChain;
  if (!r) {
    UndoMenuState.lastRedo = 0xFFFFFFFFu;
  } else {
    while (r->next && !(r->next->action & kUndoStepStart)) r = r->next;
    UndoMenuState.lastRedo = r->action;
  }
  UndoMenuState.stale = 1;
  UndoMenuState.lastChange = GetTickCount();
}

struct ActionName {
  uint16_t first, last;
  const char* name;
};
static const ActionName kActionNames[] = {
    {1, 1, "Parcel"}, {2, 2, "Building"}, {3, 3, "Floor"}, {4, 4, "Slab"}, {5, 5, "Wall"},
    {6, 6, "Roof"}, {7, 7, "Symbol"}, {8, 8, "Object"}, {12, 12, "Copy"},
    {13, 13, "Constructor"}, {14, 14, "Help Point"}, {4410, 4410, "Move"},
    {4411, 4411, "Rotate"}, {4412, 4412, "Mirror"}, {4413, 4413, "Scale"}, {4414, 4414, "Cut"},
    {4417, 4417, "Round"}, {4451, 4451, "Delete Floor"}, {4527, 4529, "Modify"},
    {4530, 4530, "Join"}, {4531, 4531, "Break"}, {4532, 4532, "Smooth"},
    {4533, 4533, "Offset"}, {4534, 4534, "Hole"}, {4535, 4535, "Bevel"},
    {4536, 4536, "Round"}, {4557, 4557, "Copy"}, {4558, 4558, "Delete Help Point"},
    {4559, 4559, "Convert Elements"}, {4560, 4560, "Insert Floor"},
    {4561, 4561, "Merge Model"}, {4562, 4562, "Delete Floor"}, {4563, 4563, "Structure"},
    {4564, 4564, "Replace"}, {4565, 4565, "Refresh"}, {4566, 4566, "Library Rereference"},
    {4567, 4567, "Set Type"},
};

const char* UndoActionName(uint32_t action) {
  uint32_t id = action & kUndoCommandMask;
  for (const ActionName& a : kActionNames)
    if (id >= a.first && id <= a.last) return a.name;
  return "Last Action";
}

static char MenuText[128];

const char* UndoMenuTextOf(uint32_t action, const char* prefix) {
  if (action == 0xFFFFFFFFu) {
    snprintf(MenuText, sizeof MenuText, "No %s", prefix);
    size_t n = strlen(MenuText);
    while (n && MenuText[n - 1] == ' ') MenuText[--n] = 0;
    return MenuText;
  }
  const char* name;
  switch ((action & kUndoKindMask) >> kUndoKindShift) {
    case 1: case 2: case 3: case 7: case 9: case 10: case 11: case 12: case 13: case 14:
    case 16: case 18: case 19:
      name = UndoActionName(action);
      break;
    case 4: case 5:
      name = (action & kUndoCommandGiven) ? UndoActionName(action)
             : (action & kUndoSubKindMask) ? "Adopt" : "Delete";
      break;
    case 6: name = "Change Color"; break;
    case 20: name = "Change Thickness"; break;
    case 21: name = "Relink Elements"; break;
    case 22: name = "Move Polygons"; break;
    default:
      snprintf(MenuText, sizeof MenuText, "Unknown %s", prefix);
      Warning(9380, 9390);
      return MenuText;
  }
  snprintf(MenuText, sizeof MenuText, "%s%s", prefix, name);
  return MenuText;
}

const char* UndoMenuText(const UndoRecord* record, const char* prefix) {
  return UndoMenuTextOf(record ? record->action : 0xFFFFFFFFu, prefix);
}

// Rewrites a menu item's text in the frame window's menu; nothing without a frame menu.
static void SetMenuItemText(int id, const char* text) {
  HMENU menu = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  if (!menu) return;
  ModifyMenuA(menu, (UINT)id, MF_BYCOMMAND | MF_STRING, (UINT_PTR)id, text);
}

void UpdateUndoMenu() {
  if (!UndoMenuState.stale || GetTickCount() - UndoMenuState.lastChange < kUndoMenuDelay) return;
  char text[160];
  snprintf(text, sizeof text, "%s\tU", UndoMenuTextOf(UndoMenuState.lastUndo, "&Undo "));
  SetMenuItemText(kMenuUndo, text);
  snprintf(text, sizeof text, "%s\tCtrl+U", UndoMenuTextOf(UndoMenuState.lastRedo, "&Redo "));
  SetMenuItemText(kMenuRedo, text);
  if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
  UndoMenuState.stale = 0;
}

void ClearUndoRedo() {
  if (!Undo.recording) return;
  ReleaseBothChains();
  NoteUndoChange();
  TraceToWindowMasked(kTraceUndoChains, "*** Undo-Redo Cleared !");
  Undo.last = nullptr;
  CheckModel();
}

void TraceUndoChains() {
  TraceToWindowMasked(kTraceUndoChains, "Undo-chain(%d):", Undo.steps);
  int i = 1;
  for (UndoRecord* r = Undo.undoChain; r; r = r->next, ++i)
    TraceToWindowMasked(kTraceUndoChains, "%4d: %s", i,
                        UndoMenuText(r, (r->action & kUndoStepStart) ? " * undo " : "   undo "));
  TraceToWindowMasked(kTraceUndoChains, "Redo-chain(%d):", Undo.redoSteps);
  i = 1;
  for (UndoRecord* r = Undo.redoChain; r; r = r->next, ++i)
    TraceToWindowMasked(kTraceUndoChains, "%4d: %s", i,
                        UndoMenuText(r, (r->action & kUndoStepStart) ? " * redo " : "   redo "));
}

static int32_t LevelsSetting() {
  int32_t v = UndoLevels.Get();
  return v < 0 ? 0 : v;
}

void ApplyUndoLevels() {
  Undo.levels = LevelsSetting();
  if (Undo.undoChain || Undo.redoChain) {
    while (Undo.undoChain && Undo.steps > Undo.levels) DropOldestUndo();
    return;
  }
  Undo.recording = Undo.levels > 0;
  Undo.current = nullptr;
}

// The records are released and freed, not only forgotten: each holds blocks, and the nodes a
// record holds are out of the model, so nothing else would ever free them. The chains are
// emptied before the records are released, so that a record the repair's guard stops in does
// not leave a chain naming freed records.
void ResetUndo() {
  Undo.current = nullptr;
  Undo.steps = Undo.redoSteps = 0;
  Undo.pendingStep = kUndoStepStart;
  ReleaseBothChains();
  Undo.last = nullptr;
  Undo.levels = LevelsSetting();
  Undo.recording = Undo.levels > 0;
}
