// The roof generator MakeRoof: the faces of a roof over a closed outline, one face per edge
// rising at that edge's own slope (90 degrees stands a vertical gable on it), met by the other
// faces along hips, valleys and ridges. The outline's edges move inwards as a wavefront, each at
// the speed its slope gives per unit of height; the wavefront's corners trace the borders of the
// faces, and the events where an edge shrinks away or a reflex corner runs into an edge are
// taken from the lowest up. Every loop is bounded by the outline's size.
#include "tools/tools.h"

#include <math.h>

#include <algorithm>
#include <vector>

namespace {

const double kTol = 1e-5;           // lengths, offsets and event heights
const double kVertical = 89.99999;  // slopes from here on stand vertical
const double kDegree = 3.14159265358979323846 / 180.0;

struct V2 {
  double x, y;
};
V2 Add(V2 a, V2 b) { return V2{a.x + b.x, a.y + b.y}; }
V2 Sub(V2 a, V2 b) { return V2{a.x - b.x, a.y - b.y}; }
V2 Scale(V2 a, double s) { return V2{a.x * s, a.y * s}; }
double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double Cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
double Length(V2 a) { return sqrt(a.x * a.x + a.y * a.y); }

// The line of one face's wavefront edge: it passes through a at height 0 and moves along the
// inward normal n by speed for each unit of height.
struct FaceLine {
  V2 a, d, n;
  double speed;
  std::vector<int> base;  // the outline points of the face's eaves, in order
  int firstEdge;          // the first outline edge of the face (in the caller's order)
  bool step = false;      // a vertical step between two edges on one line (below)
};

// A corner of the wavefront: at height t0 it stands at p0 and moves by v per unit of height.
struct Corner {
  V2 p0, v;
  double t0;
  int left, right;  // the faces of the edges before and after it
  int start;        // the point its track starts at
  int prev, next;
  bool alive, reflex, stuck;
  // a reflex corner's first split: the height and the edge (from splitX to splitY; -1: none);
  // kept while that edge stands, and checked against each edge made since
  double splitH;
  int splitX, splitY;
  bool cached;
};

struct Segment {
  int face, a, b;
};

struct Skeleton {
  std::vector<FaceLine> faces;
  std::vector<Corner> corners;
  std::vector<V2> points;       // plan positions of the points
  std::vector<double> heights;  // their heights
  std::vector<Segment> segments;
  size_t stepFirstPoint = 0;  // the points made at the current height start here
  bool failed = false;

  V2 At(const Corner& c, double t) const { return Add(c.p0, Scale(c.v, t - c.t0)); }

  // The point at p and height t; a point made at this height within the tolerance is reused.
  int PointAt(V2 p, double t) {
    for (size_t i = stepFirstPoint; i < points.size(); ++i)
      if (Length(Sub(points[i], p)) <= kTol && fabs(heights[i] - t) <= kTol) return (int)i;
    points.push_back(p);
    heights.push_back(t);
    return (int)points.size() - 1;
  }

  void AddSegment(int face, int a, int b) {
    if (a != b) segments.push_back(Segment{face, a, b});
  }

  void SetMotion(Corner& c) {
    const FaceLine& l = faces[(size_t)c.left];
    const FaceLine& r = faces[(size_t)c.right];
    double det = Cross(l.n, r.n);
    c.stuck = false;
    c.reflex = Cross(l.d, r.d) < -1e-9;
    if (fabs(det) > 1e-9) {
      c.v =
          V2{(l.speed * r.n.y - r.speed * l.n.y) / det, (l.n.x * r.speed - r.n.x * l.speed) / det};
    } else if (Dot(l.n, r.n) > 0 && fabs(l.speed - r.speed) <= kTol) {
      c.v = Scale(l.n, l.speed);  // two edges on one line moving together
    } else {
      c.v = V2{0, 0};
      c.stuck = true;  // no motion fits both edges: only a ring about to close may hold it
    }
  }

  int NewCorner(V2 at, double t, int left, int right, int start) {
    Corner c = {};
    c.p0 = at;
    c.t0 = t;
    c.left = left;
    c.right = right;
    c.start = start;
    c.alive = true;
    c.splitX = c.splitY = -1;
    SetMotion(c);
    corners.push_back(c);
    return (int)corners.size() - 1;
  }

  // The corner's track ends at height t (at the given point, or where the corner stands): it
  // borders its two faces.
  int EndTrack(int i, double t, int end = -1) {
    Corner& c = corners[(size_t)i];
    if (end < 0) end = PointAt(At(c, t), t);
    AddSegment(c.left, c.start, end);
    AddSegment(c.right, c.start, end);
    c.alive = false;
    return end;
  }

  int RingSize(int i) const {
    int n = 1;
    for (int j = corners[(size_t)i].next; j != i && n <= (int)corners.size();
         j = corners[(size_t)j].next)
      ++n;
    return n;
  }

  std::vector<int> linked;  // corners whose outgoing edge is new since the splits were cached

  void Link(int a, int b) {
    corners[(size_t)a].next = b;
    corners[(size_t)b].prev = a;
    linked.push_back(a);
  }

  // Corners u and its next corner w meet: one corner goes on from there.
  void Merge(int u, int w, double t) {
    int before = corners[(size_t)u].prev, after = corners[(size_t)w].next;
    bool pair = after == u;
    int left = corners[(size_t)u].left, right = corners[(size_t)w].right;
    V2 at = Scale(Add(At(corners[(size_t)u], t), At(corners[(size_t)w], t)), 0.5);
    int point = PointAt(at, t);
    EndTrack(u, t, point);
    EndTrack(w, t, point);
    int z = NewCorner(at, t, left, right, point);
    if (pair) {
      Link(z, z);
      return;
    }
    Link(before, z);
    Link(z, after);
    Unstick(z, t);
  }

  // Two neighbouring edges on one line that rise at different slopes move apart: the corner
  // between them becomes a vertical step, a face of its own standing across the line at the
  // corner, whose two corners follow the two edges. Corners of edges that run against each
  // other stay stuck.
  void Unstick(int u, double t) {
    Corner k = corners[(size_t)u];
    if (!k.alive || !k.stuck || k.next == u) return;
    const FaceLine& l = faces[(size_t)k.left];
    const FaceLine& r = faces[(size_t)k.right];
    if (Dot(l.n, r.n) <= 0) return;
    FaceLine f;
    f.a = At(k, t);
    f.d = Scale(l.n, r.speed > l.speed ? 1 : -1);
    f.n = V2{-f.d.y, f.d.x};
    f.speed = 0;
    f.base.push_back(k.start);
    f.firstEdge = r.firstEdge;
    f.step = true;
    faces.push_back(f);
    int face = (int)faces.size() - 1;
    corners[(size_t)u].alive = false;  // no track: it ends where it starts
    int a = NewCorner(f.a, t, k.left, face, k.start);
    int b = NewCorner(f.a, t, face, k.right, k.start);
    Link(k.prev, a);
    Link(a, b);
    Link(b, k.next);
  }

  // Reflex corner u runs into the edge from x to y: the ring splits there into two.
  void Split(int u, int x, int y, double t) {
    int before = corners[(size_t)u].prev, after = corners[(size_t)u].next;
    int left = corners[(size_t)u].left, right = corners[(size_t)u].right;
    int face = corners[(size_t)x].right;
    V2 at = At(corners[(size_t)u], t);
    int point = EndTrack(u, t);
    int a = NewCorner(at, t, left, face, point);
    int b = NewCorner(at, t, face, right, point);
    Link(before, a);
    Link(a, y);
    Link(x, b);
    Link(b, after);
    Unstick(a, t);
    Unstick(b, t);
  }

  // A corner between two edges of one face is no corner: it leaves the ring.
  void DropStraight(int u, double t) {
    int before = corners[(size_t)u].prev, after = corners[(size_t)u].next;
    EndTrack(u, t);
    Link(before, after);
  }

  // The height at which corner u reaches the edge from x to y, or -1.
  double SplitHeight(int u, int x, int y, double t) const {
    const Corner& c = corners[(size_t)u];
    int face = corners[(size_t)x].right;
    if (face == c.left || face == c.right) return -1;
    const FaceLine& f = faces[(size_t)face];
    V2 p = At(c, t);
    double gap = Dot(Sub(p, f.a), f.n) - f.speed * t;
    double rate = Dot(c.v, f.n) - f.speed;
    if (rate >= -1e-12 || gap < -kTol) return -1;
    double hit = t + std::max(gap, 0.0) / -rate;
    double q = Dot(At(c, hit), f.d);
    double from = Dot(At(corners[(size_t)x], hit), f.d), to = Dot(At(corners[(size_t)y], hit), f.d);
    if (q < from - kTol || q > to + kTol) return -1;
    return hit;
  }

  // The height at which the edge from u to its next corner shrinks away, or -1.
  double CollapseHeight(int u, double t) const {
    const Corner& a = corners[(size_t)u];
    const Corner& b = corners[(size_t)a.next];
    const FaceLine& f = faces[(size_t)a.right];
    double length = Dot(Sub(At(b, t), At(a, t)), f.d);
    double rate = Dot(Sub(b.v, a.v), f.d);
    // an edge of no length shrinks away now, unless it grows (a step that has just begun)
    if (Length(Sub(At(b, t), At(a, t))) <= kTol) return rate > 1e-9 ? -1 : t;
    if (rate >= -1e-12) return -1;
    return t + std::max(length, 0.0) / -rate;
  }

  double Area(int i, double t, double* perimeter) const {
    double area = 0, around = 0;
    int j = i;
    do {
      V2 p = At(corners[(size_t)j], t), q = At(corners[(size_t)corners[(size_t)j].next], t);
      area += Cross(p, q);
      around += Length(Sub(q, p));
      j = corners[(size_t)j].next;
    } while (j != i);
    *perimeter = around;
    return area / 2;
  }

  // A ring that has closed up to a point, a line or a sliver ends at height t: its edges
  // border their faces as they stand.
  void EndRing(int i, double t) {
    std::vector<int> ring;
    int j = i;
    do {
      ring.push_back(j);
      j = corners[(size_t)j].next;
    } while (j != i && ring.size() <= corners.size());
    std::vector<int> ends;
    for (int c : ring) ends.push_back(EndTrack(c, t));
    for (size_t k = 0; k < ring.size() && ring.size() > 1; ++k)
      AddSegment(corners[(size_t)ring[k]].right, ends[k], ends[(k + 1) % ring.size()]);
  }

  // The first split of every reflex corner: found along its whole ring for a corner that is new
  // or whose edge has gone, else checked against the edges made since.
  void UpdateSplits(double t) {
    for (size_t u = 0; u < corners.size(); ++u) {
      Corner& c = corners[u];
      if (!c.alive || !c.reflex) continue;
      bool edgeStands = c.splitX < 0 || (corners[(size_t)c.splitX].alive &&
                                         corners[(size_t)c.splitX].next == c.splitY);
      if (c.cached && edgeStands) {
        for (int a : linked) {
          if (!corners[(size_t)a].alive) continue;
          int b = corners[(size_t)a].next;
          if (a == (int)u || b == (int)u) continue;
          double h = SplitHeight((int)u, a, b, t);
          if (h >= 0 && (c.splitX < 0 || h < c.splitH)) {
            c.splitH = h;
            c.splitX = a;
            c.splitY = b;
          }
        }
        continue;
      }
      c.cached = true;
      c.splitX = c.splitY = -1;
      c.splitH = -1;
      for (int x = c.next; corners[(size_t)x].next != (int)u; x = corners[(size_t)x].next) {
        int y = corners[(size_t)x].next;
        double h = SplitHeight((int)u, x, y, t);
        if (h >= 0 && (c.splitX < 0 || h < c.splitH)) {
          c.splitH = h;
          c.splitX = x;
          c.splitY = y;
        }
      }
    }
    linked.clear();
  }

  double NextEventHeight(double t) {
    UpdateSplits(t);
    double best = -1;
    for (size_t u = 0; u < corners.size(); ++u) {
      const Corner& c = corners[u];
      if (!c.alive) continue;
      double h = CollapseHeight((int)u, t);
      if (h >= 0 && (best < 0 || h < best)) best = h;
      if (c.reflex && c.splitX >= 0 && (best < 0 || c.splitH < best)) best = c.splitH;
    }
    return best;
  }

  // The size of each live corner's ring, by corner.
  std::vector<int> RingSizes() const {
    std::vector<int> size(corners.size(), 0);
    for (size_t u = 0; u < corners.size(); ++u) {
      if (!corners[u].alive || size[u]) continue;
      int n = RingSize((int)u), j = (int)u;
      do {
        size[(size_t)j] = n;
        j = corners[(size_t)j].next;
      } while (j != (int)u);
    }
    return size;
  }

  // One change at height t: a shrunk edge merged, a straight corner dropped or a reflex corner
  // that touches an edge split off. False when there is none left.
  bool OneChange(double t) {
    std::vector<int> size = RingSizes();
    for (size_t u = 0; u < corners.size(); ++u) {
      const Corner& c = corners[u];
      if (!c.alive || size[u] <= 2) continue;
      if (c.left == c.right) {
        DropStraight((int)u, t);
        return true;
      }
      double h = CollapseHeight((int)u, t);  // a fast shrinking edge may still be long now
      if (h >= 0 && h <= t + 1e-9) {
        Merge((int)u, c.next, t);
        return true;
      }
    }
    UpdateSplits(t);
    for (size_t u = 0; u < corners.size(); ++u) {
      const Corner& c = corners[u];
      if (!c.alive || !c.reflex || c.splitX < 0 || c.splitH > t + kTol) continue;
      int x = c.splitX, y = c.splitY;
      double h = SplitHeight((int)u, x, y, t);
      if (h >= 0 && h <= t + kTol) {
        Split((int)u, x, y, t);
        return true;
      }
    }
    return false;
  }

  void Run() {
    double t = 0;
    size_t limit = 8 * corners.size() + 16;
    for (size_t step = 0;; ++step) {
      bool any = false;
      for (const Corner& c : corners) any = any || c.alive;
      if (!any) return;
      if (step > limit) {
        failed = true;
        return;
      }
      double next = NextEventHeight(t);
      if (next < 0) {
        failed = true;  // the wavefront stands still: contradictory slopes
        return;
      }
      t = std::max(t, next);
      for (Corner& c : corners)
        if (c.alive) {
          c.p0 = At(c, t);
          c.t0 = t;
        }
      stepFirstPoint = points.size();
      size_t changes = 0, most = 4 * corners.size() + 16;  // steps add corners: fixed first
      while (OneChange(t))
        if (++changes > most) {
          failed = true;
          return;
        }
      std::vector<int> size = RingSizes();
      std::vector<bool> seen(corners.size(), false);
      for (size_t u = 0; u < corners.size(); ++u) {
        if (!corners[u].alive || seen[u]) continue;
        for (int j = corners[u].next; j != (int)u; j = corners[(size_t)j].next)
          seen[(size_t)j] = true;
        double perimeter = 0;
        double area = size[u] <= 2 ? 0 : Area((int)u, t, &perimeter);
        if (size[u] <= 2 || fabs(area) <= kTol * std::max(perimeter, kTol)) EndRing((int)u, t);
      }
      for (const Corner& c : corners)
        if (c.alive && c.stuck) {
          failed = true;
          return;
        }
    }
  }

  // A step's loop runs round so that its outer side faces away from the roof (as a gable's
  // does): against the side its wavefront moves to.
  void TurnOutwards(const FaceLine& face, std::vector<int>* loop) const {
    double nx = 0, ny = 0;  // the plan part of the loop's normal
    for (size_t i = 0; i < loop->size(); ++i) {
      int p = (*loop)[i], q = (*loop)[(i + 1) % loop->size()];
      nx += (points[(size_t)p].y - points[(size_t)q].y) * (heights[(size_t)p] + heights[(size_t)q]);
      ny += (heights[(size_t)p] - heights[(size_t)q]) * (points[(size_t)p].x + points[(size_t)q].x);
    }
    if (nx * face.n.x + ny * face.n.y > 0) std::reverse(loop->begin() + 1, loop->end());
  }

  // The border of face f as a loop of points: its eaves, then its segments back round (a step
  // has one eaves point).
  bool FaceLoop(int f, std::vector<int>* loop) const {
    const FaceLine& face = faces[(size_t)f];
    const std::vector<int>& base = face.base;
    std::vector<const Segment*> own;
    for (const Segment& s : segments)
      if (s.face == f) own.push_back(&s);
    std::vector<bool> used(own.size(), false);
    *loop = base;
    int at = base.back();
    for (size_t k = 0; k <= own.size(); ++k) {
      if (at == base.front() && (base.size() > 1 || k > 0)) {
        loop->pop_back();
        if (face.step) TurnOutwards(face, loop);
        return loop->size() >= 3;
      }
      int to = -1;
      for (size_t i = 0; i < own.size() && to < 0; ++i) {
        if (used[i]) continue;
        if (own[i]->a == at)
          to = own[i]->b;
        else if (own[i]->b == at)
          to = own[i]->a;
        if (to >= 0) used[i] = true;
      }
      if (to < 0) return false;
      loop->push_back(to);
      at = to;
    }
    return false;
  }
};

// Whether two segments of the outline cross or touch (neighbours share only their corner).
bool SegmentsMeet(V2 a, V2 b, V2 c, V2 d) {
  double d1 = Cross(Sub(b, a), Sub(c, a)), d2 = Cross(Sub(b, a), Sub(d, a));
  double d3 = Cross(Sub(d, c), Sub(a, c)), d4 = Cross(Sub(d, c), Sub(b, c));
  double la = Length(Sub(b, a)), lc = Length(Sub(d, c));
  if (((d1 > kTol * la && d2 < -kTol * la) || (d1 < -kTol * la && d2 > kTol * la)) &&
      ((d3 > kTol * lc && d4 < -kTol * lc) || (d3 < -kTol * lc && d4 > kTol * lc)))
    return true;
  auto onSegment = [](V2 p, V2 q, V2 r) {  // r on the segment from p to q
    V2 pq = Sub(q, p);
    double len = Length(pq);
    if (len < kTol) return Length(Sub(r, p)) <= kTol;
    double along = Dot(Sub(r, p), pq) / len, off = fabs(Cross(pq, Sub(r, p))) / len;
    return off <= kTol && along >= -kTol && along <= len + kTol;
  };
  return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
}

bool SelfIntersecting(const std::vector<V2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  return false;
}

Vec3 Normalised(Vec3 v) {
  double len = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len < 1e-8 ? Vec3{0, 0, 0} : Vec3{v.x / len, v.y / len, v.z / len};
}
Vec3 CrossV(Vec3 a, Vec3 b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The roof over a counter-clockwise outline in plan: for each face (edges on one line with one
// slope share a face) its loop of points, the faces in the order of their first edge's number.
struct RoofResult {
  std::vector<std::vector<int>> loops;
  std::vector<int> edges;       // the first edge's number of each face
  std::vector<V2> points;       // the plan positions of the points (the outline's first)
  std::vector<double> heights;  // their heights
};

bool MakeRoofLoops(const std::vector<V2>& corners2, const std::vector<double>& slopes,
                   const std::vector<int>& edgeIds, RoofResult* out) {
  size_t n = corners2.size();
  auto slopeOf = [&](size_t k) { return slopes[k]; };
  auto cellOf = [&](size_t k) { return (size_t)edgeIds[k]; };
  Skeleton sk;
  sk.points = corners2;
  sk.heights.assign(n, 0.0);
  // faces: runs of edges on one line with one slope share a face; a run starts where the
  // corner before it turns (there is one, the outline encloses an area)
  auto edgeDir = [&](size_t k) {
    V2 d = Sub(corners2[(k + 1) % n], corners2[k]);
    return Scale(d, 1 / Length(d));
  };
  auto sameFace = [&](size_t k) {  // edge k goes on the face of edge k-1
    size_t before = (k + n - 1) % n;
    V2 a = edgeDir(before), b = edgeDir(k);
    return fabs(Cross(a, b)) <= 1e-9 && Dot(a, b) > 0 && fabs(slopeOf(before) - slopeOf(k)) <= kTol;
  };
  size_t first = n;
  for (size_t k = 0; k < n && first == n; ++k)
    if (!sameFace(k)) first = k;
  if (first == n) return false;
  std::vector<int> faceOfCorner(n, -1);  // the face of the edge starting at each corner
  for (size_t s = 0; s < n; ++s) {
    size_t k = (first + s) % n;
    if (s == 0 || !sameFace(k)) {
      FaceLine f;
      f.a = corners2[k];
      f.d = edgeDir(k);
      f.n = V2{-f.d.y, f.d.x};
      double slope = slopeOf(k);
      f.speed = slope >= kVertical ? 0 : 1 / tan(slope * kDegree);
      f.base.push_back((int)k);
      f.firstEdge = (int)cellOf(k);
      sk.faces.push_back(f);
    }
    FaceLine& f = sk.faces.back();
    f.base.push_back((int)((k + 1) % n));
    f.firstEdge = std::min(f.firstEdge, (int)cellOf(k));
    faceOfCorner[k] = (int)sk.faces.size() - 1;
  }
  // the wavefront starts as the outline, one corner where two faces meet
  std::vector<int> ring;
  for (size_t s = 0; s < n; ++s) {
    size_t k = (first + s) % n;
    int before = faceOfCorner[(k + n - 1) % n], after = faceOfCorner[k];
    if (before == after) continue;
    ring.push_back(sk.NewCorner(corners2[k], 0, before, after, (int)k));
  }
  for (size_t i = 0; i < ring.size(); ++i) sk.Link(ring[i], ring[(i + 1) % ring.size()]);
  for (int c : ring) sk.Unstick(c, 0);  // edges on one line with different slopes
  sk.Run();
  if (sk.failed) return false;

  // the faces as polygons, in the order of the outline's edges
  std::vector<size_t> byEdge(sk.faces.size());
  for (size_t f = 0; f < byEdge.size(); ++f) byEdge[f] = f;
  std::stable_sort(byEdge.begin(), byEdge.end(), [&](size_t a, size_t b) {
    const FaceLine& p = sk.faces[a];
    const FaceLine& q = sk.faces[b];
    return p.step != q.step ? q.step : p.firstEdge < q.firstEdge;  // the steps last
  });
  for (size_t f : byEdge) {
    std::vector<int> loop;
    if (!sk.FaceLoop((int)f, &loop)) return false;
    out->loops.push_back(loop);
    out->edges.push_back(sk.faces[f].firstEdge);
  }
  out->points = sk.points;
  out->heights = sk.heights;
  return true;
}

}  // namespace

POLY* MakeRoof(POLY* outline) {
  if (!outline || !outline->edges) return nullptr;
  // the outline's points without repeats, and the plane frame they are measured in
  std::vector<EDGE*> cells;
  for (EDGE* e = outline->edges; e; e = e->next) {
    if (!e->point) return nullptr;
    if (!cells.empty()) {
      Vec3 a = cells.back()->point->pos, b = e->point->pos;
      if (fabs(a.x - b.x) <= kTol && fabs(a.y - b.y) <= kTol && fabs(a.z - b.z) <= kTol) continue;
    }
    cells.push_back(e);
    if (cells.size() > 60000) return nullptr;
  }
  while (cells.size() > 1) {
    Vec3 a = cells.back()->point->pos, b = cells.front()->point->pos;
    if (fabs(a.x - b.x) > kTol || fabs(a.y - b.y) > kTol || fabs(a.z - b.z) > kTol) break;
    cells.pop_back();
  }
  size_t n = cells.size();
  if (n < 3) return nullptr;
  Vec3 normal = {0, 0, 0}, centre = {0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    Vec3 a = cells[i]->point->pos, b = cells[(i + 1) % n]->point->pos;
    normal.x += (a.y - b.y) * (a.z + b.z);
    normal.y += (a.z - b.z) * (a.x + b.x);
    normal.z += (a.x - b.x) * (a.y + b.y);
    centre.x += a.x / (double)n;
    centre.y += a.y / (double)n;
    centre.z += a.z / (double)n;
  }
  normal = Normalised(normal);
  if (normal.x == 0 && normal.y == 0 && normal.z == 0) return nullptr;
  bool reversed = normal.z < 0;  // the roof rises upwards: a clockwise outline is walked back
  if (reversed) normal = Vec3{-normal.x, -normal.y, -normal.z};
  Vec3 across = fabs(normal.z) > 0.9 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  Vec3 u = Normalised(CrossV(CrossV(normal, across), normal));
  Vec3 w = CrossV(normal, u);
  auto plan = [&](Vec3 p) {
    Vec3 d = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
    return V2{d.x * u.x + d.y * u.y + d.z * u.z, d.x * w.x + d.y * w.y + d.z * w.z};
  };
  // order: the outline counter-clockwise about the normal; edge k runs from order[k] onwards
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = reversed ? (n - i) % n : i;
  // the slope of edge k: the one of the outline edge it walks (backwards: the one before)
  auto slopeOf = [&](size_t k) {
    size_t from = order[k], to = order[(k + 1) % n];
    return reversed ? cells[to]->roof : cells[from]->roof;
  };
  auto cellOf = [&](size_t k) { return reversed ? order[(k + 1) % n] : order[k]; };
  std::vector<V2> corners2(n);
  for (size_t k = 0; k < n; ++k) corners2[k] = plan(cells[order[k]]->point->pos);
  if (SelfIntersecting(corners2)) return nullptr;
  for (size_t k = 0; k < n; ++k) {
    double slope = slopeOf(k);
    if (!(slope > kTol) || slope > 90 + kTol) return nullptr;
  }

  std::vector<double> slopes(n);
  std::vector<int> edgeIds(n);
  for (size_t k = 0; k < n; ++k) {
    slopes[k] = slopeOf(k);
    edgeIds[k] = (int)cellOf(k);
  }
  RoofResult made;
  if (!MakeRoofLoops(corners2, slopes, edgeIds, &made)) return nullptr;
  POLY* head = nullptr;
  POLY* tail = nullptr;
  bool ok = true;
  for (size_t f = 0; f < made.loops.size(); ++f) {
    const std::vector<int>& loop = made.loops[f];
    POLY* p = NewPoly();
    if (!p) {
      ok = false;
      break;
    }
    EdgeCursor at = StartEdges(p);
    for (size_t i = 0; i < loop.size(); ++i) {
      EDGE* e = AppendNewVertex(&at);
      if (!e) break;
      int id = loop[i];
      if (id < (int)n) {
        e->point->pos = cells[order[(size_t)id]]->point->pos;
      } else {
        V2 q = made.points[(size_t)id];
        double h = made.heights[(size_t)id];
        e->point->pos = Vec3{centre.x + q.x * u.x + q.y * w.x + h * normal.x,
                             centre.y + q.x * u.y + q.y * w.y + h * normal.y,
                             centre.z + q.x * u.z + q.y * w.z + h * normal.z};
      }
      if (i == 0) e->attr = cells[(size_t)made.edges[f]]->attr;
    }
    p->attr |= kPolyClosed;
    if (tail)
      tail->link = p;
    else
      head = p;
    tail = p;
    if (FitPolyPlane(p, 0) != 0) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    if (head) DeletePoly(head);
    return nullptr;
  }
  return head;
}
