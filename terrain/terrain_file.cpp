// The grid points of a terrain in the model file: one packed 30-byte record per point, row by
// row, behind the terrain's record.
#include "terrain/terrain.h"

#include "modelfile/modelfile.h"

#pragma pack(push, 1)
struct TerrainPointFile {
  double x, y, z;
  uint8_t edge;
  uint8_t flags;
  uint16_t attr[2];
};
#pragma pack(pop)
static_assert(sizeof(TerrainPointFile) == 30, "a grid point is 30 bytes in files");

void SaveTerrainGrid(const TRRN* terrain) {
  if (!terrain || !terrain->points || terrain->Nu <= 0 || terrain->Nv <= 0) return;
  int n = (int)terrain->Nu * (int)terrain->Nv;
  for (int i = 0; i < n; ++i) {
    const TerrainPoint& p = terrain->points[i];
    TerrainPointFile f;
    f.x = p.pos.x;
    f.y = p.pos.y;
    f.z = p.pos.z;
    f.edge = p.edge;
    f.flags = p.flags;
    f.attr[0] = p.attr[0];
    f.attr[1] = p.attr[1];
    ModelWrite(sizeof f, &f);
  }
}
