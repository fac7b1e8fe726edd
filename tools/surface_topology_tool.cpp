// The topology preview of the selected polygons: every closed planar polygon's edges paired
// with the edges of other polygons (or of itself) that join the same two points, and a smooth
// curve drawn from each polygon's centre across each shared edge to its neighbour's centre,
// while the model itself is hidden. Nothing in the model changes; the records belong to the
// tool and go when it ends.
#include "tools/surface_tools.h"

#include <math.h>

#include <algorithm>
#include <map>
#include <vector>

#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "surfaces/surfaces.h"
#include "tools/tools.h"

namespace {

struct TopoSide;

// A point of the taking-part polygons, with how many edges start there.
struct TopoVertex {
  VRTX* vertex;
  int32_t edges;
};

// One edge of a taking-part polygon or hole, with its partner edge of the same two points.
struct TopoEdge {
  int32_t start, end;  // TopoVertex indices
  POLY* polygon;       // the outer polygon the edge belongs to (a hole's owner)
  POLY* partner;       // the polygon of the paired edge, or null
  bool outer;          // an edge of the outer outline, not of a hole
  bool taken;          // paired into another record and out of the search
  double key;          // the midpoint's distance from the origin
  Vec3 middle;
  Vec3 a, b;  // the edge's two points
  CurveRecord* curve;
};

// A polygon's centre and normal.
struct TopoSide {
  POLY* polygon;
  Vec3 centre;
  Vec3 normal;
};

struct TopologyState {
  std::vector<TopoVertex> vertices;
  std::vector<TopoEdge> edges;
  std::vector<TopoSide> sides;
  bool previewShown = false;
  LINK* hiddenDepthList = nullptr;
  PLANE* hiddenPlane = nullptr;
  LINK* hiddenPlaneMembers = nullptr;
  LINK* hiddenHyperMembers = nullptr;
};
TopologyState Topo;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
Vec3 Unit(const Vec3& a) {
  Vec3 d;
  VecNormalize(&d, &a);
  return d;
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecCross(&d, &a, &b);
  return d;
}

bool TakesPart(const POLY* p) {
  return (p->attr & kPolyClosed) && !(p->attr & kPolyOnHyperPlane) && p->plane &&
         p->plane != HyperPlane;
}

void AddEdgesOf(POLY* outline, POLY* owner, bool outer, std::map<VRTX*, int32_t>* index) {
  EDGE* first = outline->edges;
  for (EDGE* e = first; e; e = e->next) {
    VRTX* from = e->point;
    VRTX* to = e->next ? e->next->point : first->point;
    int32_t ends[2];
    VRTX* points[2] = {from, to};
    for (int k = 0; k < 2; ++k) {
      auto found = index->find(points[k]);
      if (found == index->end()) {
        found = index->emplace(points[k], (int32_t)Topo.vertices.size()).first;
        Topo.vertices.push_back(TopoVertex{points[k], 0});
      }
      ends[k] = found->second;
    }
    ++Topo.vertices[(size_t)ends[0]].edges;
    TopoEdge edge = {};
    edge.start = ends[0];
    edge.end = ends[1];
    edge.polygon = owner;
    edge.outer = outer;
    edge.a = from->pos;
    edge.b = to->pos;
    edge.middle = Scaled(Vec3{from->pos.x + to->pos.x, from->pos.y + to->pos.y,
                              from->pos.z + to->pos.z},
                         0.5);
    edge.key = VecLength(&edge.middle);
    Topo.edges.push_back(edge);
  }
}

// Edges of equal key joining the same two points become one record with a partner.
void PairEdges() {
  std::stable_sort(Topo.edges.begin(), Topo.edges.end(),
                   [](const TopoEdge& x, const TopoEdge& y) { return x.key < y.key; });
  for (size_t i = 0; i < Topo.edges.size(); ++i) {
    TopoEdge& e = Topo.edges[i];
    if (e.taken || e.partner) continue;
    for (size_t j = i + 1; j < Topo.edges.size() && Topo.edges[j].key == e.key; ++j) {
      TopoEdge& f = Topo.edges[j];
      if (f.taken) continue;
      if ((f.start == e.start && f.end == e.end) || (f.start == e.end && f.end == e.start)) {
        e.partner = f.polygon;
        f.taken = true;
        --Topo.vertices[(size_t)f.start].edges;
        break;
      }
    }
  }
}

TopoSide* SideOf(POLY* polygon) {
  for (TopoSide& s : Topo.sides)
    if (s.polygon == polygon) return &s;
  return nullptr;
}

// Each polygon's centre: the middle of its unshared outer edges when it has any, else of all
// its outer edges (a taken edge counts as shared for both polygons).
void MakeSides() {
  for (const TopoEdge& e : Topo.edges) {
    if (e.taken) continue;
    POLY* polys[2] = {e.polygon, e.partner};
    for (POLY* p : polys)
      if (p && !SideOf(p)) {
        const PlaneEq& eq = p->plane->eq;
        Topo.sides.push_back(TopoSide{p, Vec3{0, 0, 0}, Vec3{eq.a, eq.b, eq.c}});
      }
  }
  for (TopoSide& s : Topo.sides) {
    Vec3 sumFree = {0, 0, 0}, sumAll = {0, 0, 0};
    int free = 0, all = 0;
    for (const TopoEdge& e : Topo.edges) {
      if (!e.outer) continue;
      bool mine = e.polygon == s.polygon;
      bool shared = e.taken || e.partner;
      if (!mine) continue;
      VecAdd(&sumAll, &sumAll, &e.middle);
      ++all;
      if (!shared) {
        VecAdd(&sumFree, &sumFree, &e.middle);
        ++free;
      }
    }
    if (free)
      s.centre = Scaled(sumFree, 1.0 / free);
    else if (all)
      s.centre = Scaled(sumAll, 1.0 / all);
  }
}

Vec3 FootOnLine(const Vec3& p, const Vec3& a, const Vec3& e) {
  Vec3 d = Sub(p, a);
  return Vec3{a.x + e.x * VecDot(&d, &e), a.y + e.y * VecDot(&d, &e), a.z + e.z * VecDot(&d, &e)};
}

// The in-plane tangent candidate: along the plane's direction towards the other centre, as long
// as three times the distance to the edge, pointing the way of the given vector.
Vec3 InPlaneTangent(const Vec3& normal, const Vec3& towards, const Vec3& span) {
  Vec3 d = Unit(Cross(Cross(normal, towards), normal));
  double length = 3 * VecLength(&span);
  if (VecDot(&d, &span) < 0) length = -length;
  return Scaled(d, length);
}

CurveRecord* CrossingCurve(const TopoEdge& edge, const TopoSide& sa, const TopoSide& sb) {
  Vec3 e = Unit(Sub(edge.b, edge.a));
  if (VecLength(&e) == 0) return nullptr;
  const Vec3 &A = sa.centre, &B = sb.centre;
  Vec3 fa = FootOnLine(A, edge.a, e), fb = FootOnLine(B, edge.a, e);
  Vec3 ta1 = Scaled(Sub(fa, A), 3), tb1 = Scaled(Sub(B, fb), 3);
  Vec3 c = Sub(B, A);
  Vec3 ta2 = InPlaneTangent(sa.normal, c, Sub(fa, A));
  Vec3 tb2 = InPlaneTangent(sb.normal, c, Sub(B, fb));
  Vec3 uc = Unit(c);
  const Vec3* pairs[4][2] = {{&ta2, &tb2}, {&ta1, &tb1}, {&ta2, &tb1}, {&ta1, &tb2}};
  int best = 0;
  double bestValue = 0;
  for (int k = 0; k < 4; ++k) {
    Vec3 n = Unit(Cross(*pairs[k][0], *pairs[k][1]));
    double value = fabs(VecDot(&n, &uc));
    if (k == 0 || value < bestValue) {
      best = k;
      bestValue = value;
    }
  }
  CurveRecord* curve = NewCurve(1);
  if (!curve) return nullptr;
  curve->nodes[0].position = A;
  curve->nodes[0].outgoing = curve->nodes[0].incoming = *pairs[best][0];
  curve->nodes[1].position = B;
  curve->nodes[1].outgoing = curve->nodes[1].incoming = *pairs[best][1];
  return curve;
}

void HideModel() {
  Topo.hiddenDepthList = DepthListHead;
  DepthListHead = nullptr;
  Topo.hiddenPlane = CurPlane != HyperPlane ? CurPlane : nullptr;
  if (Topo.hiddenPlane) {
    Topo.hiddenPlaneMembers = Topo.hiddenPlane->members;
    Topo.hiddenPlane->members = nullptr;
  }
  if (HyperPlane) {
    Topo.hiddenHyperMembers = HyperPlane->members;
    HyperPlane->members = nullptr;
  }
  Topo.previewShown = true;
}

void ShowModel() {
  if (!Topo.previewShown) return;
  DepthListHead = Topo.hiddenDepthList;
  if (Topo.hiddenPlane) Topo.hiddenPlane->members = Topo.hiddenPlaneMembers;
  if (HyperPlane) HyperPlane->members = Topo.hiddenHyperMembers;
  Topo.hiddenDepthList = nullptr;
  Topo.hiddenPlane = nullptr;
  Topo.hiddenPlaneMembers = Topo.hiddenHyperMembers = nullptr;
  Topo.previewShown = false;
}

void FreeRecords() {
  for (TopoEdge& e : Topo.edges) FreeBlock(e.curve);
  Topo.edges.clear();
  Topo.vertices.clear();
  Topo.sides.clear();
}

void Repaint() {
  FullRedrawPending = 1;
  if (ViewWindow) InvalidateRect(ViewWindow, nullptr, TRUE);
}

void BuildPreview() {
  FreeRecords();
  LINK* selected = CopySelPolysInModelOrder();
  std::map<VRTX*, int32_t> index;
  for (LINK* l = selected; l; l = l->next) {
    POLY* p = static_cast<POLY*>(l->item);
    if (!p || !TakesPart(p)) continue;
    AddEdgesOf(p, p, true, &index);
    for (POLY* hole = p->chain; hole; hole = NextSiblingPoly(hole)) AddEdgesOf(hole, p, false, &index);
  }
  FreeLinkList(&selected);
  PairEdges();
  MakeSides();
  for (TopoEdge& e : Topo.edges) {
    if (e.taken || !e.partner) continue;
    TopoSide* a = SideOf(e.polygon);
    TopoSide* b = SideOf(e.partner);
    if (a && b) e.curve = CrossingCurve(e, *a, *b);
  }
  HideModel();
  Repaint();
}

void EndTopology() {
  ShowModel();
  FreeRecords();
  RubberState = 0;
  Repaint();
}

}  // namespace

int32_t SurfTopolCurveCount() {
  int32_t n = 0;
  for (const TopoEdge& e : Topo.edges) n += e.curve ? 1 : 0;
  return n;
}

const CurveRecord* SurfTopolCurve(int32_t k) {
  for (const TopoEdge& e : Topo.edges)
    if (e.curve && k-- == 0) return e.curve;
  return nullptr;
}

int32_t SurfTopol(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      FreeRecords();
      Topo.previewShown = false;
      RubberState = 0;
      return 1;
    case ASK:
      if (arg == TRC) {
        TraceName = "SurfTopol";
        return 0;
      }
      if (arg == HLP) return -1;
      return 0;
    case DRW:
      for (const TopoEdge& e : Topo.edges)
        if (e.curve) DrawCurve(e.curve, SurfLineColor1);
      return 1;
    case DEF:
      if (RubberState == 0) BuildPreview();
      ++RubberState;
      return RubberState >= 2 ? 0 : 1;
    case ESC:
    case END: EndTopology(); return 1;
    default: return 1;
  }
}
