// The girder tool: the cross-section given by a start point, a width, a height and an
// orientation about the girder's axis (clicked, or the panel's angle when item 5028 is down),
// drawn as rubber lines by profile type, then handed as a list of profile polygons to the path
// sweep, which asks for the path in girder mode. Owns the girder panel's item procedure
// Dyn_Girder and its starting state.
#include "tools/tools.h"

#include "core/options.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/status_line_service.h"

#include <math.h>
#include <stdio.h>

int GirderProfileType = kGirderI;
double GirderAngle = 0;               // radians
static double GirderAngleDegrees = 0;  // field 5029
static const double kGirderPi = 3.14159265358979323846;

struct GirderStateRecord {
  Vec3 origin, widthEnd, heightEnd;
  Vec3 width, height;
  double widthLength, heightLength;
  Vec3 axis;             // W x the working plane's normal: across the profile's plane
  Vec3 firstHeightDir;   // unit
  Vec3 lastClick;        // the orientation point
  int promptStep;
  int savedCapEnds;
  int rightBuild;        // the height was given with a right click
  StatusState status;
};
static GirderStateRecord GirderState;

static const double kGirderTol = 1e-5;

static Vec3 WorkingNormal() {
  if (CurPlane) return Vec3{CurPlane->eq.a, CurPlane->eq.b, CurPlane->eq.c};
  return Vec3{0, 0, 1};
}

static Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 c;
  VecCross(&c, &a, &b);
  return c;
}

static Vec3 Unit(const Vec3& v) {
  Vec3 u;
  VecNormalize(&u, &v);
  return u;
}

static Vec3 Minus(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return d;
}

static void DrawProfileLines() {
  static const int kLines[5][8] = {{0, 1, 1, 2, 2, 3, 3, 0}, {3, 0, 0, 1, 1, 2, -1, -1},
                                   {2, 3, 4, 6, -1, -1, -1, -1}, {3, 2, 4, 6, 1, 0, -1, -1},
                                   {3, 0, 0, 1, -1, -1, -1, -1}};
  int type = GirderProfileType;
  if (type < kGirderBox || type > kGirderAngle) return;
  for (int i = 0; i < 8 && kLines[type][i] >= 0; i += 2) {
    Vec3 a = GirderPoint(kLines[type][i], &GirderState.origin, &GirderState.width,
                         &GirderState.height);
    Vec3 b = GirderPoint(kLines[type][i + 1], &GirderState.origin, &GirderState.width,
                         &GirderState.height);
    RubberModelLine(a, b);
  }
}

// The orientation step: the height turned towards the cursor, or, with the angle given, towards
// the last clicked point turned about the girder's axis by the angle.
static void Orient(const Vec3& cursor) {
  Vec3 target = cursor;
  if (GetPanelItemState(kItemGirderAngleGiven)) {
    LineRecord axis = {};
    axis.point = GirderState.origin;
    axis.direction = Unit(GirderState.axis);
    RotateAboutAxis(&axis, GirderAngle, &GirderState.lastClick, &target);
  }
  Vec3 h = Unit(Minus(target, GirderState.origin));
  if (VecLength(&h) < kGirderTol) return;
  VecScale(&GirderState.height, &h, GirderState.heightLength);
  Vec3 w = Unit(Cross(GirderState.height, GirderState.axis));
  VecScale(&GirderState.width, &w, GirderState.widthLength);
  double c = VecDot(&h, &GirderState.firstHeightDir);
  if (!GetPanelItemState(kItemGirderAngleGiven)) {
    GirderAngle = acos(c > 1 ? 1 : (c < -1 ? -1 : c));
    GirderAngleDegrees = GirderAngle * 180 * (1 / kGirderPi);
    RedrawItem(kItemGirderAngle);
  }
}

// The profiles made and the sweep started on top.
static int BuildGirder() {
  RestoreStatusState(&GirderState.status);
  Vec3 n = Unit(Cross(GirderState.width, WorkingNormal()));
  if (VecLength(&n) < kGirderTol) n = Unit(GirderState.axis);
  PlaneEq plane = {n.x, n.y, n.z, -VecDot(&n, &GirderState.origin)};
  FreeGirderProfiles(&GirderProfiles);
  GirderProfiles = MakeGirderProfiles(GirderProfileType, &GirderState.origin,
                                      &GirderState.width, &GirderState.height, &plane);
  FixCursorPlane(&GirderState.origin, &n, 1);
  RubberState = 5;
  ++GirderState.promptStep;
  CallRubber(kToolSweep, 1, kWaitForClick);
  return 1;
}

static void EndGirder() {
  GirderMode = 0;
  FreeGirderProfiles(&GirderProfiles);
  CapEnds = GirderState.savedCapEnds;
  GirderState.promptStep = 0;
  ClearFixing();
}

static int GirderClick() {
  const Vec3 cursor = CurrentPoint.point;
  switch (RubberState) {
    case 0:
      GirderState.origin = GirderState.widthEnd = GirderState.heightEnd = cursor;
      GirderState.width = GirderState.height = Vec3{0, 0, 0};
      RubberState = 1;
      ++GirderState.promptStep;
      return 1;
    case 1: {
      Vec3 w = Minus(cursor, GirderState.origin);
      if (VecLength(&w) <= kGirderTol) return 1;
      GirderState.width = w;
      GirderState.height = Vec3{0, 0, 0};
      GirderState.widthLength = VecLength(&w);
      GirderState.axis = Unit(Cross(w, WorkingNormal()));
      Vec3 up = Unit(Cross(GirderState.axis, w));
      FixCursorLine(&GirderState.origin, &up, 2);
      RubberState = 3;  // the width line is kept; the height follows
      GirderState.promptStep += 2;
      return 1;
    }
    case 2:
      RubberState = 3;
      ++GirderState.promptStep;
      return 1;
    case 3: {
      Vec3 h = Minus(cursor, GirderState.origin);
      if (VecLength(&h) <= kGirderTol) return 1;
      GirderState.height = h;
      GirderState.heightLength = VecLength(&h);
      GirderState.firstHeightDir = Unit(h);
      GirderState.lastClick = cursor;
      if (RightButton) {
        GirderState.rightBuild = 1;
        return BuildGirder();
      }
      RubberState = 4;
      ++GirderState.promptStep;
      ClearFixing();
      FixCursorPlane(&GirderState.origin, &GirderState.axis, 2);
      return 1;
    }
    case 4:
      Orient(cursor);
      return BuildGirder();
    default:
      return 1;
  }
}

static void GirderMove() {
  const Vec3 cursor = CurrentPoint.point;
  switch (RubberState) {
    case 0:
      GirderState.origin = GirderState.widthEnd = GirderState.heightEnd = cursor;
      break;
    case 1:
      GirderState.width = Minus(cursor, GirderState.origin);
      GirderState.height = Cross(GirderState.width, WorkingNormal());
      break;
    case 3:
      GirderState.height = Minus(cursor, GirderState.origin);
      break;
    case 4:
      Orient(cursor);
      break;
    default:
      break;
  }
}

int32_t Girder(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      GirderState.promptStep = 0;
      GirderState.rightBuild = 0;
      GirderMode = 1;
      SaveStatusState(&GirderState.status);
      GirderState.savedCapEnds = CapEnds;
      CapEnds = 0;
      RubberState = 0;
      return 1;
    case ASK:
      if (arg == MOV)
        return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
      if (arg == TRC) {
        TraceName = "Girder";
        return -1;
      }
      if (arg == HLP) return kPromptGirder + GirderState.promptStep;
      return 0;
    case MOV:
      GirderMove();
      return 1;
    case DEF:
      return GirderClick();
    case DRW:
      if (RubberState == 1 || RubberState == 2) {
        RubberModelLine(GirderState.origin, Vec3{GirderState.origin.x + GirderState.width.x,
                                                 GirderState.origin.y + GirderState.width.y,
                                                 GirderState.origin.z + GirderState.width.z});
      } else if (RubberState == 3 || RubberState == 4) {
        DrawProfileLines();
      }
      return 1;
    case SUB:
      if (RubberState > 0) {
        RubberState = RubberState == 3 ? 1 : RubberState - 1;
        if (GirderState.promptStep > 0) --GirderState.promptStep;
      }
      return 0;
    case RET:
      RestoreStatusState(&GirderState.status);
      return arg ? -1 : 0;
    case END:
    case ESC:
      EndGirder();
      return msg == END ? 1 : 0;
    case TRC:
    case SET:
    case CHG:
      return 0;
    default:
      return 1;
  }
}

// ---- the girder panel ------------------------------------------------------------------------------

int32_t Dyn_Girder(int32_t id, int32_t notification, intptr_t argument) {
  if (id >= kItemEndCutSquare && id <= kItemEndCutMirrored) {
    SweepEndMode = id - kItemEndCutSquare;  // on any note: the release notes come first
    return notification;
  }
  if (id >= kItemGirderBox && id <= kItemGirderBox + kGirderAngle) {
    GirderProfileType = id - kItemGirderBox;
    return notification;
  }
  if (id != kItemGirderAngle) return notification;
  char* text = reinterpret_cast<char*>(argument);
  if (!text) return notification;
  if (notification == kNotifySetText) {
    double v;
    if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return notification;
    GirderAngleDegrees = v;
    GirderAngle = v * kGirderPi * (1.0 / 180);
    PressPanelItem(kItemGirderAngleGiven);
  } else if (notification == kNotifyGetText) {
    GirderAngleDegrees = GirderAngle * 180 * (1 / kGirderPi);
    if (!FormatItemValue(id, text, GirderAngleDegrees))
      snprintf(text, kValueTextSize, "%4.1lf", GirderAngleDegrees);
  } else if (notification == kNotifyWidestText) {
    if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "33.3");
  }
  return notification;
}

void ResetGirderPanel() {
  int index = ToolPanelIndex("girderprof");
  PressGroupDefault(index >= 0 ? ToolPanels[index] : nullptr, kItemGirderBox);
  for (int id = kItemGirderBox; id <= kItemGirderBox + kGirderAngle; ++id)
    if (GetPanelItemState(id)) GirderProfileType = id - kItemGirderBox;
  ResetItemState(kItemGirderAngle);
  GirderAngleDegrees = GirderRotVal.Get();
  GirderAngle = GirderAngleDegrees * kGirderPi * (1.0 / 180);
}
