// The drawing requests of the model store while the drawing engine is not built: polygons
// enter the depth list with their points projected, and outline requests are counted for the
// view that will carry them out.
#include "display/display.h"

#include "model/model.h"

void InsertDepthList(POLY* polygon) {
  if (!polygon) return;
  for (EDGE* e = polygon->edges; e; e = e->next)
    if (e->point) ProjectVertex(e->point);
  AppendDepthList(polygon);
}

void DrawPolyEdges(POLY* polygon, int, int) {
  if (polygon) ++Repaints.polyOutlines;
}

void MarkCnstr(Node*) {}
