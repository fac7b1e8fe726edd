// The point-input constraint tools: eight small tools that run on top of the tool in hand and
// leave a fixing condition (a line or a plane through a clicked point) in the status line, so
// that the resumed tool receives points on that line or plane. One shared record serves them
// all; two shared procedures make four tools each by their variant flags.
#include "tools/plane_tools.h"

#include <math.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "shell/view_service.h"

ConstraintState Constraint = {};

static const double kUnitTol = 1e-8;
static const Vec3 kUp = {0, 0, 1};
static const int kFixPerpendicular = 2, kFixVertical = 3,
                 kFixHorizontal = 4, kFixParallel = 5;
static int32_t LastDrawX = -100000, LastDrawY = -100000;

static Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of v: 0 when it is shorter than 1e-8.
static int Unit(const Vec3& v, Vec3* out) {
  if (VecLength(&v) < kUnitTol) return 0;
  VecNormalize(out, &v);
  return 1;
}

static Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

static Vec3 Screen(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

static void ModelLine(const Vec3& a, const Vec3& b) {
  Vec3 p = Screen(a), q = Screen(b);
  DrawLine(&p, &q);
}

static void CursorMovedMessage() {
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0));
}

// ---- drawing --------------------------------------------------------------------------------------

void DrawConstraintLine(const Vec3* p, const Vec3* d, Vec3* start, Vec3* end) {
  Vec3 s, e, o;
  bool rising = fabs(d->z) > kUnitTol;
  if (rising) {
    double t = p->z / d->z;
    s = Vec3{p->x - t * d->x, p->y - t * d->y, p->z - t * d->z};
    o = Vec3{100 * d->x, 100 * d->y, 100 * d->z};
    if (d->z < 0) o = Vec3{-o.x, -o.y, -o.z};
  } else {
    s = Vec3{p->x - 50 * d->x, p->y - 50 * d->y, p->z - 50 * d->z};
    o = Vec3{100 * d->x, 100 * d->y, 100 * d->z};
  }
  e = Vec3{s.x + o.x, s.y + o.y, s.z + o.z};
  Vec3 ss = Screen(s), es = Screen(e);
  if (es.z < 0 && rising && ss.z != es.z) {
    // the segment stops at the eye plane
    double k = fabs(ss.z / (ss.z - es.z));
    e = Vec3{s.x + k * o.x, s.y + k * o.y, s.z + k * o.z};
    es = Screen(e);
  }
  DrawLine(&ss, &es);
  if (fabs(e.z) > kUnitTol) {
    int previous = SetDrawColor(Rubber1Index);
    ModelLine(Vec3{s.x, s.y, 0}, Vec3{e.x, e.y, 0});
    SetDrawColor(previous);
  }
  if (start) *start = s;
  if (end) *end = e;
}

// The plane symbol of a plane fixing through the base point with the direction as normal.
static void DrawConstraintPlane(const Vec3& at, const Vec3& normal) {
  PLANE* base = BasePlane;
  Vec3 bn = base ? Vec3{base->eq.a, base->eq.b, base->eq.c} : kUp;
  Vec3 bu = base ? base->uAxis : Vec3{1, 0, 0};
  Vec3 u;
  if (!Unit(Cross(normal, bn), &u)) Unit(Cross(normal, bu), &u);
  DrawPlaneSymbol(&at, &u, &normal);
}

// ---- shared answers ----------------------------------------------------------------------------------

// The tool's code, its trace name and prompt.
struct ConstraintTool {
  int32_t code;
  const char* name;
  int32_t prompt;
  int32_t lastStep;  // the last step that has a prompt
};
static const ConstraintTool kTools[] = {
    {kToolSetHorPln, "SetHorPln", 8075, -1}, {kToolSetVerLin, "SetVerLin", 8076, -1},
    {kToolSetVerPln, "SetVerPln", 8077, 2},  {kToolSetHorLin, "SetHorLin", 8080, 2},
    {kToolSetPrpPln, "SetPrpPln", 8083, 2},  {kToolSetParLin, "SetParLin", 8086, 2},
    {kToolSetParPln, "SetParPln", 8089, 1},  {kToolSetPrpLin, "SetPrpLin", 8091, 1}};

static const ConstraintTool* FindTool(int code) {
  for (const ConstraintTool& t : kTools)
    if (t.code == code) return &t;
  return nullptr;
}

int ConstraintPrompt(int tool, int step) {
  const ConstraintTool* t = FindTool(tool);
  if (!t) return 0;
  if (t->lastStep < 0) return t->prompt;  // one-point tools: one prompt
  return step >= 0 && step <= t->lastStep ? t->prompt + step : 0;
}

static int Ask(int code, int32_t arg) {
  switch (arg) {
    case MOV: {
      int moved = Constraint.forceMove || CurrentPoint.x != LastDrawX || CurrentPoint.y != LastDrawY;
      Constraint.forceMove = 0;
      return moved;
    }
    case TRC: {
      const ConstraintTool* t = FindTool(code);
      TraceName = t ? t->name : nullptr;
      return 0;
    }
    case HLP: return ConstraintPrompt(code, RubberState);
  }
  return 0;
}

static void EnterConstraintStatus() {
  StatusState state;
  SaveStatusState(&state);
  SetStateItem(&state, kItem3DCursor, 1);
  SetStateItem(&state, kItemSnapping, 0);
  RestoreStatusState(&state);
}

static int StartConstraint() {
  if (Constraint.active) {
    Beep();
    return 0;
  }
  EnterConstraintStatus();
  Constraint.active = 1;
  Constraint.directionValid = 0;
  Constraint.validAtSecond = 0;
  LastDrawX = LastDrawY = -100000;
  return 1;
}

static void FixAndStore(bool line, int kind) {
  if (line)
    FixCursorLine(&Constraint.basePoint, &Constraint.direction, kind);
  else
    FixCursorPlane(&Constraint.basePoint, &Constraint.direction, kind);
  StoreStackedPanelState();
}

static void StopConstraint() {
  Constraint.active = 0;
  RubberState = 0;
}

static void Drawn() {
  LastDrawX = CurrentPoint.x;
  LastDrawY = CurrentPoint.y;
}

// ---- one-point tools ---------------------------------------------------------------------------------

static int32_t OnePointConstraint(int code, int32_t msg, int32_t arg) {
  bool line = code == kToolSetVerLin;
  switch (msg) {
    case INI:
      if (!StartConstraint()) return 0;
      Constraint.direction = kUp;
      RubberState = 1;
      return 1;
    case ASK: return Ask(code, arg);
    case DRW: {
      if (!RubberState) return 0;
      const Vec3& r = RubberDrawPoint();
      if (line) {
        ModelLine(Vec3{r.x, r.y, 0}, Vec3{r.x, r.y, 100});
      } else {
        PLANE* base = BasePlane;
        Vec3 u = base ? base->uAxis : Vec3{1, 0, 0};
        Vec3 n = base ? Vec3{base->eq.a, base->eq.b, base->eq.c} : kUp;
        DrawPlaneSymbol(&r, &u, &n);
      }
      Drawn();
      return 1;
    }
    case DEF:
      Constraint.basePoint = CurrentPoint.point;
      ++RubberState;
      return 0;
    case END:
      if (RubberState) FixAndStore(line, line ? kFixVertical : kFixHorizontal);
      StopConstraint();
      return 1;
    case ESC: StopConstraint(); return 1;
  }
  return 0;
}

int32_t SetVerLin(int32_t msg, int32_t arg) { return OnePointConstraint(kToolSetVerLin, msg, arg); }
int32_t SetHorPln(int32_t msg, int32_t arg) { return OnePointConstraint(kToolSetHorPln, msg, arg); }

// ---- two-point tools ---------------------------------------------------------------------------------

// The horizontal variants: the direction made horizontal (lines) or the normal of the vertical
// plane that holds it (planes); a vertical direction gives none.
static void ApplyHorizontal() {
  if (!Constraint.horizontal || !Constraint.directionValid) return;
  Vec3 h = Cross(Constraint.direction, kUp);
  if (VecLength(&h) < kUnitTol) {
    Constraint.directionValid = 0;
    return;
  }
  Vec3 d = Constraint.plane ? h : Cross(h, kUp);
  Constraint.directionValid = Unit(d, &Constraint.direction);
}

static void TwoPointMove() {
  if (RubberState == 1) {
    Vec3 e;
    if (GetGravityEdgeDir(&e)) {
      Constraint.direction = e;
      Constraint.directionValid = 1;
    } else if (GravityHit.kind != kGravityEdge) {
      Constraint.directionValid =
          Unit(Minus(CurrentPoint.point, Constraint.basePoint), &Constraint.direction);
    } else {
      Constraint.directionValid = 0;
    }
  } else if (RubberState == 2) {
    Constraint.directionValid =
        Unit(Minus(CurrentPoint.point, Constraint.secondPoint), &Constraint.direction);
  } else {
    return;
  }
  ApplyHorizontal();
}

static int TwoPointDef() {
  if (RubberState == 0) {
    Constraint.basePoint = CurrentPoint.point;
    RubberState = 1;
  } else if (RubberState == 1) {
    if (RightButton) {
      if (Constraint.directionValid) {
        RubberState = 3;
        return 0;
      }
      Beep();
    } else if (DoubleClick) {
      Beep();
    } else {
      Constraint.secondPoint = CurrentPoint.point;
      Constraint.savedDirection = Constraint.direction;
      Constraint.validAtSecond = Constraint.directionValid;
      RubberState = 2;
    }
  } else if (RubberState == 2) {
    if (DoubleClick && Constraint.validAtSecond) {
      Constraint.direction = Constraint.savedDirection;
      Constraint.directionValid = 1;
      RubberState = 3;
      return 0;
    }
    if (Constraint.directionValid) {
      RubberState = 3;
      return 0;
    }
    Beep();
  }
  CursorMovedMessage();
  return 1;
}

static int32_t TwoPointConstraint(int code, int horizontal, int plane, int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (!StartConstraint()) return 0;
      Constraint.horizontal = horizontal;
      Constraint.plane = plane;
      Constraint.forceMove = 1;
      return 1;
    case ASK: return Ask(code, arg);
    case MOV: TwoPointMove(); return 1;
    case DRW: {
      if ((RubberState != 1 && RubberState != 2) || (!RubberOn && !Constraint.directionValid)) {
        Drawn();
        return 0;
      }
      if (plane)
        DrawConstraintPlane(Constraint.basePoint, Constraint.direction);
      else
        DrawConstraintLine(&Constraint.basePoint, &Constraint.direction);
      if (RubberState == 2) ModelLine(Constraint.secondPoint, RubberDrawPoint());
      Drawn();
      return 1;
    }
    case DEF: return TwoPointDef();
    case END:
      if (RubberState == 3) {
        int kind = code == kToolSetVerPln   ? kFixVertical
                   : code == kToolSetPrpPln ? kFixPerpendicular
                   : code == kToolSetHorLin ? kFixHorizontal
                                            : kFixParallel;
        FixAndStore(!plane, kind);
      }
      StopConstraint();
      return 1;
    case ESC: StopConstraint(); return 1;
  }
  return 0;
}

int32_t SetVerPln(int32_t msg, int32_t arg) {
  return TwoPointConstraint(kToolSetVerPln, 1, 1, msg, arg);
}
int32_t SetPrpPln(int32_t msg, int32_t arg) {
  return TwoPointConstraint(kToolSetPrpPln, 0, 1, msg, arg);
}
int32_t SetHorLin(int32_t msg, int32_t arg) {
  return TwoPointConstraint(kToolSetHorLin, 1, 0, msg, arg);
}
int32_t SetParLin(int32_t msg, int32_t arg) {
  return TwoPointConstraint(kToolSetParLin, 0, 0, msg, arg);
}

// ---- parallel plane and perpendicular line ---------------------------------------------------------

// The hit edge's direction and start vertex: 0 when the snap hit no edge.
static int HitEdge(Vec3* e, Vec3* v) {
  if (!GetGravityEdgeDir(e) || !GravityHit.point) return 0;
  *v = GravityHit.point->pos;
  return 1;
}

static void ParallelPlaneMove() {
  Vec3 e, v, n;
  Constraint.directionValid = 0;
  if (HitEdge(&e, &v)) {
    Constraint.directionValid = Unit(Cross(e, Minus(Constraint.basePoint, v)), &Constraint.direction);
  } else if (GravityHit.kind == kGravityNone && GetWorkPlaneNormal(&n)) {
    Constraint.direction = n;
    Constraint.directionValid = 1;
  }
}

static void PerpendicularLineMove() {
  Vec3 e, v, n;
  Constraint.directionValid = 0;
  if (HitEdge(&e, &v)) {
    Vec3 across = Cross(Minus(v, Constraint.basePoint), e), u;
    if (Unit(across, &u)) {
      Constraint.directionValid = Unit(Cross(u, e), &Constraint.direction);
    } else if (CurPlane) {
      Vec3 wn = {CurPlane->eq.a, CurPlane->eq.b, CurPlane->eq.c};
      Constraint.directionValid = Unit(Cross(wn, e), &Constraint.direction);
    }
  } else if (GravityHit.kind == kGravityNone && GetWorkPlaneNormal(&n)) {
    Constraint.direction = n;
    Constraint.directionValid = 1;
  }
}

static int32_t EdgeConstraint(int code, int32_t msg, int32_t arg) {
  bool plane = code == kToolSetParPln;
  switch (msg) {
    case INI:
      if (!StartConstraint()) return 0;
      Constraint.horizontal = Constraint.plane = 0;
      Constraint.forceMove = 1;
      return 1;
    case ASK: return Ask(code, arg);
    case MOV:
      if (RubberState == 1) plane ? ParallelPlaneMove() : PerpendicularLineMove();
      return 1;
    case DRW:
      if (RubberState != 1 || (!RubberOn && !Constraint.directionValid)) {
        Drawn();
        return 0;
      }
      if (plane)
        DrawConstraintPlane(Constraint.basePoint, Constraint.direction);
      else
        DrawConstraintLine(&Constraint.basePoint, &Constraint.direction);
      Drawn();
      return 1;
    case DEF:
      if (RubberState == 0) {
        Constraint.basePoint = CurrentPoint.point;
        RubberState = 1;
      } else if (Constraint.directionValid) {
        RubberState = 2;
      } else {
        Beep();
      }
      CursorMovedMessage();
      return RubberState <= 1 ? 1 : 0;
    case END:
      if (RubberState == 2) FixAndStore(!plane, plane ? kFixParallel : kFixPerpendicular);
      StopConstraint();
      return 1;
    case ESC: StopConstraint(); return 1;
  }
  return 0;
}

int32_t SetParPln(int32_t msg, int32_t arg) { return EdgeConstraint(kToolSetParPln, msg, arg); }
int32_t SetPrpLin(int32_t msg, int32_t arg) { return EdgeConstraint(kToolSetPrpLin, msg, arg); }
