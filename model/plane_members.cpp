// Planes and their members: the list of all planes and the special planes, the reference
// count of a plane, the members list of the polygons and constructor points lying on it (kept
// in drawing-depth order where asked), and the freeing of a plane that nothing lies on any
// more or that is emptied as a whole. The special planes and the working plane are never freed
// by dropping references.
#include "model/model.h"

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
  LINK* cell = NewLink();
  if (!cell) return nullptr;
  cell->item = polygon;
  if (flags & kInsertByDepth) {
    // After the last member drawn above it: members run from the highest depth down, and a
    // polygon goes in front of those of its own depth.
    LINK* after = nullptr;
    for (LINK* c = plane->members; c; c = c->next)
      if (MemberDepth(c) > polygon->depth) after = c;
    LINK** at = after ? &after->next : &plane->members;
    cell->next = *at;
    *at = cell;
  } else {
    if ((flags & kInsertAboveFirst) && plane->members && MemberDepth(plane->members) >= 0)
      polygon->depth = (uint8_t)(MemberDepth(plane->members) + 1);
    cell->next = plane->members;
    plane->members = cell;
  }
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
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = node;
  cell->next = plane->members;
  plane->members = cell;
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
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = node;
  cell->next = plane->members;
  plane->members = cell;
  RefPlaneChecked(plane);
  static_cast<CVRTX*>(node)->plane = plane;
}

void RemoveFromPlane(Node* node, PLANE* plane) {
  if (!node || !plane) {
    ReportModelError(kModelErrMissing, kModelAtRemoveFromPlane);
    return;
  }
  // one walk finds the member's cell with the link that names it, which then skips it
  LINK** at = &plane->members;
  while (*at && (*at)->item != node) at = &(*at)->next;
  LINK* cell = *at;
  if (!cell) return;
  int kind = NodeKind(node);
  if (kind == kKindPoly && static_cast<POLY*>(node)->plane != plane) {
    ReportModelError(kModelErrNotOwnPlane, kModelAtRemoveFromPlane);
    return;
  }
  if (kind != kKindPoly && kind != kKindCvrtx) {
    ReportModelError(kModelErrNoPlaneMember, kModelAtRemoveFromPlane);
    return;
  }
  *at = cell->next;
  cell->next = nullptr;
  FreeLink(cell);
  UnrefPlane(plane);
  if (kind == kKindPoly) static_cast<POLY*>(node)->plane = nullptr;
}

// Each member's cell leaves the list before the member is handled. While the members go, the
// plane holds the largest count, so that the members' own leaving (holes, objects' polygons on
// the same plane) never frees it before its end.
void FreePlane(PLANE* plane) {
  if (!plane) return;
  plane->refs = 0xFFFF;
  while (LINK* cell = plane->members) {
    plane->members = cell->next;
    Node* node = (Node*)cell->item;
    FreeLink(cell);
    if (!node) continue;
    int kind = NodeKind(node);
    if (kind == kKindPoly) {
      POLY* polygon = static_cast<POLY*>(node);
      if (polygon->plane == plane) {
        DetachPoly(polygon);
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
  DropPlane(plane);
}

void FreeAllPlanes(int withNames) {
  PLANE* plane = PlaneHead;
  PlaneHead = nullptr;
  while (plane) {
    PLANE* next = plane->next;
    FreeLinkList(&plane->members);
    if (withNames) RemovePlaneName(plane);
    FreePlaneMem(plane);
    plane = next;
  }
  CurPlane = BasePlane = YZPlane = ZXPlane = HyperPlane = nullptr;
  FreeHash(&PlaneHash);
}
