// The plane input tools: ParPln (a plane parallel to the working plane), PrjPln (a plane
// through a line, turned from the working plane), DefPln (a plane through three points) and
// the one-point pick. Each gathers its clicks in TempPoly and leaves it to the calling tool.
// Also the plane symbol (a grid square) and the section line of a plane through a polygon.
#include "tools/plane_tools.h"

#include <math.h>
#include <stdlib.h>

#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "shell/view_service.h"

static const double kPointTol = 0.001;
static const double kSymbolTol = 1e-5;
static const int kSymbolHalf = 3;

static Vec3 Screen(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

static void ScreenLine(const Vec3& a, const Vec3& b) {
  Vec3 p = Screen(a), q = Screen(b);
  DrawLine(&p, &q);
}

static Vec3 Along(const Vec3& a, const Vec3& d, double t) {
  return Vec3{a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
}

static Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- the plane symbol and the section line ---------------------------------------------------

void DrawPlaneSymbol(const Vec3* at, const Vec3* u, const Vec3* normal) {
  Vec3 v = Cross(*normal, *u);
  double s = GridSnapState.gridStep > 0 ? GridSnapState.gridStep : 1.0;
  double half = kSymbolHalf * s;
  for (int i = -kSymbolHalf; i <= kSymbolHalf; ++i) {
    Vec3 a = Along(*at, *u, i * s);
    ScreenLine(Along(a, v, -half), Along(a, v, half));
    Vec3 b = Along(*at, v, i * s);
    ScreenLine(Along(b, *u, -half), Along(b, *u, half));
  }
  PlaneEq ground = {0, 0, 1, 0};
  if (BasePlane) ground = BasePlane->eq;
  Vec3 gn = {ground.a, ground.b, ground.c};
  if (fabs(Dot(*u, gn)) <= kSymbolTol && fabs(Dot(v, gn)) <= kSymbolTol) return;
  // the symbol's trace on the ground: the crossings of two of its sides
  Vec3 corner[4] = {Along(Along(*at, *u, -half), v, -half), Along(Along(*at, *u, half), v, -half),
                    Along(Along(*at, *u, half), v, half), Along(Along(*at, *u, -half), v, half)};
  Vec3 hits[4];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    Vec3 x;
    if (SegmentPlaneIntersect(&corner[i], &corner[(i + 1) % 4], &ground, &x) == 1) hits[n++] = x;
  }
  if (n == 2) ScreenLine(hits[0], hits[1]);
}

int DrawPlaneCut(const POLY* polygon, const PlaneEq* plane, Vec3* out, int max) {
  if (!polygon || !polygon->plane || polygon->plane == BasePlane ||
      polygon->plane == HyperPlane || !polygon->edges || !(polygon->attr & kPolyClosed))
    return 0;
  const PlaneEq& pe = polygon->plane->eq;
  Vec3 d = Cross(Vec3{plane->a, plane->b, plane->c}, Vec3{pe.a, pe.b, pe.c});
  if (VecLength(&d) < kSymbolTol) return 0;
  const int kMaxCrossings = 256;
  Vec3 points[kMaxCrossings];
  double keys[kMaxCrossings];
  int count = 0;
  Vec3 first = polygon->edges->point->pos;
  for (const POLY* ring = polygon; ring;
       ring = ring == polygon ? polygon->chain : NextSiblingPoly(const_cast<POLY*>(ring))) {
    for (EDGE* e = ring->edges; e && count < kMaxCrossings; e = e->next) {
      EDGE* next = e->next ? e->next : ring->edges;
      Vec3 a = e->point->pos, b = next->point->pos, ab;
      VecSub(&ab, &b, &a);
      double den = plane->a * ab.x + plane->b * ab.y + plane->c * ab.z;
      if (fabs(den) < kGeomTol) continue;  // parallel to the plane
      double t = -(plane->a * a.x + plane->b * a.y + plane->c * a.z + plane->d) / den;
      if (t < -kGeomTol || t > 1 + kGeomTol) continue;
      Vec3 x = Along(a, ab, t), rel;
      VecSub(&rel, &x, &first);
      points[count] = x;
      keys[count] = Dot(rel, d);
      ++count;
    }
  }
  // in order along the section direction
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && keys[j - 1] > keys[j]; --j) {
      double k = keys[j];
      keys[j] = keys[j - 1];
      keys[j - 1] = k;
      Vec3 p = points[j];
      points[j] = points[j - 1];
      points[j - 1] = p;
    }
  for (int i = 0; i + 1 < count; i += 2) ScreenLine(points[i], points[i + 1]);
  for (int i = 0; i < count && i < max; ++i) out[i] = points[i];
  return count;
}

// ---- shared state of the three point tools -----------------------------------------------------

static struct {
  int32_t had4019;
  StatusState atStart, afterFirst;
  Node* clicked[2];
  int32_t lastX, lastY;
} In;

static int StartInput() {
  POLY* p = NewPoly();
  if (p && CurPlane) InsertToPlane(p, CurPlane, kInsertUnique);
  if (!p) {
    Unexpected(kModelAtInsertToPlane);
    return 0;
  }
  TempPoly = p;
  In.had4019 = GetPanelItemState(kItemInputPlane) != 0;
  ReleasePanelItem(kItemInputPlane);
  In.clicked[0] = In.clicked[1] = nullptr;
  In.lastX = In.lastY = -100000;
  return 1;
}

static void EndInput() {
  if (In.had4019) PressPanelItem(kItemInputPlane);
}

static void DropInput() {
  if (TempPoly) DeletePoly(TempPoly);
  TempPoly = nullptr;
}

static int AddPoint(const Vec3& point) {
  if (!TempPoly) return 0;
  EDGE* e = AppendNewVertex(TempPoly);
  if (!e) return 0;
  e->point->pos = point;
  return 1;
}

static Vec3 PointAt(int index) {
  EDGE* e = TempPoly ? TempPoly->edges : nullptr;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e ? e->point->pos : Vec3{0, 0, 0};
}

// Wants a MOV only when the cursor moved since the last one.
static int CursorMoved() {
  if (CurrentPoint.x == In.lastX && CurrentPoint.y == In.lastY) return 0;
  In.lastX = CurrentPoint.x;
  In.lastY = CurrentPoint.y;
  return 1;
}

static int AskInput(int32_t arg, const char* name) {
  switch (arg) {
    case MOV: return CursorMoved();
    case TRC: TraceName = name; return 0;
  }
  return 0;
}

static int EndWithPoints(int32_t msg, int wanted) {
  EndInput();
  if (msg == END && TempPoly && TempPoly->count >= wanted) return 1;
  DropInput();
  return 0;
}

// ---- ParPln --------------------------------------------------------------------------------------

int32_t ParPln(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (!StartInput()) return 0;
      SaveStatusState(&In.atStart);
      return 1;
    case ASK: return AskInput(arg, "ParPln");
    case DRW: {
      if (CurPlane) DrawPlaneSymbol(&RubberDrawPoint(), &CurPlane->uAxis, &CurPlane->normal);
      if (RubberState >= 1) ScreenLine(PointAt(0), RubberDrawPoint());
      return 1;
    }
    case DEF:
      if (!AddPoint(CurrentPoint.point)) {
        DropInput();
        return 0;
      }
      if (RubberState == 0) {
        PresetRelativeXY(&CurrentPoint.point);
        SaveStatusState(&In.afterFirst);
        RubberState = 1;
        return 1;
      }
      RubberState = 2;
      return 0;
    case TRF:
      if (TempPoly) UpdatePolyView(TempPoly);
      return 1;
    case ESC:
    case END:
      RestoreStatusState(&In.atStart);
      return EndWithPoints(msg, 2);
  }
  return 1;
}

// ---- PrjPln --------------------------------------------------------------------------------------

// The working plane turned about the line from the first click toward the point; 0 when the
// point is within 0.001 of the first click.
static int ProjectedPlane(const Vec3& first, const Vec3& point, PlaneEq* out) {
  Vec3 d;
  VecSub(&d, &point, &first);
  if (VecLength(&d) < kPointTol || !CurPlane) return 0;
  LineRecord axis = {};
  axis.point = first;
  VecNormalize(&axis.direction, &d);
  double degrees = CurSubTool == kSubToolUprightPlane ? 90.0 : PlaneDef.angle;
  return RotatePlaneAboutAxis(&axis, degrees * M_PI / 180.0, &CurPlane->eq, out);
}

int32_t PrjPln(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return StartInput();
    case ASK: return AskInput(arg, "PrjPln");
    case DRW: {
      if (RubberState < 1) return 1;
      Vec3 first = PointAt(0);
      PlaneEq plane;
      if (!ProjectedPlane(first, RubberDrawPoint(), &plane)) return 1;
      Vec3 n = {plane.a, plane.b, plane.c}, u, d;
      VecSub(&d, &RubberDrawPoint(), &first);
      VecNormalize(&u, &d);
      DrawPlaneSymbol(&first, &u, &n);
      ScreenLine(first, RubberDrawPoint());
      return 1;
    }
    case DEF:
      if (!AddPoint(CurrentPoint.point)) {
        DropInput();
        return 0;
      }
      return ++RubberState < 2 ? 1 : 0;
    case TRF:
      if (TempPoly) UpdatePolyView(TempPoly);
      return 1;
    case ESC:
    case END: return EndWithPoints(msg, 2);
  }
  return 1;
}

// ---- DefPln --------------------------------------------------------------------------------------

int32_t DefPln(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return StartInput();
    case ASK: return AskInput(arg, "DefPln");
    case DEF: {
      int taken = TempPoly ? TempPoly->count : 0;
      for (int i = 0; i < taken; ++i) {
        Vec3 d, p = PointAt(i);
        VecSub(&d, &CurrentPoint.point, &p);
        if (VecLength(&d) < kPointTol) return 1;  // a repeated click is ignored
      }
      if (!AddPoint(CurrentPoint.point)) {
        DropInput();
        return 0;
      }
      if (taken < 2) In.clicked[taken] = LastSelPoly;
      RubberState = taken + 1;
      return RubberState < 3 ? 1 : 0;
    }
    case DRW: {
      if (RubberState == 1) ScreenLine(PointAt(0), RubberDrawPoint());
      if (RubberState != 2) return 1;
      Vec3 a = PointAt(0), b = PointAt(1), r = RubberDrawPoint();
      PlaneEq plane;
      if (!PlaneThroughPoints(&a, &b, &r, &plane)) return 1;
      Vec3 u, ab, n = {plane.a, plane.b, plane.c};
      VecSub(&ab, &b, &a);
      VecNormalize(&u, &ab);
      DrawPlaneSymbol(&a, &u, &n);
      Node* shown[3] = {In.clicked[0], In.clicked[1], LastSelPoly};
      for (int i = 0; i < 3; ++i) {
        bool again = false;
        for (int j = 0; j < i; ++j) again = again || shown[j] == shown[i];
        if (shown[i] && !again && NodeKind(shown[i]) == kKindPoly)
          DrawPlaneCut(static_cast<POLY*>(shown[i]), &plane);
      }
      return 1;
    }
    case TRF:
      if (TempPoly) UpdatePolyView(TempPoly);
      return 1;
    case ESC:
    case END: return EndWithPoints(msg, 3);
  }
  return 1;
}

// ---- the one-point pick ---------------------------------------------------------------------------

int32_t PickPoint(int32_t msg, int32_t) {
  switch (msg) {
    case INI: return 1;
    case DEF:
      TempPoly = NewPoly();
      if (TempPoly && !AddPoint(CurrentPoint.point)) DropInput();
      return 0;
    case END: return TempPoly ? 1 : 0;
    case ESC: DropInput(); return 1;
    case ASK:
    case DRW:
    case MOV:
    case SUB:
    case TRC: return 0;
  }
  return 1;
}
