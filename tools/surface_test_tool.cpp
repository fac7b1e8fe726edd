// The surface test tool (Connect surfaces): while it runs the status line shows the surface
// parameters under the pointer on the current surface polygon, and keys start the checks and
// loaders: K draws the control nets, N traces the pole normal and corner continuity tests, B
// and F read the two test surface files into new free-form surface objects.
#include "tools/modelling_tools.h"

#include <math.h>

#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "shell/status_line_service.h"
#include "surfaces/surfaces.h"

const int kToolSurfConnect = 123;
const int32_t kKeyNets = 'K', kKeyNormals = 'N', kKeyBezierFile = 'B', kKeyGridFile = 'F';
const int32_t kAskTraceName = 9, kAskPrompt = 16;

static int32_t LastX = -1, LastY = -1;

// The small number by which the status line names a patch: its place in its surface's list.
static int32_t PatchId(const SurfacePatch* p) { return p ? p->patchIndex + 1 : 0; }

// The surface under the pointer: patch and (u, v) of the nearest hit, the triangle of the hit.
static bool HitUnderPointer(SurfacePatch** patch, double* u, double* v) {
  POLY* surface = GetCurSurfacePoly();
  if (!surface) return false;
  Vec3 origin, direction, point;
  CursorPickRay(&origin, &direction);
  CollectSurfaceHits(surface, &origin, &direction);
  bool hit = NextSurfaceHit(1, &point, patch, u, v);
  EndSurfaceHits();
  return hit || *patch;
}

static void ShowParamsUnderPointer() {
  SurfacePatch* patch = nullptr;
  double u = 0, v = 0;
  if (!HitUnderPointer(&patch, &u, &v)) return;
  double nu = 0, nv = 0;
  if (TessTriangle* t = CurrentHitTriangle()) {
    double best = 1e300;
    for (TessVertex* c : t->corner) {
      if (!c) continue;
      double d = hypot(c->uf - u, c->vf - v);
      if (d < best) {
        best = d;
        nu = c->uf;
        nv = c->vf;
      }
    }
  }
  ShowPrompt("u=%7.4lf v=%7.4lf surf=%d (%9.6lf,%9.6lf)", u, v, (int)PatchId(patch), nu, nv);
}

// ---- key N: normals at a pole and across a patch corner ------------------------------------------

static void PoleNormalTest(const SurfacePatch* p) {
  if (!(p->shapeFlags & kShapeCollapsedVn)) return;
  double w0 = p->nv < 3 ? 1 - p->nv / 3.0 : 0;
  for (int ku = 0; ku * 0.1 < p->nu; ++ku) {
    double u = ku * 0.1;
    for (int kw = 0; w0 + kw / 30.0 < 1.00000001; ++kw) {
      double v = p->nv - 1 + w0 + kw / 30.0;
      Vec3 r[3], n;
      InquireSurface(p, u, v, 1, r, 1);
      const Vec3& su = r[InquiryIndex(1, 1, 0)];
      const Vec3& sv = r[InquiryIndex(1, 0, 1)];
      VecCross(&n, &su, &sv);
      const char* mark = VecDot(&n, &p->poleNormals[kPoleVn]) < 0 ? "*" : " ";
      TraceToWindow("wrong normal: %s %6.3lf,%6.3lf: (%10.7lf,%10.7lf,%10.7lf) "
                    "(%10.7lf,%10.7lf,%10.7lf)\n",
                    mark, u, v, su.x, su.y, su.z, sv.x, sv.y, sv.z);
    }
  }
}

static Vec3 UnitNormal(const SurfacePatch* p, double u, double v, Vec3* r) {
  InquireSurface(p, u, v, 1, r, 1);
  Vec3 n;
  VecCross(&n, &r[InquiryIndex(1, 0, 1)], &r[InquiryIndex(1, 1, 0)]);
  VecNormalize(&n, &n);
  return n;
}

static void CornerTest() {
  SurfacePatch* p = nullptr;
  double u = 0, v = 0;
  if (!HitUnderPointer(&p, &u, &v) || !p || !p->net) return;
  int32_t k = (int32_t)u;
  double ur = k, ul = k == 0 ? p->nu - 1e-8 : k - 1e-8;
  int32_t left = k == 0 ? 3 * p->nu - 1 : 3 * k - 1;
  Vec3 a, b, n;
  VecSub(&a, &p->net[left], &p->net[3 * k]);
  VecSub(&b, &p->net[3 * k + 1], &p->net[3 * k]);
  VecCross(&n, &a, &b);
  VecNormalize(&n, &n);
  TraceToWindow(" Testing corner: (%d,%d) -> (%13.10lf, %13.10lf,%13.10lf\n", (int)k, 0, n.x, n.y,
                n.z);
  for (int kv = 0; kv * 0.05 < 1.000001; ++kv) {
    double sv = kv * 0.05;
    Vec3 rl[3], rr[3];
    Vec3 nl = UnitNormal(p, ul, sv, rl), nr = UnitNormal(p, ur, sv, rr);
    double dot = fabs(VecDot(&nl, &nr));
    double angle = acos(dot < 1 ? dot : 1) * 180 / acos(-1.0);
    TraceToWindow(" %7.4lf %7.4lf %10.7lf (%10.7lf %10.7lf %10.7f) (%10.7lf %10.7lf %10.7f)\n", ul,
                  sv, angle, rl[0].x, rl[0].y, rl[0].z, rl[1].x, rl[1].y, rl[1].z);
    TraceToWindow(" %26s (%10.7lf %10.7lf %10.7f) (%10.7lf %10.7lf %10.7f)\n", " ", rr[0].x,
                  rr[0].y, rr[0].z, rr[1].x, rr[1].y, rr[1].z);
  }
}

// ---- the tool -----------------------------------------------------------------------------------

// The nets drawn straight into the view, outside any paint: with the view's display context.
static void DrawNetsInView(SurfacePatch* first) {
  HDC dc = ViewWindow ? GetDispDC(ViewWindow) : nullptr;
  DrawSurfaceNets(first);
  if (dc) ReleaseDispDC(ViewWindow, dc);
}

static SurfacePatch* CurrentPatches() {
  POLY* p = GetCurSurfacePoly();
  return p && p->surface ? p->surface->patches : nullptr;
}

// The view hands letters over as key codes with the virtual-key bit (0x2000) and, when held,
// the repeat bit (0x1000); a letter with a modifier is another key.
const int32_t kKeyVirtualBit = 0x2000, kKeyRepeatBit = 0x1000;

static int32_t OnKey(int32_t key) {
  switch (key & ~(kKeyVirtualBit | kKeyRepeatBit)) {
    case kKeyNets:
      if (!CurrentPatches()) return 0;
      DrawNetsInView(CurrentPatches());
      return ASKED_FEATURE_HANDLED;
    case kKeyNormals:
      if (!CurrentPatches()) return 0;
      PoleNormalTest(CurrentPatches());
      CornerTest();
      return 0;
    case kKeyBezierFile:
      LoadBezierTestFile();
      return ASKED_FEATURE_HANDLED;
    case kKeyGridFile:
      LoadGridTestFile();
      return ASKED_FEATURE_HANDLED;
    default:
      return 0;
  }
}

int32_t SurfConnect(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      LastX = LastY = -1;
      return 1;
    case ASK:
      if (arg == MOV) {
        if (CurrentPoint.x == LastX && CurrentPoint.y == LastY) return 0;
        return 1;
      }
      if (arg == kAskTraceName) {
        TraceName = "SurfConnect";
        return 0;
      }
      if (arg == kAskPrompt) return -1;
      return 0;
    case MOV:
      LastX = CurrentPoint.x;
      LastY = CurrentPoint.y;
      ShowParamsUnderPointer();
      return 1;
    case DEF:
      if (RubberState == 0) {
        RubberState = 1;
        return 1;
      }
      return 0;
    case KEY:
      return OnKey(arg);
    default:
      return 1;
  }
}

void RegisterSurfaceTestTool() { SetToolProc(kToolSurfConnect, SurfConnect); }
