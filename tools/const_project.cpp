// The constructor projection (tool code 40): a polygon given with the polygon input is
// projected onto the working plane, in parallel along a direction of two clicks or centrally
// from one clicked point, and the projection is kept as a registered constructor. Owns the
// central-mode switch and the item procedure Dyn_CnstrPrj.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"

int32_t CentralProjection = 1;

namespace {

struct ConstProjectStateRecord {
  int32_t step;  // 0 profile input, 1 first point (parallel), 2 final point, -1 finished
  Vec3 first, second, direction;
  POLY* preview;
};
ConstProjectStateRecord CnstrPrj;

void FreePreview() {
  if (CnstrPrj.preview) DeletePolyQuiet(CnstrPrj.preview);
  CnstrPrj.preview = nullptr;
}

// The projection of the profile onto the working plane, a working polygon; null when it fails.
POLY* Projection(POLY* profile, int central, const Vec3* point, const Vec3* direction) {
  if (!profile || !CurPlane) return nullptr;
  PlaneEq eq = CurPlane->eq;
  if (central) {
    double distance;
    if (PointPlaneSide(point, &eq, &distance) == 0) return nullptr;  // the centre on the plane
    POLY* image = ProjectPolyFromPoint(profile, &eq, point);
    if (image) SetPrivatePlane(image, &eq);
    return image;
  }
  if (VecLength(direction) <= kGeomTol) return nullptr;
  Vec3 d = *direction;
  return ProjectToNewPlane(profile, &eq, &d);
}

void RemoveProfile() {
  if (TempPoly && !(TempPoly->state & kStateMark)) DeletePolyQuiet(TempPoly);
  TempPoly = nullptr;
}

void DrawOutline(POLY* p) {
  for (EDGE* e = p->edges; e && e->next; e = e->next)
    RubberModelLine(e->point->pos, e->next->point->pos);
  if ((p->attr & kPolyClosed) && p->edges && p->edges->next) {
    EDGE* last = p->edges;
    while (last->next) last = last->next;
    RubberModelLine(last->point->pos, p->edges->point->pos);
  }
}

void DrawConstProjectRubber() {
  if (CnstrPrj.step == 0 || !TempPoly) return;
  DrawOutline(TempPoly);
  if (CnstrPrj.step == 1) return;
  if (!CentralProjection) RubberModelLine(CnstrPrj.first, RubberDrawPoint());
  for (POLY* p = CnstrPrj.preview; p; p = static_cast<POLY*>(p->link)) {
    DrawOutline(p);
    for (EDGE *a = TempPoly->edges, *b = p->edges; a && b; a = a->next, b = b->next)
      RubberModelLine(a->point->pos, b->point->pos);
  }
}

}  // namespace

Node* MakeProjectedCnstr(POLY* profile, int central, const Vec3* point, const Vec3* direction) {
  POLY* image = Projection(profile, central, point, direction);
  if (!image) return nullptr;
  PlaneEq eq = CurPlane->eq;
  if (image->plane) FreeMem(image->plane);
  image->plane = nullptr;
  image->link = nullptr;
  image->attr = (uint8_t)((profile->attr & kPolyClosed) | kPolyCnstr);
  ClearTempPolyMarks(image);
  if (image->count >= 3) SetPolyPlaneEq(image, &eq);
  Node* cnstr = MakeCnstrOfPoly(image);
  if (!cnstr) {
    DeletePolyQuiet(image);
    return nullptr;
  }
  RegisterNewElem(cnstr);
  SetActive(image);
  return cnstr;
}

int32_t ShowProjectionInputPrompt() {
  SetPromptBase(kPromptProject);
  ShowToolPrompt(1);
  SetPromptBase(0);
  return -1;
}

bool TakeReturnedProfile() {
  SetPromptBase(0);
  if (!ReturnedPoly) return false;
  TempPoly = ReturnedPoly;
  ReturnedPoly = nullptr;
  return true;
}

int32_t ConstProject(int32_t msg, int32_t arg) {
  ConstProjectStateRecord& s = CnstrPrj;
  switch (msg) {
    case INI:
      s.step = 0;
      s.preview = nullptr;
      SetPromptBase(kPromptProject);
      return CallRubber(1, 1, kWaitForClick);
    case SUB:
    case TRC: return 0;
    case ASK:
      switch (arg) {
        case MOV: return SamePointTol(&CurrentPoint.point, &DrawnPoint.point) ? 0 : 1;
        case TRC: TraceName = "ConstProject"; return -1;
        case HLP:
          if (s.step == 2) return kPromptConstProjectEnd;
          if (s.step == 1) return kPromptProject + 1;
          return ShowProjectionInputPrompt();
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case RET:
      if (!TakeReturnedProfile()) return 0;
      s.first = s.second = CurrentPoint.point;
      s.direction = Vec3{0, 0, 0};
      s.step = CentralProjection ? 2 : 1;
      return 1;
    case DEF:
      if (s.step == 1) {
        s.first = s.second = CurrentPoint.point;
        s.step = 2;
        return 1;
      }
      if (s.step == 2) {
        if (!CentralProjection) VecSub(&s.direction, &CurrentPoint.point, &s.first);
        s.second = CurrentPoint.point;
        return 0;
      }
      return 1;
    case MOV:
      if (s.step != 2) return 1;
      FreePreview();
      if (CentralProjection) {
        s.second = CurrentPoint.point;
        s.preview = Projection(TempPoly, 1, &s.second, nullptr);
      } else {
        VecSub(&s.direction, &CurrentPoint.point, &s.first);
        s.preview = Projection(TempPoly, 0, nullptr, &s.direction);
      }
      return 1;
    case DRW: DrawConstProjectRubber(); return 1;
    case TRF: return 1;
    case END:
      if (s.step >= 1) {
        int step = s.step;
        s.step = -1;
        if (step == 2) MakeProjectedCnstr(TempPoly, CentralProjection, &s.second, &s.direction);
        RemoveProfile();
        RedrawActive();
        DrawModel(&ModelHead);
        FreePreview();
      }
      ClearFixing();
      return 1;
    case ESC:
      if (s.step > 0) --s.step;
      RemoveProfile();
      FreePreview();
      ClearFixing();
      return 0;
    default: return 1;
  }
}

int32_t Dyn_CnstrPrj(int32_t id, int32_t notification, intptr_t) {
  if (id == kItemCentralProjection) CentralProjection = notification != kNotifyPressed;
  return id;
}

void ResetCnstrPrjPanel() {
  ResetItemState(kItemCentralProjection);
  CentralProjection = GetPanelItemState(kItemCentralProjection) ? 0 : 1;
}
