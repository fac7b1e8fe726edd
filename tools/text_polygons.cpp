// Three-dimensional text as model polygons: the laid-out glyph contours mapped into a
// quadrilateral (with a bilinear correction so that all four corners meet) or along a path,
// nested into outer polygons with holes, with back faces and side walls for solid letters;
// the Temporary menu's "Paste Text" and the credits text. Owns the text placement record.
#include "tools/text_objects.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "colour/current_colour_service.h"
#include "core/core.h"
#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "geometry/geometry.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "shell/item_state_service.h"
#include "shell/gravity_service.h"
#include "tools/tools.h"

TextPlacementRecord TextPlacement;
TextRecord* CurrentText = nullptr;

const char* const CreditTexts[3] = {"Kormanex 3D text", "Letters from outlines", "Built in the lab"};

namespace {

const double kTextTol = 1e-5;
const double kFitLeast = 1e-8;  // a smaller divisor gives no finite fit
const int kItemTextObjectButton = kCmdTextObject;
EDGE* QuadFirstCell = nullptr;  // the target's corner that begins the text (null: its first)

Vec3 V(double x, double y, double z) { return Vec3{x, y, z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Add(const Vec3& a, const Vec3& b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Scale(const Vec3& a, double s) { return V(a.x * s, a.y * s, a.z * s); }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
double Length(const Vec3& a) { return sqrt(Dot(a, a)); }

void SetRow(Matrix4* m, int row, const Vec3& v) {
  m->m[row][0] = v.x;
  m->m[row][1] = v.y;
  m->m[row][2] = v.z;
}

void Identity(Matrix4* m) {
  memset(m, 0, sizeof *m);
  for (int i = 0; i < 4; ++i) m->m[i][i] = 1;
}

// The map of a text point: the placement matrix after the bilinear shear.
struct TextMap {
  Matrix4 matrix;
  double u, v;  // shear in x and y (0: none)
  Vec3 offset;  // added after the matrix (the extrusion of back faces)
};

Vec3 MapPoint(const TextMap& map, double x, double y) {
  Vec3 p = V(x - map.u * x * y, y - map.v * x * y, 0), out;
  MatTransformPoint(&out, &map.matrix, &p);
  return Add(out, map.offset);
}

// A closed polygon of the contour's points (its repeated last point left out), put on the
// plane of the equation; null when fewer than three points remain.
POLY* ContourPoly(TextContour* contour, const TextMap& map, const PlaneEq& eq, int cnstr) {
  if (contour->pointCount <= 3) return nullptr;  // the last point repeats the first
  POLY* p = NewPoly();
  if (!p) return nullptr;
  p->attr = (uint8_t)(kPolyClosed | (cnstr ? kPolyCnstr : 0));
  p->shade = (int16_t)CurShadeNumber();
  EdgeCursor cells = StartEdges(p);
  Vec2* points = ContourPoints(contour);
  for (int i = 0; i + 1 < contour->pointCount; ++i) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) {
      DeletePoly(p);
      return nullptr;
    }
    e->point->pos = MapPoint(map, points[i].x, points[i].y);
  }
  PlaneEq put = eq;
  SetPolyPlaneEq(p, &put);
  if (!p->plane || p->count < 3) {
    DeletePoly(p);
    return nullptr;
  }
  return p;
}

void PushHole(POLY* outer, POLY* hole) {
  hole->attr = (uint8_t)((hole->attr | kPolyHole) & ~kPolyCnstr);
  if (!outer->chain) {
    hole->link = outer;
    hole->kind |= kLastSibling;
  } else {
    hole->link = outer->chain;
    hole->kind &= (uint16_t)~kLastSibling;
  }
  outer->chain = hole;
}

// The polygons of a loose chain, each unlinked from the next (so that deleting one deletes
// no other).
std::vector<POLY*> ChainList(POLY* chain) {
  std::vector<POLY*> list;
  for (POLY* p = chain; p;) {
    POLY* next = static_cast<POLY*>(p->link);
    p->link = nullptr;
    list.push_back(p);
    p = next;
  }
  return list;
}

POLY* LinkList(const std::vector<POLY*>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    list[i]->link = i + 1 < list.size() ? list[i + 1] : nullptr;
    list[i]->kind &= (uint16_t)~kLastSibling;
  }
  return list.empty() ? nullptr : list[0];
}

void ProjectWithHoles(POLY* q, PLANE* plane) {
  ProjectPolyToFrame(q, plane);
  for (POLY* h = q->chain; h; h = (h->kind & kLastSibling) ? nullptr : static_cast<POLY*>(h->link))
    ProjectPolyToFrame(h, plane);
}

}  // namespace

POLY* NestContourPolys(POLY* chain) {
  std::vector<POLY*> top = ChainList(chain);
  std::vector<POLY*> all = top;
  for (size_t qi = 0; qi < top.size(); ++qi) {
    POLY* q = top[qi];
    if (!q || !q->plane) continue;
    for (size_t ri = 0; ri < top.size(); ++ri) {
      POLY* r = top[ri];
      if (!r || r == q || !r->edges) continue;
      ProjectWithHoles(q, q->plane);
      ProjectPolyToFrame(r, q->plane);
      bool inside = true;
      for (EDGE* e = r->edges; e && inside; e = e->next)
        inside = PointInPoly(q, e->point->proj.x, e->point->proj.y, 0) == 1;
      if (!inside) continue;
      PushHole(q, r);
      top[ri] = nullptr;
    }
  }
  std::vector<POLY*> kept;
  for (POLY* p : top)
    if (p) {
      p->attr &= (uint8_t)~kPolyCnstr;
      kept.push_back(p);
    }
  for (POLY* p : all) {
    p->viewStamp = 0;
    UpdatePolyView(p);
  }
  for (POLY* p : kept) p->link = nullptr;
  return LinkList(kept);
}

// Where a back face's vertex lies: its front vertex moved by the shift and, along a path,
// stretched in text x about the middle of the edge's range so that the range's ends meet the
// back path's corners. The cut ends of the range (cut at a or b) get no side walls.
struct BackMap {
  Vec3 shift;
  bool alongPath;
  Vec3 origin, xAxis;  // the placement of text x: origin + x * xAxis
  double mid, k1, k2;
  bool stretchLeft, stretchRight;
  bool cutA, cutB;
  double a, b;
};

static double TextXOf(const BackMap& m, const Vec3& p) {
  return Dot(Sub(p, m.origin), m.xAxis) / Dot(m.xAxis, m.xAxis);
}

static Vec3 BackPoint(const BackMap& m, const Vec3& p) {
  Vec3 out = Add(p, m.shift);
  if (!m.alongPath) return out;
  double x = TextXOf(m, p), to = x;
  if (x < m.mid && m.stretchLeft) to = m.mid + (x - m.mid) * m.k1;
  if (x >= m.mid && m.stretchRight) to = m.mid + (x - m.mid) * m.k2;
  return Add(out, Scale(m.xAxis, to - x));
}

// An edge that the cut at a range end made: both its ends on the cut.
static bool CutEdge(const BackMap& m, const Vec3& v, const Vec3& w) {
  if (!m.alongPath) return false;
  double xv = TextXOf(m, v), xw = TextXOf(m, w);
  if (fabs(xv - xw) > kTextTol) return false;
  return (m.cutA && fabs(xv - m.a) <= kTextTol) || (m.cutB && fabs(xv - m.b) <= kTextTol);
}

// A closed side wall through the points, on the plane of its first three; null when they
// are degenerate or it cannot be made.
static POLY* WallOf(VRTX* const* corners, int n) {
  POLY* w = NewPoly();
  if (!w) return nullptr;
  w->attr = kPolyClosed;
  w->shade = (int16_t)CurShadeNumber();
  EdgeCursor cells = StartEdges(w);
  for (int i = 0; i < n; ++i) {
    EDGE* e = AppendEdge(&cells);
    if (!e) {
      DeletePoly(w);
      return nullptr;
    }
    e->point = RetainVrtx(corners[i]);
  }
  PlaneEq eq;
  if (!PlaneThroughPoints(&corners[0]->pos, &corners[1]->pos, &corners[2]->pos, &eq)) {
    DeletePoly(w);
    return nullptr;
  }
  SetPolyPlaneEqClassify(w, &eq);
  if (!w->plane) {
    DeletePoly(w);
    return nullptr;
  }
  return w;
}

// Side walls between a polygon (and each of its holes) and its copy, appended to the list. A
// wall whose fourth corner lies off the plane of the first three is split in two triangles
// when split is set.
static void AddSideWalls(POLY* front, POLY* back, const BackMap& map, bool split,
                         std::vector<POLY*>* walls) {
  for (POLY *f = front, *b = back; f && b;) {
    EDGE* fe = f->edges;
    EDGE* be = b->edges;
    for (; fe && be; fe = fe->next, be = be->next) {
      EDGE* fn = fe->next ? fe->next : f->edges;
      EDGE* bn = be->next ? be->next : b->edges;
      if (CutEdge(map, fe->point->pos, fn->point->pos)) continue;
      VRTX* corners[4] = {fe->point, fn->point, bn->point, be->point};
      PlaneEq eq;
      bool flat = true;
      if (split && PlaneThroughPoints(&corners[0]->pos, &corners[1]->pos, &corners[2]->pos, &eq)) {
        const Vec3& q = corners[3]->pos;
        flat = fabs(eq.a * q.x + eq.b * q.y + eq.c * q.z + eq.d) <= kTextTol;
      }
      if (flat) {
        if (POLY* w = WallOf(corners, 4)) walls->push_back(w);
        continue;
      }
      VRTX* first[3] = {fe->point, fn->point, be->point};
      VRTX* second[3] = {fn->point, bn->point, be->point};
      if (POLY* w = WallOf(first, 3)) walls->push_back(w);
      if (POLY* w = WallOf(second, 3)) walls->push_back(w);
    }
    // the holes in step
    if (f == front) {
      f = front->chain;
      b = back->chain;
    } else {
      f = (f->kind & kLastSibling) ? nullptr : static_cast<POLY*>(f->link);
      b = (b->kind & kLastSibling) ? nullptr : static_cast<POLY*>(b->link);
    }
  }
}

// The solid letter's back faces (copies of the fronts with their holes, moved onto the back
// plane) and side walls.
static void AddBackAndWalls(const std::vector<POLY*>& fronts, const BackMap& map,
                            const PlaneEq* backEq, bool split, std::vector<POLY*>* backs,
                            std::vector<POLY*>* walls) {
  for (POLY* f : fronts) {
    POLY* b = CopyPoly(f, kCopyOne | kCopyHoles | kCopyNewPoints | kCopyNoPlane);
    if (!b) continue;
    PlaneEq eq = f->plane->eq;
    eq.d -= Dot(V(eq.a, eq.b, eq.c), map.shift);
    if (backEq) eq = *backEq;
    for (POLY* p = b; p;) {
      for (EDGE* e = p->edges; e; e = e->next) e->point->pos = BackPoint(map, e->point->pos);
      p->viewStamp = 0;
      SetPolyPlaneEqClassify(p, &eq);
      if (p == b)
        p = b->chain;
      else
        p = (p->kind & kLastSibling) ? nullptr : static_cast<POLY*>(p->link);
    }
    b->link = nullptr;
    b->kind &= (uint16_t)~kLastSibling;
    UpdatePolyView(b);
    backs->push_back(b);
    AddSideWalls(f, b, map, split, walls);
  }
}

POLY* BuildTextInQuad(TextRecord* text, const double bounds[4]) {
  POLY* target = TextPlacement.target;
  if (!target || !target->plane || target->count < 4) return nullptr;
  Vec3 P[4];
  EDGE* e = target->edges;
  for (EDGE* c = target->edges; c; c = c->next)
    if (c == QuadFirstCell) e = c;
  for (int i = 0; i < 4; ++i, e = e->next ? e->next : target->edges) P[i] = e->point->pos;
  Vec3 e1 = Sub(P[1], P[0]), e2 = Sub(P[2], P[0]), e3 = Sub(P[3], P[0]);
  Vec3 n = V(target->plane->eq.a, target->plane->eq.b, target->plane->eq.c);
  double W = bounds[2], H = bounds[3];
  double l1 = Length(e1), l3 = Length(e3);
  // every divisor of the fit: a repeated corner or three corners on a line give none
  bool finite = fabs(W) >= kFitLeast && fabs(H) >= kFitLeast && l1 >= kFitLeast && l3 >= kFitLeast;
  TextMap map;
  Identity(&map.matrix);
  map.offset = V(0, 0, 0);
  if (finite) {
    Vec3 t = Scale(e1, 1 / l1), m = Cross(t, n);
    double e3m = Dot(e3, m);
    Vec3 t3 = Scale(e3, 1 / l3), m3 = Cross(t3, n);
    double e1m = Dot(e1, m3);
    finite = fabs(e3m) >= kFitLeast && fabs(e1m) >= kFitLeast;
    if (finite) {
      double betaP = Dot(e3, t) * Dot(e2, m) / e3m;
      double alpha = (Dot(e2, t) - betaP) / l1;
      map.u = (1 - alpha) / H;
      double alphaP = Dot(e1, t3) * Dot(e2, m3) / e1m;
      double beta = (Dot(e2, t3) - alphaP) / l3;
      map.v = (1 - beta) / W;
      finite = isfinite(map.u) && isfinite(map.v);
    }
  }
  if (!finite) {
    TraceToFile("BuildTextInQuad: the quadrilateral has no finite fit; no text is made\n");
    WarningBox(kMsgTextCaption, kMsgTextBadTarget);
    return nullptr;
  }
  SetRow(&map.matrix, 0, Scale(e1, 1 / W));
  SetRow(&map.matrix, 1, Scale(e3, 1 / H));
  SetRow(&map.matrix, 3, P[0]);
  TextPlacement.matrix = map.matrix;
  int cnstr = CurMainTool != kMainObject;
  double depth = TextPlacement.depth;
  bool solid = !cnstr && fabs(depth) > kTextTol;
  BackMap quadBack = {};
  quadBack.shift = Scale(TextPlacement.depthDirection, depth);
  PlaneEq eq = target->plane->eq;
  std::vector<POLY*> result;
  for (TextRecord* t = text; t; t = t->next)
    for (int l = 0; l < t->lineCount; ++l) {
      TextLine* line = TextLines(t)[l];
      for (int c = 0; c < line->charCount; ++c) {
        TextChar* ch = LineChars(line)[c];
        std::vector<POLY*> polys;
        for (int k = 0; k < ch->contourCount; ++k) {
          POLY* p = ContourPoly(CharContours(ch)[k], map, eq, cnstr);
          if (p) polys.push_back(p);
        }
        if (polys.empty()) continue;
        if (!cnstr) polys = ChainList(NestContourPolys(LinkList(polys)));
        std::vector<POLY*> backs, walls;
        if (solid) AddBackAndWalls(polys, quadBack, nullptr, false, &backs, &walls);
        result.insert(result.end(), polys.begin(), polys.end());
        result.insert(result.end(), backs.begin(), backs.end());
        result.insert(result.end(), walls.begin(), walls.end());
      }
    }
  return LinkList(result);
}

POLY* BuildTextRange(TextRecord* text, int constructor, POLY* chain, PLANE* front, double a,
                     double b) {
  if (!front) return chain;
  TextMap map;
  map.matrix = TextPlacement.matrix;
  map.u = map.v = 0;
  map.offset = V(0, 0, 0);
  std::vector<POLY*> result = ChainList(chain);
  for (TextRecord* t = text; t; t = t->next)
    for (int l = 0; l < t->lineCount; ++l) {
      TextLine* line = TextLines(t)[l];
      for (int c = 0; c < line->charCount; ++c) {
        TextChar* ch = LineChars(line)[c];
        if (ch->contourCount == 0) continue;
        if (!(ch->box[0] < b - kTextTol && ch->box[2] > a + kTextTol)) continue;
        std::vector<POLY*> polys;
        for (int k = 0; k < ch->contourCount; ++k) {
          POLY* p = ContourPoly(CharContours(ch)[k], map, front->eq, 0);
          if (p) polys.push_back(p);
        }
        if (polys.empty()) continue;
        polys = ChainList(NestContourPolys(LinkList(polys)));
        // cut at the range's ends with a rectangle of the character's box
        for (int side = 0; side < 2; ++side) {
          double cut = side == 0 ? a : b;
          if (side == 0 && !(ch->box[0] < a)) continue;
          if (side == 1 && !(ch->box[2] > b)) continue;
          double x0 = side == 0 ? ch->box[0] - 1 : b, x1 = side == 0 ? a : ch->box[2] + 1;
          double y0 = ch->box[1] - 1, y1 = ch->box[3] + 1;
          TextContour* rect = (TextContour*)Allocate(sizeof(TextContour) + 5 * sizeof(Vec2));
          if (!rect) continue;
          rect->pointCount = 5;
          Vec2* rp = ContourPoints(rect);
          rp[0] = {x0, y0};
          rp[1] = {x1, y0};
          rp[2] = {x1, y1};
          rp[3] = {x0, y1};
          rp[4] = rp[0];
          POLY* cutter = ContourPoly(rect, map, front->eq, 0);
          Free(rect);
          if (!cutter) continue;
          std::vector<POLY*> kept;
          for (POLY* p : polys) {
            POLY* pieces = MergeTwoPolys(cutter, p);
            if (pieces) {
              for (POLY* q : ChainList(pieces)) kept.push_back(q);
              DeletePoly(p);
              continue;
            }
            // nothing changed: gone when it lies wholly on the cut side
            bool away = true;
            for (EDGE* e = p->edges; e && away; e = e->next) {
              Vec3 d = Sub(e->point->pos, V(map.matrix.m[3][0], map.matrix.m[3][1], map.matrix.m[3][2]));
              Vec3 ax = V(map.matrix.m[0][0], map.matrix.m[0][1], map.matrix.m[0][2]);
              double x = Dot(d, ax) / Dot(ax, ax);
              away = side == 0 ? x <= cut + kTextTol : x >= cut - kTextTol;
            }
            if (away)
              DeletePoly(p);
            else
              kept.push_back(p);
          }
          DeletePoly(cutter);
          polys = kept;
        }
        // solid letters along a path: the back faces on the back path's plane, stretched
        // so that the range's ends meet its corners, and the side walls
        std::vector<POLY*> backs, walls;
        const TextPlacementRecord& tp = TextPlacement;
        if (!constructor && tp.backPath && tp.backPlane && fabs(tp.depth) > kTextTol) {
          BackMap m = {};
          m.shift = Scale(tp.extrusion, tp.depth);
          m.alongPath = true;
          m.origin = V(map.matrix.m[3][0], map.matrix.m[3][1], map.matrix.m[3][2]);
          m.xAxis = V(map.matrix.m[0][0], map.matrix.m[0][1], map.matrix.m[0][2]);
          m.mid = (a + b) * 0.5;
          m.stretchLeft = fabs(tp.backFrom - a) >= kTextTol && fabs(a - m.mid) >= kFitLeast;
          m.stretchRight = fabs(tp.backTo - b) >= kTextTol && fabs(b - m.mid) >= kFitLeast;
          m.k1 = m.stretchLeft ? (tp.backFrom - m.mid) / (a - m.mid) : 1;
          m.k2 = m.stretchRight ? (tp.backTo - m.mid) / (b - m.mid) : 1;
          m.cutA = ch->box[0] < a;
          m.cutB = ch->box[2] > b;
          m.a = a;
          m.b = b;
          AddBackAndWalls(polys, m, &tp.backPlane->eq, true, &backs, &walls);
          for (POLY* w : walls) UpdatePolyView(w);
        }
        std::vector<POLY*> outs;
        for (POLY* p : polys) {
          if (constructor) {
            p->attr |= kPolyCnstr;
            // every hole becomes an ordinary polygon behind its former outer one
            std::vector<POLY*> holes;
            for (POLY* h = p->chain; h;
                 h = (h->kind & kLastSibling) ? nullptr : static_cast<POLY*>(h->link))
              holes.push_back(h);
            p->chain = nullptr;
            outs.push_back(p);
            for (POLY* h : holes) {
              h->attr = (uint8_t)((h->attr & ~kPolyHole) | kPolyCnstr);
              h->link = nullptr;
              h->kind &= (uint16_t)~kLastSibling;
              outs.push_back(h);
            }
          } else {
            outs.push_back(p);
          }
          UpdatePolyView(p);
        }
        result.insert(result.end(), outs.begin(), outs.end());
        result.insert(result.end(), backs.begin(), backs.end());
        result.insert(result.end(), walls.begin(), walls.end());
      }
    }
  return LinkList(result);
}

// The points of a path in order, its first again at the end when it is closed.
static std::vector<Vec3> PathPoints(POLY* path) {
  std::vector<Vec3> pts;
  for (EDGE* e = path->edges; e; e = e->next) pts.push_back(e->point->pos);
  if ((path->attr & kPolyClosed) && !pts.empty()) pts.push_back(pts[0]);
  return pts;
}

POLY* BuildTextAlongPath(TextRecord* text, const double bounds[4]) {
  POLY* target = TextPlacement.target;
  if (!target || target->count < 2) return nullptr;
  double W = bounds[2], H = bounds[3];
  if (fabs(W) < kFitLeast || fabs(H) < kFitLeast) return nullptr;
  std::vector<Vec3> pts = PathPoints(target);
  double L = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) L += Length(Sub(pts[i + 1], pts[i]));
  if (L < kFitLeast) return nullptr;
  // the back path runs beside the path corner for corner; one that does not gives flat letters
  std::vector<Vec3> backPts;
  if (TextPlacement.backPath) {
    backPts = PathPoints(TextPlacement.backPath);
    if (backPts.size() != pts.size()) {
      TraceToFile("BuildTextAlongPath: the back path has %d corners, the path %d; flat letters\n",
                  (int)backPts.size(), (int)pts.size());
      backPts.clear();
    }
  }
  Vec3 up = TextPlacement.up;
  double k = fabs(TextPlacement.height) > kTextTol ? TextPlacement.height / H : L / W;
  int cnstr = CurMainTool != kMainObject;
  POLY* result = nullptr;
  double s = 0, r = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 A = pts[i], B = pts[i + 1];
    double len = Length(Sub(B, A));
    double s1 = s + len;
    // the back edge: its text range, its plane beside the front one, the extrusion toward it
    TextPlacement.backPlane = nullptr;
    double r1 = r;
    if (!backPts.empty()) r1 = r + Length(Sub(backPts[i + 1], backPts[i]));
    if (len < kFitLeast) {
      s = s1;
      r = 2 * s1 - r1;
      continue;
    }
    Vec3 d = Scale(Sub(B, A), 1 / len);
    Vec3 O = Sub(B, Scale(d, s1));
    Identity(&TextPlacement.matrix);
    SetRow(&TextPlacement.matrix, 0, Scale(d, L / W));
    SetRow(&TextPlacement.matrix, 1, Scale(up, k));
    SetRow(&TextPlacement.matrix, 3, O);
    Vec3 normal = Cross(Sub(B, A), up);
    double nl = Length(normal);
    if (nl >= kFitLeast) {
      normal = Scale(normal, 1 / nl);
      PlaneEq eq = {normal.x, normal.y, normal.z, -Dot(normal, A)};
      int flipped = 0;
      PLANE* front = FindPlane(&eq, &flipped);
      if (!backPts.empty()) {
        PlaneEq backEq = {normal.x, normal.y, normal.z, -Dot(normal, backPts[i])};
        TextPlacement.backPlane = FindPlane(&backEq, &flipped);
        TextPlacement.backFrom = W * r / L;
        TextPlacement.backTo = W * r1 / L;
        TextPlacement.extrusion = Scale(normal, -1);  // up x (B - A), normalised
      }
      if (front) result = BuildTextRange(text, cnstr, result, front, W * s / L, W * s1 / L);
    }
    s = s1;
    // the next back edge starts at the same text x as this one ends on the far side of the corner
    r = 2 * s1 - r1;
  }
  TextPlacement.backPlane = nullptr;
  return result;
}

POLY* OffsetTextPath(POLY* path, const Vec3& up, double depth) {
  if (!path || !path->edges || path->count < 2) return nullptr;
  POLY* work = CopyPolyGeometry(path);
  if (!work) return nullptr;
  // the path's edges move in the plane across the up direction
  const Vec3& first = path->edges->point->pos;
  PlaneEq eq = {up.x, up.y, up.z, -Dot(up, first)};
  if (work->plane)
    work->plane->eq = eq;
  else
    SetPrivatePlane(work, &eq);
  if (!work->plane) {
    FreePolyNext(work);
    return nullptr;
  }
  SetPolyDirection(work);
  // the offset moves a closed outline outward, anything else to the right, by a positive
  // distance: the sign that moves every edge toward up x its direction
  double distance = (work->attr & kPolyClosed) && !(work->attr & kPolyWindingA) ? depth : -depth;
  for (EDGE* e = work->edges; e; e = e->next) e->roof = distance;
  POLY* back = OffsetPoly(work, 0);
  FreePolyNext(work);
  if (back) UpdatePolyView(back);
  return back;
}

// The polygons made into one object element, or adopted by a new constructor element, as one
// undo step.
void PlaceTextPolys(POLY* polys, int asObject) {
  if (!polys) return;
  CloseUndoStep();
  if (asObject) {
    CreateElemFromPolys(polys);
  } else {
    CNSTR* cnstr = NewCnstr();
    if (cnstr) {
      for (POLY* p = polys; p; p = static_cast<POLY*>(p->link)) p->attr |= kPolyCnstr;
      AdoptPolys(cnstr, polys);
      LinkChild(&CnstrHead, cnstr);
      PushUndoElem(cnstr);
    } else {
      DeletePoly(polys);
    }
  }
  CloseUndoStep();
}

void MakeTextObject() {
  POLY* target = nullptr;
  Node* first = ActiveHead ? static_cast<Node*>(ActiveHead->item) : nullptr;
  if (first && NodeKind(first) == kKindPoly) target = static_cast<POLY*>(first);
  if (!target) return;
  bool closed = (target->attr & kPolyClosed) != 0;
  if (closed && (target->count != 4 || !target->plane || target->plane == HyperPlane)) return;
  if (!closed && (target->count < 2 || !CurPlane)) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!OpenTextWindow(instance, &TextChars)) {
    CloseTextWindow(instance, &TextChars);
    return;
  }
  FreeTextChain(CurrentText);
  CurrentText = nullptr;
  TextPlacement.target = target;
  TextPlacement.backPath = nullptr;
  TextPlacement.depth = 0;
  TextPlacement.height = 0;
  CurrentText = GlyphOutlines(nullptr, &TextChars);
  if (!CurrentText || CurrentText->lineCount == 0) {
    FreeTextChain(CurrentText);
    CurrentText = nullptr;
    CloseTextWindow(instance, &TextChars);
    return;
  }
  double bounds[4];
  FillTextBoxes(CurrentText);
  LayoutText(CurrentText);
  GetTextBounds(CurrentText, bounds);
  int asObject = CurMainTool == kMainObject;
  POLY* polys = nullptr;
  if (closed) {
    // the corner the user points at begins the text
    QuadFirstCell = nullptr;
    if (GravityHit.kind == kGravityPoint && GravityHit.polygon == target)
      for (EDGE* e = target->edges; e; e = e->next)
        if (e->point == GravityHit.point) QuadFirstCell = e;
    polys = BuildTextInQuad(CurrentText, bounds);
    QuadFirstCell = nullptr;
  } else {
    TextPlacement.up = V(CurPlane->eq.a, CurPlane->eq.b, CurPlane->eq.c);
    polys = BuildTextAlongPath(CurrentText, bounds);
  }
  PlaceTextPolys(polys, asObject);
  FreeTextChain(CurrentText);
  CurrentText = nullptr;
  DrawFullPicture();
  CloseTextWindow(instance, &TextChars);
}

void DrawCreditsText(int which) {
  if (which != 1 && which != 2) which = 0;
  TextPlainMode = 1;
  lstrcpynA(TextPlainBuffer, CreditTexts[which], kTextPlainMax + 1);
  PressPanelItem(kItemTextObjectButton);
  TextCharState chars;
  ResetPlainReader(&chars);
  TextRecord* text = GlyphOutlines(nullptr, &chars);
  DeleteCharFont(&chars);
  if (!text || text->lineCount == 0) {
    FreeTextChain(text);
    TextPlainMode = 0;
    DrawFullPicture();
    return;
  }
  double bounds[4];
  FillTextBoxes(text);
  LayoutText(text);
  GetTextBounds(text, bounds);
  double W = bounds[2], H = bounds[3];
  Identity(&TextPlacement.matrix);
  SetRow(&TextPlacement.matrix, 0, V(6 / W, 0, 0));
  SetRow(&TextPlacement.matrix, 1, V(0, 0, 2 / H));
  SetRow(&TextPlacement.matrix, 3, V(-3, 0, 0));
  TextPlacement.depth = 0.5;
  TextPlacement.depthDirection = V(0, 1, 0);
  TextPlacement.up = V(0, 0, 1);
  TextPlacement.backFrom = 0;
  TextPlacement.backTo = W;
  TextPlacement.backPath = nullptr;
  PlaneEq eq = {0, 1, 0, 0};
  int flipped = 0;
  PLANE* front = FindPlane(&eq, &flipped);
  POLY* polys = BuildTextRange(text, 0, nullptr, front, 0, W);
  if (polys) {
    CloseUndoStep();
    CreateElemFromPolys(polys);
    CloseUndoStep();
  }
  FreeTextChain(text);
  TextPlainMode = 0;
  DrawFullPicture();
}
