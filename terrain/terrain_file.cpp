// The grid points of a terrain in the model file: one packed 30-byte record per point, row by
// row, behind the terrain's record; written by the model writer and read back, every size and
// coordinate checked, by the model loader.
#include "terrain/terrain.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "modelfile/modelfile.h"

#pragma pack(push, 1)
struct TerrainPointFile {
  double x, y, z;
  uint8_t attr;
  uint8_t vattr;
  uint16_t cols[2];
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
    f.attr = p.attr;
    f.vattr = p.vattr;
    f.cols[0] = p.cols[0];
    f.cols[1] = p.cols[1];
    ModelWrite(sizeof f, &f);
  }
}

// A coordinate of a grid point beyond this is not a measure of any site: the file is damaged.
static const double kGridNumberLimit = 1e12;

static bool SaneGridNumber(double v) { return isfinite(v) && fabs(v) <= kGridNumberLimit; }

int LoadTerrainGrid(TRRN* terrain) {
  terrain->points = nullptr;
  if (terrain->Nu < 0 || terrain->Nv < 0) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  int64_t n = (int64_t)terrain->Nu * (int64_t)terrain->Nv;
  if (n == 0) return 1;
  if (n * (int64_t)sizeof(TerrainPointFile) > ModelFileRemaining() ||
      (uint64_t)n > SIZE_MAX / sizeof(TerrainPoint)) {
    ReportDamagedFile(kMsgDamagedCount);
    return 0;
  }
  TerrainPoint* points = (TerrainPoint*)Allocate((size_t)n * sizeof(TerrainPoint));
  if (!points) return 0;
  for (int64_t i = 0; i < n; ++i) {
    TerrainPointFile f;
    bool ok = ModelRead(sizeof f, &f) != 0;
    if (ok && !(SaneGridNumber(f.x) && SaneGridNumber(f.y) && SaneGridNumber(f.z))) {
      ReportDamagedFile(kMsgDamagedNumber);
      ok = false;
    }
    if (!ok) {
      FreeBlock(points);
      return 0;
    }
    TerrainPoint& p = points[i];
    memset(&p, 0, sizeof p);  // work fields and cached view data start cleared and stale
    p.pos = Vec3{f.x, f.y, f.z};
    p.attr = f.attr;
    p.vattr = (uint8_t)(f.vattr & kTerrainDiagonalBits);
    p.cols[0] = f.cols[0];
    p.cols[1] = f.cols[1];
  }
  terrain->points = points;
  return 1;
}
