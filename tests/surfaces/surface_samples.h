// Free-form surfaces for the tests, the benchmark and the test-side model maker: a patch list
// built through the program's own records with the features asked for (control net or only
// iso-curves, a collapsed edge with its pole normal, unlinked and linked trim loops, join
// groups), and the comparison of two surfaces by evaluation.
#pragma once

#include <math.h>
#include <string.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "surfaces/surfaces.h"

namespace surface_samples {

// A gently curved sheet: x and y follow u and v, z a wave.
inline Vec3 SheetPoint(double x, double y, const Vec3& offset) {
  return Vec3{offset.x + 2 * x, offset.y + 1.5 * y,
              offset.z + 0.4 * sin(0.9 * x) * cos(0.7 * y)};
}

// A patch of nu x nv cells whose net points lie on the sheet (the net of a smooth surface).
inline SurfacePatch* SheetPatch(int32_t nu, int32_t nv, const Vec3& offset) {
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  if (!p) return nullptr;
  size_t points = (size_t)(3 * nu + 1) * (size_t)(3 * nv + 1);
  p->net = (Vec3*)Allocate(points * sizeof(Vec3));
  for (int r = 0; r <= 3 * nv; ++r)
    for (int c = 0; c <= 3 * nu; ++c)
      p->net[(size_t)r * (size_t)(3 * nu + 1) + (size_t)c] = SheetPoint(c / 3.0, r / 3.0, offset);
  UpdateCurvesFromNet(p);
  return p;
}

// A closed trim loop through the corners (patch parameters), with a node wherever an edge
// crosses a grid line, each node flagged on the lines it lies on; appended to the patch's loops
// and indexed.
inline TrimLoop* AddTrimLoop(SurfacePatch* p, const std::vector<std::pair<double, double>>& corners,
                             uint8_t loopFlags, bool withPoints) {
  std::vector<std::pair<double, double>> points;
  for (size_t k = 0; k < corners.size(); ++k) {
    auto a = corners[k], b = corners[(k + 1) % corners.size()];
    points.push_back(a);
    std::vector<double> ts;
    for (int line = 0; line <= std::max(p->nu, p->nv); ++line) {
      if (a.first != b.first) {
        double t = (line - a.first) / (b.first - a.first);
        if (t > 1e-9 && t < 1 - 1e-9) ts.push_back(t);
      }
      if (a.second != b.second) {
        double t = (line - a.second) / (b.second - a.second);
        if (t > 1e-9 && t < 1 - 1e-9) ts.push_back(t);
      }
    }
    std::sort(ts.begin(), ts.end());
    for (double t : ts) {
      double u = a.first + t * (b.first - a.first), v = a.second + t * (b.second - a.second);
      if (fabs(u - round(u)) < 1e-9) u = round(u);
      if (fabs(v - round(v)) < 1e-9) v = round(v);
      if (points.back() != std::make_pair(u, v)) points.push_back({u, v});
    }
  }
  TrimNode* ring = nullptr;
  TrimNode* last = nullptr;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    uint8_t flags = withPoints ? kTrimPointValid : 0;
    if (it->first == trunc(it->first)) flags |= kTrimOnULine;
    if (it->second == trunc(it->second)) flags |= kTrimOnVLine;
    if (loopFlags & kLoopInverted) flags |= kTrimHole;
    Vec3 point = {it->first, it->second, 0.25};
    ring = NewTrimNode(ring, p, it->first, it->second, flags, withPoints ? &point : nullptr);
    if (!last) last = ring;
  }
  last->next = ring;
  TrimLoop* loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
  memset(loop, 0, sizeof *loop);
  loop->ring = ring;
  loop->flags = loopFlags;
  loop->refU = corners[0].first + 0.01;
  loop->refV = corners[0].second + 0.01;
  bool anyOnLine = false;
  for (auto& q : points)
    if (q.first == trunc(q.first) || q.second == trunc(q.second)) anyOnLine = true;
  if (!anyOnLine) loop->flags |= kLoopInOneCell;
  TrimLoop** tail = &p->loops;
  while (*tail) tail = &(*tail)->next;
  *tail = loop;
  IndexTrimNodes(loop);
  return loop;
}

// A loop of the patch that shares the partner's ring.
inline TrimLoop* AddLinkedLoop(SurfacePatch* p, TrimLoop* partner) {
  TrimLoop* loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
  memset(loop, 0, sizeof *loop);
  loop->partner = partner;
  loop->ring = partner->ring;
  loop->flags = kLoopLinked | kLoopHasDirection;
  loop->refU = 0.5;
  loop->refV = 0.5;
  loop->direction = Vec3{0, 0, -1};
  TrimLoop** tail = &p->loops;
  while (*tail) tail = &(*tail)->next;
  *tail = loop;
  return loop;
}

// A join group of the first patch with one join per pair of patches (B null for the last join
// when apex), its curve a straight line, prepended to the first patch's groups.
inline PatchJoinGroup* AddJoinGroup(SurfacePatch* first, int32_t joins, bool apex, double x) {
  PatchJoinGroup* g =
      (PatchJoinGroup*)Allocate(sizeof(PatchJoinGroup) + (size_t)joins * sizeof(PatchJoin*));
  memset(g, 0, sizeof *g);
  g->curve = NewCurve(2);
  for (int k = 0; k <= 2; ++k) {
    g->curve->nodes[k].position = Vec3{x, (double)k, 0};
    g->curve->nodes[k].outgoing = g->curve->nodes[k].incoming = Vec3{0, 1, 0};
  }
  std::vector<SurfacePatch*> list;
  for (SurfacePatch* p = first; p; p = p->next) list.push_back(p);
  for (int32_t k = 0; k < joins; ++k) {
    PatchJoin* j = NewPatchJoin(k + 1);
    j->a = list[(size_t)k % list.size()];
    j->b = apex && k == joins - 1 ? nullptr : list[(size_t)(k + 1) % list.size()];
    j->edgeA = kShapeCollapsedUn;
    j->edgeB = (uint8_t)(kShapeCollapsedU0 | 0x01);
    int16_t* cells = JoinCells(j);
    for (int32_t t = 0; t < 3 * j->count; ++t) cells[t] = (int16_t)(t * 7 - 3);
    GroupJoins(g)[k] = j;
  }
  g->count = joins;
  g->next = first->joinGroups;
  first->joinGroups = g;
  return g;
}

struct Features {
  int32_t patches = 1;      // patches in the list
  bool net = true;          // false: the first patch keeps only its iso-curves
  bool pole = false;        // the first patch's edge u = 0 collapsed, with its pole normal
  bool unlinkedLoop = false;
  bool linkedLoop = false;  // the second patch gets a loop linked to the first's third loop
  int32_t joinGroups = 0;
  bool trimPoints = false;  // the ring nodes carry model points
};

// The patch list of the features; the patches' poly is left for the caller.
inline SurfacePatch* SampleSurface(const Features& f) {
  SurfacePatch* first = nullptr;
  SurfacePatch* last = nullptr;
  for (int32_t k = 0; k < f.patches; ++k) {
    SurfacePatch* p = SheetPatch(2 + k % 2, 2, Vec3{6.0 * k, 0, 0});
    if (!first) first = p;
    if (last) last->next = p;
    p->first = first;
    last = p;
  }
  if (f.pole) {
    // the edge u = 0 drawn together into one point, the normal there upward
    for (int r = 0; r <= 3 * first->nv; ++r)
      first->net[(size_t)r * (size_t)(3 * first->nu + 1)] = SheetPoint(0, 1, Vec3{0, 0, 0});
    UpdateCurvesFromNet(first);
    first->shapeFlags |= kShapeCollapsedU0;
    first->poleNormals[kPoleU0] = Vec3{0, 0, 1};
  }
  if (f.unlinkedLoop || f.linkedLoop) {
    AddTrimLoop(first, {{0.2, 0.2}, {first->nu - 0.2, 0.2}, {first->nu - 0.2, 1.8}, {0.2, 1.8}},
                0, f.trimPoints);
    AddTrimLoop(first, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.4}, {0.5, 1.4}}, kLoopInverted,
                f.trimPoints);
    TrimLoop* third = AddTrimLoop(first, {{0.3, 0.3}, {0.45, 0.3}, {0.45, 0.45}}, kLoopInverted,
                                  f.trimPoints);
    if (f.linkedLoop && first->next) AddLinkedLoop(first->next, third);
  }
  for (int32_t g = 0; g < f.joinGroups; ++g) AddJoinGroup(first, g + 1, g == 1, 0.5 * g);
  if (!f.net) {
    FreeBlock(first->net);
    first->net = nullptr;
  }
  return first;
}

// Gives the polygon the surface and (with tessellate) its mesh, as a surface tool commits it.
inline void GiveSurface(POLY* polygon, SurfacePatch* patches, double tolerance,
                        bool tessellate = true) {
  SetSurfacePatches(polygon, patches);
  for (SurfacePatch* p = patches; p; p = p->next) p->poly = polygon;
  polygon->surface->tessTolerance = tolerance;
  if (!tessellate) return;
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(patches, tolerance, &vertices);
  SetSurfaceMesh(polygon, triangles, vertices);
}

}  // namespace surface_samples
