// Fitting the view: the near and far distances of the current view kept suited to the model,
// the view kind named after the viewing direction, the model and screen boxes of chosen parts
// of the model, and the placing of the observer so that those parts fill the view (Auto Scale).
#include "shell/shell.h"

#include <math.h>

#include "display/display.h"
#include "model/model.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "tools/tools.h"

int32_t ShowAlwaysVisibleContours = 0;

const double kDefaultSceneSize = 40.0;
const double kFarFactor = 1.1, kNearFactor = 0.02;
const double kFarStale = 1.05, kNearStale = 0.025;
const double kAxisCosine = 0.99999999;
const double kFitMargin = 1.1, kFitFarFactor = 1.15, kFitMinExtra = 2.0;
const double kSmallestScale = 0.001;
// The fitting steps of a perspective view: at most so many, ended when the scale is within
// the settled range of 1 and the picture's middle within the centred distance (pixels).
const int kFitSteps = 12;
const double kFitSettled = 0.002, kFitCentred = 0.5;

static double Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

// The centre and diagonal of the model box, or the target and the default scene size.
static void SceneExtent(Vec3* centre, double* diagonal) {
  if (ModelBoxValid) {
    *centre = Vec3{(ModelBoxMin.x + ModelBoxMax.x) / 2, (ModelBoxMin.y + ModelBoxMax.y) / 2,
                   (ModelBoxMin.z + ModelBoxMax.z) / 2};
    *diagonal = Distance(ModelBoxMin, ModelBoxMax);
  } else {
    *centre = CurView.target;
    *diagonal = kDefaultSceneSize;
  }
}

void UpdateViewSteps() {
  Vec3 c;
  double d;
  SceneExtent(&c, &d);
  CurView.farDistance = (d + Distance(CurView.eye, c)) * kFarFactor;
  CurView.nearDistance = Distance(CurView.eye, CurView.target) * kNearFactor;
  CurView.fieldOfView = GetPerspAngle();
  ClassifyViewKind();
}

int DepthRangeStale() {
  if (!ModelBoxValid) return 0;
  Vec3 c;
  double d;
  SceneExtent(&c, &d);
  if ((d + Distance(CurView.eye, c)) * kFarStale > CurView.farDistance) return 1;
  if (Distance(CurView.eye, CurView.target) * kNearStale < CurView.nearDistance) return 1;
  return 0;
}

void ClassifyViewKind() {
  Vec3 d, u;
  VecSub(&d, &CurView.eye, &CurView.target);
  VecNormalize(&u, &d);
  const double axis[3] = {u.x, u.y, u.z};
  if (CurView.kind == 0) {
    for (int i = 0; i < 3; ++i)
      if (fabs(axis[i]) > kAxisCosine) {
        CurView.kind = (int16_t)(axis[i] > 0 ? i + 1 : -(i + 1));
        return;
      }
    return;
  }
  int k = CurView.kind;
  if (k >= -3 && k <= 3) {
    double along = k > 0 ? axis[k - 1] : -axis[-k - 1];
    if (along < kAxisCosine) CurView.kind = 0;
  }
}

// ---- the parts of the model --------------------------------------------------------------------

void ExtendModelBoxByPoly(POLY* p) {
  if (!p) return;
  int k = 0;
  for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k)
    if (e->point) ExtendModelBox(&e->point->pos);
  if (p->surface)
    for (SurfaceTriangle* t = p->surface->triangles; t; t = t->next)
      for (SurfaceVertex* corner : t->corner)
        if (corner) ExtendModelBox(&corner->pos);
}

// The chosen parts go to a visitor: polygons whole, free points by their vertices, box corners of the
// terrain and the lights. Returns 1 when any part was found.
struct PartVisitor {
  void (*poly)(PartVisitor* self, POLY* p);
  void (*point)(PartVisitor* self, VRTX* v);
  void (*corner)(PartVisitor* self, const Vec3* p);
  Vec3* min;  // the screen box being built
  Vec3* max;
};

static void VisitBox(PartVisitor* visitor, const Vec3& lo, const Vec3& hi) {
  for (int i = 0; i < 8; ++i)
    {
    Vec3 corner = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    visitor->corner(visitor, &corner);
  }
}

static bool VisitItems(PartVisitor* visitor, LINK* list) {
  bool found = false;
  for (LINK* c = list; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (!item) continue;
    switch (NodeKind(item)) {
      case kKindPoly:
        visitor->poly(visitor, static_cast<POLY*>(item));
        found = true;
        break;
      case kKindCnstr:
        if (static_cast<CNSTR*>(item)->chain) {
          visitor->poly(visitor, static_cast<CNSTR*>(item)->chain);
          found = true;
        }
        break;
      case kKindCvrtx:
        for (LINK* v = static_cast<CVRTX*>(item)->points; v; v = v->next)
          if (v->item) {
            visitor->point(visitor, static_cast<VRTX*>(v->item));
            found = true;
          }
        break;
      default:
        break;
    }
  }
  return found;
}

static bool VisitParts(int flags, LINK* list, PartVisitor* visitor) {
  bool found = false;
  if (!(flags & kFitRecordList)) {
    if (flags & kFitDepthList)
      for (LINK* c = DepthListHead; c; c = c->next)
        if (c->item) {
          visitor->poly(visitor, static_cast<POLY*>(c->item));
          found = true;
        }
    if (flags & kFitSelected)
      for (LINK* c = GetSelPolyHead(); c; c = c->next)
        if (c->item) {
          visitor->poly(visitor, static_cast<POLY*>(c->item));
          found = true;
        }
  }
  // the terrain in world coordinates, its walls with it and excluded points left out: the
  // screen box from its projected points, the model box from its 3D box
  if ((flags & kFitTerrain) && CurrentTerrain) {
    if (visitor->min) {
      if (TerrainScreenBox(visitor->min, visitor->max)) found = true;
    } else {
      Vec3 lo, hi;
      TerrainBox(&lo, &hi);
      if (lo.x <= hi.x) {
        VisitBox(visitor, lo, hi);
        found = true;
      }
    }
  }
  if ((flags & kFitLights) && LightList) {
    Vec3 lo = {1e10, 1e10, 1e10}, hi = {-1e10, -1e10, -1e10};
    for (LightRecord* l = LightList; l; l = l->next) WidenBox(&lo, &hi, &l->position);
    VisitBox(visitor, lo, hi);
    found = true;
  }
  LINK* planeList = (flags & kFitRecordList) ? list : nullptr;
  if ((flags & kFitCurPlane) && CurPlane) planeList = CurPlane->members;
  if (VisitItems(visitor, planeList)) found = true;
  if ((flags & kFitNonPlanar) && ShowAlwaysVisibleContours && HyperPlane &&
      VisitItems(visitor, HyperPlane->members))
    found = true;
  return found;
}

static void ModelBoxPoly(PartVisitor*, POLY* p) { ExtendModelBoxByPoly(p); }
static void ModelBoxPoint(PartVisitor*, VRTX* v) { ExtendModelBox(&v->pos); }
static void ModelBoxCorner(PartVisitor*, const Vec3* p) { ExtendModelBox(p); }

static void ScreenBoxPoly(PartVisitor* self, POLY* p) {
  UpdatePolyView(p);
  ExtendScreenBox(self->min, self->max, &p->screenMin);
  ExtendScreenBox(self->min, self->max, &p->screenMax);
}
static void ScreenBoxPoint(PartVisitor* self, VRTX* v) {
  ProjectVertex(v);
  ExtendScreenBox(self->min, self->max, &v->proj);
}
static void ScreenBoxCorner(PartVisitor* self, const Vec3* p) {
  Vec3 s;
  ProjectPoint(&s, p);
  ExtendScreenBox(self->min, self->max, &s);
}

void ComputeModelBox(int flags, LINK* list) {
  ResetModelBox();
  PartVisitor visitor = {ModelBoxPoly, ModelBoxPoint, ModelBoxCorner, nullptr, nullptr};
  VisitParts(flags, list, &visitor);
}

int ComputeScreenBox(int flags, LINK* list, Vec3* min, Vec3* max) {
  EmptyScreenBox(min, max);
  AdvanceViewGeneration();
  PartVisitor visitor = {ScreenBoxPoly, ScreenBoxPoint, ScreenBoxCorner, min, max};
  return VisitParts(flags, list, &visitor) ? 1 : 0;
}

// ---- placing the observer ---------------------------------------------------------------------

// The view rectangle: the view window's, or the one the transformation was made for last.
static void FitRect(ScreenRect* r) {
  if (ViewWidth > 0 && ViewHeight > 0) {
    GetViewRect(r);
    return;
  }
  *r = ScreenRect{ViewTransform.left, ViewTransform.top, ViewTransform.right,
                  ViewTransform.bottom};
}

static void SetFitTransform() {
  ScreenRect r;
  FitRect(&r);
  SetViewTransform(&CurView, r.left, r.top, r.right, r.bottom);
}

void FitViewToBox(int flags) {
  ComputeModelBox(flags, nullptr);
  if (!ModelBoxValid) return;
  // a first placement from the bounding sphere
  double r = Distance(ModelBoxMin, ModelBoxMax) / 2;
  double dist = r / tan(CurView.fieldOfView * acos(-1.0) / 180.0);
  if (!(dist >= r + kFitMinExtra)) dist = r + kFitMinExtra;
  Vec3 target = {(ModelBoxMin.x + ModelBoxMax.x) / 2, (ModelBoxMin.y + ModelBoxMax.y) / 2,
                 (ModelBoxMin.z + ModelBoxMax.z) / 2};
  CurView.target = target;
  CurView.eye = Vec3{target.x + ViewerDirection.x * dist, target.y + ViewerDirection.y * dist,
                     target.z + ViewerDirection.z * dist};
  CurView.farDistance = (dist + r) * kFitFarFactor;
  CurView.nearDistance = dist * kNearFactor;
  CurView.fieldOfView = GetPerspAngle();
  SetFitTransform();
  UpdatePlaneView(BasePlane);
  // then scaled by the projected extent and centred on it; in perspective a step that moves
  // the eye changes how near and far parts project, so the step is taken again from the view
  // it made until the picture is fitted and centred
  for (int step = 0; step < kFitSteps; ++step) {
    if (step > 0) {
      SetFitTransform();
      UpdatePlaneView(BasePlane);
    }
    Vec3 min, max;
    if (!ComputeScreenBox(flags, nullptr, &min, &max)) return;
    ScreenRect rect;
    FitRect(&rect);
    double width = rect.right - rect.left, height = fabs((double)rect.bottom - rect.top);
    if (!(width > 0) || !(height > 0)) return;
    double sx = (max.x - min.x) / width, sy = (max.y - min.y) / height;
    double s = (sx > sy ? sx : sy) * kFitMargin;
    if (!(s > kSmallestScale)) return;
    double cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
    if (step > 0 && fabs(s - 1) < kFitSettled &&
        fabs(cx - (rect.left + rect.right) / 2.0) < kFitCentred &&
        fabs(cy - (rect.top + rect.bottom) / 2.0) < kFitCentred)
      return;
    Vec3 v;
    VecSub(&v, &CurView.eye, &CurView.target);
    VecScale(&v, &v, s);
    double l = VecLength(&v);
    CurView.farDistance = (l + r) * kFitFarFactor;
    CurView.nearDistance = l * kNearFactor;
    PLANE plane = {};
    Vec3 n;
    VecNormalize(&n, &v);
    plane.eq = PlaneEq{n.x, n.y, n.z, -VecDot(&n, &CurView.target)};
    Vec3 p;
    if (!ScreenRayOnPlane(&p, &plane, cx, cy)) p = CurView.target;
    CurView.target = p;
    CurView.eye = Vec3{p.x + v.x, p.y + v.y, p.z + v.z};
    if (!CurView.perspective) return;  // a parallel view is fitted by one step
  }
}

void AutoScaleView() {
  PushViewHistory();
  ResetZoomPan();
  FitViewToBox(kFitUsual);
  ClassifyViewKind();
  ApplyViewChange();
}

void FitViewToParts(int flags) {
  ResetZoomPan();
  UpdateViewSteps();
  SetFitTransform();
  FitViewToBox(flags);
  ClassifyViewKind();
}

void FitViewForPicture() { FitViewToParts(kFitUsual); }
