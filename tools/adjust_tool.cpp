// The Adjust tool (tool code 21): a polygon, drawn or picked with the nested polygon input, is
// changed against the selected faces by a displacement in its plane given by a base click and
// an end click; the adjusted outline is previewed and then takes the polygon's place as one
// undoable replacement. A displacement that gives no result leaves the polygon as it was.
#include "tools/tools.h"

#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/view_service.h"

namespace {

struct AdjustStateRecord {
  Vec3 base, end, displacement;
  POLY* preview;
  PLANE* previousPlane;
};
AdjustStateRecord AdjustState;

void DropPreview() {
  if (AdjustState.preview) DeletePolyQuiet(AdjustState.preview);
  AdjustState.preview = nullptr;
}

void GiveBackPlane() {
  if (AdjustState.previousPlane) SetCurPlane(AdjustState.previousPlane);
  AdjustState.previousPlane = nullptr;
}

void TakeDisplacement() {
  VecSub(&AdjustState.displacement, &CurrentPoint.point, &AdjustState.base);
  AdjustState.end = CurrentPoint.point;
}

void DrawAdjustRubber() {
  if (RubberState != 2) return;
  RubberModelLine(AdjustState.base, AdjustState.end);
  for (POLY* p = AdjustState.preview; p; p = static_cast<POLY*>(p->link)) {
    EDGE* first = p->edges;
    for (EDGE* e = first; e && e->next; e = e->next)
      RubberModelLine(e->point->pos, e->next->point->pos);
    if (first && first->next && (p->attr & kPolyClosed)) {
      EDGE* last = first;
      while (last->next) last = last->next;
      RubberModelLine(last->point->pos, first->point->pos);
    }
  }
}

// The polygon input handed back its polygon: it becomes TempPoly, a drawn one a constructor.
int TakePolygon() {
  SetPromptBase(0);
  POLY* polygon = ReturnedPoly;
  if (!polygon) return 0;
  ReturnedPoly = nullptr;
  TempPoly = polygon;
  if (!(polygon->state & kStateMark)) {
    Node* cnstr = MakeCnstrOfPoly(polygon);
    if (cnstr) RegisterNewElem(cnstr);
    polygon->state |= kStateMark;
    polygon->attr &= (uint8_t)~kPolyFlipped;
  }
  AdjustState.previousPlane = CurPlane;
  if (polygon->plane && polygon->plane != HyperPlane) {
    SetCurPlane(polygon->plane);
    ShowCurPlane();
  }
  CollectSelFacesOf(nullptr, 0);
  RubberState = 1;
  return 1;
}

}  // namespace

POLY* AdjustSelection(POLY* polygon, LINK* faces, const Vec3* displacement) {
  if (!polygon || !faces || !displacement) return nullptr;
  if (VecLength(displacement) <= kGeomTol) return nullptr;
  Vec3 direction = *displacement;  // normalised by the kernel
  return AdjustPolyToTargets(polygon, faces, &direction);
}

int ApplyAdjustResult(POLY* polygon, POLY* result) {
  if (!polygon) {
    if (result) DeletePolyQuiet(result);
    return 0;
  }
  // no result: the polygon keeps its place rather than being replaced by nothing
  if (!result) return 0;
  if (!ReplaceOutline(polygon, result, 1)) {
    DeletePolyQuiet(result);
    return 0;
  }
  return 1;
}

int32_t Adjust(int32_t msg, int32_t arg) {
  AdjustStateRecord& s = AdjustState;
  switch (msg) {
    case INI:
      RubberState = 0;
      s.preview = nullptr;
      s.previousPlane = nullptr;
      if (CountSelFaces() <= 0) {
        WarningBox(kMsgSelectionCaption, kMsgNothingSelected);
        RubberState = -1;
        return 0;
      }
      if (!CheckSurfaceSel()) {
        RubberState = -1;
        return 0;
      }
      SetPromptBase(kPromptAdjust);
      return CallRubber(1, 1, kWaitForClick);
    case ASK:
      switch (arg) {
        case MOV: return SamePointTol(&CurrentPoint.point, &DrawnPoint.point) ? 0 : 1;
        case TRC: TraceName = "Adjust"; return -1;
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        case HLP:
          if (RubberState > 0) return kPromptAdjust + RubberState;
          if (CountSelFaces() <= 0) return kPromptAdjustNoFaces;
          SetPromptBase(kPromptAdjust);
          ShowToolPrompt(1);
          return -1;
        default: return 0;
      }
    case RET: return TakePolygon();
    case DEF:
      if (RubberState == 1) {
        s.base = s.end = CurrentPoint.point;
        s.displacement = Vec3{0, 0, 0};
        RubberState = 2;
        return 1;
      }
      if (RubberState == 2) {
        TakeDisplacement();
        return 0;
      }
      return 1;
    case MOV:
      if (RubberState != 2) return 1;
      TakeDisplacement();
      DropPreview();
      if (VecLength(&s.displacement) > kGeomTol)
        s.preview = AdjustSelection(TempPoly, SelPolyHead, &s.displacement);
      return 1;
    case DRW: DrawAdjustRubber(); return 1;
    case TRF: return 1;
    case END:
      if (RubberState > 0) {
        RubberState = -1;
        POLY* polygon = TempPoly;
        POLY* result = AdjustSelection(polygon, SelPolyHead, &s.displacement);
        ApplyAdjustResult(polygon, result);
        TempPoly = nullptr;  // the polygon, or its replacement, belongs to the model
        DropPreview();
        ClearGravity();
        DrawModel(&ModelHead);
        GiveBackPlane();
      }
      FreeSelPolyList();
      ClearFixing();
      return 1;
    case ESC:
      if (RubberState > 0) --RubberState;
      if (TempPoly && !(TempPoly->state & kStateMark)) DeletePolyQuiet(TempPoly);
      TempPoly = nullptr;
      DropPreview();
      GiveBackPlane();
      FreeSelPolyList();
      ClearFixing();
      DrawModel(&ModelHead);
      return 0;
    default: return 1;
  }
}
