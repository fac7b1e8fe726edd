// The View Navigator's camera: the matrices and the horizon of a view record, the clip range
// around the model, and the navigation that turns mouse drags, double clicks and the keypad's
// plus and minus into camera motion. A drag does not add up small steps: each frame computes
// the camera afresh from the camera at the press and the cursor's offset from the press point.
#include "render/navigator.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "geometry/geometry.h"
#include "render/render.h"
#include "display/view_transform.h"
#include "shell/cursor_service.h"
#include "shell/view_service.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kPitchMargin = 1e-8;
const double kSpinStop = 0.006;  // radians per frame
const double kGlideMs = 2500;
const int kGlideMaxSteps = 20;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3& a) { return sqrt(Dot(a, a)); }
// 0 when the vector is too short to give a direction.
int Unit(const Vec3& a, Vec3* out) {
  const double n = Length(a);
  if (!(n > 1e-12)) return 0;
  *out = Scale(a, 1 / n);
  return 1;
}

void Identity(double m[4][4]) {
  memset(m, 0, sizeof(double) * 16);
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
}

// The point turned by the angle about the axis through the origin point along the direction.
Vec3 Turned(const Vec3& point, const Vec3& origin, const Vec3& direction, double angle) {
  LineRecord axis = {};
  axis.point = origin;
  axis.direction = direction;
  Vec3 out = point;
  if (Length(direction) > 0) RotateAboutAxis(&axis, angle, &point, &out);
  return out;
}

// The navigator's camera at the moment as the camera the next mode starts from.
void TakePressCamera() {
  Nav.pressEye = Nav.NavView.eye;
  Nav.pressTarget = Nav.NavView.target;
  Nav.pressUp = Nav.NavView.up;
  Nav.pressRight = Nav.lastRight;
}

void Retransform() {
  UpdateNavigatorClipRange();
  SetNavigatorTransform(&Nav.NavView, 0);
}

// The cursor's offset from the press point as angles and offset vectors.
void TakeCursorOffset(int x, int y) {
  const double W = Nav.viewWidth > 0 ? Nav.viewWidth : 1,
               H = Nav.viewHeight > 0 ? Nav.viewHeight : 1;
  const double nx = 2 * x / W - 1, ny = 1 - 2 * y / H;
  const double nx0 = 2 * Nav.pressPoint.x / W - 1, ny0 = 1 - 2 * Nav.pressPoint.y / H;
  Nav.prevYaw = Nav.yaw;
  Nav.prevPitch = Nav.pitch;
  Nav.yaw = (nx - nx0) * (kPi / 2) / Nav.hDiv;
  Nav.pitch = (ny - ny0) * (kPi / 4) / Nav.vDiv;
  const double s = Length(Sub(Nav.pressTarget, Nav.pressEye)) / Nav.NavView.nearDistance;
  Vec3 u0 = {}, u1 = {};
  const int ok0 = UnprojectNavigatorPoint(W * (nx0 + 1) / 2, H * (ny0 + 1) / 2, 0, &u0);
  const int ok1 = UnprojectNavigatorPoint(W * (nx + 1) / 2, H * (ny + 1) / 2, 0, &u1);
  if (!ok0 || !ok1) TraceToWindow("Inversion error");
  u0 = Add(Nav.pressEye, Scale(Sub(u0, Nav.pressEye), s));
  u1 = Add(Nav.pressEye, Scale(Sub(u1, Nav.pressEye), s));
  const Vec3 d = Sub(u1, u0);
  Nav.lateral = Scale(Nav.pressRight, Dot(d, Nav.pressRight));
  Nav.upward = (Nav.mode & kFlatUpward) ? Vec3{0, 0, d.z} : Sub(d, Nav.lateral);
  Nav.forward = Scale(Sub(Nav.pressTarget, Nav.pressEye), ny - ny0);
}

// The drag's camera from the press camera and the angles and offsets.
void MoveFromPress(int x) {
  const uint16_t m = Nav.mode;
  Vec3 eye = Nav.pressEye, target = Nav.pressTarget;
  if (m & (kOrbitYaw | kOrbitPitch)) {
    Vec3 back;
    if (Unit(Sub(Nav.pressEye, Nav.pressTarget), &back)) {
      const double c = Dot(back, Nav.pressUp), a = acos(fabs(c) > 1 ? 1 : fabs(c));
      if (c >= 0 && Nav.pitch > a) Nav.pitch = a - kPitchMargin;
      if (c <= 0 && Nav.pitch < -a) Nav.pitch = -a + kPitchMargin;
    }
  }
  if (m & kOrbitPitch) eye = Turned(eye, Nav.pressTarget, Nav.pressRight, -Nav.pitch);
  if (m & kOrbitYaw) eye = Turned(eye, Nav.pressTarget, Nav.pressUp, Nav.yaw);
  if (m & kTurnPitch) target = Turned(target, Nav.pressEye, Nav.pressRight, Nav.pitch / 2);
  if (m & kTurnYaw) target = Turned(target, Nav.pressEye, Nav.pressUp, -Nav.yaw / 2);
  if (m & kEyeLateral) eye = Sub(eye, Nav.lateral);
  if (m & kEyeUpward) eye = Sub(eye, Nav.upward);
  if (m & kEyeForward) {
    eye = Add(eye, Nav.forward);
    if (m & kKeepHeight) eye.z = Nav.pressEye.z;
  }
  if (m & kTargetLateral) target = Sub(target, Nav.lateral);
  if (m & kTargetUpward) target = Sub(target, Nav.upward);
  if (m & kTargetForward) target = Add(target, Nav.forward);
  Nav.moveEye = eye;
  Nav.moveTarget = target;
  Nav.NavView.eye = eye;
  Nav.NavView.target = target;
  Retransform();
  Nav.Spinning = (m & kOrbitYaw) && x != Nav.pressPoint.x;
}

void DragStep() {
  POINT p = {0, 0};
  NavInput.cursor(Nav.window, &p);
  if (p.x == Nav.pressPoint.x && p.y == Nav.pressPoint.y) {
    Nav.Spinning = 0;
    Nav.lastPoint = p;
    Nav.yaw = Nav.pitch = 0;
    Nav.NavView.eye = Nav.pressEye;
    Nav.NavView.target = Nav.pressTarget;
    Retransform();
    return;
  }
  TakeCursorOffset(p.x, p.y);
  Nav.Spinning = 1;
  Nav.lastPoint = p;
  MoveFromPress(p.x);
}

void SpinStep() {
  const double delta = Nav.yaw - Nav.prevYaw;
  if (fabs(delta) < kSpinStop) {
    Nav.Spinning = 0;
    Nav.Force = 1;
    return;
  }
  Nav.NavView.eye = Turned(Nav.NavView.eye, Nav.pressTarget, Nav.pressUp, delta);
  Retransform();
  TakePressCamera();
}

void GlideStep() {
  if (Nav.anim == 0) return;
  Nav.NavView.target = Add(Nav.NavView.target, Nav.moveTarget);
  Nav.NavView.eye = Add(Nav.NavView.eye, Nav.moveEye);
  Retransform();
  Nav.anim = (uint8_t)(Nav.anim - 1);
  if (Nav.anim == 0) {
    TakePressCamera();
    Nav.Force = 1;
  }
}

HCURSOR PressCursor(int right, int doubleClick) {
  int index = Nav.ctrlDown ? 2 : Nav.altDown ? 4 : 0;
  if (right && !doubleClick) index += 1;
  return GetNavigatorCursor(index);
}

}  // namespace

void NavMultiply(const double a[4][4], const double b[4][4], double out[4][4]) {
  double r[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      r[i][j] = s;
    }
  memcpy(out, r, sizeof r);
}

void UpdateNavigatorClipRange() {
  const OglListRun& run = OglRun;
  Vec3 centre = {0, 0, 0};
  double radius = 1;
  if (!(run.boxMin.x > run.boxMax.x)) {
    centre = Scale(Add(run.boxMin, run.boxMax), 0.5);
    radius = Length(Sub(run.boxMax, run.boxMin)) / 2;
    if (!(radius > 0)) radius = 1;
  }
  double nearD = Length(Sub(Nav.NavView.eye, centre)) - radius;
  if (nearD < 0.02 * radius) nearD = 0.02 * radius;
  Nav.NavView.nearDistance = Nav.nearDistance = nearD;
  Nav.NavView.farDistance = Nav.farDistance = nearD + 2 * radius;
  Nav.NavView.kind = 0;
}

void SetNavigatorTransform(ViewRecord* view, int stereoCall, NavTransform* out) {
  NavTransform& m = out ? *out : Nav.matrices;
  if (view->nearDistance < 1e-8) view->nearDistance = 1e-8;
  if (view->farDistance - view->nearDistance < 1e-8) view->farDistance = view->nearDistance + 1e-8;
  const double n = view->nearDistance, F = view->farDistance;
  double angle = view->fieldOfView;
  if (!(angle >= 1)) angle = 1;
  if (angle > 179) angle = 179;
  const double half = angle * kPi / 180 / 2;
  double d = Length(Sub(view->target, view->eye));
  if (d < n) d = n;
  Vec3 direction = {0, 0, 1}, right = {1, 0, 0}, up = {0, 0, 1}, eye = view->eye;
  if (Unit(Sub(view->target, view->eye), &direction)) {
    view->nearNormal = direction;
    view->nearConstant = -Dot(direction, Add(view->eye, Scale(direction, n)));
  }
  switch (view->kind) {
    case 1:
      eye = Add(view->target, {d, 0, 0}), direction = {-1, 0, 0}, right = {0, 1, 0}, up = {0, 0, 1};
      break;
    case 2:
      eye = Add(view->target, {0, d, 0}), direction = {0, -1, 0}, right = {-1, 0, 0},
      up = {0, 0, 1};
      break;
    case 3:
      eye = Add(view->target, {0, 0, d}), direction = {0, 0, -1}, right = {1, 0, 0}, up = {0, 1, 0};
      break;
    case -1:
      eye = Sub(view->target, {d, 0, 0}), direction = {1, 0, 0}, right = {0, -1, 0}, up = {0, 0, 1};
      break;
    case -2:
      eye = Sub(view->target, {0, d, 0}), direction = {0, 1, 0}, right = {1, 0, 0}, up = {0, 0, 1};
      break;
    case -3:
      eye = Sub(view->target, {0, 0, d}), direction = {0, 0, 1}, right = {-1, 0, 0}, up = {0, 1, 0};
      break;
    default:
      if (Unit(Sub(view->target, view->eye), &direction))
        Nav.lastDirection = direction;
      else
        direction = Nav.lastDirection;
      if (Unit(Cross(direction, view->up), &right))
        Nav.lastRight = right;
      else
        right = Nav.lastRight;
      up = Cross(right, direction);
      break;
  }
  // viewing: the translation by -eye, then the rotation whose columns are right, up, direction
  double(*v)[4] = m.viewing;
  Identity(v);
  const Vec3 axes[3] = {right, up, direction};
  for (int j = 0; j < 3; ++j) {
    v[0][j] = axes[j].x;
    v[1][j] = axes[j].y;
    v[2][j] = axes[j].z;
    v[3][j] = -Dot(eye, axes[j]);
  }
  double(*p)[4] = m.projection;
  Identity(p);
  const double t = tan(half);
  if (view->perspective) {
    p[2][2] = t / (1 - n / F);
    p[2][3] = t;
    p[3][2] = -t * n / (1 - n / F);
    p[3][3] = 0;
  } else {
    const double s = 1 / (t * d);
    p[0][0] = p[1][1] = s;
    p[2][2] = 1 / (F - n);
    p[3][2] = -n / (F - n);
  }
  NavMultiply(m.viewing, m.projection, m.combined);
  // the horizon, always from the navigator's own camera
  Vec3 h = Sub(Nav.NavView.eye, Nav.NavView.target);
  h.z = 0;
  if (!Unit(h, &h)) {
    Nav.horizonRow = 10000;
    Nav.horizonState = 1;
  } else {
    Vec3 distant = Add(Nav.NavView.target, Scale(h, 1e6));
    distant.z = 0;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double wx = 0, wy = 0, wz = 0;
    gluProject(distant.x, distant.y, distant.z, identity, &m.combined[0][0], Nav.viewport, &wx, &wy,
               &wz);
    if (wy < -10000) wy = -10000;
    if (wy > 10000) wy = 10000;
    Nav.horizonRow = (int32_t)(wy + 0.5);
    Nav.horizonState = Nav.horizonRow <= Nav.viewport[1]                     ? -1
                       : Nav.horizonRow >= Nav.viewport[1] + Nav.viewport[3] ? 1
                                                                             : 0;
  }
  if (!Nav.Spinning || Nav.Captured) {
    Nav.drawHorizonRow = Nav.horizonRow;
    Nav.drawHorizonState = Nav.horizonState;
  }
  if (!stereoCall) {
    double(*e)[4] = m.environment, q[4][4];
    Identity(q);
    if (view->perspective) {
      q[2][2] = 10.0 / 9 * t;
      q[2][3] = t;
      q[3][2] = -10.0 / 9 * t;
      q[3][3] = 0;
    } else {
      const double s = 1 / (t * d);
      q[0][0] = q[1][1] = s;
      q[2][2] = 1.0 / 9;
      q[3][2] = -1.0 / 9;
    }
    NavMultiply(m.viewing, q, e);
  }
}

int UnprojectNavigatorPoint(double x, double y, double z, Vec3* out) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return gluUnProject(x, y, z, identity, &Nav.shownMatrix[0][0], Nav.viewport, &out->x, &out->y,
                      &out->z) == GL_TRUE;
}

void SaveNavigatorViewportSize() {
  Nav.viewWidth = Nav.viewport[2];
  Nav.viewHeight = Nav.viewport[3];
}

void SetNavigationMode() {
  uint16_t m = 0;
  if (OglNavOptions.standardNavigation) {
    const int right = Nav.R && !Nav.L;  // the first button pressed decides
    if (Nav.ctrlDown)
      m = right ? (kTurnYaw | kTurnPitch) : (kTurnYaw | kEyeForward | kTargetForward);
    else if (Nav.altDown)
      m = right ? kTargetForward
                : (kEyeLateral | kEyeUpward | kTargetLateral | kTargetUpward | kFlatUpward);
    else
      m = right ? (kOrbitYaw | kEyeUpward | kFlatUpward) : (kOrbitYaw | kEyeForward | kKeepHeight);
  } else if (Nav.DC) {
    if (Nav.L) m |= kOrbitYaw | kEyeForward;
    if (Nav.R) m |= kTurnYaw | kTargetForward;
  } else if (Nav.L && Nav.R) {
    m = kEyeLateral | kEyeUpward | kTargetLateral | kTargetUpward;
  } else if (Nav.L) {
    m = kOrbitYaw | kOrbitPitch;
  } else if (Nav.R) {
    m = kTurnYaw | kTurnPitch;
  }
  Nav.mode = m;
}

void AdvanceNavigatorCamera() {
  if (Nav.Captured)
    DragStep();
  else if (Nav.anim && NavPath.playing)
    NavigatorPathPlayStep();
  else if (Nav.anim)
    GlideStep();
  else if (Nav.Spinning)
    SpinStep();
}

void NavigatorMousePress(int right, int doubleClick, int x, int y) {
  if (!Nav.Captured) {
    Nav.NavView = Nav.ShownView;
    SetNavigatorTransform(&Nav.NavView, 0);
    Nav.pressEye = Nav.NavView.eye;
    Nav.pressTarget = Nav.NavView.target;
    Nav.NextReady = 0;
    Nav.Spinning = 0;
    if (!GetCapture()) {
      if (Nav.window) SetCapture(Nav.window);
      Nav.Captured = 1;
      Nav.pressPoint = Nav.lastPoint = POINT{x, y};
      Nav.yaw = Nav.pitch = Nav.prevYaw = Nav.prevPitch = 0;
      Nav.currentCursor = PressCursor(right, doubleClick);
      SetCursor(Nav.currentCursor);
    }
  }
  if (Nav.Captured) {
    if (right)
      Nav.R = 1;
    else
      Nav.L = 1;
    if (doubleClick) Nav.DC = 1;
  }
  if (NavPath.playing) EndPathPlayback();
  if (!OglNavOptions.standardNavigation || (Nav.L + Nav.R) == 1) {
    Nav.anim = 0;
    TakePressCamera();
    SetNavigationMode();
  }
}

void NavigatorMouseRelease(int right, int x, int y) {
  if (right) {
    if (!Nav.R) return;
    Nav.R = 0;
    if (Nav.L) return;
  } else {
    if (!Nav.L) return;
    Nav.L = 0;
    if (Nav.R) return;
  }
  if (GetCapture() == Nav.window) ReleaseCapture();
  Nav.Captured = 0;
  Nav.currentCursor = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(Nav.currentCursor);
  if (right && ((x == Nav.lastPoint.x && y == Nav.lastPoint.y) || Nav.DC)) Nav.Spinning = 0;
  if (OglRun.bumpListsExist) Nav.Force = 1;
  if ((!OglScene.lineMode && !Nav.Spinning && Nav.anim == 0 && OglScene.aaPasses > 0) ||
      Nav.showTarget)
    Nav.Force = 2;
  if (Nav.DC) PickNavigatorTarget(x, y);
  Nav.DC = 0;
}

void PickNavigatorTarget(int x, int y) {
  if (Nav.Captured || !Nav.context) return;
  // the client's rows start above the toolbar; the picture's below it, from the bottom
  const int row = Nav.viewport[1] + Nav.viewport[3] - (y - NavigatorToolbarHeight()) - 1;
  // the depth buffer need not outlast the swap: the picture is drawn again for the camera
  // on the screen (it is the camera after a double click) and read at once
  if (!oglDraw(Nav.window)) return;
  float depth = 1;
  glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  Vec3 picked;
  if (depth < 1) {
    if (!UnprojectNavigatorPoint(x, row, depth, &picked)) return;
  } else {
    Vec3 q;
    if (!UnprojectNavigatorPoint(x, row, 0, &q)) return;
    const Vec3 eye = Nav.NavView.eye, d = Sub(q, eye);
    if (fabs(d.z) <= 1e-8 || fabs(eye.z) <= 1e-8) return;
    const double k = -eye.z / d.z;
    if (k <= 0) return;
    picked = {eye.x + k * d.x, eye.y + k * d.y, 0};
  }
  if (NavPath.playing) EndPathPlayback();
  Nav.anim = 0;
  TakePressCamera();
  const int32_t t = Nav.LastFrameTime ? Nav.LastFrameTime : Nav.FrameInterval;
  int n = t > 0 ? (int)(kGlideMs / t) : kGlideMaxSteps;
  if (n < 1) n = 1;
  if (n > kGlideMaxSteps) n = kGlideMaxSteps;
  Nav.moveTarget = Scale(Sub(picked, Nav.NavView.target), 1.0 / n);
  Nav.moveEye = {0, 0, 0};
  Nav.anim = (uint8_t)n;
}

void NavigatorKeyZoom(int in) {
  const double f = (GetKeyState(VK_SHIFT) & 0x8000) ? 1.15 : 1.05;
  const Vec3 eye = Nav.NavView.eye, reach = Sub(Nav.NavView.target, eye);
  Nav.NavView.target = Add(eye, Scale(reach, in ? f : 1 / f));
  Retransform();
  Nav.Force = 1;
  if (!GetCapture()) {
    if (Nav.window) SetCapture(Nav.window);
    Nav.Captured = 2;
    POINT p = {0, 0};
    NavInput.cursor(Nav.window, &p);
    Nav.pressPoint = Nav.lastPoint = p;
  }
  // the frame steps of the zoom start from the zoomed camera
  if (Nav.Captured == 2) TakePressCamera();
}

void EndNavigatorKeyZoom() {
  if (Nav.Captured != 2) return;
  if (GetCapture() == Nav.window) ReleaseCapture();
  Nav.Captured = 0;
  Nav.Force = 1;
}

void ZoomNavigatorToExtents() {
  const ViewTransformState kept = ViewTransform;
  const ViewRecord keptView = CurView;
  CurView = Nav.NavView;
  RECT r = {0, 0, Nav.viewport[2], Nav.viewport[3]};
  if (Nav.window) {
    GetClientRect(Nav.window, &r);
    r.top += NavigatorToolbarHeight();
  }
  SetViewTransform(&CurView, r.left, r.top, r.right, r.bottom);
  FitViewToBox(kFitDepthList | kFitTerrain);
  Nav.NavView.eye = CurView.eye;
  Nav.NavView.target = CurView.target;
  CurView = keptView;
  ViewTransform = kept;
  AdvanceViewGeneration();  // projections cached for the borrowed view are stale
  UpdateNavigatorClipRange();
  SetNavigatorTransform(&Nav.NavView, 0);
  Nav.Force = 1;
}
