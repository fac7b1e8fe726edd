// Planes and their members: the list of all planes and the special planes, the reference
// count of a plane, the members list of the polygons and constructor points lying on it (kept
// in drawing-depth order where asked), and the freeing of a plane that nothing lies on any
// more or that is emptied as a whole. The special planes and the working plane are never freed
// by dropping references.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/sibling_index.h"

#include "tools/model_lists_service.h"

PLANE* PlaneHead = nullptr;
PLANE* CurPlane = nullptr;
PLANE* BasePlane = nullptr;
PLANE* YZPlane = nullptr;
PLANE* ZXPlane = nullptr;
PLANE* HyperPlane = nullptr;

const uint16_t kPlaneRefsMax = 0xFFFE;
const int kMsgPlaneRefsCaption = 9175;
const int kMsgPlaneRefsFull = 9176;
const int kMsgPlaneRefsMembers = 9177;
const int kMsgPlaneMissingCaption = 9178;
const int kMsgPlaneMissing = 9179;

static bool IsKeptPlane(const PLANE* plane) {
  return plane == CurPlane || plane == BasePlane || plane == YZPlane || plane == ZXPlane ||
         plane == HyperPlane;
}

PLANE* RefPlane(PLANE* plane) {
  if (plane->refs >= kPlaneRefsMax) {
    Warning(kMsgPlaneRefsCaption, kMsgPlaneRefsFull);
    plane->refs = kPlaneRefsMax;
  } else {
    ++plane->refs;
  }
  return plane;
}

PLANE* RefPlaneChecked(PLANE* plane) {
  RefPlane(plane);
  if (ModelOptions & kOptCheckRefPlane) {
    int members = CountLinks(plane->members);
    if (members != plane->refs) {
      Warning(kMsgPlaneRefsCaption, kMsgPlaneRefsMembers);
      plane->refs = (uint16_t)members;
    }
  }
  return plane;
}

// The plane leaves PlaneHead and the hash, and every pointer of the model store and the tools
// that names it is cleared; then it is freed.
static void DropPlane(PLANE* plane) {
  if (!RemovePlaneFromHash(plane)) Warning(kMsgPlaneMissingCaption, kMsgPlaneMissing);
  if (RememberedPlane == plane) RememberedPlane = nullptr;
  if (LastSelPlane == plane) LastSelPlane = nullptr;
  if (CurPlane == plane) CurPlane = nullptr;
  if (BasePlane == plane) BasePlane = nullptr;
  if (YZPlane == plane) YZPlane = nullptr;
  if (ZXPlane == plane) ZXPlane = nullptr;
  if (HyperPlane == plane) HyperPlane = nullptr;
  RemovePlaneName(plane);
  FreePlaneMem(plane);
}

int UnrefPlane(PLANE* plane) {
  if (!plane) return 0;
  if (plane->refs > 0) {
    --plane->refs;
    if (plane->refs > 0) return plane->refs;
  }
  if (plane->members) {
    ReportModelError(kModelErrPlaneInUse, kModelAtUnrefPlane);
    if (ModelOptions & kOptAutoCorrection) plane->refs = (uint16_t)CountLinks(plane->members);
    return plane->refs;
  }
  if (IsKeptPlane(plane)) return 0;
  DropPlane(plane);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The member index: each POLY and CVRTX listed on a plane other than the HyperPlane names the
// slot that holds its cell, so that leaving the plane needs no search. Every change of a list
// here keeps the slots of the cell put in or taken out and of the cell after it.
// ---------------------------------------------------------------------------------------------

static MemberLink* MemberLinkOf(Node* node) {
  if (!node) return nullptr;
  int kind = NodeKind(node);
  if (kind == kKindPoly) return &static_cast<POLY*>(node)->member;
  if (kind == kKindCvrtx) return &static_cast<CVRTX*>(node)->member;
  return nullptr;
}

// The index's current epoch (links of another epoch hold nothing) and the depth of suspension.
// Records start zeroed, at epoch 0, which is never current.
static uint32_t MemberEpoch = 1;
static int MemberIndexSuspended = 0;

static void EndAllMemberLinks() {
  if (++MemberEpoch == 0) MemberEpoch = 1;
}

static bool IsIndexed(const PLANE* plane) {
  return plane && plane != HyperPlane && MemberIndexSuspended == 0;
}

// A link that holds on this plane.
static bool LinkHolds(const MemberLink* m, const PLANE* plane) {
  return m && m->epoch == MemberEpoch && m->plane == plane && m->at && IsIndexed(plane);
}

// The node of the cell at the slot names the slot, when it is indexed on this plane.
static void IndexSlot(PLANE* plane, LINK** at) {
  if (!IsIndexed(plane) || !*at) return;
  if (MemberLink* m = MemberLinkOf((Node*)(*at)->item)) *m = MemberLink{plane, at, MemberEpoch};
}

// The cell after a cell that moved: its node named the old slot and names the new one.
static void MoveFollower(PLANE* plane, LINK* follower, LINK** from, LINK** to) {
  if (!follower) return;
  MemberLink* m = MemberLinkOf((Node*)follower->item);
  if (LinkHolds(m, plane) && m->at == from) m->at = to;
}

void SuspendMemberIndex() {
  ++MemberIndexSuspended;
  EndAllMemberLinks();
}

void ResumeMemberIndex() {
  if (MemberIndexSuspended > 0 && --MemberIndexSuspended > 0) return;
  EndAllMemberLinks();
  IndexAllPlaneMembers();
}

LINK** FindMemberSlot(PLANE* plane, const Node* node) {
  if (!plane || !node) return nullptr;
  MemberLink* m = MemberLinkOf(const_cast<Node*>(node));
  if (LinkHolds(m, plane) && *m->at && (*m->at)->item == node) return m->at;
  LINK** at = &plane->members;
  while (*at && (*at)->item != node) at = &(*at)->next;
  if (!*at) return nullptr;
  IndexSlot(plane, at);
  return at;
}

LINK* LinkMemberAt(PLANE* plane, LINK** at, Node* node) {
  LINK* cell = NewLink();
  if (!cell) return nullptr;
  cell->item = node;
  cell->next = *at;
  *at = cell;
  MoveFollower(plane, cell->next, at, &cell->next);
  IndexSlot(plane, at);
  return cell;
}

LINK* UnlinkMemberAt(PLANE* plane, LINK** at) {
  LINK* cell = *at;
  if (!cell) return nullptr;
  *at = cell->next;
  MoveFollower(plane, cell->next, &cell->next, at);
  cell->next = nullptr;
  MemberLink* m = MemberLinkOf((Node*)cell->item);
  if (LinkHolds(m, plane) && m->at == at) *m = MemberLink{nullptr, nullptr, 0};
  return cell;
}

void IndexPlaneMembers(PLANE* plane) {
  if (!plane || !IsIndexed(plane)) return;
  for (LINK** at = &plane->members; *at; at = &(*at)->next) IndexSlot(plane, at);
}

void IndexAllPlaneMembers() {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) IndexPlaneMembers(plane);
}

bool PlaneMemberIndexHolds(PLANE* plane) {
  if (!plane) return true;
  for (LINK** at = &plane->members; *at; at = &(*at)->next) {
    Node* node = (Node*)(*at)->item;
    MemberLink* m = MemberLinkOf(node);
    if (!m || m->epoch != MemberEpoch || m->plane != plane) continue;
    if (!IsIndexed(plane) || !m->at || !*m->at || (*m->at)->item != node) return false;
    // the slot named is one of this list's
    bool found = false;
    for (LINK** s = &plane->members; *s && !found; s = &(*s)->next) found = s == m->at;
    if (!found) return false;
  }
  return true;
}

static int MemberDepth(const LINK* cell) {
  const Node* n = (const Node*)cell->item;
  return n && NodeKind(n) == kKindPoly ? static_cast<const POLY*>(n)->depth : -1;
}

PLANE* InsertToPlane(POLY* polygon, PLANE* plane, int flags) {
  if (!polygon || !plane) {
    ReportModelError(kModelErrMissing, kModelAtInsertToPlane);
    return nullptr;
  }
  if ((flags & kInsertUnique) && FindLink(plane->members, polygon)) {
    ReportModelError(kModelErrListedOnPlane, kModelAtInsertToPlane);
    return nullptr;
  }
  if (polygon->plane && polygon->plane != plane) {
    ReportModelError(kModelErrOnOtherPlane, kModelAtInsertToPlane);
    RemoveFromPlane(polygon, polygon->plane);
  }
  LINK** at = &plane->members;
  if (flags & kInsertByDepth) {
    // After the last member drawn above it: members run from the highest depth down, and a
    // polygon goes in front of those of its own depth.
    LINK* after = nullptr;
    for (LINK* c = plane->members; c; c = c->next)
      if (MemberDepth(c) > polygon->depth) after = c;
    if (after) at = &after->next;
  } else if ((flags & kInsertAboveFirst) && plane->members && MemberDepth(plane->members) >= 0) {
    polygon->depth = (uint8_t)(MemberDepth(plane->members) + 1);
  }
  if (!LinkMemberAt(plane, at, polygon)) return nullptr;
  RefPlaneChecked(plane);
  polygon->plane = plane;
  return plane;
}

void AddToPlane(Node* node, PLANE* plane) {
  if (!node || !plane) {
    ReportModelError(kModelErrMissing, kModelAtAddToPlane);
    return;
  }
  if (FindLink(plane->members, node)) {
    ReportModelError(kModelErrListedOnPlane, kModelAtAddToPlane);
    return;
  }
  int kind = NodeKind(node);
  if (kind == kKindPoly) {
    POLY* polygon = static_cast<POLY*>(node);
    if (!polygon->plane) {
      polygon->plane = plane;
      RefPlane(plane);
    } else if (polygon->plane != plane) {
      ReportModelError(kModelErrOnOtherPlane, kModelAtAddToPlane);
      return;
    }
  } else if (kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtAddToPlane);
    return;
  }
  LinkMemberAt(plane, &plane->members, node);
}

void AddCvrtxToPlane(Node* node, PLANE* plane) {
  int kind = NodeKind(node);
  if (kind == kKindPoly) {
    InsertToPlane(static_cast<POLY*>(node), plane, kInsertUnique | kInsertAboveFirst);
    return;
  }
  if (kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtAddToPlane);
    return;
  }
  if (!LinkMemberAt(plane, &plane->members, node)) return;
  RefPlaneChecked(plane);
  static_cast<CVRTX*>(node)->plane = plane;
}

void RemoveFromPlane(Node* node, PLANE* plane) {
  if (!node || !plane) {
    ReportModelError(kModelErrMissing, kModelAtRemoveFromPlane);
    return;
  }
  // the member index names the link that holds the member's cell, which then skips it
  LINK** at = FindMemberSlot(plane, node);
  if (!at) return;
  int kind = NodeKind(node);
  if (kind == kKindPoly && static_cast<POLY*>(node)->plane != plane) {
    ReportModelError(kModelErrNotOwnPlane, kModelAtRemoveFromPlane);
    return;
  }
  if (kind != kKindPoly && kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtRemoveFromPlane);
    return;
  }
  FreeLink(UnlinkMemberAt(plane, at));
  UnrefPlane(plane);
  if (kind == kKindPoly) static_cast<POLY*>(node)->plane = nullptr;
}

// Each member's cell leaves the list before the member is handled. While the members go, the
// plane holds the largest count, so that the members' own leaving (holes, objects' polygons on
// the same plane) never frees it before its end.
void FreePlane(PLANE* plane) {
  if (!plane) return;
  // the members' owners are found with one walk per chain, and the deleted polygons leave
  // the selection and active lists together
  SiblingIndex owners;
  BeginDeleteBatch();
  plane->refs = 0xFFFF;
  while (plane->members) {
    LINK* cell = UnlinkMemberAt(plane, &plane->members);
    Node* node = (Node*)cell->item;
    FreeLink(cell);
    if (!node) continue;
    int kind = NodeKind(node);
    if (kind == kKindPoly) {
      POLY* polygon = static_cast<POLY*>(node);
      if (polygon->plane == plane) {
        DetachPolyIndexed(&owners, polygon);
        DeletePoly(polygon);
      } else {  // listed on the HyperPlane only, off its own plane
        polygon->attr &= (uint8_t)~kPolyOnHyperPlane;
      }
    } else if (kind == kKindCvrtx) {
      CVRTX* points = static_cast<CVRTX*>(node);
      if (points->plane == plane) points->plane = nullptr;
      if (GetFather(points)) ExtractNode(points);
      FreeCvrtx(points);
    }
  }
  EndDeleteBatch();
  DropPlane(plane);
}

void FreeAllPlanes(int withNames) {
  PLANE* plane = PlaneHead;
  PlaneHead = nullptr;
  while (plane) {
    PLANE* next = plane->next;
    FreeLinkList(&plane->members);  // the member records go with the model: none is indexed
    if (withNames) RemovePlaneName(plane);
    FreePlaneMem(plane);
    plane = next;
  }
  CurPlane = BasePlane = YZPlane = ZXPlane = HyperPlane = nullptr;
  FreeHash(&PlaneHash);
}
