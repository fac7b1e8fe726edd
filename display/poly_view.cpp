// The projection of polygons for the current view: the view generation that the view stamps
// of points, planes and polygons are compared with, bringing a polygon's projected points,
// screen box and model box up to date, and putting a polygon into the depth list. The view
// is the plan view of model coordinates until the view transformation is built.
#include "display/display.h"

uint8_t ViewGeneration = 1;

static void ProjectPoint(VRTX* point) {
  if (point->viewStamp == ViewGeneration) return;
  point->proj = point->pos;
  point->viewStamp = ViewGeneration;
}

static void UpdateOneView(POLY* polygon) {
  if (polygon->viewStamp == ViewGeneration) return;
  bool withModelBox = polygon->viewStamp == 0;
  Vec3 lo = {kNoValue, kNoValue, kNoValue}, hi = {-kNoValue, -kNoValue, -kNoValue};
  Vec3 mlo = lo, mhi = hi;
  int n = 0;
  for (EDGE* e = polygon->edges; e && n < polygon->count; e = e->next, ++n) {
    VRTX* p = e->point;
    if (!p) continue;
    // a stamp of 0 on the polygon forces its points to be projected again as well
    if (withModelBox) p->viewStamp = 0;
    ProjectPoint(p);
    const Vec3& s = p->proj;
    if (s.x < lo.x) lo.x = s.x;
    if (s.y < lo.y) lo.y = s.y;
    if (s.z < lo.z) lo.z = s.z;
    if (s.x > hi.x) hi.x = s.x;
    if (s.y > hi.y) hi.y = s.y;
    if (s.z > hi.z) hi.z = s.z;
    const Vec3& m = p->pos;
    if (m.x < mlo.x) mlo.x = m.x;
    if (m.y < mlo.y) mlo.y = m.y;
    if (m.z < mlo.z) mlo.z = m.z;
    if (m.x > mhi.x) mhi.x = m.x;
    if (m.y > mhi.y) mhi.y = m.y;
    if (m.z > mhi.z) mhi.z = m.z;
  }
  polygon->screenMin = lo;
  polygon->screenMax = hi;
  if (withModelBox) {
    polygon->boxMin = mlo;
    polygon->boxMax = mhi;
  }
  polygon->viewStamp = ViewGeneration;
}

void UpdatePolyView(POLY* polygon) {
  if (!polygon) return;
  UpdateOneView(polygon);
  for (Node* h = polygon->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
    UpdateOneView(static_cast<POLY*>(h));
}

void InsertDepthList(POLY* polygon) {
  if (!polygon) return;
  UpdatePolyView(polygon);
  AppendLinkUnique(&DepthListHead, polygon);
}
