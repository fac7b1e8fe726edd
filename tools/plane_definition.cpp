// The working-plane definition: one tool procedure (tool codes 74 to 80) that hands every
// message to the procedure of the chosen method (three points, two points, one point, a
// picked polygon), the services through which other tools borrow the defined plane, the
// plane panels' item procedure, and the stepping and deletion of empty planes.
#include "tools/plane_tools.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/depth_order.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "panels/units.h"
#include "shell/view_service.h"

PlaneDefState PlaneDef = {kMethodThreePoints, 0, 1, 1, 0, 0, {}, {}, {0, 0, 1, 0}, 0, 0,
                          nullptr, {}, nullptr, nullptr, {}, 0, 45.0};

static const double kPointTol = 0.001;
static const double kUnitTol = 1e-8;

struct MethodRow {
  int32_t method;
  int32_t (*proc)(int32_t, int32_t);
  int32_t prompt;
  int32_t points;
};
static const MethodRow kMethods[] = {
    {kMethodThreePoints, PlnDef3, 8096, 3},      {kMethodTwoPointsAngle, PlnDef2, 8099, 2},
    {kMethodTwoPointsUpright, PlnDef2, 8101, 2}, {kMethodOnePointParallel, PlnDef1, 8103, 2},
    {kMethodOnePointLevel, PlnDef1, 8105, 2},    {kMethodTwoPointsVertical, PlnDef2, 8107, 2},
    {kMethodPick, PlnSel, kPromptPick, 1}};
static const int kMethodCount = sizeof kMethods / sizeof kMethods[0];

static const MethodRow* FindMethod(int method) {
  for (const MethodRow& m : kMethods)
    if (m.method == method) return &m;
  return nullptr;
}

static int32_t LastDrawX = -100000, LastDrawY = -100000;
static int32_t ProgramPress = 0;

int GetPlaneMethod() { return PlaneDef.method; }

static int ActiveMethod() { return PlaneDef.runningMethod ? PlaneDef.runningMethod : PlaneDef.method; }

int32_t PlaneMethodTool(int32_t msg, int32_t arg) {
  const MethodRow* m = FindMethod(ActiveMethod());
  if (!m) return 0;
  PlaneDef.promptBase = m->prompt;
  return m->proc(msg, arg);
}

int StartPlaneDefinition(int keep) {
  if (PlaneDef.runningMethod) {
    Beep();
    return 0;
  }
  const MethodRow* m = FindMethod(PlaneDef.method);
  if (!m) return 0;
  PlaneDef.startMakeWorking = keep ? 0 : 1;
  PlaneDef.promptBase = m->prompt;
  return CallRubber(kToolPlaneMethodFirst + (int)(m - kMethods), keep, kWaitForClick);
}

void KeepPlaneAsWorking(int flag) {
  if (PlaneDef.runningMethod) PlaneDef.makeWorking = flag;
}
void SetPlaneDrawCallback(int32_t (*proc)(int32_t, int32_t)) {
  if (PlaneDef.runningMethod) PlaneDef.callback = proc;
}
void DrawPlaneInSecondColour() {
  if (PlaneDef.runningMethod) PlaneDef.secondColour = 1;
}
void SetPlaneCutList(LINK* list) {
  if (PlaneDef.runningMethod) PlaneDef.cutList = list;
}
int GetDefinedPlane(PlaneEq* out) {
  if (PlaneDef.valid && out) *out = PlaneDef.plane;
  return PlaneDef.valid;
}

// ---- shared steps of the methods --------------------------------------------------------------

static Vec3 Screen(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

static void ScreenLineFrom(const Vec3& screen, const Vec3& to) {
  Vec3 q = Screen(to), p = screen;
  DrawLine(&p, &q);
}

static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

static PLANE* ReferencePlane(int base) {
  if (base || !CurPlane) return BasePlane;
  return CurPlane;
}

static void CommonIni(int saveStatus) {
  PlaneDef.runningMethod = PlaneDef.method;
  PlaneDef.makeWorking = PlaneDef.startMakeWorking;
  PlaneDef.startMakeWorking = 1;
  PlaneDef.callback = nullptr;
  PlaneDef.secondColour = 0;
  PlaneDef.valid = 0;
  PlaneDef.pointCount = 0;
  PlaneDef.had4019 = 0;
  PlaneDef.cutList = nullptr;
  PlaneDef.shownPoly = nullptr;
  for (POLY*& p : PlaneDef.clickPolys) p = nullptr;
  if (saveStatus) SaveStatusState(&PlaneDef.saved);
  LastDrawX = LastDrawY = -100000;
}

static int CommonEnd(int saveStatus) {
  if (PlaneDef.had4019) PressPanelItem(kItemInputPlane);
  PlaneDef.had4019 = 0;
  if (saveStatus) RestoreStatusState(&PlaneDef.saved);
  PlaneDef.pointCount = 0;
  PlaneDef.runningMethod = 0;
  if (PlaneDef.makeWorking && PlaneDef.valid) {
    PlaneEq eq = PlaneDef.plane;
    PLANE* plane = FindPlane(&eq, nullptr);
    if (plane) SetCurPlane(plane);
  }
  return PlaneDef.valid;
}

static int Prompt() {
  const MethodRow* m = FindMethod(ActiveMethod());
  if (!m || PlaneDef.pointCount >= m->points) return 0;
  return PlaneDef.promptBase + PlaneDef.pointCount;
}

static int CommonAsk(int32_t arg, const char* name) {
  switch (arg) {
    case MOV: return CurrentPoint.x != LastDrawX || CurrentPoint.y != LastDrawY;
    case TRC: TraceName = name; return 0;
    case HLP: return Prompt();
  }
  return 0;
}

static void Reproject() {
  for (int i = 0; i < PlaneDef.pointCount; ++i)
    ProjectPoint(&PlaneDef.screen[i], &PlaneDef.points[i]);
}

static void TakePoint(const Vec3& p) {
  int i = PlaneDef.pointCount++;
  PlaneDef.points[i] = p;
  ProjectPoint(&PlaneDef.screen[i], &p);
}

static bool NearTaken(const Vec3& p) {
  for (int i = 0; i < PlaneDef.pointCount; ++i) {
    Vec3 d;
    VecSub(&d, &p, &PlaneDef.points[i]);
    if (VecLength(&d) < kPointTol) return true;
  }
  return false;
}

// The cut lines of the list (in the second rubber colour), passing over one polygon.
static void DrawCutList(const POLY* skip) {
  int previous = SetDrawColor(Rubber1Index);
  for (LINK* c = PlaneDef.cutList; c; c = c->next) {
    Node* n = (Node*)c->item;
    if (n && n != skip && NodeKind(n) == kKindPoly)
      DrawPlaneCut(static_cast<POLY*>(n), &PlaneDef.plane);
  }
  SetDrawColor(previous);
}

// Draws with the rubber's colour choice; calls the caller's callback after a valid plane.
template <typename Fn>
static int DrawDefinition(int32_t arg, Fn draw) {
  int previous = PlaneDef.secondColour ? SetDrawColor(Rubber1Index) : -1;
  draw();
  if (previous >= 0) SetDrawColor(previous);
  LastDrawX = CurrentPoint.x;
  LastDrawY = CurrentPoint.y;
  if (PlaneDef.valid && PlaneDef.callback) PlaneDef.callback(DRW, arg);
  return 1;
}

static int CommonMessage(int32_t msg, int32_t arg, int saveStatus, const char* name) {
  switch (msg) {
    case ASK: return CommonAsk(arg, name);
    case MOV:
    case RET: return 1;
    case TRF: Reproject(); return 1;
    case SUB:
      if (PlaneDef.pointCount == 0) return 0;
      --PlaneDef.pointCount;
      PlaneDef.valid = 0;
      return 1;
    case ESC: PlaneDef.valid = 0; return CommonEnd(saveStatus);
    case END: return CommonEnd(saveStatus);
    case CHG:
      if (PlaneDef.callback) PlaneDef.callback(msg, arg);
      return ASKED_FEATURE_HANDLED;
  }
  return 0;
}

// ---- three points --------------------------------------------------------------------------------

// The plane through the first two points and a third: 1 when the three span a plane.
static int ThreePointPlane(const Vec3& third) {
  PlaneDef.valid = PlaneThroughPoints(&PlaneDef.points[0], &PlaneDef.points[1], &third,
                                      &PlaneDef.plane);
  return PlaneDef.valid;
}

int32_t PlnDef3(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      CommonIni(1);
      if (GetPanelItemState(kItemInputPlane)) {
        PlaneDef.had4019 = 1;
        ReleasePanelItem(kItemInputPlane);
      }
      return 1;
    case DEF: {
      const Vec3 p = CurrentPoint.point;
      if (NearTaken(p)) {
        Beep();
        return 1;
      }
      int i = PlaneDef.pointCount;
      if (i < 3) PlaneDef.clickPolys[i] = LastSelPoly;
      if (i == 1 && PlaneDef.clickPolys[1] == PlaneDef.clickPolys[0])
        PlaneDef.clickPolys[1] = nullptr;
      if (i == 2) ThreePointPlane(p);
      TakePoint(p);
      return PlaneDef.pointCount < 3 ? 1 : 0;
    }
    case SUB: {
      int answer = CommonMessage(msg, arg, 1, "PlnDef3");
      if (answer) {
        PlaneDef.clickPolys[1] = nullptr;
        if (PlaneDef.pointCount == 0) PlaneDef.clickPolys[0] = nullptr;
      }
      return answer;
    }
    case DRW:
      return DrawDefinition(arg, [] {
        const Vec3& r = RubberDrawPoint();
        if (PlaneDef.pointCount == 1) ScreenLineFrom(PlaneDef.screen[0], r);
        if (PlaneDef.pointCount != 2 || !ThreePointPlane(r)) return;
        Vec3 u, d, rs, n;
        VecSub(&d, &PlaneDef.points[0], &PlaneDef.points[1]);
        VecNormalize(&u, &d);
        VecSub(&rs, &r, &PlaneDef.points[1]);
        VecCross(&d, &u, &rs);
        VecNormalize(&n, &d);
        DrawPlaneSymbol(&PlaneDef.points[1], &u, &n);
        // the polygon under the cursor stays the one drawn until the rubber is erased
        if (!RubberOn) PlaneDef.shownPoly = LastSelPoly;
        int previous = SetDrawColor(Rubber1Index);
        const POLY* shown[3] = {PlaneDef.clickPolys[0], PlaneDef.clickPolys[1],
                                PlaneDef.shownPoly};
        for (int i = 0; i < 3; ++i) {
          bool again = false;
          for (int j = 0; j < i; ++j) again = again || shown[j] == shown[i];
          if (shown[i] && !again) DrawPlaneCut(shown[i], &PlaneDef.plane);
        }
        SetDrawColor(previous);
        DrawCutList(PlaneDef.shownPoly);
      });
  }
  return CommonMessage(msg, arg, 1, "PlnDef3");
}

// ---- two points ----------------------------------------------------------------------------------

// The reference plane (through p) turned about the axis from p along the projection of r - p
// into it: 0 when r lies within 0.001 of p or straight along the reference normal.
static int TwoPointPlane(const Vec3& p, const Vec3& r, int method, PlaneEq* out) {
  Vec3 rp;
  VecSub(&rp, &r, &p);
  if (VecLength(&rp) < kPointTol) return 0;
  PLANE* ref = ReferencePlane(method == kMethodTwoPointsVertical);
  Vec3 n = ref ? Vec3{ref->eq.a, ref->eq.b, ref->eq.c} : Vec3{0, 0, 1};
  double along = Dot(rp, n);
  Vec3 w = {rp.x - along * n.x, rp.y - along * n.y, rp.z - along * n.z};
  if (VecLength(&w) < kUnitTol) return 0;
  LineRecord axis = {};
  axis.point = p;
  VecNormalize(&axis.direction, &w);
  PlaneEq through = {n.x, n.y, n.z, -Dot(n, p)};
  double degrees = method == kMethodTwoPointsAngle ? PlaneDef.angle : 90.0;
  return RotatePlaneAboutAxis(&axis, degrees * M_PI / 180.0, &through, out);
}

int32_t PlnDef2(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: CommonIni(1); return 1;
    case DEF: {
      const Vec3 p = CurrentPoint.point;
      if (PlaneDef.pointCount >= 1) {
        if (NearTaken(p)) {
          Beep();
          return 1;
        }
        PlaneDef.valid = TwoPointPlane(PlaneDef.points[0], p, PlaneDef.runningMethod,
                                       &PlaneDef.plane);
      }
      TakePoint(p);
      return PlaneDef.pointCount < 2 ? 1 : 0;
    }
    case INP:
      if (PlaneDef.method == kMethodTwoPointsAngle && RubberPanels.setFocusItem)
        RubberPanels.setFocusItem(kItemPlaneAngle);
      return 1;
    case DRW:
      return DrawDefinition(arg, [] {
        if (PlaneDef.pointCount != 1) return;
        const Vec3& p = PlaneDef.points[0];
        const Vec3& r = RubberDrawPoint();
        PlaneDef.valid = TwoPointPlane(p, r, PlaneDef.runningMethod, &PlaneDef.plane);
        if (!PlaneDef.valid) return;
        Vec3 u, d, n = {PlaneDef.plane.a, PlaneDef.plane.b, PlaneDef.plane.c};
        VecSub(&d, &r, &p);
        VecNormalize(&u, &d);
        DrawPlaneSymbol(&p, &u, &n);
        ScreenLineFrom(PlaneDef.screen[0], r);
        DrawCutList(nullptr);
      });
  }
  return CommonMessage(msg, arg, 1, "PlnDef2");
}

// ---- one point -----------------------------------------------------------------------------------

static PLANE* OnePointReference() {
  return ReferencePlane(PlaneDef.runningMethod == kMethodOnePointLevel);
}

static void PlaneAt(const Vec3& p) {
  PLANE* ref = OnePointReference();
  Vec3 n = ref ? Vec3{ref->eq.a, ref->eq.b, ref->eq.c} : Vec3{0, 0, 1};
  PlaneDef.plane = PlaneEq{n.x, n.y, n.z, -Dot(n, p)};
  PlaneDef.valid = 1;
}

int32_t PlnDef1(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: CommonIni(1); return 1;
    case DEF: {
      const Vec3 p = CurrentPoint.point;
      if (PlaneDef.pointCount == 0) {
        TakePoint(p);
        PlaneAt(p);
        Vec3 n = {PlaneDef.plane.a, PlaneDef.plane.b, PlaneDef.plane.c};
        FixCursorLine(&p, &n, 2);
        return 1;
      }
      PlaneAt(p);  // the height of the second click
      TakePoint(p);
      return 0;
    }
    case DRW:
      return DrawDefinition(arg, [] {
        if (PlaneDef.pointCount != 1) return;
        if (!RubberOn) PlaneAt(CurrentPoint.point);
        PLANE* ref = OnePointReference();
        if (!PlaneDef.valid || !ref) return;
        Vec3 n = {PlaneDef.plane.a, PlaneDef.plane.b, PlaneDef.plane.c};
        DrawPlaneSymbol(&RubberDrawPoint(), &ref->uAxis, &n);
        ScreenLineFrom(PlaneDef.screen[0], RubberDrawPoint());
        DrawCutList(nullptr);
      });
  }
  return CommonMessage(msg, arg, 1, "PlnDef1");
}

// ---- a picked polygon's plane ----------------------------------------------------------------------

static PLANE* PickedPlane = nullptr;

int32_t PlnSel(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      CommonIni(0);
      PickedPlane = nullptr;
      return 1;
    case DEF:
      PickPolyAt(CurrentPoint.x, CurrentPoint.y);
      if (!LastSelPoly || !LastSelPlane || LastSelPlane == HyperPlane) return 1;
      PickedPlane = LastSelPlane;
      PlaneDef.plane = PickedPlane->eq;
      PlaneDef.valid = 1;
      return 0;
    case DRW: return 1;
    case ESC:
      PlaneDef.valid = 0;
      PickedPlane = nullptr;
      return CommonEnd(0);
    case END: {
      int valid = PlaneDef.valid;
      int make = PlaneDef.makeWorking;
      PLANE* picked = PickedPlane;
      PlaneDef.makeWorking = 0;  // the picked record itself, not one found again
      CommonEnd(0);
      if (make && valid && picked) SetCurPlane(picked);
      PickedPlane = nullptr;
      return valid;
    }
  }
  return CommonMessage(msg, arg, 0, "PlnSel");
}

// ---- empty planes --------------------------------------------------------------------------------

int IsEmptyPlane(const PLANE* plane) {
  if (!plane) return 0;
  for (LINK* c = plane->members; c; c = c->next) {
    Node* n = (Node*)c->item;
    if (n && NodeKind(n) == kKindPoly && !(n->attr & kPolyCnstr)) return 0;
  }
  return 1;
}

static bool Candidate(const PLANE* plane) { return plane != HyperPlane && IsEmptyPlane(plane); }

void NextEmptyPlane() {
  PLANE* found = nullptr;
  if (CurPlane && IsEmptyPlane(CurPlane))
    for (PLANE* p = CurPlane->next; p && !found; p = p->next)
      if (Candidate(p)) found = p;
  for (PLANE* p = PlaneHead; p && !found; p = p->next)
    if (Candidate(p)) found = p;
  if (found && found != CurPlane) SetCurPlane(found);
}

void PreviousEmptyPlane() {
  PLANE* before = nullptr;  // the last empty plane before the working plane
  PLANE* last = nullptr;    // the last empty plane of the list
  bool passed = false;
  bool empty = CurPlane && IsEmptyPlane(CurPlane);
  for (PLANE* p = PlaneHead; p; p = p->next) {
    if (p == CurPlane) passed = true;
    if (!Candidate(p)) continue;
    if (!passed) before = p;
    last = p;
  }
  PLANE* found = empty && before ? before : last;
  if (found && found != CurPlane) SetCurPlane(found);
}

static bool ToolRunning() { return ConstrActive != 0 && CurConstr != 0; }

int DeleteWorkingPlane() {
  PLANE* old = CurPlane;
  // The YZ and ZX planes keep their built-in names: they are refused as the base plane is.
  if (ToolRunning() || !old || old == BasePlane || old == HyperPlane || !YZPlane || !ZXPlane ||
      old == YZPlane || old == ZXPlane || !IsEmptyPlane(old)) {
    Beep();
    return 0;
  }
  NextEmptyPlane();
  if (CurPlane == old && BasePlane) SetCurPlane(BasePlane);
  if (CurPlane == old) {
    Beep();
    return 0;
  }
  FreePlane(old);
  return 1;
}

int DeleteEmptyPlanes() {
  if (ToolRunning()) {
    Beep();
    return 0;
  }
  int freed = 0;
  for (PLANE* p = PlaneHead; p;) {
    PLANE* next = p->next;
    if (p != CurPlane && p != BasePlane && p != HyperPlane && p != YZPlane && p != ZXPlane &&
        IsEmptyPlane(p)) {
      FreePlane(p);
      ++freed;
    }
    p = next;
  }
  return freed;
}

void PlaneMenuCommand(int id) {
  switch (id) {
    case kMenuNextPlane: PreviousEmptyPlane(); break;
    case kMenuDeletePlane: DeleteWorkingPlane(); break;
    case kMenuDeleteEmptyPlanes: DeleteEmptyPlanes(); break;
  }
}

// ---- the panels' items -----------------------------------------------------------------------------

static bool IsMethodItem(int id) { return FindMethod(id) != nullptr; }

static void MethodPressed(int id) {
  if (id == kMethodTwoPointsAngle)
    EnableItem(kItemPlaneAngle);
  else if (PlaneDef.method == kMethodTwoPointsAngle)
    DisableItem(kItemPlaneAngle);
  PlaneDef.method = id;
  ShowCurrentPrompt();
  if (ProgramPress || !ToolAppRunning) return;
  if (CurSubTool == kSubToolMirror || CurSubTool == kSubToolCutting ||
      CurSubTool == kSubToolPlateau)
    return;
  StartPlaneDefinition(0);
}

static void UseFixingPlane() {
  Vec3 point, normal;
  if (!GetFixedPlane(&point, &normal)) return;
  PlaneEq eq = {normal.x, normal.y, normal.z, -Dot(normal, point)};
  PLANE* plane = FindPlane(&eq, nullptr);
  if (plane) SetCurPlane(plane);
}

static int32_t AngleItem(int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  switch (notification) {
    case kNotifySetText: {
      if (!text) return 0;
      double value;
      if (!ParseItemValue(kItemPlaneAngle, text, &value)) {
        char* end;
        value = strtod(text, &end);
        if (end == text) return 0;
      }
      bool shown = PlaneDef.runningMethod == kMethodTwoPointsAngle && PlaneDef.pointCount == 1;
      if (shown) EraseRubber(0);
      PlaneDef.angle = value;
      if (shown) DrawRubber(0);
      return 0;
    }
    case kNotifyGetText:
      if (text && !FormatItemValue(kItemPlaneAngle, text, PlaneDef.angle))
        sprintf(text, "%7.2lf", PlaneDef.angle);
      return 0;
    case kNotifyWidestText:
      if (text && !GetWidestValueText(kItemPlaneAngle, text)) sprintf(text, "9999.99");
      return 0;
  }
  return 0;
}

int32_t PlaneProc(int32_t id, int32_t notification, intptr_t argument) {
  if (id == kItemPlaneCombo) return PlaneComboRequest(notification, argument);
  if (id == kItemPlaneAngle) return AngleItem(notification, argument);
  bool press = notification == kNotifyPressed || notification == kNotifyKeyPressed;
  if (IsMethodItem(id)) {
    if (press || notification == kNotifyPopupOpening) MethodPressed(id);
    return 0;
  }
  if (!press || id < kItemFixingPlane || id > kItemDeleteEmpty || id == kMethodPick) return 0;
  if (PlaneDef.runningMethod) {
    Beep();
    return 0;
  }
  switch (id) {
    case kItemFixingPlane: UseFixingPlane(); break;
    case kItemStartDefinition: StartPlaneDefinition(0); break;
    case kItemPreviousEmpty: PreviousEmptyPlane(); break;
    case kItemNextEmpty: NextEmptyPlane(); break;
    case kItemDeletePlane: DeleteWorkingPlane(); break;
    case kItemDeleteEmpty: DeleteEmptyPlanes(); break;
  }
  return 0;
}

void RefreshPlaneMethod() {
  int method = 0;
  for (int i = 0; i < kMethodCount && !method; ++i)
    if (GetPanelItemState(kMethods[i].method)) method = kMethods[i].method;
  if (!method || method == kMethodPick) method = kMethodThreePoints;
  ProgramPress = 1;
  PressPanelItem(method);
  MethodPressed(method);
  ProgramPress = 0;
  PlaneDef.angle = PlaneAngle.Get();
  if (method == kMethodTwoPointsAngle)
    EnableItem(kItemPlaneAngle);
  else
    DisableItem(kItemPlaneAngle);
  if (!ToolAppRunning && BasePlane) SetCurPlane(BasePlane);
}

// ---- registration ------------------------------------------------------------------------------------

void RegisterPlaneTools() {
  SetToolProc(kToolDefPln, DefPln);
  SetToolProc(kToolParPln, ParPln);
  SetToolProc(kToolPrjPln, PrjPln);
  SetToolProc(kToolPickPoint, PickPoint);
  SetToolProc(kToolSetOrigo, SetOrigo);
  SetToolProc(kToolIntersection, Intersection);
  const RubberProc constraints[] = {SetHorPln, SetVerPln, SetPrpPln, SetParPln,
                                    SetHorLin, SetVerLin, SetPrpLin, SetParLin};
  for (int i = 0; i < 8; ++i) SetToolProc(kToolSetHorPln + i, constraints[i]);
  for (int i = 0; i < kMethodCount; ++i) SetToolProc(kToolPlaneMethodFirst + i, PlaneMethodTool);
  InitPlaneList();
}
