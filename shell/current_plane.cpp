// The working plane: making a plane current sets the frame the grids, snapping and drawing
// tools use, and the status line's positive-normal item follows the plane. Also the base plane
// taken for the view and camera tools, and the directions the plane and line constraints need:
// the working plane's normal, the direction of the edge gravity hit, the reference direction.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include <math.h>

#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "model/model.h"
#include "surfaces/surfaces.h"
#include "tools/tools.h"

PLANE* KeptPlane = nullptr;

const int kShowForTicks = -20;
const double kBaseTol = 1e-5;
const double kUnitTol = 1e-8;

int SetCurPlane(PLANE* plane) {
  if (!plane || plane == HyperPlane) return 0;
  if (IsSurfaceTempPlane(plane)) return 1;
  CurPlane = plane;
  SetWorkingFrame(&plane->origin, &plane->uAxis, &plane->normal);
  if (DispCfg.useBuffer) {
    if (AccessorySwitches.planeGrid <= 0) AccessorySwitches.planeGrid = kShowForTicks;
    if (AccessorySwitches.constructors <= 0) AccessorySwitches.constructors = kShowForTicks;
  }
  if (plane->flags & kPlanePositiveNormal)
    PressPanelItem(kItemPositiveNormal);
  else
    ReleasePanelItem(kItemPositiveNormal);
  if (GetAppState() != kAppStarting) ShowCurPlane();
  SyncPlaneCombo(plane);  // the plane-name combo shows the working plane's name
  return 1;
}

void ChangeCurPlane(const Vec3* origin, const Vec3* normal) {
  bool unexpected = VecLength(origin) > kBaseTol ||
                    sqrt(normal->x * normal->x + normal->y * normal->y) > kBaseTol ||
                    fabs(normal->z) < 0.99999;
  if (unexpected) TracePrintf("ChangeCurPlane !\n");
  if (!KeptPlane) KeptPlane = CurPlane;
  if (BasePlane) SetCurPlane(BasePlane);
}

void RestoreCurPlane() {
  if (!KeptPlane) return;
  PLANE* kept = KeptPlane;
  KeptPlane = nullptr;
  SetCurPlane(kept);
}

int GetWorkPlaneNormal(Vec3* out) {
  PLANE* plane = GetPanelItemState(kItem3DCursor) ? LastSelPlane : CurPlane;
  if (!plane) return 0;
  *out = Vec3{plane->eq.a, plane->eq.b, plane->eq.c};
  return fabs(VecLength(out) - 1.0) <= kUnitTol ? 1 : 0;
}

int GetGravityEdgeDir(Vec3* out) {
  POLY* p = GravityHit.polygon;
  if (GravityHit.kind != kGravityEdge || !p || !GravityHit.point) return 0;
  int count = p->count, k = 0;
  for (EDGE* e = p->edges; e && k < count; e = e->next, ++k) {
    if (e->point != GravityHit.point) continue;
    EDGE* next = k + 1 < count ? e->next : (p->attr & kPolyClosed) ? p->edges : nullptr;
    if (!next) return 0;
    Vec3 d;
    VecSub(&d, &next->point->pos, &e->point->pos);
    if (VecLength(&d) < kUnitTol) return 0;
    VecNormalize(out, &d);
    return 1;
  }
  return 0;
}

void SetRefPointDir(const Vec3* point, const Vec3* second) {
  RefPoint = *point;
  if (!second) return;
  Vec3 d;
  VecSub(&d, point, second);
  if (VecLength(&d) > kUnitTol) VecNormalize(&RefDirection, &d);
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
