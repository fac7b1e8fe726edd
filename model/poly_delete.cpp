// Deleting and detaching polygons: a deleted polygon gives back its vertex cells (and with
// them its points), leaves its plane and the depth list, takes its holes, the objects placed
// on it, its curve record and its surface attachment with it, and is forgotten by the model
// globals that named it. A detached polygon leaves its owner's chain, and an owner left empty
// goes with it.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/sibling_index.h"
#include "model/model_hooks.h"

#include "display/depth_list_service.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

// The lists that name polygons; the hidden list is the last.
const int kPolyLists = 4;
static LINK** const PolyLists[kPolyLists] = {&SelPolyHead, &ActiveHead, &SaveActiveHead,
                                             &HideHead};

// A delete batch: the lists as they were when it began, set aside, and the polygons forgotten
// meanwhile (from all four lists, or from all but the hidden list).
static int BatchDepth = 0;
static LINK* AsideLists[kPolyLists];
static std::unordered_set<const void*> ForgottenAll, ForgottenShown;

// Empties a set in the time of its size: clear() sweeps every bucket, and a set that one large
// batch grew keeps its buckets, so that each small batch after it would pay for them.
static void EmptySet(std::unordered_set<const void*>* set) {
  if (set->bucket_count() > 64)
    std::unordered_set<const void*>().swap(*set);
  else
    set->clear();
}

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
  LINK* before;  // null: first of its list
  int list;
};
struct ListPlaces {
  ~ListPlaces() { ListPlacesHeld = false; }  // cells freed at exit find nothing kept
  LINK* heads[kPolyLists] = {};
  LINK* tails[kPolyLists] = {};  // the last cells (null: empty)
  std::unordered_map<const LINK*, ListPlace> places;
  std::unordered_map<const void*, std::vector<LINK*>> cellsOf;  // in the four lists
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
  Lists.places.clear();
  Lists.cellsOf.clear();
}

void ForgetListPlaces() { DropListPlaces(); }

void ForgetListPlaceOf(const LINK* cell) {
  if (Lists.places.count(cell)) DropListPlaces();
}

void ForgetKeptPlaces() {
  DropListPlaces();
  Lists.backoff = Lists.wait = 0;
  ForgetChainPlaces();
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
  Lists.places.reserve((size_t)cells);
  for (int i = 0; i < kPolyLists; ++i) {
    LINK* before = nullptr;
    for (LINK* c = *PolyLists[i]; c; c = c->next) {
      if (!Lists.places.emplace(c, ListPlace{before, i}).second) {  // a cell met twice
        Lists.places.clear();
        Lists.cellsOf.clear();
        return;
      }
      if (c->item) Lists.cellsOf[c->item].push_back(c);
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
static bool TakeByPlaces(int i, const std::unordered_set<const void*>& gone) {
  for (const void* item : gone) {
    auto found = Lists.cellsOf.find(item);
    if (found == Lists.cellsOf.end()) continue;
    std::vector<LINK*>& cells = found->second;
    for (size_t k = 0; k < cells.size();) {
      LINK* c = cells[k];
      auto at = Lists.places.find(c);
      if (at == Lists.places.end()) return false;
      if (at->second.list != i) {
        ++k;
        continue;
      }
      LINK* before = at->second.before;
      LINK** from = before ? &before->next : &AsideLists[i];
      if (*from != c || c->item != item) return false;
      LINK* next = c->next;
      ListPlace* nextPlace = nullptr;
      if (next) {
        auto after = Lists.places.find(next);
        if (after == Lists.places.end() || after->second.list != i ||
            after->second.before != c)
          return false;
        nextPlace = &after->second;
      } else if (Lists.tails[i] != c) {
        return false;
      }
      *from = next;
      if (nextPlace)
        nextPlace->before = before;
      else
        Lists.tails[i] = before;
      Lists.places.erase(at);
      cells.erase(cells.begin() + (long)k);
      FreeLink(c);  // no longer kept: the places stay
    }
    if (cells.empty()) Lists.cellsOf.erase(found);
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
    if (!Lists.places.emplace(c, ListPlace{before, i}).second) {
      DropListPlaces();
      return;
    }
    if (c->item) Lists.cellsOf[c->item].push_back(c);
    before = c;
  }
  if (aside) {
    auto first = Lists.places.find(aside);
    if (first == Lists.places.end()) {
      DropListPlaces();
      return;
    }
    first->second.before = before;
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
    bool gone = ForgottenAll.count(cell->item) ||
                (i < kPolyLists - 1 && ForgottenShown.count(cell->item));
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
  if (BatchDepth > 0) (hidden ? ForgottenAll : ForgottenShown).insert(polygon);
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
    if (DepthListHead) RemoveDepthList(p);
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
