// The projection of the current view: the view transformation with its generation, the
// projecting of points and polygons for it, and the polygon under the cursor.
#include "display/display.h"

#include <string.h>

#include "shell/gravity_service.h"

uint8_t ViewGeneration = 1;
Matrix4 ViewMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
Vec2 CursorPoint = {0, 0};

void SetViewMatrix(const Matrix4* matrix) {
  ViewMatrix = *matrix;
  if (++ViewGeneration == 0) ViewGeneration = 1;
}

void ProjectPoint(Vec3* screen, const Vec3* point) {
  MatTransformPoint(screen, &ViewMatrix, point);
}

void ProjectVertex(VRTX* point) {
  if (!point || point->viewStamp == ViewGeneration) return;
  Vec3 screen;
  ProjectPoint(&screen, &point->pos);
  point->proj = screen;
  point->viewStamp = ViewGeneration;
}

// A stamp of 0 on the polygon forces its points to be projected again as well, and brings its
// model box up to date. The walk is bounded by the vertex count, so that a ring closed for
// the coplanar kernel's tracing is still walked once.
static void UpdateOneView(POLY* polygon) {
  if (polygon->viewStamp == ViewGeneration) return;
  bool withModelBox = polygon->viewStamp == 0;
  Vec3 smin = {kNoValue, kNoValue, kNoValue}, smax = {-kNoValue, -kNoValue, -kNoValue};
  Vec3 mmin = smin, mmax = smax;
  int n = 0;
  for (EDGE* e = polygon->edges; e && n < polygon->count; e = e->next, ++n) {
    if (!e->point) continue;
    if (withModelBox) e->point->viewStamp = 0;
    ProjectVertex(e->point);
    WidenBox(&smin, &smax, &e->point->proj);
    WidenBox(&mmin, &mmax, &e->point->pos);
  }
  polygon->screenMin = smin;
  polygon->screenMax = smax;
  if (withModelBox) {
    polygon->boxMin = mmin;
    polygon->boxMax = mmax;
  }
  polygon->viewStamp = ViewGeneration;
}

// The polygon and each of its holes, each by its own stamp.
void UpdatePolyView(POLY* polygon) {
  if (!polygon) return;
  UpdateOneView(polygon);
  for (Node* h = polygon->chain; h; h = NextSibling(h))
    UpdateOneView(static_cast<POLY*>(h));
}

// The crossing-number test of the cursor against the projected outline.
static bool OutlineContains(const POLY* polygon, double x, double y) {
  bool inside = false;
  for (EDGE* a = polygon->edges; a; a = a->next) {
    EDGE* b = a->next ? a->next : polygon->edges;
    if (!a->point || !b->point) continue;
    const Vec3& p = a->point->proj;
    const Vec3& q = b->point->proj;
    if ((p.y > y) != (q.y > y) && x < p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y))
      inside = !inside;
  }
  return inside;
}

POLY* PolyUnderCursor() {
  if (GravityHit.polygon) return GravityHit.polygon;
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (!p || (p->state & kStateHidden) || (p->drawFlags & kDrawLayerHidden)) continue;
    UpdatePolyView(p);
    if (OutlineContains(p, CursorPoint.x, CursorPoint.y)) return p;
  }
  return nullptr;
}
