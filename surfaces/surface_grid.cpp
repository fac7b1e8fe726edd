// The surface grid commands of the Temporary menu: generating a grid over a free-form surface
// and ending it. Not part of this program yet: each call leaves a trace line.
#include "surfaces/surfaces.h"

void GenSurfGrid() { TraceToFile("GenSurfGrid: not part of this program yet\n"); }

void EndSurfGrid(int keep) {
  TraceToFile("EndSurfGrid(%d): not part of this program yet\n", keep);
}
