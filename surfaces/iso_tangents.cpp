// Smooth tangents for the iso-curves of a patch after its grid nodes moved: the chord rule at
// each node, tangent lengths fitted to the segments' arc lengths, pole smoothing for patches
// collapsed along one direction, and the control net rebuilt from the curves; and the switch
// that turns a patch's shading normals the other way.
#include "surfaces/curve_length.h"
#include "model/model.h"
#include "surfaces/surfaces.h"

// Surface flag: the outer iso-curves were given exactly and keep their tangents.
static const uint8_t kSurfExactBorder = 0x01;

static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

static void SetLength(Vec3* v, double length) {
  Vec3 d;
  VecNormalize(&d, v);
  VecScale(v, &d, length);
}

void ChordRuleTangents(CurveRecord* curve, int32_t k, int closed) {
  if (!curve || !curve->nodes || k < 0 || k > curve->n) return;
  int32_t n = curve->n;
  CurveNode* nodes = curve->nodes;
  const Vec3& p = nodes[k].position;
  const Vec3& prev = k > 0 ? nodes[k - 1].position : nodes[closed && n > 0 ? n - 1 : 0].position;
  const Vec3& next = k < n ? nodes[k + 1].position : nodes[closed && n > 0 ? 1 : n].position;
  Vec3 d, chord = Sub(next, prev);
  VecNormalize(&d, &chord);  // coinciding neighbours: no direction, zero tangents
  Vec3 ahead = Sub(next, p), behind = Sub(p, prev);
  VecScale(&nodes[k].outgoing, &d, VecLength(&ahead));
  VecScale(&nodes[k].incoming, &d, VecLength(&behind));
}

void FitTangentsToArcs(CurveRecord* curve) {
  if (!curve || !curve->nodes) return;
  for (int32_t s = 0; s < curve->n; ++s) {
    CurveNode& a = curve->nodes[s];
    CurveNode& b = curve->nodes[s + 1];
    Vec3 chord = Sub(b.position, a.position);
    double l = VecLength(&chord);
    SetLength(&a.outgoing, l);
    SetLength(&b.incoming, l);
    double arc = PathSegmentLength(curve, s);
    SetLength(&a.outgoing, arc);
    SetLength(&b.incoming, arc);
  }
}

// A patch collapsed along one direction only gets its net smoothed at the poles (turned so
// that the poles lie along v) and its curves rebuilt from the net. 1 when that was done.
static int SmoothPoles(SurfacePatch* patch) {
  uint8_t f = patch->shapeFlags;
  bool inV = (f & (kShapeCollapsedV0 | kShapeCollapsedVn)) != 0;
  bool inU = (f & (kShapeCollapsedU0 | kShapeCollapsedUn)) != 0;
  if (!patch->net || inU == inV) return 0;
  if (inV) {
    SmoothPoleNet(patch->net, patch->nu, patch->nv, (f & kShapeClosedU) != 0);
  } else {
    bool left = (f & kShapeCollapsedU0) != 0;
    Vec3* copy = left ? TurnNetLeft(patch->net, nullptr, patch->nu, patch->nv)
                      : TurnNetRight(patch->net, nullptr, patch->nu, patch->nv);
    if (!copy) return 1;
    SmoothPoleNet(copy, patch->nv, patch->nu, (f & kShapeClosedV) != 0);
    if (left)
      TurnNetRight(copy, patch->net, patch->nv, patch->nu);
    else
      TurnNetLeft(copy, patch->net, patch->nv, patch->nu);
    FreeBlock(copy);
  }
  UpdateCurvesFromNet(patch);
  return 1;
}

void UpdateIsoCurves(SurfacePatch* patch, const MarkedCtrlPoint* marked) {
  if (!patch || SmoothPoles(patch)) return;
  int closedU = (patch->shapeFlags & kShapeClosedU) != 0;
  int closedV = (patch->shapeFlags & kShapeClosedV) != 0;
  if (marked) {
    for (const MarkedCtrlPoint* m = marked; m; m = m->next) {
      if (m->patch != patch || m->i < 0 || m->j < 0 || m->i > patch->nu || m->j > patch->nv)
        continue;
      ChordRuleTangents(&patch->uIsoCurves[m->j], m->i, closedU);
      ChordRuleTangents(&patch->vIsoCurves[m->i], m->j, closedV);
    }
  } else {
    bool keepBorder = (patch->surfFlags & kSurfExactBorder) != 0;
    for (int32_t j = 0; j <= patch->nv; ++j) {
      if (keepBorder && (j == 0 || j == patch->nv)) continue;
      CurveRecord* c = &patch->uIsoCurves[j];
      for (int32_t k = 0; k <= c->n; ++k) ChordRuleTangents(c, k, closedU);
      FitTangentsToArcs(c);
    }
    for (int32_t i = 0; i <= patch->nu; ++i) {
      if (keepBorder && (i == 0 || i == patch->nu)) continue;
      CurveRecord* c = &patch->vIsoCurves[i];
      for (int32_t k = 0; k <= c->n; ++k) ChordRuleTangents(c, k, closedV);
      FitTangentsToArcs(c);
    }
  }
  BuildControlNets(patch);
}

void FlipSurfaceNormals(SurfacePatch* patch) {
  if (patch) patch->surfFlags ^= kSurfFlipped;
}
