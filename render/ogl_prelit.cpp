// Vertex colours lit by OpenGL itself for own lighting: a surface's vertices are sent as points
// in feedback mode, each with its normal and with the reversed normal, under the real lights;
// the colours OpenGL returns become the front and back colours the geometry list sends. Owns
// the feedback buffer and its read index.
#include "render/render.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "display/depth_list_service.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "model/selection.h"
#include "terrain/terrain.h"

OglFeedback OglFeed = {nullptr, 0, 0, 0, 0};

namespace {

const int kFloatsPerPoint = 16;  // two GL_3D_COLOR points of eight floats
const int kAttempts = 3;

POLY* CurrentPolygon;
Vec3 BoxMin, BoxMax;

bool Visible(const POLY* p) { return p && !IsPolyHidden(p); }

Vec3 Reversed(const Vec3& n) { return Vec3{-n.x, -n.y, -n.z}; }

void PointPair(const Vec3& n, const Vec3& p) {
  const Vec3 m = Reversed(n);
  glNormal3dv(&n.x);
  glVertex3dv(&p.x);
  glNormal3dv(&m.x);
  glVertex3dv(&p.x);
}

// ---- counting ---------------------------------------------------------------------------------------

void CountPolygonPoint(POLY*) {
  if (!OglScene.smoothShading) ++OglFeed.count;
}

void CountVertexPoint(POLY*, VRTX* point, uint32_t) {
  WidenBox(&BoxMin, &BoxMax, &point->pos);
  WidenSceneBox(&point->pos);
  if (OglScene.smoothShading) ++OglFeed.count;
}

void CountTerrainPoints(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void*) {
  for (TerrainPoint* p : {a, b, c}) {
    WidenBox(&BoxMin, &BoxMax, &p->pos);
    WidenSceneBox(&p->pos);
  }
  OglFeed.count += OglScene.smoothShading ? 3 : 1;
}

// ---- feeding ----------------------------------------------------------------------------------------

void FeedPolygonNormal(POLY* polygon) {
  CurrentPolygon = polygon;
  if (OglScene.smoothShading || !polygon->edges || !polygon->edges->point) return;
  PointPair(polygon->plane->normal, polygon->edges->point->pos);
}

void FeedVertex(POLY*, VRTX* point, uint32_t packed) {
  const Vec3& planeNormal = CurrentPolygon->plane->normal;
  Vec3 n = planeNormal;
  if (packed) {
    UnpackNormal(packed, &n);
    if (n.x * planeNormal.x + n.y * planeNormal.y + n.z * planeNormal.z < 0) n = Reversed(n);
  }
  PointPair(n, point->pos);
}

void FeedTerrainTriangle(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void*) {
  if (OglScene.smoothShading) {
    for (TerrainPoint* p : {a, b, c}) PointPair(p->normal, p->pos);
    return;
  }
  Vec3 m = {a->normal.x + b->normal.x + c->normal.x, a->normal.y + b->normal.y + c->normal.y,
            a->normal.z + b->normal.z + c->normal.z};
  const double n = sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  if (n > 0) m = Vec3{m.x / n, m.y / n, m.z / n};
  PointPair(m, a->pos);
}

void MarkStale(POLY*, VRTX* point, uint32_t) { point->litStale = 1; }

void FeedSurface(int surface, int bits) {
  glBegin(GL_POINTS);
  if (bits & 2)
    ForEachMaterialPolygon(surface, FeedPolygonNormal,
                           OglScene.smoothShading ? FeedVertex : nullptr);
  if (bits & 1) ForEachTerrainTriangle(surface, FeedTerrainTriangle, nullptr);
  glEnd();
  glFlush();
}

// The colour at the read index as words, and the one 8 floats further (or the first again).
void TakeColours(LitColor* front, LitColor* back) {
  const OglFeedback& f = OglFeed;
  ColorToWords(f.buffer + f.read, front);
  if (f.read + 8 + 4 <= f.expected)
    ColorToWords(f.buffer + f.read + 8, back);
  else
    *back = *front;
}

bool ColoursLeft() { return OglFeed.buffer && OglFeed.read + 4 <= OglFeed.expected; }

void StoreColours(VRTX* point) {
  if (!ColoursLeft()) return;
  LitColor front, back;
  TakeColours(&front, &back);
  memcpy(point->litColour[0], &front, sizeof front);
  memcpy(point->litColour[1], &back, sizeof back);
  point->litStale = 0;
  OglFeed.read += kFloatsPerPoint;
}

}  // namespace

void ForEachMaterialPolygon(int surface, PolygonVisitFn polygonFn, VertexVisitFn vertexFn) {
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    POLY* p = static_cast<POLY*>(cell->item);
    if (!Visible(p) || !p->plane || p->shade != surface) continue;
    if (polygonFn) polygonFn(p);
    if (!vertexFn) continue;
    for (POLY* ring = p; ring; ring = ring == p ? p->chain : NextSiblingPoly(ring)) {
      int k = 0;
      for (EDGE* e = ring->edges; e && k < ring->count; e = e->next, ++k)
        if (e->point) vertexFn(p, e->point, e->word);
    }
  }
}

int BeginFeedback() {
  OglFeedback& f = OglFeed;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // every counted point inside the view volume, so that none is clipped away
  const double margin = 1 + 0.01 * (fabs(BoxMax.x - BoxMin.x) + fabs(BoxMax.y - BoxMin.y) +
                                    fabs(BoxMax.z - BoxMin.z));
  glOrtho(BoxMin.x - margin, BoxMax.x + margin, BoxMin.y - margin, BoxMax.y + margin,
          -(BoxMax.z + margin), -(BoxMin.z - margin));
  const uint8_t own = OglScene.ownLighting;
  OglScene.ownLighting = 0;  // OpenGL holds the real light colours
  SetSceneLights();
  OglScene.ownLighting = own;
  f.expected = f.count * kFloatsPerPoint;
  if (f.capacity < f.expected) {
    Free(f.buffer);
    f.buffer = static_cast<float*>(Allocate(sizeof(float) * (size_t)f.expected));
    f.capacity = f.buffer ? f.expected : 0;
  }
  f.read = f.expected;  // nothing readable yet
  if (!f.buffer) {
    TraceToWindow("Feedback buffer (%d) not allocated", f.expected);
    EndFeedback();
    return 0;
  }
  glFeedbackBuffer(f.expected, GL_3D_COLOR, f.buffer);
  glRenderMode(GL_FEEDBACK);
  glFlush();
  return 1;
}

void EndFeedback() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  HWND navigator = GetViewNavigatorWindow();
  if (navigator) InvalidateRect(navigator, nullptr, FALSE);
}

int PrelightSurface(int surface, int bits) {
  OglFeedback& f = OglFeed;
  f.count = 0;
  BoxMin = Vec3{1e10, 1e10, 1e10};
  BoxMax = Vec3{-1e10, -1e10, -1e10};
  if (bits & 2) ForEachMaterialPolygon(surface, CountPolygonPoint, CountVertexPoint);
  if (bits & 1) ForEachTerrainTriangle(surface, CountTerrainPoints, nullptr);
  if (f.count == 0 || !BeginFeedback()) {
    f.read = f.expected = 0;
    return 0;
  }
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    FeedSurface(surface, bits);
    const int got = glRenderMode(GL_RENDER);
    if (got == f.expected) {
      f.read = 4;  // the first point's red
      EndFeedback();
      return 1;
    }
    TraceToWindow("Feedback Error %d instead of %d", got, f.expected);
    TraceToWindow("Trying again (%d)", attempt);
    glFeedbackBuffer(f.expected, GL_3D_COLOR, f.buffer);
    glRenderMode(GL_FEEDBACK);
  }
  glRenderMode(GL_RENDER);
  TraceToWindow("Unsuccessful lit");
  f.read = f.expected;
  EndFeedback();
  // points never lit before are lit by the program's own equation rather than left black
  if (bits & 2) ForEachMaterialPolygon(surface, nullptr, MarkStale);
  return 0;
}

void NextFeedbackColours(uint16_t front[4], uint16_t back[4]) {
  LitColor f = {0, 0, 0, 1023}, b = f;
  if (ColoursLeft()) {
    TakeColours(&f, &b);
    OglFeed.read += kFloatsPerPoint;
  }
  memcpy(front, &f, sizeof f);
  memcpy(back, &b, sizeof b);
}

void EmitPrelitPolygon(POLY* polygon) {
  if (OglScene.smoothShading) {
    for (POLY* ring = polygon; ring;
         ring = ring == polygon ? polygon->chain : NextSiblingPoly(ring)) {
      int k = 0;
      for (EDGE* e = ring->edges; e && k < ring->count; e = e->next, ++k)
        if (e->point) StoreColours(e->point);
    }
    TriangulatePoly(polygon);
    return;
  }
  LitColor front = {0, 0, 0, 1023}, back = front;
  if (ColoursLeft()) {
    TakeColours(&front, &back);
    OglFeed.read += kFloatsPerPoint;
  }
  glNormal3dv(&polygon->plane->normal.x);
  SetVertexAmbient(&front, &back);
  PrelitFlatPolygon = 1;
  TriangulatePoly(polygon);
  PrelitFlatPolygon = 0;
}

void FreeFeedbackBuffer() {
  Free(OglFeed.buffer);
  OglFeed = OglFeedback{nullptr, 0, 0, 0, 0};
}
