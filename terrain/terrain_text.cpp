// Terrain text files: the terrain written as a text file, a terrain read from one and the grid
// built for it. Not part of this program yet: each call leaves a trace line and answers that
// nothing was written or read, so the callers keep the files and the model as they were.
#include "terrain/terrain.h"

#include "core/core.h"

int ExportTerrainText(int32_t, int parts, const char* name) {
  TraceToFile("ExportTerrainText(%d, '%s'): not part of this program yet\n", parts,
              name ? name : "");
  return 0;
}

TRRN* TerrainConvert(int32_t, int merge, const char* name) {
  TraceToFile("TerrainConvert(%d, '%s'): not part of this program yet\n", merge, name ? name : "");
  return nullptr;
}

void BuildTerrainNet(TRRN*) { TraceToFile("BuildTerrainNet: not part of this program yet\n"); }
