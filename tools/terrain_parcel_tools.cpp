// The parcel and the patch of the terrain tool group. Both let the polygon input draw the
// outline and work on the polygon it hands back. The parcel tool makes the outline, laid on
// the ground, the terrain's parcel (a terrain just covering it is made first when there is
// none): the terrain is backed up, the parcel is put first among the terrain's parcels, draped
// onto the surface and only its cells are marked inside; a constructor keeps a copy of the
// outline in view. The patch tool gives the triangles inside the outline the current surface,
// whatever the modification panel's colouring switch says.
#include "tools/terrain_tools.h"

#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/model_file_service.h"
#include "shell/status_line_service.h"
#include "terrain/terrain.h"

POLY* ParcelOutline = nullptr;

namespace {

StatusState ParcelSaved, PatchSaved;
int32_t KeptColourZoneCells = 0;

// Only the density marks stay of an earlier parcel's marks.
const uint8_t kDensityMarks = kGridDensityU | kGridDensityV | kGridDensityPoint;
// The work mark that the parcel's marking leaves on the points inside it.
const uint8_t kInsideParcel = 0x02;

// The returned polygon of the nested input, on the ground and closed; the input's own polygon
// deleted unless it is marked (a polygon of the model picked as the outline).
POLY* TakeReturnedOutline() {
  POLY* returned = ReturnedPoly;
  ReturnedPoly = nullptr;
  if (!returned) return nullptr;
  POLY* outline = GroundCopy(returned);
  if (!(returned->state & kStateMark)) DeletePolyQuiet(returned);
  if (!outline) return nullptr;
  outline->attr |= kPolyClosed;
  CleanPolyDirection(outline);
  ClearTempPolyMarks(outline);
  return outline;
}

int32_t AskOutlineTool(int32_t arg, const char* name, int helpAnswer) {
  switch (arg) {
    case MOV: return 1;
    case SUB: return RubberState != 0 ? 1 : 0;
    case TRC: TraceName = name; return -1;
    case HLP:
      if (RubberState == 0) {
        SetPromptBase(kPromptTerrainOutline);
        ShowToolPrompt(1);
        SetPromptBase(0);
      }
      return helpAnswer;
    case DONEBIT: return ASKED_FEATURE_HANDLED;
    default: return 0;
  }
}

PARCL* FirstParcel(TRRN* t) {
  return t && t->child && NodeKind(t->child) == kKindParcl ? static_cast<PARCL*>(t->child)
                                                            : nullptr;
}

}  // namespace

void TerrainForPoly(POLY* polygon) {
  if (!polygon || !polygon->edges) return;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  int k = 0;
  for (EDGE* e = polygon->edges; e && k < polygon->count; e = e->next, ++k) {
    const Vec3& p = e->point->pos;
    minX = p.x < minX ? p.x : minX;
    minY = p.y < minY ? p.y : minY;
    maxX = p.x > maxX ? p.x : maxX;
    maxY = p.y > maxY ? p.y : maxY;
  }
  // a box narrower than the tolerance either way gives no grid of cells
  if (!(maxX - minX >= kTerrainTol) || !(maxY - minY >= kTerrainTol)) return;
  const Vec3 A = {minX, minY, 0}, B = {maxX, minY, 0}, C = {minX, maxY, 0};
  TRRN* made = MakeRectTerrain(ClampTerrainCells(TerrainCellsU), ClampTerrainCells(TerrainCellsV),
                               &A, &B, &C);
  if (!made) return;
  made->tflag |= kTerrainChanged;
  CurrentTerrain = made;
  TerrainCellsU = made->Nu - 1;
  TerrainCellsV = made->Nv - 1;
  RedrawItem(kItemCellsU);
  RedrawItem(kItemCellsV);
}

int ParcelOnTerrain(POLY* outline) {
  if (!outline) return 0;
  if (!CurrentTerrain) TerrainForPoly(outline);
  TRRN* t = CurrentTerrain;
  if (!t || !t->points) return 0;
  const int n = t->Nu * t->Nv;
  ClearWorkMarks(t);
  CurrentTerrainToWorld();
  SaveTerrainBackup();
  CurrentTerrainToLocal();
  t->tflag |= kTerrainChanged;
  FreeDrapedParcel(t);
  // the parcel of this outline goes first among the terrain's parcels
  PARCL* found = nullptr;
  for (Node* c = t->child; c && NodeKind(c) == kKindParcl && !found; c = NextSibling(c))
    if (static_cast<PARCL*>(c)->chain == outline) found = static_cast<PARCL*>(c);
  if (found && found != t->child) {
    UnlinkChild(t, found);
    LinkChild(t, found);
  } else if (!found) {
    PARCL* parcel = NewParcel();
    if (!parcel) {
      CurrentTerrainToWorld();
      return 0;
    }
    outline->shade = BuildDefaults.parcelShade;
    LinkChild(t, parcel);
    AdoptPolys(parcel, outline);
  }
  DrapeParcel(outline);
  CurrentTerrainToLocal();
  for (int i = 0; i < n; ++i) {
    t->points[i].flag &= (uint8_t)~kInsideParcel;
    t->points[i].attr &= kDensityMarks;
  }
  MarkParcelCells(outline);
  CurrentTerrainToWorld();
  for (int i = 0; i < n; ++i) {
    TerrainPoint& p = t->points[i];
    if (p.flag & kInsideParcel)
      p.attr |= kGridInParcelPoint;
    else
      p.attr &= (uint8_t)~kGridInParcelPoint;
    p.stamp = 0;  // the marking may have fixed diagonals: the planes are taken again
  }
  UpdateTerrainNormals();
  for (POLY** p : {&TempPoly, &ReturnedPoly}) {
    if (*p && !((*p)->state & kStateMark)) DeletePolyQuiet(*p);
    *p = nullptr;
  }
  RefreshChangedTerrain();
  return 1;
}

int32_t DefParc(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      SaveStatusState(&ParcelSaved);
      SetPromptBase(kPromptTerrainOutline);
      if (CurrentTerrain) FreeDrapedParcel(CurrentTerrain);
      return CallRubber(1, 1, kWaitForClick);
    case ASK: return AskOutlineTool(arg, "DefParc", kPromptParcel);
    case TRF:
      if (ParcelOutline) UpdatePolyView(ParcelOutline);
      ReprojectTerrain();
      return 1;
    case RET: {
      SetPromptBase(0);
      POLY* outline = TakeReturnedOutline();
      if (!outline) return 0;
      ParcelOutline = outline;
      // the outline stays in view as a constructor of its own
      POLY* shown = CopyPoly(outline, kCopyOne | kCopyNewPoints);
      if (shown) {
        shown->link = nullptr;
        Node* cnstr = NewCnstrFromPoly(shown);
        if (cnstr && UndoRecordingOn()) PushUndoElem(cnstr);
        LinkNewElems(0);
      }
      // an outline that spans no area makes no terrain to hold it
      if (!ParcelOnTerrain(outline)) {
        DeletePolyQuiet(outline);
        ParcelOutline = nullptr;
      }
      SetModelModified();
      return -1;
    }
    case ESC:
      RestoreStatusState(&ParcelSaved);
      if (CurrentTerrain) {
        RefreshChangedTerrain();
        PARCL* parcel = FirstParcel(CurrentTerrain);
        if (parcel && parcel->chain && !(CurrentTerrain->tflag & kTerrainDraped)) {
          DrapeParcel(parcel->chain);
          RedrawTerrainActive();
        }
      }
      TempPoly = nullptr;
      ParcelOutline = nullptr;
      return 1;
    case END: ParcelOutline = nullptr; return 0;
    case DRW:
    case DEF:
    case SUB:
    case TRC:
    case KEY: return 0;
    case INP: NotifyToolSelected(1); return 1;
    default: return 1;
  }
}

int32_t DefPatch(int32_t msg, int32_t arg) {
  TRRN* t = CurrentTerrain;
  switch (msg) {
    case INI:
      if (!t) {
        Warning(kMsgTerrainQuestion, kMsgNoTerrain);
        return 0;
      }
      ClearWorkMarks(t);
      CurrentTerrainToWorld();
      SaveTerrainBackup();
      t->tflag |= kTerrainChanged;
      SaveStatusState(&PatchSaved);
      SetPromptBase(kPromptTerrainOutline);
      return CallRubber(1, 1, kWaitForClick);
    case ASK: return AskOutlineTool(arg, "DefPatch", kPromptPatch);
    case TRF: ReprojectTerrain(); return 1;
    case RET: {
      SetPromptBase(0);
      POLY* outline = TakeReturnedOutline();
      if (!outline || !t) return 0;
      CurrentTerrainToLocal();
      for (int i = 0, n = t->points ? t->Nu * t->Nv : 0; i < n; ++i)
        t->points[i].flag &= (uint8_t)~kGridInOutline;
      OutlineSurface = CurShadeNumber();
      // the patch takes the surface whatever the colouring switch says; the switch is kept
      KeptColourZoneCells = ColourZoneCells;
      ColourZoneCells = 1;
      POLY* local = PolyToTerrainLocal(outline);
      if (local) {
        DrapeOutlineOnGrid(local, 4);
        FreePolyNext(local);
      }
      DeletePolyQuiet(outline);
      return -1;
    }
    case ESC:
      RestoreStatusState(&PatchSaved);
      CurrentTerrainToWorld();
      RestoreTerrainBackup();
      if (CurrentTerrain) CurrentTerrain->tflag &= (uint8_t)~kTerrainLocal;
      RefreshChangedTerrain();
      TempPoly = nullptr;
      EnableItem(kItemColourZone);
      return 1;
    case END:
      CurrentTerrainToWorld();
      for (int i = 0, n = t && t->points ? t->Nu * t->Nv : 0; i < n; ++i) t->points[i].stamp = 0;
      UpdateTerrainNormals();
      for (POLY** p : {&TempPoly, &ReturnedPoly}) {
        if (*p && !((*p)->state & kStateMark)) DeletePolyQuiet(*p);
        *p = nullptr;
      }
      RefreshChangedTerrain();
      ColourZoneCells = KeptColourZoneCells;
      EnableItem(kItemColourZone);
      SetModelModified();
      return 0;
    case INP:
      NotifyToolSelected(1);
      DisableItem(kItemColourZone);
      return 1;
    case DRW:
    case DEF:
    case SUB:
    case TRC: return 0;
    default: return 1;
  }
}
