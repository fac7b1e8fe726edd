// Deleting and detaching polygons: a deleted polygon gives back its vertex cells (and with
// them its points), leaves its plane and the depth list, takes its holes, the objects placed
// on it, its curve record and its surface attachment with it, and is forgotten by the model
// globals that named it. A detached polygon leaves its owner's chain, and an owner left empty
// goes with it.
#include "core/ptr_table.h"
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/sibling_index.h"
#include "model/model_hooks.h"

#include <vector>

// The lists that name polygons; the hidden list is the last.
const int kPolyLists = 4;
static LINK** const PolyLists[kPolyLists] = {&SelPolyHead, &ActiveHead, &SaveActiveHead,
                                             &HideHead};

// A set of polygons forgotten in a batch, in the order they were forgotten.
namespace {
struct Forgotten {
  PtrTable<char> has;
  std::vector<const void*> order;
};
}  // namespace

static void AddForgotten(Forgotten* set, const void* polygon) {
  bool added = false;
  PtrTablePut(&set->has, polygon, &added);
  if (added) set->order.push_back(polygon);
}

static bool IsForgotten(const Forgotten& set, const void* polygon) {
  return PtrTableFind(&set.has, polygon) != nullptr;
}

// Emptied in the time of its size (a table that one large batch grew is not swept by every
// small batch after it).
static void EmptySet(Forgotten* set) {
  PtrTableClear(&set->has);
  if (set->order.capacity() > 4096 && set->order.size() * 8 < set->order.capacity())
    std::vector<const void*>().swap(set->order);
  else
    set->order.clear();
}

// A delete batch: the lists as they were when it began, set aside, and the polygons forgotten
// meanwhile (from all four lists, or from all but the hidden list).
static int BatchDepth = 0;
static LINK* AsideLists[kPolyLists];
static Forgotten ForgottenAll, ForgottenShown;

// ---- places of the list cells ---------------------------------------------------------------
// Every DeletePoly is a batch of its own, so deleting polygons one call at a time would walk
// the four lists once per polygon. After a walk of long lists the place of every cell is kept
// (the cell before it, and the cells of each item), and the next batches take the cells of the
// polygons they forget through them. They are used only while they describe the lists: a batch
// begins with the heads as they were left and no cell added behind the last one; a kept cell
// that is freed by other means, or an item changed in a listed cell (ForgetListPlaces), drops
// them; each cell taken out is checked against its place first, and a place that does not
// hold drops them and the walk runs as before. Keeps that were dropped unused make the next
// keeps wait (one walk in two, in four, ...).

bool ListPlacesHeld = false;

namespace {
struct ListPlace {
  LINK* before;      // null: first of its list
  LINK* nextOfItem;  // the item's next kept cell (null: its last)
  int list;
};
// The kept cells of one item, in the order of the lists and within a list in its order.
struct ItemCells {
  LINK* first;
  LINK* last;
};
struct ListPlaces {
  ~ListPlaces() { ListPlacesHeld = false; }  // cells freed at exit find nothing kept
  LINK* heads[kPolyLists] = {};
  LINK* tails[kPolyLists] = {};  // the last cells (null: empty)
  PtrTable<ListPlace> places;
  PtrTable<ItemCells> cellsOf;  // in the four lists
  long uses = 0;    // batches served since the keep
  int backoff = 0;  // keeps dropped unused in a row
  int wait = 0;     // walks left before the next keep
};
ListPlaces Lists;
const long kKeepFromCells = 64;  // shorter lists are walked
const long kPaidUses = 16;       // batches that pay for a keep
const int kMostBackoff = 12;
}  // namespace

static void DropListPlaces() {
  if (!ListPlacesHeld) return;
  ListPlacesHeld = false;
  if (Lists.uses >= kPaidUses)
    Lists.backoff = 0;
  else if (Lists.backoff < kMostBackoff)
    ++Lists.backoff;
  Lists.wait = (1 << Lists.backoff) - 1;
  PtrTableClear(&Lists.places);
  PtrTableClear(&Lists.cellsOf);
}

void ForgetListPlaces() { DropListPlaces(); }

void ForgetListPlaceOf(const LINK* cell) {
  if (PtrTableFind(&Lists.places, cell)) DropListPlaces();
}

void ForgetKeptPlaces() {
  DropListPlaces();
  Lists.backoff = Lists.wait = 0;
  ForgetChainPlaces();
}

// Keeps the place of a cell of list i that follows before, behind the item's kept cells; false
// when the cell is kept already.
static bool KeepCellPlace(LINK* c, LINK* before, int i) {
  bool added = false;
  ListPlace& place = PtrTablePut(&Lists.places, c, &added);
  if (!added) return false;
  place = ListPlace{before, nullptr, i};
  if (!c->item) return true;
  ItemCells& cells = PtrTablePut(&Lists.cellsOf, c->item);
  if (cells.last)
    PtrTableFind(&Lists.places, cells.last)->nextOfItem = c;
  else
    cells.first = c;
  cells.last = c;
  return true;
}

// After a walk: the places of the lists as they stand, when they are long and no wait is due.
static void KeepListPlaces() {
  if (Lists.wait > 0) {
    --Lists.wait;
    return;
  }
  long cells = 0;
  for (int i = 0; i < kPolyLists; ++i) cells += CountLinks(*PolyLists[i]);
  if (cells < kKeepFromCells) return;
  PtrTableReserve(&Lists.places, (size_t)cells);
  PtrTableReserve(&Lists.cellsOf, (size_t)cells);
  for (int i = 0; i < kPolyLists; ++i) {
    LINK* before = nullptr;
    for (LINK* c = *PolyLists[i]; c; c = c->next) {
      if (!KeepCellPlace(c, before, i)) {  // a cell met twice
        PtrTableClear(&Lists.places);
        PtrTableClear(&Lists.cellsOf);
        return;
      }
      before = c;
    }
    Lists.heads[i] = *PolyLists[i];
    Lists.tails[i] = before;
  }
  Lists.uses = 0;
  ListPlacesHeld = true;
}

// Whether the kept places still describe the lists as they stand.
static bool ListPlacesHold() {
  for (int i = 0; i < kPolyLists; ++i)
    if (*PolyLists[i] != Lists.heads[i] || (Lists.tails[i] && Lists.tails[i]->next)) return false;
  return true;
}

// The cells of list i (set aside) that name a polygon of `gone` go through their places; false
// when a place does not hold (what was taken before stays taken, rightly).
static bool TakeByPlaces(int i, const Forgotten& gone) {
  for (const void* item : gone.order) {
    ItemCells* cells = PtrTableFind(&Lists.cellsOf, item);
    if (!cells) continue;
    LINK* stays = nullptr;      // the item's cell before c that stays
    ListPlace* kept = nullptr;  // its place
    for (LINK* c = cells->first; c;) {
      ListPlace* at = PtrTableFind(&Lists.places, c);
      if (!at) return false;
      LINK* nextOfItem = at->nextOfItem;
      if (at->list != i) {
        stays = c;
        kept = at;
        c = nextOfItem;
        continue;
      }
      LINK* before = at->before;
      LINK** from = before ? &before->next : &AsideLists[i];
      if (*from != c || c->item != item) return false;
      LINK* next = c->next;
      ListPlace* nextPlace = nullptr;
      if (next) {
        nextPlace = PtrTableFind(&Lists.places, next);
        if (!nextPlace || nextPlace->list != i || nextPlace->before != c) return false;
      } else if (Lists.tails[i] != c) {
        return false;
      }
      *from = next;
      if (nextPlace)
        nextPlace->before = before;
      else
        Lists.tails[i] = before;
      if (kept)
        kept->nextOfItem = nextOfItem;
      else
        cells->first = nextOfItem;
      if (cells->last == c) cells->last = stays;
      PtrTableTake(&Lists.places, c);
      FreeLink(c);  // no longer kept: the places stay
      c = nextOfItem;
    }
    if (!cells->first) PtrTableTake(&Lists.cellsOf, item);
  }
  return true;
}

// List i back from the side with its kept places: the cells it took during the batch go in
// front, as PutListBack puts them, and are kept too.
static void PutBackByPlaces(int i) {
  LINK* aside = AsideLists[i];
  AsideLists[i] = nullptr;
  *PolyLists[i] = AppendList(*PolyLists[i], aside);
  LINK* before = nullptr;
  for (LINK* c = *PolyLists[i]; c != aside; c = c->next) {
    if (!KeepCellPlace(c, before, i)) {
      DropListPlaces();
      return;
    }
    before = c;
  }
  if (aside) {
    ListPlace* first = PtrTableFind(&Lists.places, aside);
    if (!first) {
      DropListPlaces();
      return;
    }
    first->before = before;
  } else {
    Lists.tails[i] = before;
  }
  Lists.heads[i] = *PolyLists[i];
}

void BeginDeleteBatch() {
  if (BatchDepth++ > 0) return;
  if (ListPlacesHeld && !ListPlacesHold()) DropListPlaces();
  for (int i = 0; i < kPolyLists; ++i) {
    AsideLists[i] = *PolyLists[i];
    *PolyLists[i] = nullptr;
  }
}

// The cells of the set-aside list that name a forgotten polygon go; the rest follow what the
// list took meanwhile.
static void PutListBack(int i) {
  LINK* kept = nullptr;
  LINK** end = &kept;
  LINK* cell = AsideLists[i];
  AsideLists[i] = nullptr;
  while (cell) {
    LINK* next = cell->next;
    bool gone = IsForgotten(ForgottenAll, cell->item) ||
                (i < kPolyLists - 1 && IsForgotten(ForgottenShown, cell->item));
    if (gone) {
      FreeLink(cell);
    } else {
      *end = cell;
      end = &cell->next;
    }
    cell = next;
  }
  *end = nullptr;
  *PolyLists[i] = AppendList(*PolyLists[i], kept);
}

void EndDeleteBatch() {
  if (BatchDepth == 0 || --BatchDepth > 0) return;
  bool walked = false;
  for (int i = 0; i < kPolyLists; ++i) {
    if (ListPlacesHeld && TakeByPlaces(i, ForgottenAll) &&
        (i == kPolyLists - 1 || TakeByPlaces(i, ForgottenShown))) {
      PutBackByPlaces(i);
      continue;
    }
    DropListPlaces();
    PutListBack(i);
    walked = true;
  }
  EmptySet(&ForgottenAll);
  EmptySet(&ForgottenShown);
  if (ListPlacesHeld)
    ++Lists.uses;
  else if (walked)
    KeepListPlaces();
}

// Takes the polygon or element out of the selection and active lists (and the hidden list when
// asked), with the current active cell and the pick that name it. It runs in a delete batch:
// what the lists took during the batch loses it now, the lists set aside when the batch ends.
static void ForgetInLists(Node* polygon, bool hidden) {
  if (ActiveCell && ActiveCell->item == polygon) ActiveCell = nullptr;
  int n = hidden ? kPolyLists : kPolyLists - 1;
  for (int i = 0; i < n; ++i) {
    LINK* cell = FindLinkPrev(PolyLists[i], nullptr, polygon);
    while (cell) {
      FreeLink(cell);
      cell = FindLinkPrev(PolyLists[i], nullptr, polygon);
    }
  }
  if (BatchDepth > 0) AddForgotten(hidden ? &ForgottenAll : &ForgottenShown, polygon);
  if (SelPoly == polygon) SelPoly = nullptr;
}

void ForgetPolyRefs(POLY* polygon) {
  if (CurPoly == polygon) CurPoly = nullptr;
  if (CurSlab && CurSlab->chain == polygon) CurSlab = nullptr;
  BeginDeleteBatch();  // alone, the polygon still leaves the lists through their kept places
  ForgetInLists(polygon, true);
  for (Node* h = polygon->chain; h; h = NextSibling(h))
    ForgetInLists(static_cast<POLY*>(h), false);
  EndDeleteBatch();
  if (polygon->attr & kPolyOnHyperPlane) {
    if (!HyperPlane) {
      ReportModelError(kModelErrNotPlanar, kModelAtForgetPolyRefs);
    } else {
      LINK* cell = FindLinkPrev(&HyperPlane->members, nullptr, polygon);
      if (cell) FreeLink(cell);
      if (!(polygon->attr & kPolyOwnHyperPlane)) UnrefPlane(HyperPlane);
    }
  }
  if (LastSelPoly == polygon) LastSelPoly = nullptr;
}

void ForgetElemInLists(Node* element) {
  if (!element) return;
  if (CurPoly == element) CurPoly = nullptr;
  BeginDeleteBatch();
  ForgetInLists(element, true);
  EndDeleteBatch();
  // the collected library objects: a short list that lives for one command
  LINK* cell = FindLinkPrev(&SelNodeHead, nullptr, element);
  while (cell) {
    FreeLink(cell);
    cell = FindLinkPrev(&SelNodeHead, nullptr, element);
  }
}

void ForgetHeldNode(Node* node) {
  if (!node) return;
  if (CurPoly == node) CurPoly = nullptr;
  if (LastSelPoly == node) LastSelPoly = nullptr;
  BeginDeleteBatch();
  ForgetInLists(node, true);
  EndDeleteBatch();
  if (NodeKind(node) != kKindPoly) return;
  POLY* p = static_cast<POLY*>(node);
  if (HookGravityKind() != kHitNone && (HookGravityPolygon() == p || HookCurSurfacePoly() == p))
    HookClearGravity();
  HookForgetSurfacePoly(p);
}

void ForgetElemRefs(Node* element) {
  if (!element) return;
  if (NodeKind(element) == kKindObjct) RemoveLinkOf(&ObjectList, element);
  // a building takes its floor and slab with it, a floor its slab; the fields that name the
  // floor or slab as current in their father are cleared
  if (element == CurBuild) SetCurBuild(nullptr);
  if (element == CurFloor) SetCurFloor(nullptr);
  if (element == CurSlab) SetCurSlab(nullptr);
}

void DeletePoly(POLY* chain) {
  BeginDeleteBatch();
  Node* n = chain;
  while (n) {
    Node* next = NextSibling(n);
    POLY* p = static_cast<POLY*>(n);
    ForgetPolyRefs(p);
    HookDepthRemoveListed(p);
    if (HookGravityKind() != kHitNone && (HookGravityPolygon() == p || HookCurSurfacePoly() == p))
      HookClearGravity();
    // the picked and the last snapped surface polygon would name a freed polygon
    HookForgetSurfacePoly(p);
    EDGE* e = p->edges;
    while (e) {
      EDGE* after = e->next;
      FreeEdge(e);
      e = after;
    }
    p->edges = nullptr;
    p->count = 0;
    if (p->plane) RemoveFromPlane(p, p->plane);
    if (p->chain) DeletePoly(p->chain);
    Node* o = p->child;
    while (o) {
      Node* nextObject = NextSibling(o);
      FreeObject(static_cast<OBJCT*>(o));
      o = nextObject;
    }
    FreeBlock(p->curve);
    HookFreeSurfaceData(p);
    FreeCounted(kCountPoly, p);
    n = next;
  }
  EndDeleteBatch();
}

void DeletePolyQuiet(POLY* chain) {
  int saved = SafeChecking;
  SafeChecking = 0;
  DeletePoly(chain);
  SafeChecking = saved;
}

void FreePolyChain(POLY* chain) {
  Node* n = chain;
  while (n) {
    Node* next = NextSibling(n);
    POLY* p = static_cast<POLY*>(n);
    EDGE* e = p->edges;
    while (e) {
      EDGE* after = e->next;
      FreeEdge(e);
      e = after;
    }
    if (p->chain) FreePolyChain(p->chain);
    FreeBlock(p->curve);
    HookFreeSurfaceData(p);
    FreeCounted(kCountPoly, p);
    n = next;
  }
}

// Owners whose last polygon takes them away when it leaves: the elements whose polygons are
// their own, and the terrain.
static bool IsPolyElement(const Node* owner) {
  int kind = NodeKind(owner);
  return KindHas(kind, kKindSoleOwner) || kind == kKindTrrn;
}

bool DetachPolyAfter(POLY* polygon, Node* owner, Node* before) {
  POLY** chain = PolyChainOf(owner);
  if (!before) {
    *chain = NextSiblingPoly(polygon);
  } else {
    before->link = polygon->link;
    if (IsLastSibling(polygon)) before->kind |= kLastSibling;
  }
  polygon->link = nullptr;
  polygon->kind &= (uint16_t)~kLastSibling;
  return !before && IsPolyElement(owner) && !*chain && !owner->child &&
         !(polygon->drawFlags & kDrawTerrainPoly);
}

void DetachPoly(POLY* polygon) {
  Node* owner = nullptr;
  Node* before = nullptr;
  bool recalled = RecallDetachPlace(polygon, &owner, &before);
  if (!recalled) {
    owner = GetFather(polygon);
    if (!owner) return;
    POLY** chain = PolyChainOf(owner);
    if (!chain) {
      ReportModelError(kModelErrOwnerHoldsNoPolys, kModelAtDetachPoly);
      return;
    }
    if (*chain != polygon) {
      before = *chain;
      while (before && before->link != polygon) {
        KX_COUNT_WORK(kWorkChainNodes);
        if (IsLastSibling(before)) before = nullptr;
        else before = before->link;
      }
      if (!before) {
        ReportModelError(kModelErrNotListed, kModelAtDetachPoly);
        return;
      }
    }
  }
  Node* next = NextSibling(polygon);
  bool ownerGoes = DetachPolyAfter(polygon, owner, before);
  NoteDetached(polygon, owner, before, next, recalled);
  if (ownerGoes) FreeNode(owner);
}

void RemovePoly(POLY* polygon) {
  DetachPoly(polygon);
  DeletePoly(polygon);
}
