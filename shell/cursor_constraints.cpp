// Cursor constraint solving: the fixing condition, the working plane in 2D and the coordinate
// locks by rank become a chain of elements on the intersection stack, in the local coordinates
// of the polar frame; the cursor point is placed on the allowed set nearest to the view ray,
// snapped to the grid through five candidate slots, and a gravity hit is brought onto the set
// or dropped.
#include "shell/shell.h"

#include <math.h>

#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"

const double kNoPoint = 1e10;
const double kAngleTol = 1e-6;
const double kOnLineTol = 1e-6;
const double kNearMousePixels = 4.0;

// The cursor in local coordinates while a placement runs.
static Vec3 LocalCursor = {0, 0, 0};
static const Vec3 kOrigin = {0, 0, 0};

static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static double Coord(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// ---- frames -------------------------------------------------------------------------------------

static Vec3 LocalDirection(const Vec3& d) {
  const CoordFrame& f = CoordInput.polar;
  return Vec3{Dot(d, f.x), Dot(d, f.y), Dot(d, f.z)};
}

void WorldToPolar(Vec3* out, const Vec3* world) {
  *out = LocalDirection(Sub(*world, CoordInput.polar.origin));
}

void PolarToWorld(Vec3* out, const Vec3* local) {
  const CoordFrame& f = CoordInput.polar;
  const Vec3& l = *local;
  *out = Vec3{f.origin.x + l.x * f.x.x + l.y * f.y.x + l.z * f.z.x,
              f.origin.y + l.x * f.x.y + l.y * f.y.y + l.z * f.z.y,
              f.origin.z + l.x * f.x.z + l.y * f.y.z + l.z * f.z.z};
}

static Vec3 ToLocal(const Vec3& world) {
  Vec3 l;
  WorldToPolar(&l, &world);
  return l;
}

static Vec3 ToWorld(const Vec3& local) {
  Vec3 w;
  PolarToWorld(&w, &local);
  return w;
}

static const Vec3& AxisOf(const CoordFrame& f, int i) { return i == 0 ? f.x : i == 1 ? f.y : f.z; }

// The axis-frame coordinates of a world point.
static void TakeAxisPosition(const Vec3& world) {
  const CoordFrame& a = CoordInput.axis;
  Vec3 d = Sub(world, a.origin);
  CoordInput.axisPosition = Vec3{Dot(d, a.x), Dot(d, a.y), Dot(d, a.z)};
}

// A world plane n.p + d = 0 in local coordinates.
static PlaneEq LocalPlane(const PlaneEq& world) {
  Vec3 n = {world.a, world.b, world.c};
  Vec3 ln = LocalDirection(n);
  return PlaneEq{ln.x, ln.y, ln.z, Dot(n, CoordInput.polar.origin) + world.d};
}

void PointOnPlane(Vec3* out, const PlaneEq* plane) {
  double ax = fabs(plane->a), ay = fabs(plane->b), az = fabs(plane->c);
  *out = kOrigin;
  double larger = ax >= ay ? ax : ay;
  if (az >= larger && az > 0)
    out->z = -plane->d / plane->c;
  else if (ax >= ay && ax > 0)
    out->x = -plane->d / plane->a;
  else if (ay > 0)
    out->y = -plane->d / plane->b;
}

static int NewLocalPlane(const PlaneEq& local) {
  Vec3 p;
  PointOnPlane(&p, &local);
  return GisNewPlane(-1, &p, &local);
}

// The plane on which axis-frame coordinate i has the value v, as a chain of its own.
static int AxisValuePlane(int i, double v) {
  const CoordFrame& a = CoordInput.axis;
  Vec3 axis = AxisOf(a, i);
  Vec3 through = {a.origin.x + v * axis.x, a.origin.y + v * axis.y, a.origin.z + v * axis.z};
  Vec3 n = LocalDirection(axis);
  Vec3 p = ToLocal(through);
  PlaneEq plane = {n.x, n.y, n.z, -Dot(n, p)};
  return GisNewPlane(-1, &p, &plane);
}

// An angle is made positive and folded into 0..180.
static double FoldAngle(double a) {
  a = fabs(a);
  if (a > 180) a -= floor(a / 180) * 180;
  return a;
}

// The set at angle a (degrees, folded) from the local +x axis about the local origin.
static int AngleElement(double a) {
  const Vec3 plusX = {1, 0, 0}, minusX = {-1, 0, 0};
  if (fabs(a - 90) < kAngleTol) {
    PlaneEq plane = {1, 0, 0, 0};
    return GisNewPlane(-1, &kOrigin, &plane);
  }
  if (fabs(a) < kAngleTol) return GisNewLine(-1, &kOrigin, &plusX, nullptr, 0, 1);
  if (fabs(a - 180) < kAngleTol) return GisNewLine(-1, &kOrigin, &minusX, nullptr, 0, 1);
  return GisNewCone(-1, &plusX, a * CoordInput.radPerDeg);
}

// The element of a lock, or -1 when none could be made.
static int LockElement(int j) {
  CoordInputState& c = CoordInput;
  if (j <= kCoordZ) return AxisValuePlane(j, c.locked[j]);
  if (j == kCoordDistance) return GisNewSphere(-1, &kOrigin, c.locked[j]);
  c.locked[j] = FoldAngle(c.locked[j]);
  return AngleElement(c.locked[j]);
}

// A lock that takes no part is released, and the lock order closes over it.
static void ReleaseLock(int j) {
  int16_t* order = CoordInput.lockOrder;
  ReleasePanelItem(kItemLockFirst + j);
  if (!order[j]) return;
  for (int k = 0; k < kCoordCount; ++k)
    if (order[k] > order[j]) --order[k];
  order[j] = 0;
}

static int Class(int code) { return code >> 3; }

void SetFixingCondition() {
  CoordInputState& c = CoordInput;
  for (int16_t& u : c.used) u = 0;
  SetupCoordFrames(GetPanelItemState(kItemOriginOnPlane), GetPanelItemState(kItemRelativeCoords),
                   GetPanelItemState(kItemRelativePolar));
  GisReset();
  int code = kGisEmptyStackCode;
  if (c.lineKind) {
    Vec3 p = ToLocal(c.fixPoint), d = LocalDirection(c.fixDirection);
    GisPush(GisNewLine(-1, &p, &d, nullptr, 0, 0));
  } else if (c.planeKind) {
    Vec3 p = ToLocal(c.fixPoint), n = LocalDirection(c.fixDirection);
    PlaneEq plane = {n.x, n.y, n.z, -Dot(n, p)};
    int r = GisPush(GisNewPlane(-1, &p, &plane));
    if (r >= 0) code = r;
  }
  if (!GetPanelItemState(kItem3DCursor) && CurPlane) {
    int r = GisPush(NewLocalPlane(LocalPlane(CurPlane->eq)));
    if (r >= 0) code = r;
  }
  for (int rank = 1; rank <= kCoordCount; ++rank) {
    int j = 0;
    while (j < kCoordCount && c.lockOrder[j] != rank) ++j;
    if (j == kCoordCount) continue;
    int element = LockElement(j);
    if (element >= 0) {
      int r = GisPush(element);
      if (r >= 0) {
        c.used[j] = 1;
        code = r;
      }
    }
    if (Class(code) == 0) break;
  }
  for (int j = 0; j < kCoordCount; ++j)
    if (c.lockOrder[j] && !c.used[j]) ReleaseLock(j);
}

// ---- placing the cursor -------------------------------------------------------------------------

static void UpdateCursorDirection() {
  Vec3 d = Sub(CursorModelPoint, RefPoint);
  CursorDirectionValid = VecLength(&d) > 1e-8 ? 1 : 0;
  if (CursorDirectionValid) VecNormalize(&CursorDirection, &d);
}

static void FreeUnlessTop(int chain) {
  if (chain >= 0 && chain != GisTop()) GisFree(chain);
}

int ModifyPosition(int x, int y, int havePoint) {
  SetFixingCondition();
  int c = Class(GisResultCode(-1));
  int topKind = GisTopKind();
  if (!havePoint && c >= 2 && (topKind < 0 || topKind == kGisPlane)) {
    CursorDirectionValid = 0;
    return 0;
  }
  if (GetPanelItemState(kItem3DCursor) && LastSelPlane && (c == 3 || (c == 2 && topKind != kGisPlane)))
    GisPush(NewLocalPlane(LocalPlane(LastSelPlane->eq)));
  Vec3 nearPoint, farPoint;
  ScreenRay(x, y, &nearPoint, &farPoint);
  Vec3 q = ToLocal(nearPoint), u = LocalDirection(Sub(nearPoint, farPoint));
  VecNormalize(&u, &u);
  Vec3 found;
  double distance = GisNearestLine(-1, &q, &u, &found);
  if (distance < kNoPoint) {
    LocalCursor = found;
    TakeAxisPosition(ToWorld(found));
  } else {
    TakeAxisPosition(CursorModelPoint);
    LocalCursor = ToLocal(CursorModelPoint);
  }
  if (havePoint) {
    Vec3 snapped;
    if (SnapCursorToGrid(GisTop(), &snapped) < kNoPoint) LocalCursor = snapped;
  }
  CursorModelPoint = ToWorld(LocalCursor);
  UpdateCursorDirection();
  return 1;
}

// ---- grid snapping ------------------------------------------------------------------------------

struct SnapSlot {
  double distance;
  Vec3 point;
  int16_t valid;
};
static SnapSlot SnapSlots[kCoordCount];

static bool Snaps(int i) { return !CoordInput.lockOrder[i] && GridSnapState.snapOn[i]; }

int MakeSnapConstraint(int acc, int base, int i) {
  int chain = acc >= 0 ? acc : base >= 0 ? base : GisTop();
  int element = -1;
  if (i <= kCoordZ) {
    double step = GridSnapState.snapSteps[i];
    if (!(step > 0)) return -1;
    double v = Coord(CoordInput.axisPosition, i);
    double n = v >= 0 ? trunc(v / step + 0.5) : trunc(v / step - 0.5);
    element = AxisValuePlane(i, n * step);
  } else if (i == kCoordDistance) {
    double step = GridSnapState.snapSteps[i];
    if (!(step > 0)) return -1;
    double radius = trunc(VecLength(&LocalCursor) / step + 0.5) * step;
    element = GisNewSphere(-1, &kOrigin, radius);
  } else {
    double& step = GridSnapState.snapSteps[kCoordAngle];
    step = FoldAngle(step);
    double length = VecLength(&LocalCursor);
    if (!(step > 0) || length < 1e-8) return -1;
    double cosine = LocalCursor.x / length;
    cosine = cosine > 1 ? 1 : cosine < -1 ? -1 : cosine;
    double a = acos(cosine) * CoordInput.degPerRad;
    element = AngleElement(trunc(a / step + 0.5) * step);
  }
  if (element < 0 || chain < 0) return element;
  int result = GisIntersectChains(element, chain);
  GisFree(element);
  return result;
}

double SnapCursorToGrid(int base, Vec3* out) {
  if (!GetPanelItemState(kItemSnapping)) return kNoPoint;
  for (SnapSlot& s : SnapSlots) s = SnapSlot{kNoPoint, kOrigin, 0};
  int acc = -1;
  for (int i = 0; i < kCoordCount; ++i) {
    if (!Snaps(i)) continue;
    int e = MakeSnapConstraint(acc, base, i);
    if (e < 0) continue;
    if (Class(GisResultCode(e)) >= 1) {
      FreeUnlessTop(acc);
      acc = e;
      continue;
    }
    SnapSlot& slot = SnapSlots[i];
    slot.distance = GisNearestPoint(e, &LocalCursor, &slot.point);
    slot.valid = slot.distance < kNoPoint;
    FreeUnlessTop(e);
    if (i == kCoordY && acc >= 0 && Snaps(kCoordZ)) {
      int f = MakeSnapConstraint(acc, base, kCoordZ);
      if (f >= 0 && Class(GisResultCode(f)) == 0) {
        SnapSlot& x = SnapSlots[kCoordX];
        x.distance = GisNearestPoint(f, &LocalCursor, &x.point);
        x.valid = x.distance < kNoPoint;
      }
      FreeUnlessTop(f);
      FreeUnlessTop(acc);
      acc = MakeSnapConstraint(-1, base, kCoordY);
    } else {
      FreeUnlessTop(acc);
      acc = -1;
    }
  }
  const SnapSlot* best = nullptr;
  for (const SnapSlot& s : SnapSlots)
    if (s.valid && (!best || s.distance < best->distance)) best = &s;
  double distance;
  if (best) {
    *out = best->point;
    distance = best->distance;
  } else {
    distance = GisNearestPoint(acc >= 0 ? acc : GisTop(), &LocalCursor, out);
  }
  FreeUnlessTop(acc);
  return distance;
}

// ---- gravity against the constraints ------------------------------------------------------------

int SegmentPosition(const Vec3* point, const Vec3* p1, const Vec3* p2) {
  Vec3 d = Sub(*p2, *p1);
  double length = VecLength(&d);
  if (length < 1e-8) return -1;
  Vec3 u = {d.x / length, d.y / length, d.z / length};
  Vec3 w = Sub(*point, *p1);
  double t = Dot(w, u);
  Vec3 off = {w.x - t * u.x, w.y - t * u.y, w.z - t * u.z};
  if (VecLength(&off) > kOnLineTol) return -1;
  if (t < -kOnLineTol) return 1;
  if (t > length + kOnLineTol) return 2;
  return 0;
}

// The hit edge's end points of an edge hit on a polygon: the hit vertex and the next one,
// wrapping to the first only for a closed polygon. The next cell, or null.
static EDGE* HitEdge(VRTX** first) {
  POLY* p = GravityHit.polygon;
  if (!p || !GravityHit.point || NodeKind(p) != kKindPoly) return nullptr;
  int k = 0;
  for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k) {
    if (e->point != GravityHit.point) continue;
    *first = e->point;
    if (k + 1 < p->count) return e->next;
    return (p->attr & kPolyClosed) ? p->edges : nullptr;
  }
  return nullptr;
}

// Whether a local point projects within the gravity distance of the mouse.
static bool NearMouse(const Vec3& local) {
  Vec3 world = ToWorld(local), screen;
  ProjectPoint(&screen, &world);
  return fabs(screen.x - CursorPoint.x) <= kNearMousePixels &&
         fabs(screen.y - CursorPoint.y) <= kNearMousePixels;
}

int ModifyGravPosition() {
  SetFixingCondition();
  int code = GisResultCode(-1);
  int kind = GravityHit.kind;
  bool pointHit = kind == kGravityPoint || kind == kGravityTerrainPoint ||
                  kind == kGravitySurfacePoint || kind == kGravityToolPoint;
  if (Class(code) == 3 && pointHit) {
    UpdateCursorDirection();
    return -1;
  }
  Vec3 kept = CursorModelPoint;
  TakeAxisPosition(kept);
  LocalCursor = ToLocal(kept);

  int h = -1;
  bool snapped = false;
  Vec3 point = LocalCursor, p1 = kOrigin, p2 = kOrigin;
  EDGE* next = nullptr;
  VRTX* first = nullptr;
  bool edge = false;  // p1 and p2 hold the hit edge's ends
  if (code >= 8) {
    Vec3 a, b;
    if (kind == kGravityEdge && (next = HitEdge(&first)) != nullptr) {
      a = first->pos;
      b = next->point->pos;
      edge = true;
    } else if (kind == kGravityTerrainEdge) {
      edge = TerrainSnapEdge(&a, &b) != 0;
    } else if (kind == kGravitySurfaceEdge) {
      edge = GetSurfHitEdge(&a, &b) != 0;
    }
    if (edge) {
      p1 = ToLocal(a);
      p2 = ToLocal(b);
    }
  }
  if (edge) {
    Vec3 d = Sub(p2, p1);
    VecNormalize(&d, &d);
    int line = GisNewLine(-1, &p1, &d, nullptr, 0, 0);
    if (line >= 0 && GisTop() >= 0) {
      h = GisIntersectChains(line, GisTop());
      GisFree(line);
    } else {
      h = line;
    }
    if (h >= 0 && Class(GisResultCode(h)) != 0) {
      Vec3 s;
      if (SnapCursorToGrid(h, &s) < kNoPoint) {
        point = s;
        snapped = true;
      }
    }
  }
  double distance = 0;
  if (!snapped) distance = GisNearestPoint(h >= 0 ? h : -1, &LocalCursor, &point);

  bool accepted = false;
  if (distance < kNoPoint) {
    if (pointHit) {
      accepted = ConstrActive || distance <= kOnLineTol;
    } else if (kind == kGravitySurfaceEdge) {
      accepted = snapped || NearMouse(point);
    } else if ((kind == kGravityEdge || kind == kGravityTerrainEdge) && edge) {
      int s = SegmentPosition(&point, &p1, &p2);
      if (s == 0) {
        accepted = snapped || NearMouse(point);
      } else if (snapped && s > 0) {
        point = s == 1 ? p1 : p2;
        if (kind == kGravityEdge) {
          if (s == 2) GravityHit.point = next->point;
          GravityHit.kind = kGravityPoint;
        } else {
          TerrainSnapToEnd(s == 2);
        }
        accepted = true;
      } else {
        accepted = kind == kGravityEdge && ConstrActive != 0;
      }
    }
  }
  FreeUnlessTop(h);
  if (accepted) {
    CursorModelPoint = ToWorld(point);
  } else {
    CursorModelPoint = kept;
    GravityHit.kind = kGravityNone;
  }
  UpdateCursorDirection();
  return accepted ? 1 : 0;
}
