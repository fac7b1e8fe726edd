// Planes and their members: the list of all planes, the special planes, and the leaving of a
// plane by a polygon or constructor point, which drops the plane's reference and frees a
// plane that nothing lies on any more (the special planes and the working plane stay).
#include "model/model.h"

PLANE* PlaneHead = nullptr;
PLANE* CurPlane = nullptr;
PLANE* BasePlane = nullptr;
PLANE* YZPlane = nullptr;
PLANE* ZXPlane = nullptr;
PLANE* HyperPlane = nullptr;

static bool IsKeptPlane(const PLANE* plane) {
  return plane == CurPlane || plane == BasePlane || plane == YZPlane || plane == ZXPlane ||
         plane == HyperPlane;
}

// Takes the plane out of PlaneHead; 0 when it is not there.
static int UnlinkPlane(PLANE* plane) {
  for (PLANE** at = &PlaneHead; *at; at = &(*at)->next) {
    if (*at == plane) {
      *at = plane->next;
      plane->next = nullptr;
      return 1;
    }
  }
  return 0;
}

int UnrefPlane(PLANE* plane) {
  if (!plane) return 0;
  if (plane->refs > 0) {
    --plane->refs;
    if (plane->refs > 0) return plane->refs;
  }
  if (plane->members) {
    ReportModelError(3, 2);
    if (ModelOptions & kOptAutoCorrection) plane->refs = (uint16_t)CountLinks(plane->members);
    return plane->refs;
  }
  if (IsKeptPlane(plane)) return 0;
  if (!UnlinkPlane(plane)) Warning(9178, 9179);
  FreePlaneMem(plane);
  return 0;
}

void RemoveFromPlane(Node* node, PLANE* plane) {
  if (!node || !plane) {
    ReportModelError(6, 10);
    return;
  }
  LINK* cell = FindLink(plane->members, node);
  if (!cell) return;
  int kind = NodeKind(node);
  if (kind == kKindPoly && static_cast<POLY*>(node)->plane != plane) {
    ReportModelError(13, 10);
    return;
  }
  if (kind != kKindPoly && kind != kKindCvrtx) {
    ReportModelError(9, 10);
    return;
  }
  if (!UnlinkCell(&plane->members, cell)) {
    ReportModelError(14, 10);
    return;
  }
  FreeLink(cell);
  UnrefPlane(plane);
  if (kind == kKindPoly) static_cast<POLY*>(node)->plane = nullptr;
}
