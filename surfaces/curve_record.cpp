// Curve records: the piecewise cubic Hermite curve that a polygon may own as its smooth
// outline, built through its vertices, copied and transformed as one block; the showing of a
// polygon's curve in the trace file and its dropping.
#include "surfaces/surfaces.h"

#include "display/redraw_service.h"
#include "model/model.h"

#include <string.h>

void TransformCurve(CurveRecord* curve, const Matrix4* matrix) {
  if (!curve || !matrix) return;
  for (int32_t i = 0; i <= curve->n; ++i) {
    CurveNode* node = &curve->nodes[i];
    MatTransformPoint(&node->position, matrix, &node->position);
    MatTransformDir(&node->outgoing, matrix, &node->outgoing);
    MatTransformDir(&node->incoming, matrix, &node->incoming);
  }
}

CurveRecord* CopyCurve(const CurveRecord* curve, const Matrix4* matrix) {
  if (!curve || curve->n < 0) return nullptr;
  size_t nodes = (size_t)curve->n + 1;
  CurveRecord* copy = (CurveRecord*)Allocate(sizeof(CurveRecord) + nodes * sizeof(CurveNode));
  if (!copy) return nullptr;
  copy->n = curve->n;
  copy->nodes = (CurveNode*)(copy + 1);
  memcpy(copy->nodes, curve->nodes, nodes * sizeof(CurveNode));
  TransformCurve(copy, matrix);
  return copy;
}

int MakePolyCurve(POLY* polygon, int once) {
  if (!polygon || polygon->count < 2 || !polygon->edges) return 0;
  if (once && polygon->curve) return 1;
  int32_t n = polygon->count;
  CurveRecord* curve =
      (CurveRecord*)Allocate(sizeof(CurveRecord) + ((size_t)n + 1) * sizeof(CurveNode));
  if (!curve) return 0;
  curve->n = n;
  curve->nodes = (CurveNode*)(curve + 1);
  // the vertex list is open at both ends: the outline closes from the last cell to the first
  EDGE* first = polygon->edges;
  EDGE* last = first;
  while (last->next) last = last->next;
  EDGE* e = first;
  for (int32_t i = 0; i < n; ++i, e = e->next ? e->next : first) {
    const Vec3& before = (e->prev ? e->prev : last)->point->pos;
    const Vec3& after = (e->next ? e->next : first)->point->pos;
    CurveNode* node = &curve->nodes[i];
    node->position = e->point->pos;
    VecSub(&node->outgoing, &after, &before);
    VecScale(&node->outgoing, &node->outgoing, 0.5);
    node->incoming = node->outgoing;
  }
  curve->nodes[n] = curve->nodes[0];  // closed: the last node is the first again
  FreeBlock(polygon->curve);
  polygon->curve = curve;
  return 1;
}

// ---- showing and dropping a polygon's curve -----------------------------------------------------

static void TraceCurve(const POLY* polygon) {
  const CurveRecord* c = polygon->curve;
  if (!c) return;
  TraceToFile("Curve of polygon %p: %d segments\n", (const void*)polygon, (int)c->n);
  for (int32_t i = 0; i <= c->n; ++i) {
    const CurveNode& k = c->nodes[i];
    TraceToFile(" %3d (%.4f, %.4f, %.4f) out (%.4f, %.4f, %.4f) in (%.4f, %.4f, %.4f)\n", (int)i,
                k.position.x, k.position.y, k.position.z, k.outgoing.x, k.outgoing.y,
                k.outgoing.z, k.incoming.x, k.incoming.y, k.incoming.z);
  }
}

int ShowPolyCurve(POLY* polygon) {
  if (!MakePolyCurve(polygon, 0)) return 0;
  TraceCurve(polygon);
  DrawModel(&ModelHead);
  return 1;
}

int DropPolyCurve(POLY* polygon) {
  if (!polygon || !polygon->curve) return 0;
  TraceCurve(polygon);
  FreeBlock(polygon->curve);
  polygon->curve = nullptr;
  DrawModel(&ModelHead);
  return 1;
}
