// The drawing requests of the model store while the drawing engine is not built: polygons
// enter the depth list (InsertDepthList), and outline requests are counted for the view that
// will carry them out.
#include "display/display.h"

#include "model/model.h"

void RedisplayPoly(POLY* polygon, int) {
  if (!polygon) return;
  InsertDepthList(polygon);
  MarkPolyRedraw(polygon);
}

void DrawPolyEdges(POLY* polygon, int, int) {
  if (polygon) ++Repaints.polyOutlines;
}

void MarkCnstr(Node*) {}
