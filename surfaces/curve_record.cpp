// Curve records: the piecewise cubic Hermite curve that a polygon may own as its smooth
// outline, copied and transformed as one block.
#include "surfaces/surfaces.h"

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
