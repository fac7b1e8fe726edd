// The girder tool's cross-sections: the eight profile points of a start point, a width vector
// and a height vector, and the profile polygons of the box, channel, T, I and angle types, each
// a working polygon on the profile's plane, as the path sweep takes them in girder mode.
#include "tools/tools.h"

#include "geometry/geometry.h"

static const double kGirderU[8] = {0, 1, 1, 0, 0.5, 1, 0.5, 0};
static const double kGirderV[8] = {0, 0, 1, 1, 0, 0.5, 1, 0.5};

// The points of each type's polygons (corners 0-3, midpoints 4-7), -1 between polygons.
static const int kGirderShapes[5][9] = {
    {0, 1, 2, 3, -2},         // box, closed
    {3, 0, 1, 2, -2},         // channel
    {2, 3, -1, 4, 6, -2},     // T
    {3, 2, -1, 4, 6, -1, 0, 1, -2},  // I
    {1, 0, 3, -2},            // angle
};

Vec3 GirderPoint(int k, const Vec3* origin, const Vec3* width, const Vec3* height) {
  Vec3 p = *origin;
  if (k < 0 || k > 7) return p;
  p.x += kGirderU[k] * width->x + kGirderV[k] * height->x;
  p.y += kGirderU[k] * width->y + kGirderV[k] * height->y;
  p.z += kGirderU[k] * width->z + kGirderV[k] * height->z;
  return p;
}

LINK* MakeGirderProfiles(int type, const Vec3* origin, const Vec3* width, const Vec3* height,
                         const PlaneEq* plane) {
  if (type < kGirderBox || type > kGirderAngle) return nullptr;
  LINK *head = nullptr, *tail = nullptr;
  const int* shape = kGirderShapes[type];
  POLY* polygon = nullptr;
  EdgeCursor cells = {nullptr, nullptr};
  for (int i = 0;; ++i) {
    int k = shape[i];
    if (k >= 0) {
      if (!polygon) {
        polygon = NewPoly();
        if (!polygon) break;
        cells = StartEdges(polygon);
      }
      EDGE* cell = AppendNewVertex(&cells);
      if (cell) cell->point->pos = GirderPoint(k, origin, width, height);
      continue;
    }
    if (polygon) {
      if (type == kGirderBox) polygon->attr |= kPolyClosed;
      SetPrivatePlane(polygon, plane);
      LINK* cell = NewLink();
      if (cell) {
        cell->item = polygon;
        if (tail)
          tail->next = cell;
        else
          head = cell;
        tail = cell;
      } else {
        FreePolyNext(polygon);
      }
      polygon = nullptr;
    }
    if (k == -2) break;
  }
  return head;
}

void FreeGirderProfiles(LINK** list) {
  for (LINK* c = *list; c; c = c->next)
    if (c->item) FreePolyNext(static_cast<POLY*>(c->item));
  FreeLinkList(list);
}
