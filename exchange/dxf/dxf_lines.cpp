// The line records of a read drawing strung into polylines: consecutive segments of one entity
// that run on within one plane form a chain, every chain becomes an open constructor polygon on
// its plane, and polylines that meet end to end are joined.
#include <math.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/core.h"
#include "exchange/dxf/dxf_import.h"
#include "geometry/geometry.h"

namespace {

double Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

void ReleaseChain(DxfChain* chain) {
  for (VRTX* v : chain->points) ReleaseVrtx(v);
  chain->points.clear();
}

// Starts the chain with the two ends of a record; an allocation failure leaves it empty.
void StartChain(DxfChain* chain, const Vec3& a, const Vec3& b, int32_t entity) {
  chain->entity = entity;
  VRTX* first = FindDxfVertex(&a);
  VRTX* second = first ? FindDxfVertex(&b) : nullptr;
  if (!first || !second) {
    ReleaseVrtx(first);
    ++Dxf.errorCount;
    return;
  }
  chain->points.push_back(first);
  chain->points.push_back(second);
}

}  // namespace

DxfChain ChainDxfLine(const DxfLineRecord* line, DxfChain* chain, DxfPlaneFit* fit) {
  DxfChain finished;
  finished.entity = 0;
  Vec3 a = {line->from[0], line->from[1], line->from[2]};
  Vec3 b = {line->to[0], line->to[1], line->to[2]};
  if (Distance(a, b) < Dxf.eps) return finished;
  if (!chain->points.empty()) {
    const Vec3& last = chain->points.back()->pos;
    bool finish = line->entity != chain->entity || Distance(a, last) >= Dxf.eps;
    if (!finish && chain->points.size() >= 2) {
      const Vec3& before = chain->points[chain->points.size() - 2]->pos;
      Vec3 next, prior, cross;
      VecSub(&next, &b, &a);
      VecSub(&prior, &last, &before);
      VecNormalize(&next, &next);
      VecNormalize(&prior, &prior);
      VecCross(&cross, &next, &prior);
      if (VecLength(&cross) < 1e-5) finish = true;
      if (!finish && fit->known) {
        double off = fit->eq.a * b.x + fit->eq.b * b.y + fit->eq.c * b.z + fit->eq.d;
        if (fabs(off) >= Dxf.eps) finish = true;
        else b = Vec3{b.x - off * fit->eq.a, b.y - off * fit->eq.b, b.z - off * fit->eq.c};
      } else if (!finish) {
        if (fabs(b.z) < Dxf.eps && fabs(last.z) < Dxf.eps && fabs(before.z) < Dxf.eps) {
          fit->eq = PlaneEq{0, 0, 1, 0};
          fit->known = 1;
        } else if (PlaneThroughPoints(&before, &last, &b, &fit->eq)) {
          fit->known = 1;
        }
      }
    }
    if (!finish) {
      VRTX* v = FindDxfVertex(&b);
      if (!v) {
        ReleaseChain(chain);
        ++Dxf.errorCount;
      } else {
        chain->points.push_back(v);
      }
      return finished;
    }
    finished.points.swap(chain->points);
    finished.entity = chain->entity;
  }
  StartChain(chain, a, b, line->entity);
  return finished;
}

POLY* MakeDxfPolyline(DxfChain* chain, const DxfPlaneFit* fit) {
  if (chain->points.size() < 2) {
    ReleaseChain(chain);
    return nullptr;
  }
  POLY* poly = NewPoly();
  if (!poly) {
    ReleaseChain(chain);
    ++Dxf.errorCount;
    return nullptr;
  }
  EdgeCursor cells = StartEdges(poly);
  size_t used = 0;
  for (; used < chain->points.size(); ++used) {
    EDGE* e = AppendEdge(&cells);
    if (!e) break;
    e->point = chain->points[used];
  }
  if (used < chain->points.size()) {
    for (size_t i = used; i < chain->points.size(); ++i) ReleaseVrtx(chain->points[i]);
    chain->points.clear();
    FreePolyChain(poly);
    ++Dxf.errorCount;
    return nullptr;
  }
  chain->points.clear();
  bool placed = false;
  if (fit->known) {
    PlaneEq eq = fit->eq;
    int flipped = 0;
    PLANE* plane = FindPlane(&eq, &flipped);
    if (plane) {
      if (flipped) poly->attr |= kPolyFlipped;
      InsertToPlane(poly, plane, 0);
      placed = true;
    }
  }
  if (!placed) {
    bool lifted = false;
    for (EDGE* e = poly->edges; e; e = e->next) lifted |= fabs(e->point->pos.z) > Dxf.eps;
    if (lifted && HyperPlane) {
      poly->attr |= kPolyOnHyperPlane | kPolyOwnHyperPlane;
      InsertToPlane(poly, HyperPlane, 0);
    } else {
      InsertToPlane(poly, BasePlane, 0);
    }
  }
  poly->attr |= kPolyCnstr;
  poly->attr &= (uint8_t)~kPolyClosed;
  return poly;
}

namespace {

EDGE* LastEdge(POLY* p) {
  EDGE* e = p->edges;
  while (e && e->next) e = e->next;
  return e;
}

// Takes the cells of d except the one of the shared vertex and puts them in front of (atFront)
// or after p's; d is left without cells.
void Splice(POLY* p, POLY* d, bool atFront) {
  EDGE* shared = atFront ? LastEdge(d) : d->edges;
  UnlinkEdge(shared, d);
  FreeEdge(shared);
  EDGE* first = d->edges;
  EDGE* last = LastEdge(d);
  int moved = d->count;
  d->edges = nullptr;
  d->count = 0;
  if (!first) return;
  if (atFront) {
    last->next = p->edges;
    if (p->edges) p->edges->prev = last;
    first->prev = nullptr;
    p->edges = first;
  } else {
    EDGE* end = LastEdge(p);
    first->prev = end;
    if (end) end->next = first;
    else p->edges = first;
    last->next = nullptr;
  }
  p->count = (uint16_t)(p->count + moved);
}

void CloseIfEndsMeet(POLY* p) {
  EDGE* last = LastEdge(p);
  if (p->count > 3 && last && last->point == p->edges->point) {
    RemoveEdge(last, p);
    p->attr |= kPolyClosed;
  }
}

}  // namespace

void JoinDxfPolylines(std::vector<POLY*>* lines) {
  std::unordered_map<VRTX*, POLY*> owner;
  std::unordered_set<POLY*> gone;
  for (POLY* p : *lines) {
    if (gone.count(p) || (p->attr & kPolyClosed) || p->count < 2) continue;
    VRTX* v = p->edges->point;
    if (v->modelRefs > 1) {
      auto found = owner.find(v);
      if (found == owner.end()) {
        owner[v] = p;
      } else if (found->second != p && !gone.count(found->second)) {
        POLY* d = found->second;
        owner.erase(found);
        if (d->edges->point == v) ReversePoly(d);
        bool closes = d->edges->point == LastEdge(p)->point;
        Splice(p, d, true);
        if (closes) CloseIfEndsMeet(p);
        else owner[p->edges->point] = p;
        gone.insert(d);
      }
    }
    if (p->attr & kPolyClosed) continue;
    VRTX* w = LastEdge(p)->point;
    if (w->modelRefs <= 1) continue;
    auto found = owner.find(w);
    if (found == owner.end()) {
      owner[w] = p;
    } else if (found->second != p && !gone.count(found->second)) {
      POLY* e = found->second;
      owner.erase(found);
      if (e->edges->point != w) ReversePoly(e);
      bool closes = LastEdge(e)->point == p->edges->point;
      Splice(p, e, false);
      if (closes) CloseIfEndsMeet(p);
      else owner[LastEdge(p)->point] = p;
      gone.insert(e);
    }
  }
  if (gone.empty()) return;
  std::vector<POLY*> kept, absorbed;
  for (POLY* p : *lines) (gone.count(p) ? absorbed : kept).push_back(p);
  DeleteDxfPolys(&absorbed);
  lines->swap(kept);
}
