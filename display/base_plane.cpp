// The base plane and the horizon: the ground z = 0 under the model drawn as a net of lines at
// the grid steps in two colours, as a rectangular net in parallel and plan views, as the
// ground line in side views, and in perspective views as line families swept along the edges
// of the view toward their vanishing points with the horizon drawn across. Owns the horizon
// row and its validity and the background draw mode.
#include "display/disp_device.h"

#include <math.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "shell/item_state_service.h"

int32_t HorizonRow = 0;
int32_t HorizonValid = 0;

const double kFarDepth = 32639.0;
const int kItemOriginOnPlane = 4004;
const double kParallelLimit = 1e-8;
const uint32_t kDebugSweepTrace = 0x02;
// The most lines of one family of the net: more lie closer than a pixel on any screen. A
// rectangular net of more is not drawn, and a sweep stops after so many steps (a sweep so far
// out that a step no longer changes the coordinate would run for ever).
const double kMostNetLines = 10000;

// The grid steps of the drawing in progress.
static double StepX = 1, StepY = 1;

void SetBgDrawMode() {
  BgDrawMode = PaletteEntryRGB(NetIndex) == PaletteEntryRGB(XNetIndex) ? 1 : 3;
}

// ---- view facts --------------------------------------------------------------------------------

static const ViewRecord& View() { return ViewTransform.ViewInUse; }
static bool EyeBelowGround() { return View().eye.z < 0; }

static bool BasePlaneEdgeOn() {
  const ViewRecord& v = View();
  if (v.kind == 1 || v.kind == -1 || v.kind == 2 || v.kind == -2) return true;
  Vec3 d = {v.eye.x - v.target.x, v.eye.y - v.target.y, v.eye.z - v.target.z};
  double length = sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  double along = length > 0 && BasePlane ? (BasePlane->eq.a * d.x + BasePlane->eq.b * d.y +
                                             BasePlane->eq.c * d.z) / length
                                         : 0;
  return fabs(v.target.z) < kParallelLimit && fabs(along) < kParallelLimit;
}

static bool SimpleCase() {
  const ViewRecord& v = View();
  return !v.perspective || v.kind == 3 || v.kind == -3 || BasePlaneEdgeOn();
}

// The grid's frame: the working frame while the origin sits on the current plane and that
// plane is the base plane, else the default origin.
static void GridFrame(Vec3* origin, Vec3* xAxis) {
  if (GetPanelItemState(kItemOriginOnPlane) && CurPlane && CurPlane == BasePlane) {
    *origin = WorkingFrame.origin;
    *xAxis = WorkingFrame.xAxis;
  } else {
    *origin = Vec3{0, 0, 0};
    *xAxis = Vec3{1, 0, 0};
  }
}

int IntersectLines2D(Vec3* out, const Vec3* a1, const Vec3* a2, const Vec3* b1, const Vec3* b2) {
  double ax = a2->x - a1->x, ay = a2->y - a1->y, bx = b2->x - b1->x, by = b2->y - b1->y;
  double cross = ax * by - ay * bx;
  if (fabs(cross) < kParallelLimit) return 0;
  double t = ((b1->x - a1->x) * by - (b1->y - a1->y) * bx) / cross;
  *out = Vec3{a1->x + t * ax, a1->y + t * ay, 0};
  return 1;
}

// The vanishing point of the ground lines along dir: where the screen lines from the near
// corners through the projections of A + dir and B + dir meet.
static int VanishingPoint(const Vec3& a, const Vec3& b, const Vec3& dir, double nearRow,
                          Vec3* out) {
  Vec3 a2 = {a.x + dir.x, a.y + dir.y, 0}, b2 = {b.x + dir.x, b.y + dir.y, 0}, pa, pb;
  ProjectPoint(&pa, &a2);
  ProjectPoint(&pb, &b2);
  Vec3 a1 = {(double)Disp.viewLeft, nearRow, 0}, b1 = {(double)Disp.viewRight, nearRow, 0};
  return IntersectLines2D(out, &a1, &pa, &b1, &pb);
}

static int32_t RowOfVanishingPoint(double y) {
  return EyeBelowGround() ? (int32_t)(y - 0.5) : (int32_t)(y + 1.5);
}

// Near-edge points, vanishing points and the horizon row of the current view; returns 1 when
// A and B (the ground under the ends of the near edge) exist.
struct HorizonFacts {
  int32_t nearRow, farRow;
  Vec3 a, b;
  int haveNear;
  int haveVy, haveVx;
  Vec3 vy, vx;
};

static void FindHorizon(HorizonFacts* h) {
  HorizonValid = 0;
  UpdatePlaneView(BasePlane);
  bool below = EyeBelowGround();
  h->nearRow = below ? Disp.viewTop : Disp.viewBottom;
  h->farRow = below ? Disp.viewBottom : Disp.viewTop;
  h->haveNear = ScreenPointOnPlane(&h->a, BasePlane, Disp.viewLeft, h->nearRow) &&
                ScreenPointOnPlane(&h->b, BasePlane, Disp.viewRight, h->nearRow);
  h->haveVy = h->haveVx = 0;
  if (SimpleCase() || !h->haveNear) return;
  h->haveVy = VanishingPoint(h->a, h->b, Vec3{0, 0.1, 0}, h->nearRow, &h->vy);
  h->haveVx = VanishingPoint(h->a, h->b, Vec3{0.1, 0, 0}, h->nearRow, &h->vx);
  if (h->haveVy || h->haveVx) {
    HorizonValid = 1;
    HorizonRow = RowOfVanishingPoint(h->haveVy ? h->vy.y : h->vx.y);
  }
}

void ComputeHorizon() {
  if (!BasePlane) {
    HorizonValid = 0;
    return;
  }
  HorizonFacts h;
  FindHorizon(&h);
}

// ---- the sweep of one family of lines ----------------------------------------------------------

// The ground point on the line through from and to whose axis coordinate is c.
static Vec3 PointAtAxis(int axis, const double from[3], const double to[3], double c) {
  int other = 1 - axis;
  double p[3] = {0, 0, 0};
  p[axis] = c;
  p[other] = from[other] + (c - from[axis]) * (to[other] - from[other]) / (to[axis] - from[axis]);
  return Vec3{p[0], p[1], 0};
}

static double Coord(const Vec3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// The band between the last lines and the sweep's end filled solid in the net colour, with the
// switches of a plain fill in force for the moment.
static void FillDenseBand(const Vec3& q, const double out[3], const Vec3& r, int horizontal) {
  int shaded = Disp.shaded, hidden = Disp.hidden, depthBuffer = Disp.depthBuffer;
  uint8_t stale = DispCfg.depthStale;
  int pass = SetHiddenPass(0);
  Disp.shaded = Disp.hidden = 1;
  Disp.depthBuffer = Disp.depthValues && (DispCfg.useExtraZBuffer || DispCfg.useAuxForZBuffer);
  DispCfg.depthStale = 1;
  Vec3 o = {out[0], out[1], out[2]};
  if (!horizontal) {
    FillTriangle(&q, &o, &r, kFillSolid, (uint32_t)ModeColor[kModeNormal], nullptr, nullptr,
                 nullptr);
  } else {
    Vec3 oq = {out[0], q.y, q.z}, orr = {out[0], r.y, r.z};
    FillTriangle(&q, &oq, &r, kFillSolid, (uint32_t)ModeColor[kModeNormal], nullptr, nullptr,
                 nullptr);
    FillTriangle(&orr, &oq, &r, kFillSolid, (uint32_t)ModeColor[kModeNormal], nullptr, nullptr,
                 nullptr);
  }
  Disp.shaded = shaded;
  Disp.hidden = hidden;
  Disp.depthBuffer = depthBuffer;
  DispCfg.depthStale = stale;
  SetHiddenPass(pass);
}

int32_t SweepLines = 0;

void Sweep(int axis, int stopAtDense, int horizontal, const double from[3], const double to[3],
           double out[3], double step, int coord, double lo, double hi, double edge) {
  if (DisplayDebug & kDebugSweepTrace)
    TraceToFile(" Sweep: %d, %d, %d\n", axis, stopAtDense, horizontal);
  if (!(step > 0) || fabs(to[axis] - from[axis]) < kParallelLimit) return;
  if (lo > hi) {
    double t = lo;
    lo = hi;
    hi = t;
  }
  double o = 0;
  if (GridToOrigo.Get()) {
    Vec3 origin, xAxis;
    GridFrame(&origin, &xAxis);
    o = Coord(origin, axis);
  }
  double s0 = step * trunc((from[axis] - o) / step) + o;
  double s1 = step * trunc((to[axis] - o) / step) + o;
  double c, end;
  if (s0 > s1) {
    c = s0 + step;
    step = -step;
    end = s1 + step - 1e-8;
  } else {
    c = s0 - step;
    end = s1 + step + 1e-8;
  }
  const int other = 1 - coord;
  const double dzy = BasePlane->viewSlope[1];
  bool constant = false, haveRef = false;
  double ref = 0;
  Vec3 q = {0, 0, 0};
  for (int guard = 0; (step > 0 ? c < end : c > end) && guard <= kMostNetLines; ++guard) {
    if (constant) {
      q.y += step;
      q.z += step * dzy;
    } else {
      Vec3 p = PointAtAxis(axis, from, to, c);
      ProjectPoint(&q, &p);
    }
    double along = Coord(q, coord), across = Coord(q, other);
    if (!(lo <= along && along <= hi && fabs(across - edge) < 1)) {
      c += step;
      continue;
    }
    if (HorizonValid && fabs(q.y - HorizonRow) < 2) return;
    if (stopAtDense) {
      double d = q.y - ref;
      if (!haveRef || fabs(d) >= 3) {
        haveRef = true;
        ref = q.y;
      } else if (BgDrawMode == 1) {
        if (fabs(d) < 1) {
          Vec3 ground = PointAtAxis(axis, from, to, end), r;
          ProjectPoint(&r, &ground);
          FillDenseBand(q, out, r, horizontal);
          return;
        }
        ref = q.y;
      } else {
        // two lines entering on one row give no spacing to step by: the sweep ends
        if (d == 0) return;
        step = d;
        c = q.y;
        constant = true;
        end = d < 0 ? Disp.viewTop : HorizonValid ? HorizonRow : Disp.viewBottom;
      }
    }
    if (horizontal) {
      out[1] = q.y;
      out[2] = q.z;
    }
    Vec3 target = {out[0], out[1], out[2]};
    SetNearFlag(&target, 0);
    DrawLine(&q, &target);
    ++SweepLines;
    c += step;
  }
}

// ---- drawing -----------------------------------------------------------------------------------

static void AsArray(const Vec3& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

static void NearSweep(int axis, const Vec3& from, const Vec3& to, double out[3], double step,
                      const HorizonFacts& h) {
  double f[3], t[3];
  AsArray(from, f);
  AsArray(to, t);
  Sweep(axis, 0, 0, f, t, out, step, 0, Disp.viewLeft, Disp.viewRight, h.nearRow);
}

static void SideSweep(int axis, const Vec3& from, const Vec3& to, double out[3], double step,
                      const HorizonFacts& h, double edge, int horizontal) {
  double f[3], t[3];
  AsArray(from, f);
  AsArray(to, t);
  Sweep(axis, 1, horizontal, f, t, out, step, 1, h.farRow, h.nearRow, edge);
}

// One family of the perspective net: lines along the y axis (axis 0) or the x axis (axis 1).
static void DrawFamily(int axis, int haveV, const Vec3& v, double step, const HorizonFacts& h,
                       const Vec3& fl, const Vec3& fr) {
  Vec3 m = {(h.a.x + h.b.x) / 2, (h.a.y + h.b.y) / 2, 0};
  double out[3] = {v.x, v.y, v.z};
  double left = Disp.viewLeft, right = Disp.viewRight;
  if (!haveV) {
    double across[3] = {right - 1, 0, 0};
    SideSweep(axis, h.a, fl, across, step, h, left, 1);
  } else if (v.x >= right) {
    NearSweep(axis, h.b, h.a, out, step, h);
    SideSweep(axis, h.a, fl, out, step, h, left, 0);
  } else if (v.x < left) {
    NearSweep(axis, h.a, h.b, out, step, h);
    SideSweep(axis, h.b, fr, out, step, h, right, 0);
  } else {
    NearSweep(axis, m, h.a, out, step, h);
    SideSweep(axis, h.a, fl, out, step, h, left, 0);
    NearSweep(axis, m, h.b, out, step, h);
    SideSweep(axis, h.b, fr, out, step, h, right, 0);
  }
}

// A vanishing point put on the horizon row with the depth of the ground under it.
static void PlaceOnHorizon(Vec3* v) {
  v->y = HorizonRow;
  Vec3 ground;
  if (ScreenPointOnPlane(&ground, BasePlane, v->x, v->y)) {
    Vec3 s;
    ProjectPoint(&s, &ground);
    v->z = s.z;
  } else {
    v->z = kFarDepth;
  }
  SetNearFlag(v, 0);
}

static void DrawScreenRow(double row, double depth) {
  Vec3 p = {(double)Disp.viewLeft, row, depth}, q = {(double)Disp.viewRight - 1, row, depth};
  SetNearFlag(&p, 0);
  SetNearFlag(&q, 0);
  DrawLine(&p, &q);
}

static void DrawGroundLine(double x0, double y0, double x1, double y1) {
  Vec3 a = {x0, y0, 0}, b = {x1, y1, 0}, p, q;
  ProjectPoint(&p, &a);
  ProjectPoint(&q, &b);
  DrawLine(&p, &q);
}

static void DrawRectangularNet(const HorizonFacts& h) {
  Vec3 fl, fr;
  if (!ScreenPointOnPlane(&fl, BasePlane, Disp.viewLeft, h.farRow) ||
      !ScreenPointOnPlane(&fr, BasePlane, Disp.viewRight, h.farRow))
    return;
  double xmin = fmin(fmin(fl.x, fr.x), fmin(h.a.x, h.b.x));
  double xmax = fmax(fmax(fl.x, fr.x), fmax(h.a.x, h.b.x));
  double ymin = fmin(fmin(fl.y, fr.y), fmin(h.a.y, h.b.y));
  double ymax = fmax(fmax(fl.y, fr.y), fmax(h.a.y, h.b.y));
  xmin = StepX * trunc(xmin / StepX - 1);
  ymin = StepY * trunc(ymin / StepY - 1);
  if (GridToOrigo.Get()) {
    Vec3 origin, xAxis;
    GridFrame(&origin, &xAxis);
    double rx = fabs(fmod(origin.x, StepX)), ry = fabs(fmod(origin.y, StepY));
    xmin -= rx;
    xmax += rx;
    ymin -= ry;
    ymax += ry;
  }
  double rows = floor((ymax - ymin) / StepY), columns = floor((xmax - xmin) / StepX);
  if (!(rows <= kMostNetLines && columns <= kMostNetLines)) return;
  for (int i = 0; i <= (int)rows; ++i) DrawGroundLine(xmin, ymin + i * StepY, xmax, ymin + i * StepY);
  for (int i = 0; i <= (int)columns; ++i) DrawGroundLine(xmin + i * StepX, ymin, xmin + i * StepX, ymax);
}

// Whether the net lines would meet the near edge less than 5 pixels apart.
static bool NetTooDense(const HorizonFacts& h) {
  if (!h.haveNear) return false;
  Vec3 origin, ex;
  GridFrame(&origin, &ex);
  Vec3 ey = {-ex.y, ex.x, 0};  // the z axis times the x axis
  Vec3 d = {h.b.x - h.a.x, h.b.y - h.a.y, h.b.z - h.a.z};
  double limit = 0.2 * (Disp.viewRight - Disp.viewLeft);
  return fabs(d.x * ex.x + d.y * ex.y + d.z * ex.z) / StepX > limit ||
         fabs(d.x * ey.x + d.y * ey.y + d.z * ey.z) / StepY > limit;
}

static void DrawNet(int netShown) {
  HorizonFacts h;
  FindHorizon(&h);
  bool dense = NetTooDense(h);
  if (SimpleCase()) {
    if (BasePlaneEdgeOn()) {
      if (dense) return;
      Vec3 origin = {0, 0, 0}, s;
      ProjectPoint(&s, &origin);
      DrawScreenRow(s.y, s.z);
    } else if (!dense && netShown && h.haveNear) {
      DrawRectangularNet(h);
    }
    return;
  }
  if (!h.haveNear) return;
  if (h.haveVy) PlaceOnHorizon(&h.vy);
  if (h.haveVx) PlaceOnHorizon(&h.vx);
  // the horizon line
  bool below = EyeBelowGround();
  bool inView = below ? Disp.viewTop < HorizonRow && HorizonRow < Disp.viewBottom
                      : Disp.viewTop <= HorizonRow && HorizonRow < Disp.viewBottom;
  if (HorizonValid && inView) {
    DrawScreenRow(HorizonRow, kFarDepth);
    h.farRow = HorizonRow;
  } else if (below || HorizonRow <= Disp.viewTop - 3 || HorizonRow >= Disp.viewBottom + 3) {
    HorizonValid = 0;
  }
  Vec3 fl, fr;
  if (!ScreenPointOnPlane(&fl, BasePlane, Disp.viewLeft, h.farRow)) fl = h.a;
  if (!ScreenPointOnPlane(&fr, BasePlane, Disp.viewRight, h.farRow)) fr = h.b;
  if (!netShown || dense) return;
  DrawFamily(0, h.haveVy, h.vy, StepX, h, fl, fr);
  SetDrawColor(XNetIndex);
  DrawFamily(1, h.haveVx, h.vx, StepY, h, fl, fr);
}

void DrawBasePlane() {
  const ScreenRect& c = Disp.clp;
  TraceToWindowMasked(8, "DrwBasePln (%3d,%3d,%3d,%3d)\n", c.left, c.top, c.right, c.bottom);
  TraceMasked(1, "> DrawBasePlane\n");
  StepX = RasterSizeX.Get();
  StepY = RasterSizeY.Get();
  if (BasePlane && StepX > 0 && StepY > 0) {
    UpdatePlaneView(BasePlane);
    int mode = SetDrawMode(kModeNormal);
    PLANE* plane = SetDrawPattern(BasePlane);
    int colour = SetDrawColor(NetIndex);
    DrawNet(AccessorySwitches.baseGrid > 0);
    SetDrawColor(colour);
    SetDrawPattern(plane);
    SetDrawMode(mode);
  }
  TraceMasked(1, "< DrawBasePlane\n");
}
