// The Light tool (tool code 27): point and spot lights placed with two or three clicks, the
// light under the cursor tracked by the gravity search, the panel "light" with its item
// procedure Dyn_Light, and the light symbols drawn in the constructor and highlight layers.
// Owns the light template, the light being placed and the light under the cursor.
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"
#include "tools/light_internal.h"

LightRecord LightTemplate;

namespace {

const int kItemPointLight = 4267, kItemSpotLight = 4268, kItemLightOn = 4269,
          kItemIntensity = 4277, kItemAngle1 = 4278, kItemAngle2 = 4279, kItemDirX = 4280,
          kItemDirZ = 4282, kItemPointOnLook = 4283, kItemSpotOnLook = 4284,
          kItemLightColourCell = 4673, kItemAiming = 4002;
const int kPromptLightFirst = 8365, kPromptOnLight = 8368;
const double kShortestAim = 0.001;

struct LightToolRecord {
  LightRecord* panelLight;  // the template, or the light under the cursor
  LightRecord* placing;     // the new light, in no list until placing ends
  LightRecord* hovered;
  uint8_t hovering;
  HCURSOR savedCursor;
  Vec3 planeNormal;  // of the picked or working plane at INI
  uint8_t aimingItem;
  uint8_t refreshing;
  int32_t drawnX, drawnY;  // the cursor position of the last drawing
};
LightToolRecord LightTool = {&LightTemplate, nullptr, nullptr, 0, nullptr, {0, 0, 1}, 0, 0, 0, 0};
VRTX LightHitVertex;  // the hovered light's position as a gravity hit

bool LightToolRunning() { return CurConstr == kToolLight && ConstrActive; }

void Normalise(Vec3* v) {
  double length = VecLength(v);
  if (length > 0) VecScale(v, v, 1.0 / length);
}

// The unit vector from a to b, when they lie at least 0.001 apart.
bool AimFrom(const Vec3& a, const Vec3& b, Vec3* out) {
  Vec3 d;
  VecSub(&d, &b, &a);
  double length = VecLength(&d);
  if (length < kShortestAim) return false;
  VecScale(out, &d, 1.0 / length);
  return true;
}

void SetPointAngles(LightRecord* l) { l->angle1 = l->angle2 = 180.0; }

void RedrawLightItem(int id) { RedrawItem(id); }

void ShowAimingItems() {
  for (int id = kItemDirX; id <= kItemDirZ; ++id) RedrawLightItem(id);
}

void SendCursorMove() {
  if (ViewWindow) SendMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0);
}

// After an accepted panel value: the rubber is drawn anew, and a light of the list shown again.
void PanelValueTaken(bool wrapRedraw) {
  if (LightToolRunning()) {
    DrawnPoint.x = DrawnPoint.y = -32000;
    SendCursorMove();
  }
  if (wrapRedraw && LightTool.panelLight != &LightTemplate && !LightTool.refreshing)
    RedrawLightLayers();
}

// ---- drawing ----------------------------------------------------------------------------------

void ScreenOf(const Vec3& p, Vec3* out) { ProjectPoint(out, &p); }

void DrawModelLine(const Vec3& a, const Vec3& b) {
  Vec3 p, q;
  ScreenOf(a, &p);
  ScreenOf(b, &q);
  DrawLine2D((int)floor(p.x + 0.5), (int)floor(p.y + 0.5), (int)floor(q.x + 0.5),
             (int)floor(q.y + 0.5));
}

int Round(double v) { return (int)floor(v + 0.5); }

}  // namespace

void DrawSpotCone(const LightRecord* light, double scale, int segments, int colour) {
  if (segments < 8) segments = 8;
  int kept = colour >= 0 ? SetDrawColor(colour) : -1;
  Vec3 apex;
  ScreenOf(light->position, &apex);
  // a rim point at unit distance along the axis, offset by tan(angle) towards the viewer's side
  Vec3 axis = light->direction, toEye;
  Normalise(&axis);
  VecSub(&toEye, &CurView.eye, &CurView.target);
  Vec3 side;
  VecCross(&side, &axis, &toEye);
  if (VecLength(&side) < 1e-9) {
    Vec3 x = {1, 0, 0};
    VecCross(&side, &axis, &x);
    if (VecLength(&side) < 1e-9) side = Vec3{0, 1, 0};
  }
  Vec3 offset;
  VecCross(&offset, &side, &axis);
  Normalise(&offset);
  double angle = light->angle1 >= 89.9 ? 89.9 : light->angle1;
  VecScale(&offset, &offset, tan(angle * 3.14159265358979323846 / 180.0));
  Vec3 rim0;
  VecAdd(&rim0, &light->position, &axis);
  VecAdd(&rim0, &rim0, &offset);
  LineRecord axisLine;
  axisLine.point = light->position;
  axisLine.direction = axis;
  // the rim in screen space, scaled about the apex
  Vec3 rim[65];
  if (segments > 64) segments = 64;
  for (int i = 0; i <= segments; ++i) {
    Vec3 r = rim0, s;
    if (i % segments) RotateAboutAxis(&axisLine, 360.0 * i / segments, &rim0, &r);
    ScreenOf(r, &s);
    rim[i] = Vec3{apex.x + (s.x - apex.x) * scale, apex.y + (s.y - apex.y) * scale, s.z};
  }
  auto facing = [&](int i) {
    double ax = rim[i].x - apex.x, ay = rim[i].y - apex.y;
    double bx = rim[i + 1].x - apex.x, by = rim[i + 1].y - apex.y;
    return ax * by - ay * bx >= 0;
  };
  bool first = facing(0);
  for (int i = 0; i < segments; ++i) {
    bool f = facing(i);
    if (i > 0 && f != facing(i - 1))
      DrawLine2D(Round(apex.x), Round(apex.y), Round(rim[i].x), Round(rim[i].y));
    if (f || first)
      DrawLine2D(Round(rim[i].x), Round(rim[i].y), Round(rim[i + 1].x), Round(rim[i + 1].y));
    if ((light->flags & kLightOn) && (f || first) && i % (segments / 8) == 0) {
      double dx = rim[i].x - apex.x, dy = rim[i].y - apex.y;
      DrawLine2D(Round(apex.x + 1.2 * dx), Round(apex.y + 1.2 * dy), Round(apex.x + 1.5 * dx),
                 Round(apex.y + 1.5 * dy));
    }
  }
  if (facing(segments - 1) != first)
    DrawLine2D(Round(apex.x), Round(apex.y), Round(rim[0].x), Round(rim[0].y));
  if (kept >= 0) SetDrawColor(kept);
}

void DrawLightSymbol(LightRecord* light, int lineColour) {
  ProjectLight(light);
  int x = Round(light->projected.x), y = Round(light->projected.y);
  if (lineColour >= 0) {
    int kept = SetDrawColor(lineColour);
    Vec3 foot;
    ScreenOf(light->foot, &foot);
    DrawLine2D(x, y, Round(foot.x), Round(foot.y));
    SetDrawColor(kept);
  }
  if (light->kind == kLightSpot) {
    // the screen length of a unit step along the axes at the position
    double s = 0;
    const Vec3 steps[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vec3& step : steps) {
      Vec3 q, sq;
      VecAdd(&q, &light->position, &step);
      ScreenOf(q, &sq);
      double d = hypot(sq.x - light->projected.x, sq.y - light->projected.y);
      if (d > s) s = d;
    }
    if (s > 1e-9) DrawSpotCone(light, 20.0 / s, 16, -1);
    return;
  }
  const double kStep = 3.14159265358979323846 / 4;
  for (int i = 0; i < 8; ++i) {
    double a = i * kStep, b = (i + 1) * kStep;
    DrawLine2D(x + Round(5 * cos(a)), y + Round(5 * sin(a)), x + Round(5 * cos(b)),
               y + Round(5 * sin(b)));
    if (light->flags & kLightOn)
      DrawLine2D(x + Round(6 * cos(a)), y + Round(6 * sin(a)), x + Round(8.5 * cos(a)),
                 y + Round(8.5 * sin(a)));
  }
}

void DrawLights(int all) {
  int kept = SetDrawColor(ConstrIndex);
  for (LightRecord* l = LightList; l; l = l->next)
    if (all || (l->flags & kLightSelected)) DrawLightSymbol(l, Constr1Index);
  SetDrawColor(kept);
}

void DrawSelectedLights() {
  for (LightRecord* l = LightList; l; l = l->next)
    if (l->flags & kLightSelected) DrawLightSymbol(l, -1);
}

void DrawCameraOrLights() {
  if (CurSubTool == kSubToolAnimation) {
    if (PathInputActive() || !AnimHead) return;
    int mode = SetDrawMode(kModeConstr);
    DrawCameraPath(static_cast<POLY*>(AnimHead->item));
    SetDrawMode(mode);
  } else if (CurSubTool == kSubLight) {
    int mode = SetDrawMode(kModeConstr);
    DrawLights(1);
    SetDrawMode(mode);
  }
}

// ---- the light under the cursor ---------------------------------------------------------------

LightRecord* HoveredLight() { return LightTool.hovering ? LightTool.hovered : nullptr; }

void ForgetHoveredLight(LightRecord* light) {
  if (!LightTool.hovering || (light && LightTool.hovered != light)) {
    if (LightTool.panelLight == light && light) LightTool.panelLight = &LightTemplate;
    return;
  }
  LightTool.hovering = 0;
  LightTool.hovered = nullptr;
  SetCursorOverride(LightTool.savedCursor);
  LightTool.savedCursor = nullptr;
  LightTool.panelLight = &LightTemplate;
  if (GravityHit.point == &LightHitVertex) ClearGravity();
}

void RedrawLightLayers() {
  ClearCurConstructors();
  SetHilightColor(0);
  ShowHilight();
  ShowCurConstructors();
  SendCursorMove();
}

int TrackLightUnderCursor() {
  for (LightRecord* l = LightList; l; l = l->next) {
    ProjectLight(l);
    if (fabs(l->projected.x - CursorPoint.x) > kGravityPixels ||
        fabs(l->projected.y - CursorPoint.y) > kGravityPixels)
      continue;
    LightHitVertex.pos = l->position;
    LightHitVertex.proj = l->projected;
    LightHitVertex.modelRefs = 1;
    LightHitVertex.viewStamp = ViewGeneration;
    SetGravityHit(kGravityPoint, nullptr, nullptr, &LightHitVertex);
    if (!GravityHitVisible(&l->position)) {
      SetGravityHit(kGravityNone, nullptr, nullptr, nullptr);
      continue;
    }
    if (!LightTool.hovering) {
      LightTool.savedCursor = SetCursorOverride(GetNamedCursor("LightCursor"));
      LightTool.hovering = 1;
    }
    if (!CurConstr && LightTool.hovered != l) {
      if (LightTool.hovered) Normalise(&LightTool.hovered->direction);
      LightTool.panelLight = l;
      RefreshLightPanel();
    }
    LightTool.hovered = l;
    return kGravityPoint;
  }
  if (LightTool.hovering) {
    if (LightTool.hovered) Normalise(&LightTool.hovered->direction);
    ForgetHoveredLight(nullptr);
    RefreshLightPanel();
  }
  return 0;
}

// ---- the template and the panel ---------------------------------------------------------------

void InitLightTemplate() {
  LightRecord* keep = LightTemplate.next;
  memset(&LightTemplate, 0, sizeof LightTemplate);
  LightTemplate.next = keep;
  LightTemplate.kind = kLightPoint;
  LightTemplate.flags = kLightOn;
  int code = 0;
  if (!GetShadeEntry(LightColor.Get(), &code, nullptr, nullptr))
    GetShadeEntry(CurShadeColor(), &code, nullptr, nullptr);
  LightTemplate.colour = code;
  LightTemplate.intensity = 60;
  LightTemplate.angle1 = 30;
  LightTemplate.angle2 = 45;
  LightTemplate.direction = Vec3{0, 0, -1};
  LightTool.panelLight = &LightTemplate;
}

LightRecord* PanelLight() { return LightTool.panelLight; }

void RefreshLightPanel() {
  LightRecord* l = LightTool.panelLight;
  LightTool.refreshing = 1;
  PressItem(l->kind == kLightSpot ? kItemSpotLight : kItemPointLight);
  if (l->flags & kLightOn)
    PressItem(kItemLightOn);
  else
    ReleaseItem(kItemLightOn);
  SetItemLook(kItemLightOn, l->kind == kLightSpot ? ((l->flags & kLightOn) ? kItemSpotOnLook
                                                                            : kItemSpotLight)
                                                   : ((l->flags & kLightOn) ? kItemPointOnLook
                                                                            : kItemPointLight));
  for (int id = kItemIntensity; id <= kItemDirZ; ++id) RedrawLightItem(id);
  for (int id = kItemAngle1; id <= kItemDirZ; ++id)
    l->kind == kLightSpot ? EnableItem(id) : DisableItem(id);
  if (l->kind != kLightSpot) SetFocusItem(kItemIntensity);
  RedrawLightItem(kItemLightColourCell);
  LightTool.refreshing = 0;
}

void ResetLightPanel() {
  ForgetHoveredLight(nullptr);
  LightTool.panelLight = &LightTemplate;
}

namespace {

// Notification 3 of the value fields: the typed text, parsed; 1 when it was accepted.
int TakeFieldText(int32_t id, const char* text) {
  LightRecord* l = LightTool.panelLight;
  LightRecord* placing = LightTool.placing;
  if (id == kItemIntensity) {
    int value;
    if (sscanf(text, "%d", &value) != 1 || value < 1 || value > 32768) return 0;
    l->intensity = value;
    if (placing) placing->intensity = value;
    return 1;
  }
  double value;
  if (!ParseItemValue(id, text, &value) && sscanf(text, "%lf", &value) != 1) return 0;
  if (id == kItemAngle1) {
    if (!(value > 0) || value > l->angle2) return 0;
    l->angle1 = value;
    if (placing && placing->kind == kLightSpot) placing->angle1 = value;
    return 1;
  }
  if (id == kItemAngle2) {
    if (!(value > 0) || value < l->angle1 || value > 180) return 0;
    l->angle2 = value;
    if (placing && placing->kind == kLightSpot) placing->angle2 = value;
    return 1;
  }
  if (id >= kItemDirX && id <= kItemDirZ) {
    double* d = &l->direction.x + (id - kItemDirX);
    *d = value;
    if (placing) (&placing->direction.x)[id - kItemDirX] = value;
    return 1;
  }
  return 0;
}

void FieldText(int32_t id, char* text) {
  LightRecord* l = LightTool.panelLight;
  if (id == kItemIntensity) {
    snprintf(text, kValueTextSize, "%4d", (int)l->intensity);
    return;
  }
  double value;
  const char* format = "%5.2lf";
  if (id == kItemAngle1) {
    value = l->angle1;
  } else if (id == kItemAngle2) {
    value = l->angle2;
  } else {
    const LightRecord* shown = LightTool.placing && RubberState == 2 ? LightTool.placing : l;
    value = (&shown->direction.x)[id - kItemDirX];
    format = "%6.2lf";
  }
  if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, format, value);
}

void WidestText(int32_t id, char* text) {
  if (id == kItemIntensity) {
    snprintf(text, kValueTextSize, "%4d", 39999);
  } else if (!GetWidestValueText(id, text)) {
    if (id <= kItemAngle2)
      snprintf(text, kValueTextSize, "%5.2lf", 199.9);
    else
      snprintf(text, kValueTextSize, "%6.2lf", 999.99);
  }
}

void ChooseKind(uint8_t kind) {
  LightRecord* l = LightTool.panelLight;
  l->kind = kind;
  for (int id = kItemAngle1; id <= kItemDirZ; ++id)
    kind == kLightSpot ? EnableItem(id) : DisableItem(id);
  if (LightRecord* placing = LightTool.placing) {
    placing->kind = kind;
    if (kind == kLightPoint) {
      SetPointAngles(placing);
      if (RubberState > 1) {
        RubberState = 1;
        CallRubberProc(HOM, 0);
      }
    } else {
      placing->angle1 = l->angle1;
      placing->angle2 = l->angle2;
    }
  }
}

void SwitchOn(bool on) {
  LightRecord* l = LightTool.panelLight;
  l->flags = (uint8_t)(on ? l->flags | kLightOn : l->flags & ~kLightOn);
  if (LightTool.placing)
    LightTool.placing->flags =
        (uint8_t)(on ? LightTool.placing->flags | kLightOn : LightTool.placing->flags & ~kLightOn);
  if (!CurConstr && KeyState.shift && GetPanelItemState(kItemShowSelected))
    for (LightRecord* s = LightList; s; s = s->next) on ? LightOnIfSelected(s) : LightOffIfSelected(s);
  SetItemLook(kItemLightOn, l->kind == kLightSpot ? (on ? kItemSpotOnLook : kItemSpotLight)
                                                   : (on ? kItemPointOnLook : kItemPointLight));
}

}  // namespace

int32_t Dyn_Light(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  switch (id) {
    case kItemPointLight:
    case kItemSpotLight:
      if (notification != kNotifyPressed && notification != kNotifyKeyPressed) return 0;
      ChooseKind(id == kItemSpotLight ? kLightSpot : kLightPoint);
      PanelValueTaken(true);
      return 0;
    case kItemLightOn:
      if (notification == kNotifyPressed || notification == kNotifyKeyPressed)
        SwitchOn(true);
      else if (notification == kNotifyReleased || notification == kNotifyKeyReleased)
        SwitchOn(false);
      else
        return 0;
      PanelValueTaken(true);
      return 0;
    default: break;
  }
  if (id < kItemIntensity || id > kItemDirZ || !text) return 0;
  switch (notification) {
    case kNotifySetText:
      if (TakeFieldText(id, text)) {
        PanelValueTaken(true);
        return 1;
      }
      FieldText(id, text);  // the item keeps its previous value
      return 0;
    case kNotifyGetText: FieldText(id, text); return 0;
    case kNotifyWidestText: WidestText(id, text); return 0;
    default: return 0;
  }
}

// ---- the tool ---------------------------------------------------------------------------------

namespace {

// INI over a light: the right button copies it into the template, the left copies the
// template onto it.
void CopyWithHoveredLight(LightRecord* light) {
  if (RightButton) {
    LightTemplate.kind = light->kind;
    LightTemplate.flags = (uint8_t)(light->flags & ~(kLightSelected | kLightSelectedBefore));
    LightTemplate.colour = light->colour;
    LightTemplate.intensity = light->intensity;
    if (light->kind == kLightSpot) {
      LightTemplate.angle1 = light->angle1;
      LightTemplate.angle2 = light->angle2;
      LightTemplate.direction = light->direction;
    }
    PressItem(light->kind == kLightSpot ? kItemSpotLight : kItemPointLight);
    (light->flags & kLightOn) ? PressItem(kItemLightOn) : ReleaseItem(kItemLightOn);
    return;
  }
  light->kind = LightTemplate.kind;
  light->flags = (uint8_t)((light->flags & (kLightSelected | kLightSelectedBefore)) |
                           (LightTemplate.flags & ~(kLightSelected | kLightSelectedBefore)));
  light->colour = LightTemplate.colour;
  light->intensity = LightTemplate.intensity;
  if (light->kind == kLightSpot) {
    light->angle1 = LightTemplate.angle1;
    light->angle2 = LightTemplate.angle2;
    light->direction = LightTemplate.direction;
    Normalise(&light->direction);
  } else {
    SetPointAngles(light);
  }
  LightTool.panelLight = light;
  RefreshLightPanel();
  RedrawLightLayers();
}

int LightIni() {
  if (LightRecord* hovered = HoveredLight()) {
    CopyWithHoveredLight(hovered);
    return 0;
  }
  LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
  if (!l) return 0;
  memset(l, 0, sizeof *l);
  l->kind = LightTemplate.kind;
  l->flags = (uint8_t)(LightTemplate.flags & ~(kLightSelected | kLightSelectedBefore));
  int code = LightTemplate.colour;
  GetShadeEntry(CurShadeColor(), &code, nullptr, nullptr);
  l->colour = code;
  l->intensity = LightTemplate.intensity;
  if (l->kind == kLightSpot) {
    l->angle1 = LightTemplate.angle1;
    l->angle2 = LightTemplate.angle2;
    l->direction = LightTemplate.direction;
    Normalise(&l->direction);
  } else {
    SetPointAngles(l);
  }
  LightTool.placing = l;
  if (!GetWorkPlaneNormal(&LightTool.planeNormal)) LightTool.planeNormal = Vec3{0, 0, 1};
  LightTool.aimingItem = GetPanelItemState(kItemAiming) ? 1 : 0;
  RubberState = 0;
  return 1;
}

void FixToNormalLine() { FixCursorLine(&LightTool.placing->foot, &LightTool.planeNormal, 2); }

int LightHome() {
  if (RubberState == 1) {
    FixToNormalLine();
  } else {
    ClearFixing();
    PressPanelItem(kItemAiming);
  }
  return 1;
}

int LightDef() {
  LightRecord* l = LightTool.placing;
  if (!l) return 0;
  const Vec3 point = CurrentPoint.point;
  switch (RubberState) {
    case 0:
      l->foot = point;
      VecScale(&l->direction, &LightTool.planeNormal, -1.0);
      if (RightButton) {
        l->position = point;
        RubberState = 4;
        return 0;
      }
      RubberState = 1;
      FixToNormalLine();
      return 1;
    case 1:
      l->position = point;
      RubberState = 2;
      ClearFixing();
      if (l->kind == kLightSpot) {
        PressPanelItem(kItemAiming);
        return 1;
      }
      AimFrom(l->position, l->foot, &l->direction);
      l->flags |= kLightDirectionFixed;
      return 0;
    case 2:
      if (!AimFrom(l->position, point, &l->direction)) {
        Beep();
        return 1;
      }
      l->flags |= kLightDirectionFixed;
      RubberState = 3;
      return 0;
    default: return 0;
  }
}

int LightDraw() {
  LightRecord* l = LightTool.placing;
  if (!l) return 0;
  const Vec3 rubber = RubberOn ? DrawnPoint.point : CurrentPoint.point;
  LightTool.drawnX = CurrentPoint.x;
  LightTool.drawnY = CurrentPoint.y;
  if (RubberState == 1) {
    DrawModelLine(l->foot, rubber);
  } else if (RubberState == 2) {
    DrawModelLine(l->position, rubber);
    int kept = SetDrawColor(Rubber1Index);
    DrawModelLine(l->position, l->foot);
    if (!(l->flags & kLightDirectionFixed)) AimFrom(l->position, rubber, &l->direction);
    uint8_t flags = l->flags;
    l->flags = (uint8_t)(l->flags & ~kLightOn);
    DrawSpotCone(l, 1.0, 32, -1);
    l->flags = flags;
    SetDrawColor(kept);
  }
  return 1;
}

void LightFinish(bool keep) {
  if (LightRecord* l = LightTool.placing) {
    LightTool.placing = nullptr;
    if (keep && RubberState >= 2) {
      l->next = LightList;
      LightList = l;
    } else {
      Free(l);
    }
  }
  LightTool.aimingItem ? PressPanelItem(kItemAiming) : ReleasePanelItem(kItemAiming);
  ClearFixing();
  RubberState = 0;
  RedrawLightLayers();
}

}  // namespace

LightRecord* PlacingLight() { return LightTool.placing; }

int32_t Light(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return LightIni();
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x != LightTool.drawnX || CurrentPoint.y != LightTool.drawnY;
        case SUB: return RubberState > 0;
        case TRC: TraceName = "Light"; return 0;
        case HLP: return HoveredLight() ? kPromptOnLight : kPromptLightFirst + (RubberState > 2 ? 2 : RubberState);
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DEF: return LightDef();
    case MOV:
      if (RubberState == 2 && LightTool.placing &&
          !(LightTool.placing->flags & kLightDirectionFixed)) {
        AimFrom(LightTool.placing->position, CurrentPoint.point, &LightTool.placing->direction);
        ShowAimingItems();
      }
      return 1;
    case DRW: return LightDraw();
    case SUB:
      if (RubberState == 0) return 0;
      --RubberState;
      if (LightTool.placing) LightTool.placing->flags &= (uint8_t)~kLightDirectionFixed;
      return LightHome();
    case HOM: return LightHome();
    case INP:
      SetFocusItem(kItemAngle1);
      SetFocusItem(kItemAngle2);
      SetFocusItem(kItemIntensity);
      return 1;
    case CHG:
      if (RubberState == 0 && HoveredLight()) {
        LightRecord* l = HoveredLight();
        l->flags ^= kLightOn;
        LightTool.panelLight = l;
        RefreshLightPanel();
        RedrawLightLayers();
        return ASKED_FEATURE_HANDLED;
      }
      return 0;
    case END: LightFinish(true); return 1;
    case ESC: LightFinish(false); return 1;
    default: return 1;
  }
}
