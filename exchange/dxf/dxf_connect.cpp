// Connecting the triangles of a read drawing into larger polygons: duplicates dropped, the
// triangles of one plane and one colour that share edges merged into their outline, outlines
// cut where they touch themselves, cleaned of collinear points, and inner outlines made holes
// of the outline around them.
#include <math.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/core.h"
#include "exchange/dxf/dxf_import.h"
#include "geometry/geometry.h"
#include "shell/busy_service.h"

namespace {

typedef std::vector<VRTX*> Loop;

struct Group {
  PLANE* plane;
  int16_t shade;
  uint8_t wire;
  std::vector<POLY*> faces;
};

Vec3 Pos(VRTX* v) { return v->pos; }

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(const Vec3& a) { return sqrt(Dot(a, a)); }

int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// The area of a loop about the normal (positive when counter-clockwise seen from its side).
double LoopArea(const Loop& loop, const Vec3& n) {
  Vec3 sum = {0, 0, 0};
  for (size_t i = 0; i < loop.size(); ++i) {
    Vec3 c = Cross(Pos(loop[i]), Pos(loop[(i + 1) % loop.size()]));
    sum = Vec3{sum.x + c.x, sum.y + c.y, sum.z + c.z};
  }
  return 0.5 * Dot(sum, n);
}

// Drops nodes on zero-length edges and nodes where the outline runs straight on or doubles back.
void CleanLoop(Loop* loop) {
  bool changed = true;
  while (changed && loop->size() >= 3) {
    changed = false;
    for (size_t i = 0; i < loop->size() && loop->size() >= 3; ++i) {
      size_t n = loop->size();
      const Vec3 prev = Pos((*loop)[(i + n - 1) % n]), here = Pos((*loop)[i]),
                 next = Pos((*loop)[(i + 1) % n]);
      Vec3 in = Sub(here, prev), out = Sub(next, here);
      double li = Len(in), lo = Len(out);
      bool drop = lo < 1e-8 || li < 1e-8;
      if (!drop) {
        Vec3 c = Cross(Vec3{in.x / li, in.y / li, in.z / li}, Vec3{out.x / lo, out.y / lo, out.z / lo});
        double t = Dxf.eps * (lo > li ? lo / li : 1);
        drop = Len(c) < t;
      }
      if (drop) {
        loop->erase(loop->begin() + (long)i);
        changed = true;
        --i;
      }
    }
  }
}

// Cuts a loop that visits a vertex twice into loops that do not.
void SplitTouching(Loop loop, std::vector<Loop>* out) {
  for (size_t i = 0; i < loop.size(); ++i)
    for (size_t j = i + 1; j < loop.size(); ++j)
      if (loop[i] == loop[j]) {
        Loop inner(loop.begin() + (long)i, loop.begin() + (long)j);
        Loop rest(loop.begin(), loop.begin() + (long)i);
        rest.insert(rest.end(), loop.begin() + (long)j, loop.end());
        SplitTouching(inner, out);
        SplitTouching(rest, out);
        return;
      }
  out->push_back(loop);
}

// Whether a point lies inside a loop, seen along the plane's normal.
bool PointInLoop(const Vec3& p, const Loop& loop, const Vec3& n) {
  int drop = fabs(n.x) > fabs(n.y) ? (fabs(n.x) > fabs(n.z) ? 0 : 2) : (fabs(n.y) > fabs(n.z) ? 1 : 2);
  auto u = [drop](const Vec3& v) { return drop == 0 ? v.y : v.x; };
  auto w = [drop](const Vec3& v) { return drop == 2 ? v.y : v.z; };
  bool inside = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    Vec3 a = Pos(loop[i]), b = Pos(loop[j]);
    if ((w(a) > w(p)) != (w(b) > w(p)) &&
        u(p) < (u(b) - u(a)) * (w(p) - w(a)) / (w(b) - w(a)) + u(a))
      inside = !inside;
  }
  return inside;
}

POLY* MakeLoopPoly(const Loop& loop, const Group& g, bool hole) {
  POLY* poly = NewPoly();
  if (!poly) return nullptr;
  EdgeCursor cells = StartEdges(poly);
  for (VRTX* v : loop) {
    EDGE* e = AppendEdge(&cells);
    if (!e) {
      FreePolyChain(poly);
      return nullptr;
    }
    e->point = RetainVrtx(v);
  }
  poly->attr |= kPolyClosed | (hole ? kPolyHole : 0);
  poly->shade = g.shade;
  poly->wire = g.wire;
  PlaneEq eq = g.plane->eq;
  SetPolyPlaneEqClassify(poly, &eq);
  return poly;
}

// The outlines of one group of faces; the faces merged away go to the doomed list.
void ConnectGroup(const Group& g, std::vector<POLY*>* result, std::vector<POLY*>* doomed) {
  Vec3 n = {g.plane->eq.a, g.plane->eq.b, g.plane->eq.c};
  size_t count = g.faces.size();
  std::vector<Loop> tri(count);
  for (size_t i = 0; i < count; ++i) {
    for (EDGE* e = g.faces[i]->edges; e; e = e->next) tri[i].push_back(e->point);
    if (LoopArea(tri[i], n) < 0) std::reverse(tri[i].begin(), tri[i].end());
  }
  std::map<std::pair<VRTX*, VRTX*>, int> edges;
  for (size_t i = 0; i < count; ++i)
    for (size_t k = 0; k < tri[i].size(); ++k)
      edges[{tri[i][k], tri[i][(k + 1) % tri[i].size()]}] = (int)i;
  std::vector<int> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  for (auto& e : edges) {
    auto back = edges.find({e.first.second, e.first.first});
    if (back != edges.end()) parent[Find(parent, e.second)] = Find(parent, back->second);
  }
  std::map<int, std::vector<int>> parts;
  for (size_t i = 0; i < count; ++i) parts[Find(parent, (int)i)].push_back((int)i);
  for (auto& part : parts) {
    if (part.second.size() == 1 && tri[part.second[0]].size() == 3) {
      result->push_back(g.faces[part.second[0]]);
      continue;
    }
    // the boundary: the edges of the part whose reverse the part does not hold
    std::multimap<VRTX*, VRTX*> next;
    for (int i : part.second)
      for (size_t k = 0; k < tri[i].size(); ++k) {
        VRTX* a = tri[i][k];
        VRTX* b = tri[i][(k + 1) % tri[i].size()];
        if (!edges.count({b, a})) next.insert({a, b});
      }
    std::vector<Loop> loops;
    while (!next.empty()) {
      Loop loop;
      VRTX* start = next.begin()->first;
      VRTX* at = start;
      while (true) {
        auto step = next.find(at);
        if (step == next.end()) break;
        loop.push_back(at);
        at = step->second;
        next.erase(step);
        if (at == start) break;
      }
      SplitTouching(loop, &loops);
    }
    std::vector<Loop> outers, holes;
    for (Loop& loop : loops) {
      CleanLoop(&loop);
      if (loop.size() < 3) continue;
      (LoopArea(loop, n) >= 0 ? outers : holes).push_back(loop);
    }
    std::vector<POLY*> made;
    for (const Loop& loop : outers) made.push_back(MakeLoopPoly(loop, g, false));
    for (const Loop& hole : holes) {
      for (size_t o = 0; o < outers.size(); ++o)
        if (made[o] && PointInLoop(Pos(hole[0]), outers[o], n)) {
          POLY* h = MakeLoopPoly(hole, g, true);
          if (h) AdoptPolys(made[o], h);
          break;
        }
    }
    for (POLY* p : made)
      if (p) result->push_back(p);
    for (int i : part.second) doomed->push_back(g.faces[i]);
  }
}

}  // namespace

void ConnectDxfTriangles(std::vector<POLY*>* faces) {
  // duplicates: of the faces on the same three vertices the last stays
  std::map<std::vector<VRTX*>, size_t> seen;
  std::vector<bool> keep(faces->size(), true);
  for (size_t i = 0; i < faces->size(); ++i) {
    std::vector<VRTX*> key;
    for (EDGE* e = (*faces)[i]->edges; e; e = e->next) key.push_back(e->point);
    std::sort(key.begin(), key.end());
    auto found = seen.find(key);
    if (found != seen.end()) keep[found->second] = false;
    seen[key] = i;
  }
  std::vector<POLY*> result, doomed;
  std::map<std::tuple<PLANE*, int16_t, uint8_t>, size_t> index;
  std::vector<Group> groups;
  for (size_t i = 0; i < faces->size(); ++i) {
    POLY* f = (*faces)[i];
    if (!keep[i]) {
      doomed.push_back(f);
      continue;
    }
    if (!f->plane || f->plane == HyperPlane) {
      result.push_back(f);
      continue;
    }
    auto key = std::make_tuple(f->plane, f->shade, f->wire);
    auto found = index.find(key);
    if (found == index.end()) {
      index[key] = groups.size();
      groups.push_back(Group{f->plane, f->shade, f->wire, {}});
      found = index.find(key);
    }
    groups[found->second].faces.push_back(f);
  }
  size_t step = std::max<size_t>(1, groups.size() / 50);
  bool cancelled = false;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (cancelled) {
      // a cancelled connection keeps the faces it did not reach as they are
      result.insert(result.end(), groups[i].faces.begin(), groups[i].faces.end());
      continue;
    }
    ConnectGroup(groups[i], &result, &doomed);
    if ((i + 1) % step == 0 && GetProgressDlg()) {
      StepProgressDlg((int)(100 * (i + 1) / groups.size()));
      cancelled = PollProgressCancel() != 0;
    }
  }
  DeleteDxfPolys(&doomed);
  for (POLY* p : result) p->depth = 0;
  faces->swap(result);
}

// The newest polygon goes first: polygons join a plane's list in front, so that each is found
// at the head of the list (the HyperPlane's list has no index and is searched).
void DeleteDxfPolys(std::vector<POLY*>* polys) {
  POLY* head = nullptr;
  for (auto p = polys->begin(); p != polys->end(); ++p) {
    (*p)->link = head;
    (*p)->kind &= (uint16_t)~kLastSibling;
    head = *p;
  }
  polys->clear();
  if (head) DeletePolyQuiet(head);
}
