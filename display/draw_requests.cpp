// The drawing requests of the model store: polygons enter the depth list (InsertDepthList)
// and their boxes the redraw rectangle; outlines are drawn by DrawPolyEdges (poly_draw.cpp).
#include "display/display.h"

#include "model/model.h"

void RedisplayPoly(POLY* polygon, int) {
  if (!polygon) return;
  InsertDepthList(polygon);
  MarkPolyRedraw(polygon);
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);
