// The view transformation of the current view: the eight matrices made from a view record and
// the view rectangle, the view generation, the current view record, saving and restoring the
// whole transformation, zoom and pan, the flattening plane, and the rays and points under a
// pixel. The projections cached in the nodes are in view_projection.cpp.
#include "display/display.h"
#include "render/ogl.h"

#include <math.h>
#include <string.h>

const ViewRecord kInitialView = {0, 0, 1, 0, 1, 0, {30, 20, 15}, {0, 0, 0}, {0, 0, 1},
                                 {0, 0, 0}, 0.0, 30.0, 2.0, 300.0, 1.0f, 0.0f, 0.0f, 0};
ViewRecord CurView = kInitialView;

static const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

ViewTransformState ViewTransform = {kIdentity, kIdentity, kIdentity, kIdentity, kIdentity,
                                    kIdentity, kIdentity, kIdentity, kInitialView,
                                    {-1, 0, 0},    {1, 0, 0}, nullptr,   0,
                                    0,         0,         0,         0,         0};
int32_t ViewGeneration = 1;
int32_t ViewGenerationTop = 1;
uint32_t ViewGenerationRound = 0;
Vec3 ViewerDirection = {0, 0, 1};
Vec3 ViewDirection = {0, 0, -1};

const double kTiny = 1e-8;

// The next number is the one after the highest given out, not after the current one: a
// restored view may have taken an older number back, and the numbers after it already stand
// in nodes for other views.
void AdvanceViewGeneration() {
  if (ViewGenerationTop >= kLastViewGeneration || ViewGenerationTop < 0) {
    ForgetViewProjections();
    ++ViewGenerationRound;
    ViewGenerationTop = 0;
  }
  ViewGeneration = ++ViewGenerationTop;
}

// ---- small matrix builders ----------------------------------------------------------------------

static Matrix4 Translation(double x, double y, double z) {
  Matrix4 m = kIdentity;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

static Matrix4 Diagonal(double a, double b, double c, double d) {
  Matrix4 m = kIdentity;
  m.m[0][0] = a;
  m.m[1][1] = b;
  m.m[2][2] = c;
  m.m[3][3] = d;
  return m;
}

static Matrix4 Times(const Matrix4& a, const Matrix4& b) {
  Matrix4 d;
  MatMultiply(&d, &a, &b);
  return d;
}

// Columns x, y, z: a point's coordinates along the three axes.
static Matrix4 Columns(const Vec3& x, const Vec3& y, const Vec3& z) {
  Matrix4 m = kIdentity;
  const Vec3* c[3] = {&x, &y, &z};
  for (int j = 0; j < 3; ++j) {
    m.m[0][j] = c[j]->x;
    m.m[1][j] = c[j]->y;
    m.m[2][j] = c[j]->z;
  }
  return m;
}

static Matrix4 Rows(const Vec3& x, const Vec3& y, const Vec3& z) {
  Matrix4 m = kIdentity;
  const Vec3* r[3] = {&x, &y, &z};
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = r[i]->x;
    m.m[i][1] = r[i]->y;
    m.m[i][2] = r[i]->z;
  }
  return m;
}

static int Unit(Vec3* d, const Vec3& a) {
  if (VecLength(&a) < kTiny) {
    *d = Vec3{0, 0, 0};
    return 0;
  }
  return VecNormalize(d, &a);
}

static Vec3 Neg(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }

// The model-side start of WorldToClip: translation by -T, or the flattening onto the projection
// plane followed by it.
static Matrix4 StartMatrix(const Vec3& target) {
  PLANE* plane = ViewTransform.ProjectionPlane;
  if (!plane) return Translation(-target.x, -target.y, -target.z);
  Vec3 o = plane->origin, u = plane->uAxis, n = plane->normal, w;
  VecCross(&w, &n, &u);
  Vec3 uf = ViewTransform.ProjectionMirror ? Neg(u) : u;
  Matrix4 flat = Columns(uf, w, Vec3{0, 0, 0});
  Matrix4 back = Rows(u, w, n);
  return Times(Times(Times(Translation(-o.x, -o.y, -o.z), flat), back),
               Translation(o.x - target.x, o.y - target.y, o.z - target.z));
}

// The camera axes of a view kind: right B, up C, viewing direction A; moves the translation row.
static void CameraAxes(const ViewRecord* view, double dist, Vec3* r, Vec3* a, Vec3* b, Vec3* c) {
  switch (view->kind) {
    case 1:
      r->x -= dist, *a = {-1, 0, 0}, *b = {0, 1, 0}, *c = {0, 0, 1};
      return;
    case 2:
      r->y -= dist, *a = {0, -1, 0}, *b = {-1, 0, 0}, *c = {0, 0, 1};
      return;
    case 3:
      r->z -= dist, *a = {0, 0, -1}, *b = {1, 0, 0}, *c = {0, 1, 0};
      return;
    case -1:
      r->x += dist, *a = {1, 0, 0}, *b = {0, -1, 0}, *c = {0, 0, 1};
      return;
    case -2:
      r->y += dist, *a = {0, 1, 0}, *b = {1, 0, 0}, *c = {0, 0, 1};
      return;
    case -3:
      r->z += dist, *a = {0, 0, 1}, *b = {-1, 0, 0}, *c = {0, 1, 0};
      return;
    default:
      break;
  }
  // a free view: the eye takes the target's place in the translation row
  r->x += view->target.x - view->eye.x;
  r->y += view->target.y - view->eye.y;
  r->z += view->target.z - view->eye.z;
  Vec3 d;
  VecSub(&d, &view->target, &view->eye);
  if (Unit(a, d))
    ViewTransform.LastViewDirection = *a;
  else
    *a = ViewTransform.LastViewDirection;
  Vec3 right;
  VecCross(&right, a, &view->up);
  if (!Unit(b, right)) *b = ViewTransform.FallbackRight;
  VecCross(c, b, a);
}

void SetViewTransform(ViewRecord* view, int32_t left, int32_t top, int32_t right,
                      int32_t bottom) {
  ViewTransformState& vt = ViewTransform;
  // 1: the distances, corrected in the record
  if (!(view->nearDistance >= kTiny)) view->nearDistance = kTiny;
  if (!(view->farDistance - view->nearDistance >= kTiny))
    view->farDistance = view->nearDistance + kTiny;
  const double n = view->nearDistance, f = view->farDistance;
  // 2: the field of view, clamped for the build only
  double fov = view->fieldOfView;
  if (!(fov >= 1.0)) fov = 1.0;
  if (fov > 179.0) fov = 179.0;
  const double hf = fov * acos(-1.0) / 360.0;
  const double tanHf = tan(hf);
  // 4: the start of WorldToClip
  Matrix4 start = StartMatrix(view->target);
  // 5: the near plane of the record
  Vec3 d, normal;
  VecSub(&d, &view->target, &view->eye);
  Unit(&normal, d);
  view->nearNormal = normal;
  Vec3 q = {view->eye.x + n * normal.x, view->eye.y + n * normal.y, view->eye.z + n * normal.z};
  view->nearConstant = -VecDot(&normal, &q);
  vt.ViewInUse = *view;
  // 6, 7: the camera axes and the translation row
  double dist = VecLength(&d);
  if (dist < n) dist = n;
  Vec3 r = {start.m[3][0], start.m[3][1], start.m[3][2]};
  Vec3 a, b, c;
  CameraAxes(view, dist, &r, &a, &b, &c);
  start.m[3][0] = r.x, start.m[3][1] = r.y, start.m[3][2] = r.z;
  ViewerDirection = Neg(a);
  ViewDirection = a;
  // 8: into camera axes
  Matrix4 rot = Columns(b, c, a), rotT = Rows(b, c, a);
  Matrix4 toCamera = Times(start, rot);
  // 9: the projection
  Matrix4 proj = kIdentity;
  Matrix4 clipToFlat = kIdentity, clipToWorld;
  const double keep = 1.0 - n / f;
  if (view->perspective) {
    const double h = n * tanHf;
    proj.m[2][3] = tanHf;
    proj.m[3][3] = 0;
    proj.m[2][2] = h / (n * keep);
    proj.m[3][2] = -h / keep;
    clipToFlat = Diagonal(h, h, f - n, 1);
    clipToFlat.m[3][2] = n;
    clipToWorld = kIdentity;
    clipToWorld.m[2][2] = 0;
    clipToWorld.m[2][3] = -keep / h;
    clipToWorld.m[3][2] = n / h;
    clipToWorld.m[3][3] = 1 / h;
  } else {
    const double h = dist * tanHf;
    proj.m[0][0] = proj.m[1][1] = 1 / h;
    proj.m[2][2] = 1 / (f - n);
    proj.m[3][2] = -n / (f - n);
    clipToFlat = Diagonal(h, h, f - n, 1);
    clipToFlat.m[3][2] = n;
    clipToWorld = clipToFlat;
  }
  vt.WorldToClip = Times(toCamera, proj);
  // 10, 11: the window
  const double width = right - left, height = fabs((double)bottom - top);
  const double s = width < height ? width : height;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  Matrix4 flip = kIdentity;
  if (bottom > top) {
    flip.m[1][1] = -1;
    flip.m[3][1] = top + bottom;
  }
  Matrix4 toScreen = Diagonal(s / 2, s / 2, kScreenDepthRange, 1);
  Matrix4 toNorm = Times(flip, Translation(-cx, -cy, 0));
  if (view->zoomOn) {
    toScreen = Times(Times(toScreen, Diagonal(view->zoom, view->zoom, 1, 1)),
                     Translation(view->panX, view->panY, 0));
    toNorm = Times(Times(toNorm, Translation(-view->panX, -view->panY, 0)),
                   Diagonal(1.0 / view->zoom, 1.0 / view->zoom, 1, 1));
  }
  vt.NormToScreen = Times(Times(toScreen, Translation(cx, cy, 0)), flip);
  vt.ScreenToNorm = Times(toNorm, Diagonal(2 / s, 2 / s, 1 / kScreenDepthRange, 1));
  vt.WorldToScreen = Times(vt.WorldToClip, vt.NormToScreen);
  // 12, 13: back into the model
  Matrix4 back = Times(rotT, Translation(-r.x, -r.y, -r.z));
  vt.ClipToWorldFlat = Times(clipToFlat, back);
  vt.ScreenToWorldFlat = Times(vt.ScreenToNorm, vt.ClipToWorldFlat);
  vt.ClipToWorld = Times(clipToWorld, back);
  vt.ScreenToWorld = Times(vt.ScreenToNorm, vt.ClipToWorld);
  vt.left = left, vt.top = top, vt.right = right, vt.bottom = bottom;
  // 14
  AdvanceViewGeneration();
  oglSetTransf();  // the OpenGL layer's hook; it declines for the software-drawn view
}

void SetViewMatrix(const Matrix4* matrix) {
  ViewTransformState& vt = ViewTransform;
  Matrix4 inverse;
  MatInvert(&inverse, matrix);
  vt.WorldToClip = vt.WorldToScreen = *matrix;
  vt.NormToScreen = vt.ScreenToNorm = kIdentity;
  vt.ClipToWorld = vt.ClipToWorldFlat = vt.ScreenToWorld = vt.ScreenToWorldFlat = inverse;
  vt.ViewInUse.perspective = 0;
  vt.ViewInUse.zoomOn = 0;
  // the viewer looks along the screen's depth axis, taken back into the model
  Vec3 depth = {0, 0, 1}, look;
  MatTransformDir(&look, &inverse, &depth);
  if (Unit(&ViewDirection, look)) ViewerDirection = Neg(ViewDirection);
  AdvanceViewGeneration();
}

void GetViewMatrix(int kind, Matrix4* out) {
  const ViewTransformState& vt = ViewTransform;
  switch (kind) {
    case kViewWorldToClip: *out = vt.WorldToClip; break;
    case kViewNormToScreen: *out = vt.NormToScreen; break;
    case kViewClipToWorld: *out = vt.ClipToWorld; break;
    case kViewScreenToNorm: *out = vt.ScreenToNorm; break;
    case kViewWorldToScreen: *out = vt.WorldToScreen; break;
    case kViewScreenToWorldFlat: *out = vt.ScreenToWorldFlat; break;
    default: break;
  }
}

int SaveViewTransform(SavedViewTransform* block) {
  if (!block) return 0;
  block->transform = ViewTransform;
  block->viewerDirection = ViewerDirection;
  block->viewDirection = ViewDirection;
  block->current = CurView;
  block->generation = ViewGeneration;
  block->round = ViewGenerationRound;
  return 1;
}

int RestoreViewTransform(const SavedViewTransform* block) {
  if (!block) return 0;
  ViewTransform = block->transform;
  ViewerDirection = block->viewerDirection;
  ViewDirection = block->viewDirection;
  CurView = block->current;
  if (block->round == ViewGenerationRound && block->generation >= 1 &&
      block->generation <= ViewGenerationTop)
    ViewGeneration = block->generation;
  else
    AdvanceViewGeneration();
  return 1;
}

void ZoomAboutPoint(double factor, double x, double y) {
  if (!(factor > 0.01)) return;
  CurView.panX = (float)(factor * (CurView.panX - x));
  CurView.panY = (float)(factor * (CurView.panY - y));
  CurView.zoom = (float)(CurView.zoom * factor);
  CurView.zoomOn = 1;
}

void ResetZoomPan() {
  CurView.zoom = 1.0f;
  CurView.panX = CurView.panY = 0.0f;
  CurView.zoomOn = 0;
}

int SetProjectionPlane(PLANE* plane, int mirror) {
  ViewTransform.ProjectionPlane = plane;
  ViewTransform.ProjectionMirror = mirror ? 1 : 0;
  return ViewTransform.ProjectionMirror;
}

int SetNearFlagsOff(int value) {
  int previous = ViewTransform.NearFlagsOff;
  ViewTransform.NearFlagsOff = value;
  return previous;
}

// ---- points under a pixel ---------------------------------------------------------------------

static Vec4 Apply(const Matrix4& m, double x, double y, double z) {
  Vec4 in = {x, y, z, 1}, out;
  Vec4Transform(&out, &m, &in);
  return out;
}

int ScreenPointOnPlane(Vec3* out, PLANE* plane, double x, double y) {
  UpdatePlaneView(plane);
  const PlaneEq& e = plane->viewEq;
  if (fabs(e.c) < kTiny) return 0;
  double depth = -(e.a * x + e.b * y + e.d) / e.c;
  if (ViewTransform.ViewInUse.perspective) {
    Vec4 h = Apply(ViewTransform.ScreenToWorld, x, y, depth);
    if (fabs(h.w) > kTiny) h.x /= h.w, h.y /= h.w, h.z /= h.w;
    *out = Vec3{h.x, h.y, h.z};
    return h.w >= 0 ? 1 : 0;
  }
  Vec4 h = Apply(ViewTransform.ScreenToWorldFlat, x, y, depth);
  *out = Vec3{h.x, h.y, h.z};
  return 1;
}

void ScreenRay(int32_t x, int32_t y, Vec3* nearPoint, Vec3* farPoint) {
  Vec4 h = Apply(ViewTransform.ScreenToWorldFlat, x, y, 0);
  *nearPoint = Vec3{h.x, h.y, h.z};
  if (ViewTransform.ViewInUse.perspective) {
    *farPoint = ViewTransform.ViewInUse.eye;
  } else {
    h = Apply(ViewTransform.ScreenToWorldFlat, x, y, -1);
    *farPoint = Vec3{h.x, h.y, h.z};
  }
}

// The ray of a pixel given in doubles: the same two points as ScreenRay.
static void ScreenRayAt(double x, double y, Vec3* nearPoint, Vec3* farPoint) {
  Vec4 h = Apply(ViewTransform.ScreenToWorldFlat, x, y, 0);
  *nearPoint = Vec3{h.x, h.y, h.z};
  if (ViewTransform.ViewInUse.perspective) {
    *farPoint = ViewTransform.ViewInUse.eye;
  } else {
    h = Apply(ViewTransform.ScreenToWorldFlat, x, y, -1);
    *farPoint = Vec3{h.x, h.y, h.z};
  }
}

int ScreenRayOnPlane(Vec3* out, PLANE* plane, double x, double y) {
  *out = Vec3{0, 0, 0};
  if (!plane) return 0;
  Vec3 k, q, dir;
  ScreenRayAt(x, y, &k, &q);
  VecSub(&dir, &k, &q);
  const Vec3 n = {plane->eq.a, plane->eq.b, plane->eq.c};
  double a = VecDot(&n, &dir);
  if (fabs(a) < kTiny) return 0;
  double t = -(plane->eq.d + VecDot(&n, &q)) / a;
  if (t < 0 && ViewTransform.ViewInUse.perspective) return 0;
  *out = Vec3{q.x + t * dir.x, q.y + t * dir.y, q.z + t * dir.z};
  return 1;
}

void ScreenToModel(Vec3* out, const Vec3* s) {
  if (ViewTransform.ViewInUse.perspective) {
    Vec4 h = Apply(ViewTransform.ScreenToWorld, s->x, s->y, s->z);
    if (fabs(h.w) > kTiny) h.x /= h.w, h.y /= h.w, h.z /= h.w;
    *out = Vec3{h.x, h.y, h.z};
    return;
  }
  ScreenToModelFlat(out, s);
}

void ScreenToModelFlat(Vec3* out, const Vec3* s) {
  Vec4 h = Apply(ViewTransform.ScreenToWorldFlat, s->x, s->y, s->z);
  *out = Vec3{h.x, h.y, h.z};
}

void RendererViewMatrix(Matrix4* out, int32_t width, int32_t height) {
  const ViewTransformState& vt = ViewTransform;
  Matrix4 m = vt.ClipToWorld;
  if (vt.ViewInUse.zoomOn) {
    Matrix4 z = kIdentity;
    z.m[0][0] = 1.0 / vt.ViewInUse.zoom;
    m = Times(z, m);
    Matrix4 pan = kIdentity;
    pan.m[3][0] = -2.0 * vt.ViewInUse.panX / (vt.right - vt.left);
    pan.m[3][1] = -2.0 * vt.ViewInUse.panY / (vt.bottom - vt.top);
    m = Times(pan, m);
  }
  Matrix4 aspect = kIdentity;
  if (width < height)
    aspect.m[1][1] = (double)height / width;
  else
    aspect.m[0][0] = (double)width / height;
  *out = Times(aspect, m);
}
