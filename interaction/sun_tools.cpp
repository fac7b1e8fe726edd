// The Sun and GlobSun tools: a wire globe around a picked point of the working plane with the
// sun marker on it. Sun drags the solar time along the daily path, the date or latitude along
// the meridian and the north mark around the horizon; GlobSun drags the light's direction
// on the globe. A drag runs in a nested copy of the tool, so that Escape undoes one drag or,
// at the top level, everything since the start. END hands the sun to the shaded display's
// light. Owns the gizmo state.
#include "interaction/interaction.h"

#include <math.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"

SunGizmoRecord SunGizmo = {{0, 0, 0}, 1, 0, 0, 0, 0, 0, 0, 0};

static const double kPi = 3.14159265358979323846;
static const double kDegree = kPi / 180.0;
static const double kGizmoPixels = 150;
static const int kNearPixels = 4;
static const double kVerticalTol = 1e-6;

// Prompts.
static const int kPromptSunCentre = 8300, kPromptSunHover = 8301, kPromptSunTimeDrag = 8302,
                 kPromptSunDateDrag = 8303, kPromptSunLatitudeDrag = 8304,
                 kPromptSunLocked = 8305, kPromptSunNorthDrag = 8306,
                 kPromptSunOnMarker = 8307, kPromptSunMarkerLocked = 8308,
                 kPromptSunOnMeridianDate = 8309, kPromptSunOnMeridianLatitude = 8310,
                 kPromptSunMeridianLocked = 8311, kPromptSunOnNorth = 8312;
static const int kPromptGlobCentre = 8420, kPromptGlobHover = 8421, kPromptGlobOnMarker = 8422,
                 kPromptGlobOnCircle = 8423, kPromptGlobDrag = 8424;

static struct {
  int32_t day, minutes;  // at the start, for Escape
  double latitude;
  Vec3 north;
  int32_t dragMinutes, dragDay;  // at the start of a drag
  double dragLatitude;
  Vec3 dragNorth;
  Vec3 sunPoint, sunDirection;  // GlobSun: the display's sun at the start
  Vec3 reference;               // the time drag's direction towards the noon point
  HCURSOR formerCursor;
  int32_t panelWasVisible;
} Saved;

// ---- small geometry ------------------------------------------------------------------------------

static Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static Vec3 Scale(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
static Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static Vec3 Unit(const Vec3& a) {
  Vec3 u;
  VecNormalize(&u, &a);
  return u;
}
static const Vec3 kUp = {0, 0, 1};

// v turned about the unit axis u by t (counter-clockwise seen from u's tip).
static Vec3 Turn(const Vec3& v, const Vec3& u, double t) {
  Vec3 onAxis = Scale(u, Dot(v, u));
  Vec3 r = Sub(v, onAxis);
  return Add(onAxis, Add(Scale(r, cos(t)), Scale(Cross(u, r), sin(t))));
}

static Vec3 North() {
  Vec3 n = SunSettings.north;
  n.z = 0;
  Vec3 u;
  if (!VecNormalize(&u, &n)) u = Vec3{0, 1, 0};
  return u;
}
static Vec3 East() { return Unit(Cross(North(), kUp)); }
static Vec3 At(const Vec3& direction, double scale = 1) {
  return Add(SunGizmo.centre, Scale(direction, SunGizmo.radius * scale));
}

static void Screen(const Vec3& p, double* x, double* y) {
  Vec3 s;
  ProjectPoint(&s, &p);
  *x = s.x;
  *y = s.y;
}

static int Round(double v) { return (int)floor(v + 0.5); }

static void Line(const Vec3& a, const Vec3& b) {
  double ax, ay, bx, by;
  Screen(a, &ax, &ay);
  Screen(b, &bx, &by);
  DrawLine2D(Round(ax), Round(ay), Round(bx), Round(by));
}

int ClipSegmentAtHorizon(Vec3* a, Vec3* b) {
  if (a->z < 0 && b->z < 0) return 0;
  if (a->z < 0 || b->z < 0) {
    double t = a->z / (a->z - b->z);
    Vec3 crossing = {a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), 0};
    if (a->z < 0) *a = crossing;
    else *b = crossing;
  }
  return 1;
}

// Chord i (0..47) of the circle of start point p turned about the axis through the centre.
static int CircleChord(const Vec3& start, const Vec3& axis, int i, Vec3* a, Vec3* b) {
  Vec3 from = Sub(start, SunGizmo.centre);
  *a = Add(SunGizmo.centre, Turn(from, axis, i * 7.5 * kDegree));
  *b = Add(SunGizmo.centre, Turn(from, axis, (i + 1) * 7.5 * kDegree));
  return ClipSegmentAtHorizon(a, b);
}

// ---- the screen tests ----------------------------------------------------------------------------

static bool NearCursor(const Vec3& p) {
  double x, y;
  Screen(p, &x, &y);
  return fabs(x - CurrentPoint.x) <= kNearPixels && fabs(y - CurrentPoint.y) <= kNearPixels;
}

static bool NearScreenSegment(const Vec3& a, const Vec3& b) {
  double ax, ay, bx, by;
  Screen(a, &ax, &ay);
  Screen(b, &bx, &by);
  double dx = bx - ax, dy = by - ay, px = CurrentPoint.x - ax, py = CurrentPoint.y - ay;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  double ex = px - t * dx, ey = py - t * dy;
  return ex * ex + ey * ey <= kNearPixels * kNearPixels;
}

static bool NearCircle(const Vec3& start, const Vec3& axis) {
  for (int i = 0; i < 48; ++i) {
    Vec3 a, b;
    if (CircleChord(start, axis, i, &a, &b) && NearScreenSegment(a, b)) return true;
  }
  return false;
}

// ---- drawing -----------------------------------------------------------------------------------

static Vec3 SunDir() { return SunVector.direction; }
static Vec3 Foot(const Vec3& p) { return Vec3{p.x, p.y, 0}; }

static Vec3 MarkerPoint(bool dragged) {
  if (dragged) return RubberOn ? DrawnPoint.point : CurrentPoint.point;
  return At(SunDir());
}

static void DrawSunMarker(const Vec3& marker) {
  int kept = SetDrawColor(RubberIndex);
  Line(SunGizmo.centre, marker);
  Line(marker, Foot(marker));
  SetDrawColor(kept);
}

static void DrawSunGlobe(int withNorth) {
  int kept = SetDrawColor(Rubber1Index);
  const Vec3 n = North(), e = East();
  const double r = SunGizmo.radius;
  for (int i = 0; i < 12; ++i) {
    Vec3 p = Turn(n, kUp, i * 30 * kDegree);
    for (int k = 0; k < 12; ++k) {
      Vec3 a = Add(Scale(p, cos(k * 15 * kDegree)), Scale(kUp, sin(k * 15 * kDegree)));
      Vec3 b = Add(Scale(p, cos((k + 1) * 15 * kDegree)), Scale(kUp, sin((k + 1) * 15 * kDegree)));
      Line(At(a), At(b));
    }
    if (i == 0 || i == 6) {
      Line(At(p), At(p, i == 0 ? 1.25 : 1.2));
      Line(At(Scale(p, -1)), At(Scale(p, -1), 1.2));
    }
  }
  for (int j = 0; j < 6; ++j) {
    Vec3 q = Turn(n, e, j * 30 * kDegree);
    for (int k = 0; k < 24; ++k)
      Line(At(Turn(q, kUp, k * 15 * kDegree)), At(Turn(q, kUp, (k + 1) * 15 * kDegree)));
  }
  if (withNorth) {
    Vec3 mark = At(n, 1.3);
    Vec3 first = Sub(mark, Scale(e, 0.09375 * r)), second = Add(mark, Scale(e, 0.09375 * r));
    Vec3 stroke = Scale(n, 0.25 * r);
    Line(first, Add(first, stroke));
    Line(second, Add(second, stroke));
    Line(Add(first, stroke), second);
  }
  SetDrawColor(kept);
}

static void DrawSunPath() {
  int kept = SetDrawColor(RubberState == 3 ? RubberIndex : Rubber1Index);
  Vec3 noon, axis;
  SunNoonAndAxis(SunSettings.dayIndex, SunSettings.latitude, North(), &noon, &axis);
  Vec3 pole = Unit(axis);
  for (int i = 0; i < 48; ++i) {
    Vec3 a, b;
    if (CircleChord(At(noon), pole, i, &a, &b)) Line(a, b);
  }
  SetDrawColor(kept);
}

// ---- the gizmo's set-up --------------------------------------------------------------------------

static void FitSunGizmo() {
  double r = 1;
  const Vec3& c = SunGizmo.centre;
  for (int pass = 0; pass < 4; ++pass) {
    double cx, cy, d = 0;
    Screen(c, &cx, &cy);
    for (int k = 0; k <= 8; ++k) {
      Vec3 p = k < 8 ? Add(c, Scale(Turn(North(), kUp, k * 45 * kDegree), r))
                     : Vec3{c.x, c.y, c.z + r};
      double x, y;
      Screen(p, &x, &y);
      double dist = sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      if (dist > d) d = dist;
    }
    if (!(d > 1e-9) || !isfinite(d)) break;
    r *= kGizmoPixels / d;
  }
  SunGizmo.radius = r;
}

static void PlaceNorthMark() {
  double x, y;
  Screen(At(North(), 1.3), &x, &y);
  SunGizmo.northX = (int32_t)(x + 0.5);
  SunGizmo.northY = (int32_t)(y + 0.5);
}

// Holds the cursor on the circle of the gizmo's radius about the centre in the plane through
// p with normal n.
static void FixCursorToSunPlane(const Vec3& p, const Vec3& n) {
  StatusState state;
  SaveStatusState(&state);
  ClearStatusConstraints(&state);
  const int kLockDistance = kItemLockFirst + kCoordDistance;
  SetStateItem(&state, kLockDistance, 1);
  state.locked[kCoordDistance] = SunGizmo.radius;
  for (int i = 0; i < kCoordCount; ++i) state.lockOrder[i] = 0;
  state.lockOrder[kCoordDistance] = 1;
  SetStateItem(&state, kItemRelativeCoords, 1);
  SetStateItem(&state, kItemRelativePolar, 1);
  int saved4002 = state.items[kItem3DCursor - kStatusItemBase] & 0x0F;
  SetStateItem(&state, kItem3DCursor, 1);
  RefPoint = SunGizmo.centre;
  Vec3 radial = Sub(p, SunGizmo.centre);
  Saved.reference = Unit(Cross(Cross(n, radial), n));
  RefDirection = Saved.reference;
  ConstraintOrigin = SunGizmo.centre;
  CurrentPoint.point = p;
  SetStateFixing(&state, saved4002, 0, 1, &p, &n);
  CalcCursorCoords(&state, 1);
  RestoreStatusState(&state);
  RefPointSet = 1;
}

static void FixToDailyCircle() {
  Vec3 noon, axis;
  SunNoonAndAxis(SunSettings.dayIndex, SunSettings.latitude, North(), &noon, &axis);
  FixCursorToSunPlane(At(noon), Unit(axis));
}

int SolarTimeAtPoint(const Vec3& centre, const Vec3& axis, const Vec3& reference, const Vec3& q) {
  Vec3 v = Unit(Cross(Cross(axis, Sub(q, centre)), axis));
  Vec3 vr = Cross(v, reference);
  double s = sqrt(Dot(vr, vr));
  if (s > 1) s = 1;
  double h = asin(s) * 12 / kPi;
  if (Dot(v, reference) < 0) h = 12 - h;
  if (Dot(vr, axis) < 0) h = -h;
  int minutes = (int)((h + 12) * 60 + 0.5);
  minutes %= kMinutesPerDay;
  return minutes < 0 ? minutes + kMinutesPerDay : minutes;
}

static bool SunToolRunning() {
  return ConstrActive && (CurConstr == kToolSun || CurConstr == kToolGlobSun);
}

void SunGizmoBeforeChange() {
  if (SunGizmo.shown && SunToolRunning()) EraseRubber(1);
}

void SunGizmoAfterChange() {
  if (!SunGizmo.shown || !SunToolRunning()) return;
  if (CurConstr == kToolSun && RubberState == 2) FixToDailyCircle();
  DrawRubber(1);
}

static void SetHoverCursor(int part) {
  LPCSTR shape = part == kSunHoverMarker ? IDC_SIZEALL
                 : part == kSunHoverArc  ? IDC_SIZENS
                 : part == kSunHoverNorth ? IDC_SIZEWE
                                          : IDC_CROSS;
  SetCursorOverride(KX_CHECK(LoadCursorA(nullptr, shape)));
}

static void SetHover(int part, int allowed) {
  int changed = part != SunGizmo.hover;
  SunGizmo.hover = part;
  SunGizmo.dragAllowed = (uint8_t)allowed;
  if (changed) {
    SetHoverCursor(part);
    ShowCurrentPrompt();
  }
}

// ---- the common steps ----------------------------------------------------------------------------

static int FirstStart(bool glob) {
  if (SunGizmo.saved) return 0;
  StatusState state;
  SaveStatusState(&state);
  ClearStatusConstraints(&state);
  RestoreStatusState(&state);
  Saved.formerCursor = SetCursorOverride(KX_CHECK(LoadCursorA(nullptr, IDC_CROSS)));
  Saved.day = SunSettings.dayIndex;
  Saved.minutes = SunSettings.minutes;
  Saved.latitude = SunSettings.latitude;
  Saved.north = SunSettings.north;
  if (glob) {
    Saved.sunPoint = SunVector.vector;
    Saved.sunDirection = SunVector.direction;
    SunVector.vector = SunPosition;
    SunVector.direction = SunDirection;
  }
  SunGizmo.saved = 1;
  SunGizmo.shown = 0;
  SunGizmo.hover = kSunHoverNone;
  RubberState = 0;
  return 1;
}

static int NestedStart() {
  RubberState = SunGizmo.hover;
  SunGizmo.shown = 2;
  return 1;
}

static int PickCentre() {
  PLANE* plane = CurPlane ? CurPlane : BasePlane;
  Vec3 c;
  if (!plane || !ScreenPointOnPlane(&c, plane, CurrentPoint.x, CurrentPoint.y)) {
    Beep();
    return 0;
  }
  SunGizmo.centre = c;
  FitSunGizmo();
  SunGizmo.hover = kSunHoverNone;
  SunGizmo.shown = 1;
  RubberState = 1;
  return 1;
}

// Starts the drag copy of the running tool on the hovered part.
static void StartDrag(int code) {
  int part = SunGizmo.hover;
  SunGizmo.nested = 1;
  CallRubber(code, 1, kWaitForClick);
  SunGizmo.nested = 0;
  RubberState = part;
}

static void LightFollowsSun() {
  SunDirection = SunVector.direction;
  SunPosition = SunVector.vector;
  DrawFullPicture();
}

static void LastLevelEnds(bool glob, bool ended) {
  SetCursorOverride(Saved.formerCursor);
  SunGizmo.saved = 0;
  SunGizmo.hover = kSunHoverNone;
  PanelWindow* panel = SunPanelWindow();
  if (!glob && !Saved.panelWasVisible && panel) HidePanel(panel);
  if (ended) LightFollowsSun();
  if (glob) {
    SunVector.vector = Saved.sunPoint;
    SunVector.direction = Saved.sunDirection;
  }
}

// ---- Sun ---------------------------------------------------------------------------------------

static int SunHelp() {
  switch (RubberState) {
    case 0: return kPromptSunCentre;
    case 1:
      switch (SunGizmo.hover) {
        case kSunHoverMarker:
          return SunItemDown(kItemSunTimeFixed) ? kPromptSunMarkerLocked : kPromptSunOnMarker;
        case kSunHoverArc:
          if (!SunItemDown(kItemSunLatitudeFixed)) return kPromptSunOnMeridianDate;
          if (!SunItemDown(kItemSunDateFixed)) return kPromptSunOnMeridianLatitude;
          return kPromptSunMeridianLocked;
        case kSunHoverNorth: return kPromptSunOnNorth;
        default: return kPromptSunHover;
      }
    case 2: return kPromptSunTimeDrag;
    case 3:
      if (!SunItemDown(kItemSunLatitudeFixed)) return kPromptSunLatitudeDrag;
      if (!SunItemDown(kItemSunDateFixed)) return kPromptSunDateDrag;
      return kPromptSunLocked;
    case 4: return kPromptSunNorthDrag;
    default: return 0;
  }
}

static void SunHoverTest() {
  Vec3 marker = At(SunDir());
  if (NearCursor(marker) || (ExtendedSunGravityOn && NearScreenSegment(SunGizmo.centre, marker))) {
    SetHover(kSunHoverMarker, !SunItemDown(kItemSunTimeFixed));
    return;
  }
  bool locked = SunItemDown(kItemSunLatitudeFixed) && SunItemDown(kItemSunDateFixed);
  if (NearCircle(At(North()), East()) ||
      (ExtendedSunGravityOn && NearScreenSegment(marker, Foot(marker)))) {
    SetHover(kSunHoverArc, !locked);
    return;
  }
  int reach = ExtendedSunGravityOn ? 8 : 5;
  if (abs(CurrentPoint.x - SunGizmo.northX) < reach && abs(CurrentPoint.y - SunGizmo.northY) < reach) {
    SetHover(kSunHoverNorth, 1);
    return;
  }
  SetHover(kSunHoverNone, 0);
}

static void SunDrag() {
  Vec3 q = CurrentPoint.point;
  switch (RubberState) {
    case 2: {
      Vec3 noon, axis;
      SunNoonAndAxis(SunSettings.dayIndex, SunSettings.latitude, North(), &noon, &axis);
      SunSettings.minutes = SolarTimeAtPoint(SunGizmo.centre, Unit(axis), Saved.reference, q);
      RedrawItem(kItemSunTime);
      break;
    }
    case 3: {
      Vec3 d = Sub(q, SunGizmo.centre);
      SunFromDirection(&d);
      break;
    }
    case 4: {
      Vec3 d = Sub(q, SunGizmo.centre);
      d.z = 0;
      Vec3 n;
      if (VecNormalize(&n, &d)) SunSettings.north = n;
      break;
    }
    default: return;
  }
  UpdateSun();
}

static int SunClick() {
  switch (RubberState) {
    case 0:
      if (!PickCentre()) return 1;
      PlaceNorthMark();
      if (PanelWindow* panel = SunPanelWindow()) {
        Saved.panelWasVisible = IsPanelVisible(panel);
        if (!Saved.panelWasVisible) ShowPanel(panel);
      } else {
        Saved.panelWasVisible = 1;
      }
      return 1;
    case 1:
      switch (SunGizmo.hover) {
        case kSunHoverMarker:
          if (!SunGizmo.dragAllowed) break;
          Saved.dragMinutes = SunSettings.minutes;
          StartDrag(kToolSun);
          FixToDailyCircle();
          return 1;
        case kSunHoverArc:
          if (!SunGizmo.dragAllowed) break;
          Saved.dragDay = SunSettings.dayIndex;
          Saved.dragLatitude = SunSettings.latitude;
          StartDrag(kToolSun);
          FixCursorToSunPlane(At(North()), East());
          return 1;
        case kSunHoverNorth:
          Saved.dragNorth = SunSettings.north;
          StartDrag(kToolSun);
          FixCursorToSunPlane(At(North()), kUp);
          return 1;
        default:
          if (RightButton) return 0;
          break;
      }
      Beep();
      return 1;
    default:
      ClearFixingAndLocks();
      return 0;
  }
}

static void RedrawChangedItems() {
  if (SunSettings.latitude != Saved.latitude) RedrawItem(kItemSunLatitude);
  if (SunSettings.dayIndex != Saved.day) RedrawItem(kItemSunDate);
  if (SunSettings.minutes != Saved.minutes) RedrawItem(kItemSunTime);
}

static int SunEnd(bool ended) {
  if (RubberState == 4) PlaceNorthMark();
  RedrawChangedItems();
  if (SunGizmo.shown > 0) --SunGizmo.shown;
  UpdateSun();
  ShowCityAt(SunSettings.longitude, SunSettings.latitude);
  if (SunGizmo.shown == 0) LastLevelEnds(false, ended);
  return 1;
}

static int SunEscape() {
  if (SunGizmo.shown < 2) {
    SunSettings.dayIndex = Saved.day;
    SunSettings.minutes = Saved.minutes;
    SunSettings.latitude = Saved.latitude;
    SunSettings.north = Saved.north;
    RedrawItem(kItemSunLatitude);
    RedrawItem(kItemSunDate);
    RedrawItem(kItemSunTime);
  } else if (RubberState == 2) {
    SunSettings.minutes = Saved.dragMinutes;
    RedrawItem(kItemSunTime);
  } else if (RubberState == 3) {
    SunSettings.latitude = Saved.dragLatitude;
    SunSettings.dayIndex = Saved.dragDay;
    RedrawItem(kItemSunLatitude);
    RedrawItem(kItemSunDate);
  } else if (RubberState == 4) {
    SunSettings.north = Saved.dragNorth;
  }
  return SunEnd(false);
}

static int32_t SunAsk(int32_t question) {
  switch (question) {
    case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
    case DEF: return RubberState;
    case TRC: TraceName = "Sun"; return 0;
    case HLP: return SunHelp();
    default: return 0;
  }
}

int32_t Sun(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (SunGizmo.nested) return NestedStart();
      return FirstStart(false);
    case ASK: return SunAsk(arg);
    case DRW:
      if (!SunGizmo.shown) return 0;
      DrawSunGlobe(1);
      DrawSunPath();
      DrawSunMarker(MarkerPoint(RubberState == 2));
      return 1;
    case MOV:
      if (RubberState == 1) SunHoverTest();
      else if (RubberState >= 2 && RubberState <= 4) SunDrag();
      return 1;
    case DEF: return SunClick();
    case TRF:
      if (SunGizmo.shown) PlaceNorthMark();
      return 1;
    case RET:
      RubberState = 1;
      SunGizmo.shown = 1;
      return 1;
    case ESC: return SunEscape();
    case END: return SunEnd(true);
    case SUB:
    case TRC: return 0;
    default: return 1;
  }
}

// ---- GlobSun -------------------------------------------------------------------------------------

static bool SunUpright() {
  Vec3 sz = Cross(SunDir(), kUp);
  return sqrt(Dot(sz, sz)) < kVerticalTol;
}

static int GlobHelp() {
  switch (RubberState) {
    case 0: return kPromptGlobCentre;
    case 1:
      return SunGizmo.hover == kSunHoverMarker ? kPromptGlobOnMarker
             : SunGizmo.hover == kSunHoverArc  ? kPromptGlobOnCircle
                                               : kPromptGlobHover;
    default: return kPromptGlobDrag;
  }
}

static void GlobHoverTest() {
  Vec3 s = SunDir();
  Vec3 marker = At(s);
  if (NearCursor(marker) || (ExtendedSunGravityOn && NearScreenSegment(SunGizmo.centre, marker))) {
    SetHover(kSunHoverMarker, 1);
    return;
  }
  if (!SunUpright()) {
    Vec3 horizontal = Unit(Vec3{s.x, s.y, 0});
    if (NearCircle(At(horizontal), Unit(Cross(s, kUp))) ||
        (ExtendedSunGravityOn && NearScreenSegment(marker, Foot(marker)))) {
      SetHover(kSunHoverArc, 1);
      return;
    }
  } else {
    Vec3 q = CurrentPoint.point;
    q.z = 0;
    Vec3 c = SunGizmo.centre;
    c.z = 0;
    Vec3 d = Sub(q, c);
    if (sqrt(Dot(d, d)) > 1e-6) {
      SetHover(kSunHoverArc, 1);
      return;
    }
  }
  SetHover(kSunHoverNone, 0);
}

static int GlobClick() {
  switch (RubberState) {
    case 0:
      PickCentre();
      return 1;
    case 1: {
      int part = SunGizmo.hover;
      if (part == kSunHoverMarker || part == kSunHoverArc) {
        if (SunUpright()) return 1;
        Vec3 s = SunDir();
        StartDrag(kToolGlobSun);
        if (part == kSunHoverMarker)
          FixCursorToSunPlane(At(s), kUp);
        else
          FixCursorToSunPlane(At(s), Unit(Cross(s, kUp)));
        return 1;
      }
      if (RightButton) return 0;
      Beep();
      return 1;
    }
    default: {
      Vec3 d;
      Vec3 toPoint = Sub(CurrentPoint.point, SunGizmo.centre);
      if (VecNormalize(&d, &toPoint)) {
        SunVector.direction = d;
        VecScale(&SunVector.vector, &d, SunVector.distance);
      }
      ClearFixingAndLocks();
      return 0;
    }
  }
}

static int GlobEnd(bool ended) {
  if (SunGizmo.shown > 0) --SunGizmo.shown;
  if (SunGizmo.shown == 0) LastLevelEnds(true, ended);
  return 1;
}

int32_t GlobSun(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (SunGizmo.nested) return NestedStart();
      return FirstStart(true);
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case DEF: return RubberState;
        case TRC: TraceName = "GlobSun"; return 0;
        case HLP: return GlobHelp();
        default: return 0;
      }
    case DRW:
      if (!SunGizmo.shown) return 0;
      DrawSunGlobe(0);
      DrawSunMarker(MarkerPoint(RubberState == 2 || RubberState == 3));
      return 1;
    case MOV:
      if (RubberState == 1) GlobHoverTest();
      return 1;
    case DEF: return GlobClick();
    case RET:
      RubberState = 1;
      SunGizmo.shown = 1;
      return 1;
    case ESC: return GlobEnd(false);
    case END: return GlobEnd(true);
    case SUB:
    case TRC: return 0;
    default: return 1;
  }
}
