// The parcel builder on the terrain: a drawn outline becomes a parcel. Without a terrain the
// parcel lies on the outline's own plane; cutting the parcel into a terrain is not built yet.
#include "terrain/terrain.h"

#include "display/depth_list_service.h"

PARCL* MakeTerrainParcel(POLY* outline) {
  if (!outline || CurrentTerrain) return nullptr;
  PARCL* parcel = NewParcel();
  if (!parcel) return nullptr;
  outline->shade = BuildDefaults.parcelShade;
  AdoptPolys(parcel, outline);
  InsertDepthList(outline);
  return parcel;
}
