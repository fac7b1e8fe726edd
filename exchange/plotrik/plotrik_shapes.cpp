// Plotrik shapes: the shape and hole headers, the line, arc and profile records that build an
// outline, and the finishing of a shape: a flat outline becomes a constructor polygon, a thick
// one is extruded along the profiles of its edges into top, bottom and side faces, and a hole
// is cut through the shape read before it.
#include "exchange/plotrik/plotrik_internal.h"

#include <algorithm>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "shell/item_state_service.h"

namespace {

const double kTiny = 1e-5;
const double kNear = 0.005;
const double kPi = 3.14159265358979323846;
const int kItemSubdivideArcs = 5077;
const int kMostProfilePoints = 99;
const int kRaisedProfileLimit = 31;
const int kMostSubdivisionDepth = 10;


void AppendVertex(PlotrikPiece* shape, double x, double y, double t, int arc, double rx,
                  double ry) {
  if (!shape->outline.empty()) shape->outline.back().profile = Rd->currentProfile;
  OutlineVertex v = {x, y, arc, t, rx, ry, t, Rd->currentProfile};
  shape->outline.push_back(v);
}

double Wrap(double t) {
  while (t < 0) t += 2 * kPi;
  while (t >= 2 * kPi) t -= 2 * kPi;
  return t;
}

// The parameter of a point of an ellipse from its x, refined when the point misses it.
double ParamOf(double cx, double cy, double rx, double ry, double px, double py) {
  double c = (px - cx) / rx;
  c = c < -1 ? -1 : c > 1 ? 1 : c;
  double t = acos(c);
  if (py < cy) t = 2 * kPi - t;
  double ex = cx + rx * cos(t), ey = cy + ry * sin(t);
  if (fabs(ex - px) > kNear && fabs(ey - py) > kNear) {
    double s = (py - cy) / ry;
    s = s < -1 ? -1 : s > 1 ? 1 : s;
    double t2 = asin(s);
    if (px < cx) t2 = kPi - t2;
    t2 = Wrap(t2);
    t = FindEllipseParam(cx, cy, rx, ry, std::min(t, t2), std::max(t, t2), px, py);
  }
  return t;
}

double Dist(double ax, double ay, double bx, double by) { return hypot(ax - bx, ay - by); }

// Gives the polygon the closed curve through the nodes (one for each vertex, in its order) and
// marks it as keeping a shape's exact outline.
void AttachShapeCurve(POLY* p, const std::vector<CurveNode>& nodes) {
  if (nodes.empty() || p->curve) return;
  size_t n = nodes.size();
  CurveRecord* c = (CurveRecord*)Allocate(sizeof(CurveRecord) + (n + 1) * sizeof(CurveNode));
  if (!c) return;
  c->n = (int32_t)n;
  c->nodes = (CurveNode*)(c + 1);
  for (size_t k = 0; k < n; ++k) c->nodes[k] = nodes[k];
  c->nodes[n] = nodes[0];
  p->curve = c;
  p->drawFlags |= kDrawShapeOutline;
}

// The offset of a profile (scaled) at height z.
double OffsetAt(const ReaderProfile& p, double s, double z) {
  size_t n = p.height.size();
  for (size_t k = 0; k < n; ++k) {
    double h = p.height[k] * s;
    if (h + kTiny > z) {
      if (k > 0 && h - kTiny > z) {
        double h0 = p.height[k - 1] * s, o0 = p.offset[k - 1] * s, o1 = p.offset[k] * s;
        return h - h0 > 1e-12 ? o0 + (o1 - o0) * (z - h0) / (h - h0) : o1;
      }
      return p.offset[k] * s;
    }
  }
  return n ? p.offset[n - 1] * s : 0;
}

// The outline offset by a distance per edge (to the right of each directed edge), corners at
// the meeting of neighbouring edge lines.
std::vector<Vec2> OffsetRing(const std::vector<Vec2>& ring, const std::vector<double>& d) {
  size_t n = ring.size();
  std::vector<Vec2> out(n);
  for (size_t k = 0; k < n; ++k) {
    size_t prev = (k + n - 1) % n;
    Vec2 a = ring[prev], b = ring[k], c = ring[(k + 1) % n];
    Vec2 u = {b.x - a.x, b.y - a.y}, w = {c.x - b.x, c.y - b.y};
    double lu = hypot(u.x, u.y), lw = hypot(w.x, w.y);
    if (lu < 1e-12 || lw < 1e-12) {
      out[k] = b;
      continue;
    }
    u = {u.x / lu, u.y / lu};
    w = {w.x / lw, w.y / lw};
    Vec2 nu = {u.y, -u.x}, nw = {w.y, -w.x};
    Vec2 p = {b.x + nu.x * d[prev], b.y + nu.y * d[prev]};
    Vec2 q = {b.x + nw.x * d[k], b.y + nw.y * d[k]};
    double cross = u.x * w.y - u.y * w.x;
    if (fabs(cross) < 1e-9) {
      out[k] = q;
      continue;
    }
    // p + u s = q + w t
    double s = ((q.x - p.x) * w.y - (q.y - p.y) * w.x) / cross;
    Vec2 corner = {p.x + u.x * s, p.y + u.y * s};
    // a corner of nearly parallel edges would run off: it stays beside the vertex
    double reach = fabs(d[prev]) + fabs(d[k]);
    out[k] = isfinite(corner.x) && isfinite(corner.y) &&
                     hypot(corner.x - b.x, corner.y - b.y) <= 100 * reach + 1e-9
                 ? corner
                 : q;
  }
  return out;
}

bool Crosses(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  auto side = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  return ((d1 > kTiny && d2 < -kTiny) || (d1 < -kTiny && d2 > kTiny)) &&
         ((d3 > kTiny && d4 < -kTiny) || (d3 < -kTiny && d4 > kTiny));
}

// Counts the crossings of non-adjacent edges of a level polygon (edge k from point k to k+1)
// into the shape's count. With repair, the loop between two crossing edges is collapsed: the
// points from the end of the first edge to the start of the second all become the crossing
// point, so that the polygon keeps its point count and no longer crosses itself there.
void CountSelfCrossings(std::vector<Vec2>* level, bool repair) {
  std::vector<Vec2>& q = *level;
  size_t n = q.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      Vec2 a = q[i], b = q[(i + 1) % n], c = q[j], e = q[(j + 1) % n];
      if (!Crosses(a, b, c, e)) continue;
      ++Rd->selfCrossings;
      if (!repair) continue;
      Vec2 ab = {b.x - a.x, b.y - a.y}, ce = {e.x - c.x, e.y - c.y};
      double denominator = ab.x * ce.y - ab.y * ce.x;
      if (fabs(denominator) < 1e-15) continue;
      double t = ((c.x - a.x) * ce.y - (c.y - a.y) * ce.x) / denominator;
      Vec2 x = {a.x + ab.x * t, a.y + ab.y * t};
      for (size_t k = i + 1; k <= j; ++k) q[k] = x;
    }
}

// The faces of an outline (counter-clockwise for a shape, clockwise for a hole) extruded to
// height top (> 0) along the profiles of its edges: points, then the faces top, bottom and
// the sides. topRing and bottomRing receive the point numbers of the top and bottom rings.
void ExtrudeProfile(const std::vector<Vec2>& ring, const std::vector<int>& edgeProfiles,
                    std::vector<ReaderProfile> profiles, double top, int shade,
                    std::vector<Vec3>* points, std::vector<PieceFace>* faces,
                    std::vector<int>* topRing, std::vector<int>* bottomRing) {
  size_t n = ring.size();
  std::vector<double> scale(profiles.size(), 0);
  std::vector<bool> used(profiles.size(), false);
  for (int e : edgeProfiles)
    if (e > 0) used[(size_t)e - 1] = true;
  std::vector<double> levels = {0};
  auto addLevel = [&](double z) {
    for (double l : levels)
      if (fabs(l - z) < kTiny) return;
    levels.push_back(z);
    std::sort(levels.begin(), levels.end());
  };
  for (size_t p = 0; p < profiles.size(); ++p) {
    ReaderProfile& pr = profiles[p];
    double last = pr.height.back();
    scale[p] = last > kTiny ? top / last : 0;
    if (!used[p] || scale[p] <= 0) continue;
    // equal heights are raised a little so that no side face has no height
    if ((int)pr.height.size() < kRaisedProfileLimit)
      for (size_t k = 1; k < pr.height.size(); ++k)
        if (fabs(pr.height[k] - pr.height[k - 1]) < kTiny)
          pr.height[k] = (float)(pr.height[k - 1] + 2e-5 / scale[p]);
    for (size_t k = 1; k < pr.height.size(); ++k) addLevel(std::min(top, pr.height[k] * scale[p]));
  }
  if (levels.size() < 2 || levels.back() < top - kTiny) addLevel(top);
  size_t first = points->size();
  for (size_t l = 0; l < levels.size(); ++l) {
    std::vector<double> d(n, 0);
    for (size_t e = 0; e < n; ++e) {
      int p = e < edgeProfiles.size() ? edgeProfiles[e] : 0;
      if (p > 0 && scale[(size_t)p - 1] > 0)
        d[e] = OffsetAt(profiles[(size_t)p - 1], scale[(size_t)p - 1], levels[l]);
    }
    std::vector<Vec2> level = OffsetRing(ring, d);
    if (!profiles.empty()) CountSelfCrossings(&level, Plotrik.solveSelfIntersection != 0);
    for (const Vec2& q : level) points->push_back(Vec3{q.x, q.y, levels[l]});
  }
  size_t L = levels.size();
  auto at = [&](size_t l, size_t k) { return (int)(first + l * n + (k % n)); };
  PieceFace topFace, bottomFace;
  topFace.shade = bottomFace.shade = shade;
  for (size_t k = 0; k < n; ++k) {
    topFace.ring.push_back(at(L - 1, k));
    bottomFace.ring.push_back(at(0, n - 1 - k));
  }
  // the bottom ring runs backwards: the edge from k to k+1 of the outline is its edge n-2-k
  bottomFace.edgeProfiles.assign(n, 0);
  bool any = false;
  for (size_t k = 0; k < n && k < edgeProfiles.size(); ++k) {
    bottomFace.edgeProfiles[(2 * n - 2 - k) % n] = edgeProfiles[k];
    any = any || edgeProfiles[k] > 0;
  }
  if (!any) bottomFace.edgeProfiles.clear();
  *topRing = topFace.ring;
  *bottomRing = bottomFace.ring;
  faces->push_back(topFace);
  faces->push_back(bottomFace);
  for (size_t k = 0; k < n; ++k)
    for (size_t l = 0; l + 1 < L; ++l) {
      PieceFace side;
      side.shade = shade;
      int q[4] = {at(l, k), at(l, k + 1), at(l + 1, k + 1), at(l + 1, k)};
      for (int c : q) {
        bool same = false;
        for (int o : side.ring) {
          Vec3 d;
          VecSub(&d, &(*points)[(size_t)o], &(*points)[(size_t)c]);
          same = same || VecLength(&d) < kTiny;
        }
        if (!same) side.ring.push_back(c);
      }
      if (side.ring.size() >= 3) faces->push_back(side);
    }
}

double SignedArea(const std::vector<Vec2>& ring) {
  double a = 0;
  for (size_t k = 0; k < ring.size(); ++k) {
    const Vec2& p = ring[k];
    const Vec2& q = ring[(k + 1) % ring.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Reverses a ring, the profiles of its edges (edge k runs from vertex k to k+1) and its curve.
void Reverse(std::vector<Vec2>* ring, std::vector<int>* edges, std::vector<CurveNode>* nodes) {
  std::reverse(ring->begin(), ring->end());
  std::vector<int> order(edges->size());
  ReverseFaceRing(&order, edges);
  ReverseCurveNodes(nodes);
}

// The outline of a shape as a ring with the profile number of each edge, arcs subdivided when
// the panel asks for it; the last point dropped when it closes the ring. nodes receives the
// ring's curve: straight edges with the edge as both tangents, arc edges with the ellipse's
// tangents at their ends, each as long as its edge.
void OutlineRing(PlotrikPiece* s, std::vector<Vec2>* ring, std::vector<int>* edges,
                 std::vector<CurveNode>* nodes) {
  std::vector<OutlineVertex>& o = s->outline;
  if (o.size() > 2 && Dist(o.back().x, o.back().y, o.front().x, o.front().y) < kTiny) {
    o.front().tEnd = o.back().tEnd;  // the closing arc ends at the first point
    o.pop_back();
  }
  bool subdivide = GetPanelItemState(kItemSubdivideArcs) != 0;
  double tolerance = 0.1;
  if (subdivide) {
    SmoothEps.Read();
    tolerance = SmoothEps.Get();
  }
  // each point of the ring with the arc that starts there and the parameter where the arc
  // that ends there ends
  struct Point {
    int arc;
    double t, tEnd, rx, ry;
  };
  std::vector<Point> info;
  for (size_t k = 0; k < o.size(); ++k) {
    const OutlineVertex& v = o[k];
    ring->push_back(Vec2{v.x, v.y});
    edges->push_back(v.profile);
    info.push_back(Point{v.arc, v.t, v.tEnd, v.rx, v.ry});
    if (!subdivide || !v.arc) continue;
    const OutlineVertex& w = o[(k + 1) % o.size()];
    double cx = v.x - v.rx * cos(v.t), cy = v.y - v.ry * sin(v.t);
    std::vector<double> params;
    SubdivideArc(cx, cy, v.rx, v.ry, v.t, w.tEnd, tolerance, kMostSubdivisionDepth, &params);
    for (double t : params) {
      ring->push_back(Vec2{cx + v.rx * cos(t), cy + v.ry * sin(t)});
      edges->push_back(v.profile);
      info.push_back(Point{v.arc, t, t, v.rx, v.ry});
    }
  }
  size_t n = ring->size();
  nodes->assign(n, CurveNode{});
  auto tangent = [](double t, double rx, double ry, double sign, double length) {
    double x = -rx * sin(t), y = ry * cos(t), l = hypot(x, y);
    return l > 0 ? Vec3{x / l * sign * length, y / l * sign * length, 0} : Vec3{0, 0, 0};
  };
  for (size_t k = 0; k < n; ++k) {
    size_t j = (k + 1) % n;
    const Vec2& a = (*ring)[k];
    const Vec2& b = (*ring)[j];
    Vec3 edge = {b.x - a.x, b.y - a.y, 0};
    double length = hypot(edge.x, edge.y);
    (*nodes)[k].position = Vec3{a.x, a.y, 0};
    if (info[k].arc && n > 1) {
      (*nodes)[k].outgoing = tangent(info[k].t, info[k].rx, info[k].ry, info[k].arc, length);
      (*nodes)[j].incoming = tangent(info[j].tEnd, info[k].rx, info[k].ry, info[k].arc, length);
    } else {
      (*nodes)[k].outgoing = edge;
      (*nodes)[j].incoming = edge;
    }
  }
}

void MovePoints2D(std::vector<Vec2>* ring, const Vec3& base, const Vec3& angles) {
  Matrix4 m;
  PlacementMatrix(&m, base, angles, Vec3{1, 1, 1});
  for (Vec2& p : *ring) {
    Vec3 q = {p.x, p.y, 0};
    MatTransformPoint(&q, &m, &q);
    p = Vec2{q.x, q.y};
  }
}

// A flat shape becomes a constructor outline in the model's frame, which keeps its exact
// outline (in the model's frame) and its placement.
void MakeFlatOutline(PlotrikPiece* s, const std::vector<Vec2>& ring,
                     std::vector<CurveNode> nodes) {
  if (ring.size() < 2) return;
  Matrix4 m;
  PlacementMatrix(&m, s->base, s->angles, Vec3{1, 1, 1});
  POLY* p = NewPoly();
  if (!p) return;
  EdgeCursor cells = StartEdges(p);
  for (const Vec2& q : ring) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) break;
    Vec3 v = {q.x, q.y, 0};
    MatTransformPoint(&e->point->pos, &m, &v);
  }
  p->attr |= kPolyCnstr | kPolyClosed;
  p->shade = (int16_t)s->shade;
  if (p->count < 3 || FitPolyPlane(p, 0) != 0) {
    DeletePolyQuiet(p);
    return;
  }
  TransformCurveNodes(&nodes, m);
  AttachShapeCurve(p, nodes);
  SetObjectExtraMatrix(p, &m);
  Rd->flatOutlines.push_back(p);
}

// Drops a shape piece that yields nothing: the hierarchy root goes with its whole tree.
void DropShape(PlotrikPiece* s) {
  if (s == Rd->root) {
    FreePieceTree(Rd->root);
    Rd->root = nullptr;
  } else if (s->hole) {
    FreePieceTree(s);
  }
}

}  // namespace

double FindEllipseParam(double cx, double cy, double rx, double ry, double t0, double t1,
                        double px, double py) {
  auto miss = [&](double t) { return Dist(cx + rx * cos(t), cy + ry * sin(t), px, py); };
  for (int k = 0; k < 4; ++k) {
    double mid = (t0 + t1) / 2;
    if (miss(mid) < kNear) return mid;
    if (miss(t0) < miss(t1)) t1 = mid;
    else t0 = mid;
  }
  return miss(t0) < miss(t1) ? t0 : t1;
}

void SubdivideArc(double cx, double cy, double rx, double ry, double ta, double tb,
                  double tolerance, int depth, std::vector<double>* params) {
  // a tolerance of 0 or below would never be met
  if (tolerance < 1e-4) tolerance = 1e-4;
  if (depth <= 0) return;
  double mid = (ta + tb) / 2;
  if (fabs(ta - tb) > 0.5236 * 6 && tb < ta) mid -= kPi;
  double ax = cx + rx * cos(ta), ay = cy + ry * sin(ta), bx = cx + rx * cos(tb),
         by = cy + ry * sin(tb), mx = cx + rx * cos(mid), my = cy + ry * sin(mid);
  double lx = bx - ax, ly = by - ay, len = hypot(lx, ly);
  double off = len > 1e-12 ? fabs((lx * (my - ay) - ly * (mx - ax)) / len) : hypot(mx - ax, my - ay);
  if (off <= tolerance) return;
  SubdivideArc(cx, cy, rx, ry, ta, mid, tolerance, depth - 1, params);
  params->push_back(mid);
  SubdivideArc(cx, cy, rx, ry, mid, tb, tolerance, depth - 1, params);
}

void FreeReaderProfiles() {
  Rd->profiles.clear();
  Rd->currentProfile = 0;
}

void ReadShapeHeader(const char* record, bool hole) {
  int level = 1;
  if (!hole && record[0] >= '1' && record[0] <= '9') ScanInt(record, &level);
  const char* after = SkipFields(record, 1);
  if (!after) {
    ReportPlotrikError(12, nullptr);
    return;
  }
  Fields f = {after};
  int sides = 0, read = 0, angles = 0;
  double b[3] = {0, 0, 0}, thickness = 0;
  Vec3 orientation = {0, 0, 0};
  int n = ScanInt(f.p, &sides);
  if (n) {
    f.p += n;
    ++read;
    for (int k = 0; k < 3 && f.Comma() && f.Number(&b[k]); ++k) ++read;
    const char* rest = read == 4 && f.Comma() ? ReadOrientation(f.p, &orientation, &angles) : nullptr;
    read += angles;
    if (rest) {
      f.p = rest;
      if (f.Number(&thickness)) ++read;
    }
  }
  if (read < 8) {
    // the short form: only the number of sides, the rest as defaults
    if (!ScanInt(after, &sides)) {
      ReportPlotrikError(12, nullptr);
      return;
    }
    if (read < 4) b[0] = b[1] = b[2] = 0;
    if (read < 7) orientation = Vec3{0, 0, 0};
    thickness = 0;
  }
  if (sides < 1) {
    ReportPlotrikError(10, nullptr);
    return;
  }
  if (!hole && thickness == 0) level = 1;
  if (hole) {
    if (!Rd->lastShape) ReportPlotrikError(31, nullptr);
    if (fabs(thickness) > kTiny) ReportPlotrikError(32, nullptr);
    if (fabs(b[2]) > kTiny) ReportPlotrikError(33, nullptr);
    if (fabs(orientation.x) > kTiny || fabs(orientation.y) > kTiny) ReportPlotrikError(34, nullptr);
    thickness = 0;
    b[2] = 0;
    orientation.x = orientation.y = 0;
  }
  PlotrikPiece* piece = new PlotrikPiece;
  piece->shade = Rd->shade;
  piece->kind = kPieceShape;
  piece->base = Vec3{b[0] * 0.001, b[1] * 0.001, b[2] * 0.001};
  piece->angles = orientation;
  piece->thickness = thickness;
  piece->sides = sides;
  piece->level = level;
  piece->hole = hole;
  ++Rd->shapeHeaders;
  Rd->openShape = piece;
  if (!hole) {
    ReadNameReference(record, piece);
    PlacePiece(piece, level);  // a piece that cannot be placed is freed and closes the shape
  }
}

void ReadLineSegment(const char* record) {
  PlotrikPiece* s = Rd->openShape;
  if (!s || s->sides <= 0) {
    ReportPlotrikError(13, nullptr);
    return;
  }
  const char* after = SkipFields(record, 1);
  double v[4];
  Fields f = {after ? after : ""};
  bool ok = after && f.Number(&v[0]);
  for (int k = 1; ok && k < 4; ++k) ok = f.Comma() && f.Number(&v[k]);
  if (!ok) {
    ReportPlotrikError(14, nullptr);
    return;
  }
  if (s->outline.empty()) AppendVertex(s, v[0] * 0.001, v[1] * 0.001, 0, 0, 0, 0);
  AppendVertex(s, v[2] * 0.001, v[3] * 0.001, 0, 0, 0, 0);
  --s->sides;
}

void ReadArcSegment(const char* record) {
  PlotrikPiece* s = Rd->openShape;
  if (!s || s->sides <= 0) {
    ReportPlotrikError(13, nullptr);
    return;
  }
  const char* after = SkipFields(record, 1);
  double v[10] = {0};
  int read = 0;
  if (after) {
    Fields f = {after};
    if (f.Number(&v[0])) ++read;
    for (int k = 1; read == k && k < 10 && f.Comma() && f.Number(&v[k]); ++k) ++read;
  }
  if (read < 9) {
    ReportPlotrikError(14, nullptr);
    return;
  }
  for (double& x : v) x *= 0.001;
  double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], xs = v[4], ys = v[5], xe = v[6], ye = v[7];
  double dir = v[8], r = read == 10 ? v[9] : 0;
  double rx = r != 0 ? fabs(r) : fabs(x2 - x1) / 2, ry = r != 0 ? fabs(r) : fabs(y2 - y1) / 2;
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  if (rx < kTiny || ry < kTiny) {
    ReportPlotrikError(4, nullptr);
    return;
  }
  double ts = ParamOf(cx, cy, rx, ry, xs, ys), te = ParamOf(cx, cy, rx, ry, xe, ye);
  if (te < ts) ts -= 2 * kPi;
  int sign = 1;
  if (dir < 0) {
    std::swap(ts, te);
    std::swap(xs, xe);
    std::swap(ys, ye);
    sign = -1;
  }
  if (Dist(cx + rx * cos(ts), cy + ry * sin(ts), xs, ys) > kNear ||
      Dist(cx + rx * cos(te), cy + ry * sin(te), xe, ye) > kNear)
    ReportPlotrikError(3, nullptr);
  double sweep = te - ts;
  double m = fmod(fabs(sweep), 2 * kPi);
  if (fabs(sweep) < kTiny || m < kTiny || 2 * kPi - m < kTiny) sweep = sign > 0 ? 2 * kPi : -2 * kPi;
  if (sign < 0 && sweep > 0) sweep -= 2 * kPi;
  SmoothN.Read();
  int smooth = SmoothN.Get();
  if (smooth < 4) smooth = 4;
  if (smooth > 360) smooth = 360;
  int count = Plotrik.divideAlongArc ? smooth - 1 : (int)(smooth * fabs(sweep) / (2 * kPi));
  if (count < 3) count = 3;
  double step = sweep / (count + 1);
  if (!s->outline.empty()) {
    OutlineVertex& last = s->outline.back();
    last.t = ts;
    last.arc = sign;
    last.rx = rx;
    last.ry = ry;
  } else {
    AppendVertex(s, xs, ys, ts, sign, rx, ry);
  }
  for (int k = 1; k <= count; ++k) {
    double t = ts + k * step;
    AppendVertex(s, cx + rx * cos(t), cy + ry * sin(t), t, sign, rx, ry);
  }
  AppendVertex(s, xe, ye, ts + sweep, 0, rx, ry);
  s->outline.back().tEnd = ts + sweep;
  --s->sides;
}

void ReadProfileRecord(const char* record) {
  if (!Rd->openShape) {
    ReportPlotrikError(23, nullptr);
    return;
  }
  Rd->currentProfile = 0;
  const char* after = SkipFields(record, 1);
  int n = 0;
  int taken = after ? ScanInt(after, &n) : 0;
  if (!taken) {
    ReportPlotrikError(24, nullptr);
    return;
  }
  if (n == 0) return;
  if (n < 1 || n > kMostProfilePoints) {
    ReportPlotrikError(24, nullptr);
    return;
  }
  ReaderProfile p;
  if (n == 1) {
    p.offset.push_back(0);
    p.height.push_back(0);
  }
  Fields f = {after + taken};
  for (int k = 0; k < n; ++k) {
    double o, h;
    if (!f.Comma() || !f.Number(&o) || !f.Comma() || !f.Number(&h)) {
      ReportPlotrikError(24, nullptr);
      return;
    }
    p.offset.push_back((float)o);
    p.height.push_back((float)h);
  }
  if (fabs(p.height[0]) > kNear) {
    ReportPlotrikError(26, nullptr);
    return;
  }
  for (size_t k = 1; k < p.height.size(); ++k)
    if (p.height[k] < p.height[k - 1]) {
      ReportPlotrikError(27, nullptr);
      return;
    }
  // a profile without height cannot be stretched to the thickness
  if (p.height.back() < kNear) {
    ReportPlotrikError(24, nullptr);
    return;
  }
  for (size_t i = 0; i < Rd->profiles.size(); ++i) {
    const ReaderProfile& q = Rd->profiles[i];
    if (q.offset.size() != p.offset.size()) continue;
    bool same = true;
    for (size_t k = 0; same && k < p.offset.size(); ++k)
      same = fabs(q.offset[k] - p.offset[k]) <= kNear && fabs(q.height[k] - p.height[k]) <= kNear;
    if (same) {
      Rd->currentProfile = (int)i + 1;
      return;
    }
  }
  Rd->profiles.push_back(p);
  Rd->currentProfile = (int)Rd->profiles.size();
}

void FinishOpenShape(bool missing) {
  PlotrikPiece* s = Rd->openShape;
  Rd->openShape = nullptr;
  if (!s) return;
  if (missing) ReportPlotrikError(11, nullptr);
  s->sides = -1;
  std::vector<Vec2> ring;
  std::vector<int> edges;
  std::vector<CurveNode> nodes;
  OutlineRing(s, &ring, &edges, &nodes);
  s->outline.clear();
  Rd->selfCrossings = 0;
  bool flat = fabs(s->thickness) <= kTiny;
  if (ring.size() < 3 || (flat && !s->hole)) {
    if (flat && !s->hole) MakeFlatOutline(s, ring, nodes);
    FreeReaderProfiles();
    DropShape(s);
    return;
  }
  if (s->hole) {
    PlotrikPiece* shape = Rd->lastShape;
    if (shape && shape->faces.size() >= 2) {
      // a placed hole keeps its curve in its own frame and its placement beside it
      bool placed = VecLength(&s->base) > kNear || VecLength(&s->angles) > kNear;
      Matrix4 placement;
      PlacementMatrix(&placement, s->base, s->angles, Vec3{1, 1, 1});
      if (placed) MovePoints2D(&ring, s->base, s->angles);
      if (SignedArea(ring) > 0) Reverse(&ring, &edges, &nodes);
      double top = trunc(shape->thickness) * 0.001;
      double height = fabs(top);
      if (height > kTiny) {
        std::vector<Vec3> points;
        std::vector<PieceFace> faces;
        std::vector<int> topRing, bottomRing;
        ExtrudeProfile(ring, edges, Rd->profiles, height, shape->shade, &points, &faces, &topRing,
                       &bottomRing);
        int base = (int)shape->points.size();
        int profileBase = (int)shape->profiles.size();
        for (Vec3& p : points) {
          if (top < 0) p.z = -p.z;
          shape->points.push_back(p);
        }
        shape->profiles.insert(shape->profiles.end(), Rd->profiles.begin(), Rd->profiles.end());
        for (PieceFace& f : faces) {
          for (int& k : f.ring) k += base;
          for (int& e : f.edgeProfiles)
            if (e > 0) e += profileBase;
          if (top < 0) ReverseFaceRing(&f.ring, &f.edgeProfiles);
        }
        std::vector<int> t = faces[0].ring, b = faces[1].ring;
        shape->faces[0].holes.push_back(t);
        shape->faces[1].holes.push_back(b);
        // the bottom hole runs against the outline (twice when the shape grows downwards)
        ReverseCurveNodes(&nodes);
        if (top < 0) ReverseCurveNodes(&nodes);
        PieceFace& bottom = shape->faces[1];
        bottom.holeCurves.resize(bottom.holes.size() - 1);
        bottom.holePlaced.resize(bottom.holes.size() - 1, 0);
        bottom.holePlacement.resize(bottom.holes.size() - 1, placement);
        bottom.holeCurves.push_back(nodes);
        bottom.holePlaced.push_back(placed ? 1 : 0);
        bottom.holePlacement.push_back(placement);
        for (size_t k = 2; k < faces.size(); ++k) shape->faces.push_back(faces[k]);
      }
    }
    if (Rd->selfCrossings) ReportPlotrikError(25, nullptr);
    FreeReaderProfiles();
    DropShape(s);
    return;
  }
  if (SignedArea(ring) < 0) Reverse(&ring, &edges, &nodes);
  double top = trunc(s->thickness) * 0.001;
  s->points.clear();
  s->faces.clear();
  s->profiles = Rd->profiles;
  if (fabs(top) <= kTiny) {
    // no height to extrude to: the outline itself is the result
    PieceFace f;
    f.shade = s->shade;
    for (size_t k = 0; k < ring.size(); ++k) {
      s->points.push_back(Vec3{ring[k].x, ring[k].y, 0});
      f.ring.push_back((int)k);
    }
    s->faces.push_back(f);
  } else {
    std::vector<int> topRing, bottomRing;
    ExtrudeProfile(ring, edges, Rd->profiles, fabs(top), s->shade, &s->points, &s->faces,
                   &topRing, &bottomRing);
    if (top < 0) {
      for (Vec3& p : s->points) p.z = -p.z;
      for (PieceFace& f : s->faces) ReverseFaceRing(&f.ring, &f.edgeProfiles);
    }
    // the bottom face keeps the exact outline, in its own order
    ReverseCurveNodes(&nodes);
    if (top < 0) ReverseCurveNodes(&nodes);
    if (s->faces.size() >= 2) s->faces[1].curve = nodes;
  }
  if (Rd->selfCrossings) ReportPlotrikError(25, nullptr);
  FreeReaderProfiles();
  Vec3 min, max;
  min = Vec3{1e10, 1e10, 1e10};
  max = Vec3{-1e10, -1e10, -1e10};
  for (const Vec3& p : s->points) WidenBox(&min, &max, &p);
  s->size = Vec3{max.x - min.x, max.y - min.y, max.z - min.z};
  Rd->lastShape = s;
}

void ReverseCurveNodes(std::vector<CurveNode>* nodes) {
  std::reverse(nodes->begin(), nodes->end());
  for (CurveNode& c : *nodes) {
    Vec3 out = c.outgoing;
    VecScale(&c.outgoing, &c.incoming, -1);
    VecScale(&c.incoming, &out, -1);
  }
}

void TransformCurveNodes(std::vector<CurveNode>* nodes, const Matrix4& m) {
  for (CurveNode& c : *nodes) {
    MatTransformPoint(&c.position, &m, &c.position);
    MatTransformDir(&c.outgoing, &m, &c.outgoing);
    MatTransformDir(&c.incoming, &m, &c.incoming);
  }
}

void AttachFaceCurve(POLY* polygon, const std::vector<CurveNode>& nodes) {
  AttachShapeCurve(polygon, nodes);
}
