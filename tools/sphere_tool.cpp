// The Sphere tool (tool code 33): a faceted sphere from a centre click, an equator click and,
// unless it is made whole, a third click that opens it by a wedge about its axis. The sphere
// is a half-circle profile of n pieces swept about the axis in n steps; its faces get smoothing
// normals from the centre. Owns SphereState and the item
// procedure Dyn_Sphere.
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include "core/options.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "geometry/vec_values.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/info_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

SphereStateRecord SphereState;

namespace {

const double kTwoPi = 2 * M_PI;

Vec3 PlaneNormal() {
  Vec3 n = {0, 0, 1};
  if (!GetWorkPlaneNormal(&n)) n = Vec3{0, 0, 1};
  return n;
}

int SideCount() { return PolySideCount < 2 ? 2 : PolySideCount; }

void FreeProfile() {
  if (SphereState.profile) FreePolyNext(SphereState.profile);
  SphereState.profile = nullptr;
}

void FreePreview() {
  if (TempPoly) DeletePolyQuiet(TempPoly);
  TempPoly = nullptr;
}

void FreeCircle() {
  if (SphereState.circle) FreeMem(SphereState.circle);
  SphereState.circle = nullptr;
  SphereState.circleCount = 0;
}

void BuildPreview() {
  FreePreview();
  if (!SphereState.profile) return;
  TempPoly = HelixCopies(SphereState.profile, &SphereState.axis, SphereState.steps,
                         SphereState.sweep, 0);
  for (POLY* p = TempPoly; p; p = static_cast<POLY*>(p->link)) {
    ClearTempPolyMarks(p);
    for (EDGE* e = p->edges; e; e = e->next) ProjectVertex(e->point);
  }
}

// The equator point from the cursor: along the cursor's direction at the locked radius, or the
// cursor itself with the radius it gives.
void EquatorFromCursor(const Vec3& cursor) {
  SphereStateRecord& s = SphereState;
  if (GetPanelItemState(kItemSphereRadiusLock)) {
    Vec3 d = Minus(cursor, s.centre);
    Vec3 u = VecLength(&d) < kGeomTol ? Vec3{1, 0, 0} : Unit(d);
    s.equator = Plus(s.centre, Times(u, s.radius));
  } else {
    s.equator = cursor;
    Vec3 d = Minus(cursor, s.centre);
    s.radius = VecLength(&d);
    RedrawItem(kItemSphereRadius);
  }
}

void BuildCircle() {
  SphereStateRecord& s = SphereState;
  LineRecord axis = {};
  axis.point = s.centre;
  axis.direction = PlaneNormal();
  for (int i = 0; i < s.circleCount && s.circle; ++i)
    RotateAboutAxis(&axis, i * kTwoPi / s.circleCount, &s.equator, &s.circle[i]);
}

void DrawSphereRubber() {
  SphereStateRecord& s = SphereState;
  if (RubberState == 3 && s.circle) {
    for (int i = 0; i < s.circleCount; ++i)
      RubberModelLine(s.circle[i], s.circle[(i + 1) % s.circleCount]);
    return;
  }
  if (RubberState != 4) return;
  for (POLY* p = TempPoly; p; p = static_cast<POLY*>(p->link)) {
    POLY* next = static_cast<POLY*>(p->link);
    for (EDGE* e = p->edges; e && e->next; e = e->next)
      RubberModelLine(e->point->pos, e->next->point->pos);
    if (next)
      for (EDGE *a = p->edges, *b = next->edges; a && b; a = a->next, b = b->next)
        RubberModelLine(a->point->pos, b->point->pos);
  }
}

// Restores what the tool changed while it ran.
void LeaveSphere() {
  CapEnds = SphereState.savedCapEnds;
  ClearFixing();
  EnableItem(kItemSideCount);
  FreeCircle();
}

void RestoreAxisPlaneState() {
  if (SphereState.statusSaved) RestoreStatusState(&SphereState.status);
  SphereState.statusSaved = 0;
}

// The equator click: profile, axis and a whole sweep as the first preview.
int TakeEquator(int whole) {
  SphereStateRecord& s = SphereState;
  s.n = SideCount();
  Vec3 n = PlaneNormal();
  s.axisInPlane = whole ? 0 : GetPanelItemState(kItemSphereAxisInPlane) != 0;
  FreeProfile();
  s.profile = MakeSphereProfile(&s.centre, &s.equator, &n, s.n, s.axisInPlane, &s.axis, &s.e1,
                                &s.e2);
  if (!s.profile) return 1;
  if (s.axisInPlane) {
    SaveStatusState(&s.status);
    s.statusSaved = 1;
    FixCursorPlane(&s.centre, &s.axis.direction, 2);
  }
  RubberState = 4;
  DisableItem(kItemSideCount);
  s.quadrant = 0;
  s.direction = 0;
  s.sweep = kTwoPi;
  s.steps = s.n;
  BuildPreview();
  return 1;
}

Node* MakeSphere() {
  SphereStateRecord& s = SphereState;
  int caps = !s.whole && CapEnds;
  POLY* faces = BuildSphereFaces(s.profile, &s.axis, &s.centre, s.steps, s.sweep, caps);
  if (!faces) return nullptr;
  Node* element = NewElemFromPolys(faces);
  if (!element) return nullptr;
  RegisterAndLink(element);
  WeldModelPoints(element);
  return element;
}

}  // namespace

POLY* MakeSphereProfile(const Vec3* centre, const Vec3* equator, const Vec3* normal, int n,
                        int axisInPlane, LineRecord* axis, Vec3* e1, Vec3* e2) {
  if (!centre || !equator || !normal || n < 2) return nullptr;
  Vec3 v = Minus(*equator, *centre);
  double r = VecLength(&v);
  if (r < kGeomTol) return nullptr;
  Vec3 N = Unit(*normal);
  Vec3 w, turn;
  if (axisInPlane) {
    w = Cross(N, v);
    turn = N;
  } else {
    w = Times(N, r);
    turn = Cross(v, N);
  }
  if (VecLength(&w) < kGeomTol || VecLength(&turn) < kGeomTol) return nullptr;
  LineRecord profileAxis = {};
  profileAxis.point = *centre;
  profileAxis.direction = Unit(turn);
  POLY* profile = NewPolyN(n + 1);
  if (!profile) return nullptr;
  Vec3 start = Minus(*centre, w);
  int i = 0;
  for (EDGE* e = profile->edges; e; e = e->next, ++i)
    RotateAboutAxis(&profileAxis, i * M_PI / n, &start, &e->point->pos);
  PlaneEq eq;
  Vec3 pn = Unit(turn);
  eq.a = pn.x;
  eq.b = pn.y;
  eq.c = pn.z;
  eq.d = -VecDot(&pn, centre);
  SetPrivatePlane(profile, &eq);
  *axis = LineRecord{};
  axis->point = *centre;
  if (axisInPlane) {
    axis->direction = Unit(w);
    *e1 = Unit(Cross(axis->direction, N));
    // e1 on the side the half circle bulges to
    Vec3 bulge = Minus(profile->edges->next->point->pos, *centre);
    if (VecDot(e1, &bulge) < 0) *e1 = Times(*e1, -1);
    *e2 = Cross(axis->direction, *e1);
  } else {
    axis->direction = N;
    *e1 = Unit(v);
    *e2 = Unit(Cross(N, v));
  }
  return profile;
}

void SphereOpening(const Vec3* cursor, int shift) {
  SphereStateRecord& s = SphereState;
  Vec3 d = Minus(*cursor, s.centre);
  if (VecLength(&d) < kGeomTol) return;
  d = Unit(d);
  double c1 = VecDot(&s.e1, &d), c2 = VecDot(&s.e2, &d);
  double u = c1;
  if (u > 0.99999) u -= 1e-5;
  if (u < -0.99999) u += 1e-5;
  double a = acos(u);
  int quadrant = c1 > 0 ? (c2 > 0 ? 0 : 3) : (c2 > 0 ? 1 : 2);
  if (quadrant == 2 || quadrant == 3) a = kTwoPi - a;
  if (s.quadrant == 3 && quadrant == 0) s.direction = 0;
  if (s.quadrant == 0 && quadrant == 3) s.direction = 1;
  s.quadrant = quadrant;
  int n = s.n < 1 ? 1 : s.n;
  if (!shift) {
    double step = kTwoPi / n;
    int j = 0;
    while (j < n && j * step <= a) ++j;
    // j multiples do not exceed a: the last of them is (j - 1), the next one j
    int pick = (j * step - a <= a - (j - 1) * step) ? j : j - 1;
    a = pick * step;
    s.steps = s.direction == 1 ? pick : n - pick;
  } else {
    s.steps = n;
  }
  s.sweep = s.direction == 0 ? a - kTwoPi : a;
  s.whole = fabs(s.sweep - kTwoPi) < 1e-5;
}

POLY* BuildSphereFaces(POLY* profile, const LineRecord* axis, const Vec3* centre, int steps,
                       double sweep, int caps) {
  if (!profile || !axis || !centre || steps < 1) return nullptr;
  POLY* chain = HelixCopies(profile, axis, steps, sweep, 0);
  if (!chain) return nullptr;
  if (!chain->link) {
    FreePolyNext(chain);
    return nullptr;
  }
  POLY* faces = LoftPolyChain(chain, caps);
  POLY *first = nullptr, *last = nullptr;
  int index = 0;
  for (POLY* f = faces; f;) {
    POLY* next = static_cast<POLY*>(f->link);
    f->link = nullptr;
    PlaneEq eq = {0, 0, 0, 0};
    if (f->plane) {
      eq = f->plane->eq;
      FreeMem(f->plane);
      f->plane = nullptr;
    }
    if (fabs(eq.a) + fabs(eq.b) + fabs(eq.c) < kGeomTol) {
      DeletePolyQuiet(f);
      f = next;
      continue;
    }
    SetPolyPlaneEq(f, &eq);
    if (index < 2) {
      f->attr |= kPolyClosed;
      f->viewStamp = 0;
    }
    ++index;
    // smoothing normals: the direction from the centre
    if (f->count >= 3)
      for (EDGE* e = f->edges; e; e = e->next) {
        Vec3 radial = Unit(Minus(e->point->pos, *centre));
        e->word = PackNormal(&radial);
      }
    ClearTempPolyMarks(f);
    if (last)
      last->link = f;
    else
      first = f;
    last = f;
    f = next;
  }
  return first;
}

// ---- the tool ------------------------------------------------------------------------------------

int32_t Sphere(int32_t msg, int32_t arg) {
  SphereStateRecord& s = SphereState;
  switch (msg) {
    case INI:
      s.n = SideCount();
      s.whole = 0;
      s.statusSaved = 0;
      s.profile = nullptr;
      s.circle = nullptr;
      s.circleCount = 0;
      RubberState = 2;
      s.savedCapEnds = CapEnds;
      CapEnds = GetPanelItemState(kItemSphereCaps) != 0;
      return 1;
    case ASK:
      switch (arg) {
        case MOV:
          if (RubberState == 3) EquatorFromCursor(CurrentPoint.point);
          if (RubberState == 4) SphereOpening(&CurrentPoint.point, ViewShiftHeld);
          return 1;
        case SUB: return RubberState >= 3 ? 1 : 0;
        case TRC: TraceName = "Sphere"; return -1;
        case HLP:
          return RubberState <= 2 ? kPromptSphereCentre
                 : RubberState == 3 ? kPromptSphereEquator
                                    : kPromptSphereOpening;
        case kAskMoveWhileShift: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DEF:
      if (RubberState == 2) {
        s.n = SideCount();
        s.centre = CurrentPoint.point;
        s.equator = s.centre;
        FreeCircle();
        s.circleCount = GetPanelItemState(kItemSphereAxisInPlane) ? 2 * s.n : s.n;
        s.circle = static_cast<Vec3*>(Allocate(sizeof(Vec3) * s.circleCount));
        if (!s.circle) s.circleCount = 0;
        RubberState = 3;
        return 1;
      }
      if (RubberState == 3) {
        if (SamePointTol(&CurrentPoint.point, &s.centre) &&
            !GetPanelItemState(kItemSphereRadiusLock))
          return 1;
        EquatorFromCursor(CurrentPoint.point);
        TakeEquator(0);
        if (RubberState != 4) return 1;
        if (arg & kClickRight) {
          s.whole = 1;
          return 0;
        }
        return 1;
      }
      if (RubberState == 4) {
        SphereOpening(&CurrentPoint.point, ViewShiftHeld);
        BuildPreview();
        return 0;
      }
      return 1;
    case MOV:
      if (RubberState == 3) BuildCircle();
      if (RubberState == 4) BuildPreview();
      return 1;
    case DRW: DrawSphereRubber(); return 1;
    case TRF:
      for (POLY* p = TempPoly; p; p = static_cast<POLY*>(p->link))
        for (EDGE* e = p->edges; e; e = e->next) ProjectVertex(e->point);
      return 1;
    case SET:
      if (RubberState != 3) return 1;
      EraseRubber(0);
      {
        Vec3 d = Minus(s.equator, s.centre);
        Vec3 u = VecLength(&d) < kGeomTol ? Vec3{1, 0, 0} : Unit(d);
        s.equator = Plus(s.centre, Times(u, s.radius));
      }
      BuildCircle();
      DrawRubber(0);
      return 1;
    case KEY:
      if (arg != kKeySphereWhole) return 0;
      if (RubberState >= 3) {
        PressPanelItem(kItemSphereRadiusLock);
        EquatorFromCursor(CurrentPoint.point);
        ReleasePanelItem(kItemSphereAxisInPlane);
        TakeEquator(1);
        s.sweep = kTwoPi;
        s.steps = s.n;
        s.whole = 1;
        BuildPreview();
      } else {
        RubberState = 0;
      }
      return 0;
    case INP: SetFocusItem(kItemSideCount); return 1;
    case HOM:
      if (s.axisInPlane && RubberState == 4) FixCursorPlane(&s.centre, &s.axis.direction, 2);
      return 1;
    case END: {
      if (RubberState <= 2) {
        LeaveSphere();
        return 1;
      }
      RubberState = -1;
      FreePreview();
      if (MakeSphere()) DrawModel(&ModelHead);
      FreeProfile();
      RestoreAxisPlaneState();
      LeaveSphere();
      return 1;
    }
    case ESC:
      FreePreview();
      FreeProfile();
      if (s.axisInPlane && s.statusSaved) {
        RestoreAxisPlaneState();
        RubberState = 3;
        return 1;
      }
      LeaveSphere();
      return 0;
    default: return 1;
  }
}

// ---- the panel -----------------------------------------------------------------------------------

int32_t Dyn_Sphere(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  SphereStateRecord& s = SphereState;
  switch (id) {
    case kItemSphereRadiusLock:
    case kItemSphereCaps:
    case kItemSphereAxisInPlane: return 0;  // read from the items when used
    case kItemSphereRadius:
      if (!text) return 0;
      if (notification == kNotifySetText) {
        double v;
        if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return 0;
        if (v > kGeomTol) s.radius = v;
        PressPanelItem(kItemSphereRadiusLock);
        if (CurProc == Sphere && RubberState == 3) Sphere(SET, 0);
        return 1;
      }
      if (notification == kNotifyGetText) {
        if (!FormatItemValue(id, text, s.radius)) snprintf(text, kValueTextSize, "%4.1lf", s.radius);
        return 0;
      }
      if (notification == kNotifyWidestText) {
        if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "33.3");
        return 0;
      }
      return 0;
    default: return 0;
  }
}

void ResetSphereItems() {
  for (int id : {kItemSphereRadiusLock, kItemSphereCaps, kItemSphereAxisInPlane}) ResetItemState(id);
}
