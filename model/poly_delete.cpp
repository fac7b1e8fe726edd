// Deleting and detaching polygons: a deleted polygon gives back its vertex cells (and with
// them its points), leaves its plane and the depth list, takes its holes, the objects placed
// on it, its curve record and its surface attachment with it, and is forgotten by the model
// globals that named it. A detached polygon leaves its owner's chain, and an owner left empty
// goes with it.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/sibling_index.h"

#include "display/depth_list_service.h"
#include "shell/gravity_service.h"
#include "surfaces/surface_attachment_service.h"

#include <unordered_set>

// The lists that name polygons; the hidden list is the last.
const int kPolyLists = 4;
static LINK** const PolyLists[kPolyLists] = {&SelPolyHead, &ActiveHead, &SaveActiveHead,
                                             &HideHead};

// A delete batch: the lists as they were when it began, set aside, and the polygons forgotten
// meanwhile (from all four lists, or from all but the hidden list).
static int BatchDepth = 0;
static LINK* AsideLists[kPolyLists];
static std::unordered_set<const void*> ForgottenAll, ForgottenShown;

void BeginDeleteBatch() {
  if (BatchDepth++ > 0) return;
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
  for (int i = 0; i < kPolyLists; ++i) PutListBack(i);
  ForgottenAll.clear();
  ForgottenShown.clear();
}

// Takes the polygon out of the selection and active lists (and the hidden list when asked),
// with the current active cell and the pick that name it. In a delete batch the lists set
// aside lose it when the batch ends.
static void ForgetInLists(POLY* polygon, bool hidden) {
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
  ForgetInLists(polygon, true);
  for (Node* h = polygon->chain; h; h = NextSibling(h))
    ForgetInLists(static_cast<POLY*>(h), false);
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
    if (GravityHit.kind != kGravityNone &&
        (GravityHit.polygon == p || GetCurSurfacePoly() == p))
      ClearGravity();
    // the picked and the last snapped surface polygon would name a freed polygon
    ForgetSurfacePoly(p);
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
    FreeSurfaceData(p);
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
    FreeSurfaceData(p);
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
