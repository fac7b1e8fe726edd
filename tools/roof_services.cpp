// The roof services of the modelling tools that the element builders call: the roof
// generator for the four-vertex gable and shed outlines, the welding of a list of elements,
// and the roof-fit settings. The general roof generator and the fitting under a cut plane are
// not part of this build.
#include "tools/tools.h"

#include <math.h>
#include <stdlib.h>

#include <initializer_list>
#include <vector>

double GableRoofPitch = 45.0;
double ShedRoofPitch = 30.0;

static const double kDegree = 3.14159265358979323846 / 180.0;

static POLY* FaceThrough(std::initializer_list<Vec3> points) {
  POLY* p = NewPoly();
  if (!p) return nullptr;
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) break;
    e->point->pos = v;
  }
  p->attr |= kPolyClosed;
  if (FitPolyPlane(p, 0) != 0) {
    DeletePoly(p);
    return nullptr;
  }
  return p;
}

static Vec3 Mid(const Vec3& a, const Vec3& b) {
  return Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

static Vec3 Lift(const Vec3& a, double h) { return Vec3{a.x, a.y, a.z + h}; }

// The distance between the lines of edge 0 and edge 2, measured across edge 0 in plan.
static double Span(const Vec3& p0, const Vec3& p1, const Vec3& p3) {
  double dx = p1.x - p0.x, dy = p1.y - p0.y;
  double len = sqrt(dx * dx + dy * dy);
  if (len < kGeomTol) return 0;
  return fabs((p3.x - p0.x) * dy - (p3.y - p0.y) * dx) / len;
}

POLY* MakeRoof(POLY* outline) {
  if (!outline || outline->count != 4) return nullptr;
  EDGE* e[4];
  e[0] = outline->edges;
  for (int i = 1; i < 4; ++i) e[i] = e[i - 1]->next;
  if (fabs(e[1]->roof - 90) > kGeomTol || fabs(e[3]->roof - 90) > kGeomTol) return nullptr;
  double a0 = e[0]->roof, a2 = e[2]->roof;
  if (a0 < 0 || a2 < 0 || a0 >= 90 || a2 >= 90) return nullptr;
  const Vec3 p0 = e[0]->point->pos, p1 = e[1]->point->pos, p2 = e[2]->point->pos,
             p3 = e[3]->point->pos;
  if (fabs(p0.z - p1.z) > kGeomTol || fabs(p0.z - p2.z) > kGeomTol ||
      fabs(p0.z - p3.z) > kGeomTol)
    return nullptr;  // only horizontal outlines
  double span = Span(p0, p1, p3);
  if (span < kGeomTol) return nullptr;
  POLY* faces[4] = {};
  if (fabs(a0 - a2) < kGeomTol && a0 > 0) {  // gable: a ridge over the middle
    double h = span / 2 * tan(a0 * kDegree);
    Vec3 r1 = Lift(Mid(p1, p2), h), r3 = Lift(Mid(p3, p0), h);
    faces[0] = FaceThrough({p0, p1, r1, r3});
    faces[1] = FaceThrough({p1, p2, r1});
    faces[2] = FaceThrough({p2, p3, r3, r1});
    faces[3] = FaceThrough({p3, p0, r3});
  } else if ((a0 > 0) != (a2 > 0)) {  // shed: rising from the pitched edge
    bool low0 = a0 > 0;
    double h = span * tan((low0 ? a0 : a2) * kDegree);
    if (low0) {
      Vec3 q2 = Lift(p2, h), q3 = Lift(p3, h);
      faces[0] = FaceThrough({p0, p1, q2, q3});
      faces[1] = FaceThrough({p1, p2, q2});
      faces[2] = FaceThrough({p2, p3, q3, q2});
      faces[3] = FaceThrough({p3, p0, q3});
    } else {
      Vec3 q0 = Lift(p0, h), q1 = Lift(p1, h);
      faces[0] = FaceThrough({p0, p1, q1, q0});
      faces[1] = FaceThrough({p1, p2, q1});
      faces[2] = FaceThrough({p2, p3, q0, q1});
      faces[3] = FaceThrough({p3, p0, q0});
    }
  } else {
    return nullptr;
  }
  for (int i = 0; i < 4; ++i) {
    if (faces[i]) continue;
    for (int j = 0; j < 4; ++j)
      if (faces[j]) DeletePoly(faces[j]);
    return nullptr;
  }
  for (int i = 0; i < 3; ++i) faces[i]->link = faces[i + 1];
  return faces[0];
}

POLY* FitRoofOverOutline(POLY*, POLY*, double) {
  TraceToFile("FitRoofOverOutline: roof fitting is not built yet; nothing fitted\n");
  return nullptr;
}

void ReadRoofFitPanel() {
  TraceToFile("ReadRoofFitPanel: the roof-fit panel is not built yet; settings unchanged\n");
}

void WeldListPoints(LINK* list) {
  int n = CountLinks(list);
  if (n <= 0) return;
  std::vector<Node*> nodes;
  nodes.reserve((size_t)n);
  for (LINK* c = list; c; c = c->next)
    if (c->item) nodes.push_back((Node*)c->item);
  WeldNodesPoints(nodes.data(), (int)nodes.size());
}
