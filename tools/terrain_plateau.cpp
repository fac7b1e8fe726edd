// The plateau tools: a region of the terrain laid onto a plane with a soft transition. Plateau
// takes the outline and the fall-off zone as the modification tool does (the zone widened by
// the zone tool, a right click on the zone accepting it), computes the weights and ends; PlPl,
// the next tool, starts the plane definition of the chosen plane method and lays the region
// onto the plane being defined while the user defines it: inside the outline the terrain takes
// the plane's height, across the zone it blends back to its old height. The finished plane is
// kept and the sides closed again; Esc brings the terrain back as it was before Plateau. Then
// Plateau is the next tool again, so that one plateau follows another.
#include "tools/terrain_tools.h"

#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "interaction/rubber_trace_service.h"
#include "shell/gravity_service.h"
#include "shell/model_file_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"
#include "terrain/terrain.h"
#include "tools/plane_tools.h"

int32_t PlateauActive = 0;
double PlateauPlane[4] = {0, 0, 1, 0};

namespace {

// The prompt of a step: a head and the prompt of the tool that does the step.
int32_t ComposedPrompt(int head, int tool) {
  SetPromptBase(head);
  ShowToolPrompt(tool);
  SetPromptBase(0);
  return -1;
}

void DropReturned() {
  if (ReturnedPoly && !(ReturnedPoly->state & kStateMark)) DeletePolyQuiet(ReturnedPoly);
  ReturnedPoly = nullptr;
}

// The terrain as it was before Plateau began, its parcel draped again, the tool's polygons gone.
void RestoreBeforePlateau() {
  TerrainEditRecord& s = TerrainEdit;
  GridRubberShown = 0;
  RestoreStatusState(&s.saved);
  CurrentTerrainToWorld();
  RestoreTerrainBackup();
  if (CurrentTerrain) CurrentTerrain->tflag &= (uint8_t)~kTerrainLocal;
  UpdateTerrainNormals();
  SetTerrainSnap(1);
  ClearGravity();
  DeleteEditPolys();
  DrapeChildParcel(CurrentTerrain);
  RefreshChangedTerrain();
  TempPoly = nullptr;
  s.step = 1;
}

int32_t PlateauStart() {
  TerrainEditRecord& s = TerrainEdit;
  TRRN* t = CurrentTerrain;
  if (!t) {
    Warning(kMsgTerrainQuestion, kMsgNoTerrain);
    return 0;
  }
  FreeDrapedParcel(t);
  s.startRight = RightButton != 0;
  s.startSnapKind = GravityHit.kind;
  BeginTerrainEdit(t);
  SetPromptBase(kPromptTerrainOutline);
  return CallRubber(1, 1, kWaitForClick);
}

// The zone is accepted: the weights of the points, and Plateau ends for the plane.
int32_t PlateauZoneAccepted() {
  TerrainEditRecord& s = TerrainEdit;
  s.zonePending = 0;
  SetTerrainSnap(1);
  if (!s.zone) KeepZoneAfterRun();
  CurrentTerrainToLocal();
  ZoneSurface = CurShadeNumber();
  WeightBetweenOutlines(s.outline, s.zone ? s.zone : s.outline);
  if (s.zone) UpdatePolyView(s.zone);
  ReturnedPoly = nullptr;
  s.step = 3;
  ConstrActive = 1;
  s.refZ = CurrentPoint.point.z;
  return -1;
}

}  // namespace

int32_t Plateau(int32_t msg, int32_t arg) {
  static const char* const kTexts[kRubberMessageCount] = {
      "\nPlateau INI\n", "\nPlateau ASK\n", "\nPlateau DRW Rubberon=%d\n", "\nPlateau MOV\n",
      nullptr, "\nPlateau TRF\n", nullptr, "\nPlateau PUT\n", "\nPlateau GET\n",
      "\nPlateau TRC\n", nullptr, "\nPlateau ESC\n", "\nPlateau END\n", nullptr, nullptr,
      nullptr, nullptr, "\nPlateau INP\n", nullptr, nullptr, nullptr};
  if (msg >= 0 && msg < kRubberMessageCount && kTexts[msg]) RubberTrace(kTexts[msg], RubberOn);
  TerrainEditRecord& s = TerrainEdit;
  switch (msg) {
    case INI: return PlateauStart();
    case ASK:
      switch (arg) {
        case MOV: return 1;
        case SUB: return RubberState != 0 ? 1 : 0;
        case TRC: TraceName = "ModTrn"; return -1;
        case HLP:
          if (s.step == 1) return ComposedPrompt(kPromptTerrainOutline, 1);
          if (s.step == 2) return ComposedPrompt(kPromptTerrainZone, kToolOffsetCode);
          return ComposedPrompt(kPromptPlateauPlane, kToolThreePointPlane);
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DRW:
      if (s.outlineShown || s.zonePending) DrawZoneEditing();
      return 1;
    case MOV: return 1;
    case DEF: return s.zonePending ? StartZoneAtClick(arg) : 1;
    case TRF: TransformZoneEditing(); return 1;
    case SUB:
    case TRC: return 0;
    case RET:
      SetPromptBase(0);
      if (s.awaitingOutline) return PrepareOutline();
      if (!s.zonePending) return 1;
      KeepZoneAfterRun();
      // a zone run ended with the right button accepts the zone
      return RightButton ? PlateauZoneAccepted() : 1;
    case ESC:
      RestoreBeforePlateau();
      return 1;
    case END:
      WallSurface = CurShadeNumber();
      CurrentTerrainToWorld();
      if (TerrainWorkPlane) SetCurPlane(TerrainWorkPlane);
      NextConstr = kToolPlateauPlane;
      SetModelModified();
      return 0;
    case INP: NotifyToolSelected(1); return 1;
    default: return 1;
  }
}

// ---- PlPl --------------------------------------------------------------------------------------

namespace {

void DrawPlateauPolys() {
  TerrainEditRecord& s = TerrainEdit;
  DrawPolyRubber(s.outline);
  DrawPolyRubber(s.outlineDraped);
  DrawPolyRubber(s.zone);
  DrawPolyRubber(s.zoneDraped);
}

// The region laid onto the plane defined so far.
bool FollowDefinedPlane() {
  PlaneEq eq;
  if (!GetDefinedPlane(&eq)) return false;
  PlateauPlane[0] = eq.a;
  PlateauPlane[1] = eq.b;
  PlateauPlane[2] = eq.c;
  PlateauPlane[3] = eq.d;
  BlendZoneToPlane(PlateauPlane);
  return true;
}

// Each erase draws the zone's grid lines at the heights they were shown at; each show lays
// the zone onto the plane defined so far and draws them there.
void DrawPlateauRubber() {
  TerrainEditRecord& s = TerrainEdit;
  int previous = SetDrawColor(RubberIndex);
  DrawPlateauPolys();
  if (s.firstDraw == 1) {
    ReprojectTerrain();
    DrawTerrainGridRubber(RubberIndex);
    s.firstDraw = 2;
  } else if (s.firstDraw == 2) {
    DrawMarkedGridLines(RubberIndex);
    s.firstDraw = 0;
  } else {
    if (!RubberOn) FollowDefinedPlane();
    DrawMarkedGridLines(RubberIndex);
  }
  SetDrawColor(previous);
}

int32_t PlPlStart() {
  TerrainEditRecord& s = TerrainEdit;
  if (PlateauActive) return 1;
  if (!CurrentTerrain || !s.outline) {
    // nothing was prepared for a plane (the terrain went meanwhile): the plateau starts afresh
    NextConstr = kToolPlateau;
    return 0;
  }
  // the points stay in world coordinates: the blend and the drawing take them as they are
  CurrentTerrainToWorld();
  PlateauActive = 1;
  s.firstDraw = 1;
  GridRubberShown = 1;
  RefreshChangedTerrain();
  if (CurPlane) {
    PlateauPlane[0] = CurPlane->eq.a;
    PlateauPlane[1] = CurPlane->eq.b;
    PlateauPlane[2] = CurPlane->eq.c;
    PlateauPlane[3] = CurPlane->eq.d;
  }
  if (StartPlaneDefinition(1)) {
    KeepPlaneAsWorking(0);
    DrawPlaneInSecondColour();
    SetPlaneDrawCallback(PlPl);
  }
  return 1;
}

void PlPlEnd() {
  TerrainEditRecord& s = TerrainEdit;
  SetPromptBase(0);
  FollowDefinedPlane();
  // the plane serves this plateau only: it is not added to the model's planes
  NextConstr = kToolPlateau;
  PlateauActive = 0;
  CurrentTerrainToWorld();
  GridRubberShown = 0;
  TempPoly = nullptr;
  TRRN* t = CurrentTerrain;
  for (int i = 0, n = t && t->points ? t->Nu * t->Nv : 0; i < n; ++i) t->points[i].stamp = 0;
  BuildTerrainWalls();
  for (Node* w = t ? t->walls : nullptr; w && NodeKind(w) == kKindPoly; w = NextSibling(w))
    static_cast<POLY*>(w)->shade = (int16_t)WallSurface;
  WallSurface = CurShadeNumber();
  DeleteEditPolys();
  DropReturned();
  if (BasePlane) SetCurPlane(BasePlane);
  DrapeChildParcel(t);
  RefreshChangedTerrain();
  s.step = 1;
  SetModelModified();
}

void PlPlEscape() {
  PlateauActive = 0;
  NextConstr = kToolPlateau;
  SetPromptBase(0);
  RestoreBeforePlateau();
  DropReturned();
  if (BasePlane) SetCurPlane(BasePlane);
}

}  // namespace

int32_t PlPl(int32_t msg, int32_t arg) {
  static const char* const kTexts[kRubberMessageCount] = {
      "\nPlPl INI\n", nullptr, "\nPlPl DRW  RubberOn = %d  param = %d first = %d \n",
      "\nPlPl MOV\n", "\nPlPl DEF\n", "\nPlPl TRF\n", nullptr, "\nPlPl PUT\n", "\nPlPl GET\n",
      "\nPlPl TRC\n", "\nPlPl RET\n", "\nPlPl ESC\n", "\nPlPl END\n", nullptr, nullptr, nullptr,
      nullptr, "\nPlPl INP\n", nullptr, nullptr, nullptr};
  RubberTrace("PlPlPlPl  %d\n", msg);
  if (msg >= 0 && msg < kRubberMessageCount && kTexts[msg])
    RubberTrace(kTexts[msg], RubberOn, arg, TerrainEdit.firstDraw);
  switch (msg) {
    case INI: return PlPlStart();
    case ASK:
      switch (arg) {
        case MOV: return 1;
        case SUB: return RubberState != 0 ? 1 : 0;
        case TRC: TraceName = "PlPl"; return -1;
        case HLP:
          SetPromptBase(kPromptPlateauPlane);
          ShowToolPrompt(kToolThreePointPlane);
          return -1;
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DRW:
      if (PlateauActive) DrawPlateauRubber();
      return 1;
    case MOV:
      FollowDefinedPlane();
      return 0;
    case DEF: return 0;
    case TRF:
      TransformZoneEditing();
      TerrainEdit.firstDraw = 1;
      return 1;
    case SUB:
    case TRC: return 0;
    case RET:
      if (arg == 0) return 0;
      return FollowDefinedPlane() ? -1 : 0;
    case ESC: PlPlEscape(); return 1;
    case END: PlPlEnd(); return 0;
    case INP:
      NotifyToolSelected(1);
      PlaneMethodTool(INP, arg);
      return 1;
    default: return 1;
  }
}
