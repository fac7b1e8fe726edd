// Smoothing normals of selected polygons (menu commands 196 and 197): every vertex node of a
// listed polygon gets the average normal of the listed polygons at its point that lie within
// the smoothing angle of its group's seed, or has its normal cleared again. The rounding tool
// runs the same computation over a chain of its own polygons.
#include "tools/tools.h"

#include <math.h>

#include "core/options.h"
#include "display/display.h"
#include "display/view_transform.h"

namespace {

// The marks this computation uses: node and point mark 0x40, polygon state mark 0x40
// (excluded). A point's summing vector lives in its projection field until the projections
// are brought up to date at the end.
const uint8_t kMark = 0x40;

POLY* PolyOf(LINK* l) { return static_cast<POLY*>(l->item); }

bool Smoothable(const POLY* p) {
  return p && p->plane && p->plane != HyperPlane && !(p->attr & kPolyCnstr);
}

Vec3 NormalOf(const POLY* p) { return Vec3{p->plane->eq.a, p->plane->eq.b, p->plane->eq.c}; }

bool Excluded(const POLY* p) { return (p->state & kMark) != 0; }

bool Pending(const EDGE* e) { return e->word == 0; }

bool NodeMarked(const EDGE* e) { return (e->flags & kMark) != 0; }
bool PointMarked(const VRTX* v) { return (v->flags & kMark) != 0; }
void MarkPoint(VRTX* v) { v->flags |= kMark; }
void UnmarkPoint(VRTX* v) { v->flags &= (uint8_t)~kMark; }

void Prepare() {
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (!Smoothable(p)) {
      p->state |= kMark;
      continue;
    }
    p->state &= (uint8_t)~kMark;
    for (EDGE* e = p->edges; e; e = e->next) {
      e->word = 0;
      e->flags &= (uint8_t)~kMark;
      e->point->viewStamp = 0;  // projected again at the end
    }
  }
}

// Step a: the points of pending nodes unmarked; polygons without pending nodes excluded.
// False when no polygon has a pending node.
bool OpenRound() {
  bool any = false;
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (Excluded(p)) continue;
    bool pending = false;
    for (EDGE* e = p->edges; e; e = e->next)
      if (Pending(e)) {
        UnmarkPoint(e->point);
        pending = true;
      }
    if (pending)
      any = true;
    else
      p->state |= kMark;
  }
  return any;
}

int Round(double cosLimit) {
  // b. seeds: the first polygon reaching a point gives it its normal
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (Excluded(p)) continue;
    Vec3 n = NormalOf(p);
    for (EDGE* e = p->edges; e; e = e->next) {
      if (!Pending(e) || PointMarked(e->point)) continue;
      e->flags |= kMark;
      MarkPoint(e->point);
      e->point->proj = n;
    }
  }
  // c. the nodes of polygons within the angle of their point's seed join its group
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (Excluded(p)) continue;
    Vec3 n = NormalOf(p);
    for (EDGE* e = p->edges; e; e = e->next)
      if (Pending(e) && !NodeMarked(e) && fabs(VecDot(&n, &e->point->proj)) > cosLimit)
        e->flags |= kMark;
  }
  // d. sums over each group, opposite orientations counted alike
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (Excluded(p)) continue;
    Vec3 n = NormalOf(p);
    for (EDGE* e = p->edges; e; e = e->next) {
      if (!Pending(e) || !NodeMarked(e)) continue;
      VRTX* v = e->point;
      if (PointMarked(v)) {
        v->proj = n;
        UnmarkPoint(v);
      } else if (VecDot(&v->proj, &n) < 0) {
        VecSub(&v->proj, &v->proj, &n);
      } else {
        VecAdd(&v->proj, &v->proj, &n);
      }
    }
  }
  // e. the normalised sums stored in the group's nodes
  int stored = 0;
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (Excluded(p)) continue;
    for (EDGE* e = p->edges; e; e = e->next) {
      if (!Pending(e) || !NodeMarked(e)) continue;
      VRTX* v = e->point;
      if (!PointMarked(v)) {
        VecNormalize(&v->proj, &v->proj);
        MarkPoint(v);
      }
      e->word = PackNormal(&v->proj);
      if (e->word) ++stored;
    }
  }
  return stored;
}

// The marks cleared and the projections that held the sums brought up to date.
void Finish() {
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    if (!Smoothable(p)) {
      p->state &= (uint8_t)~kMark;
      continue;
    }
    p->state &= (uint8_t)~kMark;
    for (EDGE* e = p->edges; e; e = e->next) {
      e->flags &= (uint8_t)~kMark;
      UnmarkPoint(e->point);
      ProjectVertex(e->point);
    }
  }
}

void ClearWords(POLY* p) {
  for (EDGE* e = p->edges; e; e = e->next) e->word = 0;
}

}  // namespace

void SmoothPolyNormals(double cosLimit) {
  Prepare();
  while (OpenRound())
    if (Round(cosLimit) == 0) break;
  Finish();
}

void SetSmoothPolyList(POLY* first) {
  FreeSelPolyList();
  LINK* last = nullptr;
  for (Node* n = first; n; n = IsLastSibling(n) ? nullptr : n->link) {
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = n;
    if (last)
      last->next = cell;
    else
      SelPolyHead = cell;
    last = cell;
  }
}

void SmoothPolyListAngle(double angle) {
  SmoothPolyNormals(cos(angle));
  FreeSelPolyList();
}

void SmoothSelection() {
  double angle = SmoothAngle.Get() * M_PI / 180;
  CollectSelPolys(nullptr, 0);
  SmoothPolyNormals(cos(angle));
  FreeSelPolyList();
  DrawFullPicture();
}

void RemoveSmoothing() {
  CollectSelPolys(nullptr, 0);
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = PolyOf(l);
    ClearWords(p);
    for (Node* h = p->chain; h; h = NextSibling(h)) ClearWords(static_cast<POLY*>(h));
  }
  FreeSelPolyList();
}
