// The measuring tools: the point measure shows a clicked start point and the distances,
// direction and slopes from it to the cursor while the cursor moves; the polygon measure shows
// perimeter and areas (net, gross, holes, each also projected onto the working plane) of the
// polygon under the cursor, of the current free-form surface polygon, or of the whole model.
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include "colour/colour.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "display/projection_service.h"
#include "display/view_transform.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "surfaces/surfaces.h"

const char* const kMeasureUnknown = "   ??? ";
MeasureStateRecord MeasureState = {{0, 0, 0}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

static const double kTol = 1e-5;
static const double kPercent = 100.0;
static const double kPercentCap = 1000.0;
static const double kRadToDeg = 180.0 / 3.14159265358979323846;

// ---- geometry helpers -------------------------------------------------------------------------

static Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static double Dot3(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static double Len(const Vec3& a) { return sqrt(Dot3(a, a)); }
static Vec3 Cross3(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit normal of the plane that measures are projected onto: the working plane, else the
// base plane, else up.
static Vec3 WorkNormal() {
  const PLANE* plane = CurPlane && CurPlane != HyperPlane ? CurPlane : BasePlane;
  if (!plane) return Vec3{0, 0, 1};
  return Vec3{plane->eq.a, plane->eq.b, plane->eq.c};
}

// A vector with its part along the unit normal taken away.
static Vec3 Flatten(const Vec3& v, const Vec3& n) {
  double along = Dot3(v, n);
  return Vec3{v.x - along * n.x, v.y - along * n.y, v.z - along * n.z};
}

// ---- the point measure's values ---------------------------------------------------------------

static void RedrawPointItems() {
  for (int id = kItemMeasureFirst; id <= kItemMeasureLast; id += 2) RedrawItem(id);
}

static void RedrawPolyItems() {
  for (int id = kItemPolyMeasureFirst; id <= kItemPolyMeasureLast; id += 2) RedrawItem(id);
}

static void RedrawAngleItems() {
  for (int id : {kItemMeasureDirection, kItemMeasureTangent, kItemMeasureElevation,
                 kItemMeasureSlope})
    RedrawItem(id);
}

// The plan direction of (dx, dy) in degrees in the angle form; 0 when there is none (h < t).
static int PlanDirection(double dx, double dy, int form, double* out) {
  if (sqrt(dx * dx + dy * dy) < kTol) return 0;
  if (fabs(dx) >= kTol && fabs(dy) >= kTol) {
    double a = atan(dy / dx) * kRadToDeg;
    if (dx <= 0)
      *out = form ? a - 180 : a + 180;
    else if (dy <= 0)
      *out = form ? a : a + 360;
    else
      *out = form ? a - 360 : a;
  } else if (fabs(dx) >= kTol) {
    *out = dx <= 0 ? (form ? -180 : 180) : (form ? -360 : 0);
  } else {
    *out = dy <= 0 ? (form ? -90 : 270) : (form ? -270 : 90);
  }
  return 1;
}

// The value of a point-measure item: 1, or 0 when it shows the unknown text.
static int PointValue(int id, double* out) {
  const Vec3& s = MeasureState.start;
  const Vec3& c = CurrentPoint.point;
  Vec3 d = Minus(c, s);
  double h = sqrt(d.x * d.x + d.y * d.y);
  switch (id) {
    case 4851: *out = s.x; return 1;
    case 4853: *out = s.y; return 1;
    case 4855: *out = s.z; return 1;
    case 4857: *out = d.x; return 1;
    case 4859: *out = d.y; return 1;
    case 4861: *out = d.z; return 1;
    case 4863: *out = Len(d); return 1;
    case 4865: {
      // the cursor where the rubber was drawn while it is on screen
      const Vec3& at = RubberOn ? DrawnPoint.point : c;
      *out = Len(Flatten(Minus(at, s), WorkNormal()));
      return 1;
    }
    case kItemMeasureDirection: return PlanDirection(d.x, d.y, MeasureState.angleForm, out);
    case kItemMeasureTangent:
      *out = fabs(d.x) < kTol ? 0 : kPercent / d.x * d.y;
      if (*out > kPercentCap) *out = kPercentCap;
      return 1;
    case kItemMeasureElevation:
      if (fabs(d.z) < kTol)
        *out = 0;
      else if (h >= kTol)
        *out = atan(d.z / h) * kRadToDeg;
      else
        *out = d.z > 0 ? 90 : -90;
      return 1;
    case kItemMeasureSlope:
      if (fabs(d.z) < kTol) {
        *out = 0;
        return 1;
      }
      if (h < kTol) return 0;
      *out = kPercent / h * d.z;
      if (*out > kPercentCap) *out = kPercentCap;
      return 1;
  }
  return 0;
}

// The text of a value, or its widest sample, in the item's unit; else a plain number.
static int32_t ValueText(int32_t id, int32_t notification, char* text, int known, double value) {
  if (!text) return id;
  if (notification == kNotifyGetText) {
    if (!known)
      snprintf(text, kValueTextSize, "%s", kMeasureUnknown);
    else if (!FormatItemValue(id, text, value))
      snprintf(text, kValueTextSize, "%6.1lf", value);
  } else if (notification == kNotifyWidestText) {
    if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%6.1lf", -123.1);
  }
  return id;
}

int32_t Dyn_Measure1(int32_t id, int32_t notification, intptr_t argument) {
  if (id < kItemMeasureFirst || id > kItemMeasureLast || (id - kItemMeasureFirst) % 2) return id;
  double value = 0;
  int known = MeasureState.valid && PointValue(id, &value);
  return ValueText(id, notification, (char*)argument, known, value);
}

int32_t Dyn_Measure2(int32_t id, int32_t notification, intptr_t argument) {
  if (id < kItemPolyMeasureFirst || id > kItemPolyMeasureLast || (id - kItemPolyMeasureFirst) % 2)
    return id;
  const double* values = &MeasureState.poly.perimeter;
  double value = values[(id - kItemPolyMeasureFirst) / 2];
  return ValueText(id, notification, (char*)argument, MeasureState.valid, value);
}

// ---- the point measure ------------------------------------------------------------------------

static Vec3 Screen(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

static void ScreenLine(const Vec3& a, const Vec3& b) {
  Vec3 p = Screen(a), q = Screen(b);
  DrawLine(&p, &q);
}

// The point on the working plane's normal line through the start point's foot.
static Vec3 OnWorkPlane(const Vec3& p) {
  const PLANE* plane = CurPlane && CurPlane != HyperPlane ? CurPlane : BasePlane;
  if (!plane) return Vec3{p.x, p.y, 0};
  double dist = plane->eq.a * p.x + plane->eq.b * p.y + plane->eq.c * p.z + plane->eq.d;
  return Vec3{p.x - dist * plane->eq.a, p.y - dist * plane->eq.b, p.z - dist * plane->eq.c};
}

static void UnknownAction(int msg) { RubberTrace("Unknown rubber-action: %d\n", msg); }

int32_t MeasurePoint(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
    case MOV:
    case TRF: return 1;
    case ASK:
      switch (arg) {
        case MOV: RedrawPointItems(); return 1;
        case TRC: TraceName = "MeasurePoint"; return -1;
        case HLP: return kPromptMeasurePoint + (MeasureState.valid ? 1 : 0);
      }
      return 0;
    case DRW: {
      if (!MeasureState.valid) return 1;
      const Vec3& at = RubberDrawPoint();
      ScreenLine(MeasureState.start, at);
      SetDrawColor(Rubber1Index);
      ScreenLine(OnWorkPlane(MeasureState.start), OnWorkPlane(at));
      SetDrawColor(RubberIndex);
      return 1;
    }
    case DEF:
      MeasureState.start = CurrentPoint.point;
      MeasureState.valid = 1;
      if (RightButton || DoubleClick) return 0;
      RedrawPointItems();
      return 1;
    case CHG:
      MeasureState.angleForm = MeasureState.angleForm ? 0 : 1;
      RedrawAngleItems();
      return ASKED_FEATURE_HANDLED;
  }
  if (msg >= PUT && msg <= END) return 1;
  UnknownAction(msg);
  return 0;
}

// ---- the polygon values ----------------------------------------------------------------------

// Twice the area vector of a ring (Newell's sum): its length is twice the ring's area.
static Vec3 RingAreaVector(const POLY* ring) {
  Vec3 sum = {0, 0, 0};
  const EDGE* e = ring ? ring->edges : nullptr;
  for (int i = 0; e && i < ring->count; ++i, e = e->next) {
    const EDGE* n = e->next && i + 1 < ring->count ? e->next : ring->edges;
    Vec3 c = Cross3(e->point->pos, n->point->pos);
    sum.x += c.x, sum.y += c.y, sum.z += c.z;
  }
  return sum;
}

// The summed triangles of one TriangulatePoly call.
static double TriangleSum = 0;
static void AddTriangle(const Vec3* p, const Vec3* q, const Vec3* r) {
  TriangleSum += 0.5 * Len(Cross3(Minus(*p, *r), Minus(*q, *r)));
}

// The area of a polygon by its triangles (with its holes, or a hole alone); -1 when it could
// not be triangulated.
static double TriangulatedArea(POLY* polygon) {
  TriangleSum = 0;
  TriangulateBegin(AddTriangle);
  int done = TriangulatePoly(polygon);
  TriangulateEnd();
  return done ? TriangleSum : -1;
}

static POLY* HoleAfter(const POLY* polygon, const POLY* hole) {
  if (!hole) return polygon->chain;
  if (IsLastSibling(hole) || hole->link == polygon) return nullptr;
  return static_cast<POLY*>(hole->link);
}

// Perimeter of the ring's edges, the closing edge included, and of their projections.
static void AddRingPerimeter(const POLY* ring, const Vec3& n, MeasureValues* out) {
  const EDGE* e = ring->edges;
  for (int i = 0; e && i < ring->count; ++i, e = e->next) {
    const EDGE* next = e->next && i + 1 < ring->count ? e->next : ring->edges;
    Vec3 d = Minus(next->point->pos, e->point->pos);
    out->perimeter += Len(d);
    out->perimeterProjected += Len(Flatten(d, n));
  }
}

// A free-form surface polygon: area and outline from its mesh, projected along the working
// plane's normal when there is a working plane.
static void SurfaceValues(const POLY* polygon, const Vec3& n, bool projected, MeasureValues* out) {
  double outline[2], area[2], extra[2];
  MeasureSurfacePoly(polygon, projected ? &n : nullptr, outline, area, extra);
  out->perimeter = outline[0];
  out->perimeterProjected = outline[1];
  out->netArea = out->grossArea = area[0];
  out->netAreaProjected = out->grossAreaProjected = area[1];
}

void MeasurePolyValues(POLY* polygon, MeasureValues* out) {
  *out = MeasureValues{0, 0, 0, 0, 0, 0, 0, 0};
  if (!polygon) return;
  Vec3 n = WorkNormal();
  if (polygon->surface && polygon->surface->triangles) {
    bool real = CurPlane && CurPlane != HyperPlane;
    SurfaceValues(polygon, n, real, out);
    return;
  }
  AddRingPerimeter(polygon, n, out);
  if (!(polygon->attr & kPolyClosed) || !polygon->plane || polygon->plane == HyperPlane) return;
  double holes = 0;
  for (POLY* h = HoleAfter(polygon, nullptr); h; h = HoleAfter(polygon, h)) {
    double a = TriangulatedArea(h);
    holes += a >= 0 ? a : 0.5 * Len(RingAreaVector(h));
  }
  double net = TriangulatedArea(polygon);
  if (net < 0) net = 0.5 * Len(RingAreaVector(polygon)) - holes;
  // The projection factor is the cosine between the polygon's plane and the working plane:
  // taken from the normals, it holds for any outline (three collinear first vertices too).
  Vec3 pn = {polygon->plane->eq.a, polygon->plane->eq.b, polygon->plane->eq.c};
  double pl = Len(pn);
  double factor = pl > 0 ? fabs(Dot3(pn, n)) / pl : 0;
  out->netArea = net;
  out->holesArea = holes;
  out->grossArea = net + holes;
  out->netAreaProjected = net * factor;
  out->holesAreaProjected = holes * factor;
  out->grossAreaProjected = out->grossArea * factor;
}

// Sums the values of every visible polygon of the model.
static void MeasureWholeModel(MeasureValues* sum) {
  *sum = MeasureValues{0, 0, 0, 0, 0, 0, 0, 0};
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, nullptr, kIterDescend); p;
       p = IterNext(&iter)) {
    if (p->state & kStateHidden) continue;
    MeasureValues v;
    MeasurePolyValues(p, &v);
    double* to = &sum->perimeter;
    const double* from = &v.perimeter;
    for (int i = 0; i < 8; ++i) to[i] += from[i];
  }
}

int32_t MeasurePoly(int32_t msg, int32_t arg) {
  switch (msg) {
    case ASK:
      switch (arg) {
        case MOV: return 1;
        case TRC: TraceName = "MeasurePoly"; return -1;
        case HLP: return kPromptMeasurePoly;
      }
      return 0;
    case DEF: {
      MeasureState.valid = 1;
      if (RightButton || DoubleClick) return 0;
      POLY* polygon = PolyUnderCursor();
      if (!polygon) polygon = GetCurSurfacePoly();
      if (polygon)
        MeasurePolyValues(polygon, &MeasureState.poly);
      else
        MeasureWholeModel(&MeasureState.poly);
      RedrawPolyItems();
      return 1;
    }
  }
  if (msg == SUB || (msg >= MOD && msg <= HOM) || msg > CHG) {
    UnknownAction(msg);
    return 0;
  }
  return 1;
}

static_assert(sizeof(MeasureValues) == 8 * sizeof(double), "the eight values in item order");
