// The parcel builder on the terrain: a drawn outline becomes a parcel. With a terrain the
// parcel is also laid onto it: the terrain is backed up first (Undo Last Terrain Action brings
// the grid back as it was), the outline is draped onto the surface as the terrain's draped
// parcel, and the grid under the outline is marked, so that the display cut by the boundary
// shows what lies inside.
#include "terrain/terrain.h"
#include "terrain/terrain_model_hooks.h"
#include "model/model_hooks.h"

#include "display/depth_list_service.h"

// Only the density marks stay of an earlier parcel's marks.
static const uint8_t kDensityMarks = kGridDensityU | kGridDensityV | kGridDensityPoint;

static void LayParcelOnTerrain(POLY* outline) {
  TRRN* t = CurrentTerrain;
  const int n = t->points ? t->Nu * t->Nv : 0;
  for (int i = 0; i < n; ++i) {
    t->points[i].flag = 0;
    t->points[i].par = 0;
  }
  CurrentTerrainToWorld();
  SaveTerrainBackup();
  t->tflag |= kTerrainChanged;
  // the draped parcel of the last outline gives way to the new one
  if ((t->tflag & kTerrainDraped) && t->child) FreeNode(t->child);
  t->tflag &= (uint8_t)~kTerrainDraped;
  DrapeParcel(outline);
  for (int i = 0; i < n; ++i) {
    t->points[i].attr &= kDensityMarks;
    t->points[i].flag &= (uint8_t)~0x02;
  }
  MarkParcelCells(outline);
  CurrentTerrainToWorld();
  for (int i = 0; i < n; ++i) {
    TerrainPoint& p = t->points[i];
    if (p.flag & 0x02)
      p.attr |= kGridInParcelPoint;
    else
      p.attr &= (uint8_t)~kGridInParcelPoint;
    p.stamp = 0;  // the marking may have fixed diagonals: the planes are taken again
  }
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  RedrawTerrainArea(1);
}

PARCL* MakeTerrainParcel(POLY* outline) {
  if (!outline) return nullptr;
  PARCL* parcel = NewParcel();
  if (!parcel) return nullptr;
  outline->shade = BuildDefaults.parcelShade;
  AdoptPolys(parcel, outline);
  InsertDepthList(outline);
  if (CurrentTerrain) LayParcelOnTerrain(outline);
  return parcel;
}

void SetTerrainModelHooks() {
  ModelHooks.makeTerrainParcel = MakeTerrainParcel;
  ModelHooks.restoreTerrainBackup = RestoreTerrainBackup;
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetTerrainModelHooks(), true);
