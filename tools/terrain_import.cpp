// A terrain built from the points of a terrain text file: after the question whether an
// existing terrain (or, when the file replaces the model, the model with it) may go, the grid
// is generated from the points, the model cleared unless the file is merged, and the new
// terrain made current with its side walls, its hull as a constructor and as its parcel, and
// the view fitted to it. Owns the hull outline of the last generation.
#include "tools/terrain_import.h"

#include "tools/terrain_tools.h"

#include "core/core.h"
#include "display/redraw_service.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/model_file_service.h"
#include "shell/view_service.h"
#include "terrain/terrain.h"
#include "tools/tool_panels.h"

POLY* HullOutline = nullptr;

namespace {

// The old terrain made the new one's backup, as the definition tool leaves it.
void KeepOldTerrain(TRRN* old, TRRN* grid) {
  FreeTerrain(old->backup);
  old->backup = nullptr;
  RedrawTerrainArea(1);
  HideTerrainWalls();
  if ((old->tflag & kTerrainDraped) && old->child) FreeNode(old->child);
  old->tflag &= (uint8_t)~kTerrainDraped;
  grid->backup = old;
}

// The hull as a closed polygon on the shared plane z = 0.
POLY* MakeHullOutline(const std::vector<Vec3>& hull) {
  POLY* p = PolyFromPoints(hull.data(), (int)hull.size());
  if (!p) return nullptr;
  PlaneEq ground = {0, 0, 1, 0};
  SetPolyPlaneEq(p, &ground);
  return p;
}

}  // namespace

int BuildTerrainNet(int proceed) {
  const bool merge = TerrainInputMerge != 0;
  if (CurrentTerrain ? !AskYesNo(kMsgTerrainQuestion,
                                  merge ? kMsgTerrainReplace : kMsgTerrainReplaceModel)
                     : !proceed) {
    FreeTerrainInput();
    return 0;
  }
  if (!TerrainInputPoints || TerrainInputCount <= 0) return 0;
  std::vector<Vec3> hull;
  TRRN* grid = GenerateTerrainNet(TerrainInputPoints, TerrainInputCount, &hull);
  FreeTerrainInput();
  if (!grid) return 0;  // refused with a message: the model is as it was
  if (!merge) {
    HullOutline = nullptr;  // the last terrain's outline goes with the model
    NewModel();
    RefreshCommandStates();
  }
  grid->tflag = 0;
  grid->id = 0;
  TRRN* old = CurrentTerrain;
  if (old) KeepOldTerrain(old, grid);
  CurrentTerrain = grid;
  BuildTerrainWalls();
  UpdateTerrainNormals();
  AutoScaleView();
  grid->tflag |= kTerrainChanged;
  // the hull as an active constructor (a copy of its own) and as the terrain's parcel
  Node* cnstr = NewCnstrFromPoly(PolyFromPoints(hull.data(), (int)hull.size()));
  if (cnstr && UndoRecordingOn()) PushUndoElem(cnstr);
  HullOutline = MakeHullOutline(hull);
  if (HullOutline) {
    // the hull becomes the terrain's parcel; the backup the parcel makes of the grid gives way
    // to the terrain it replaced
    ParcelOutline = nullptr;
    grid->backup = nullptr;
    ParcelOnTerrain(HullOutline);
    if (grid->backup) FreeTerrain(grid->backup);
    grid->backup = old;
  }
  LinkNewElems(0);
  GridRubberShown = 0;
  TerrainCellsU = grid->Nu - 1;
  TerrainCellsV = grid->Nv - 1;
  RedrawItem(kItemCellsU);
  RedrawItem(kItemCellsV);
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  Vec3 lo, hi;
  TerrainBox(&lo, &hi);
  if (lo.x <= hi.x) {
    ExtendModelBox(&lo);
    ExtendModelBox(&hi);
  }
  int32_t kept = ConstrActive;
  ConstrActive = 1;
  RedrawTerrainArea(1);
  ConstrActive = kept;
  SetModelModified();
  return 1;
}
