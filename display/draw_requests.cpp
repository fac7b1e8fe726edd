// The drawing requests of the model store while the drawing engine is not built: the depth
// list and the model box are kept for real, and the outline and mark requests are counted
// for the view that will carry them out.
#include "display/display.h"

#include "model/model.h"


static void GrowModelBox(const Vec3& p) {
  if (p.x < ModelBoxMin.x) ModelBoxMin.x = p.x;
  if (p.y < ModelBoxMin.y) ModelBoxMin.y = p.y;
  if (p.z < ModelBoxMin.z) ModelBoxMin.z = p.z;
  if (p.x > ModelBoxMax.x) ModelBoxMax.x = p.x;
  if (p.y > ModelBoxMax.y) ModelBoxMax.y = p.y;
  if (p.z > ModelBoxMax.z) ModelBoxMax.z = p.z;
}

void AppendDepthList(POLY* polygon) {
  if (!polygon) return;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    if (!e->point) continue;
    ProjectVertex(e->point);
    GrowModelBox(e->point->pos);
  }
  AppendLinkUnique(&DepthListHead, polygon);
}

void InsertDepthList(POLY* polygon) { AppendDepthList(polygon); }

void DrawPolyEdges(POLY* polygon, int, int) {
  if (polygon) ++Repaints.polyOutlines;
}

void MarkPoly(POLY* polygon, int) {
  if (polygon) ++Repaints.polyMarks;
}

void MarkCnstr(Node*) {}
