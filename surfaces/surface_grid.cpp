// The surface grid commands of the Temporary menu: generating a grid over a free-form surface
// and ending it. "&GenGrid" does nothing by design (the dispatcher's common tail follows it);
// ending a grid is not part of this program yet and leaves a trace line.
#include "surfaces/surfaces.h"

void GenGrid() {}

void EndSurfGrid(int keep) {
  TraceToFile("EndSurfGrid(%d): not part of this program yet\n", keep);
}
